#pragma once

#include "effect/FactoryPrograms.h"
#include "effect/KelpaMidiLearn.h"
#include "effect/KelpaParameterTable.h"
#include "effect/KelpaSnapshots.h"
#include "effect/KelpaState.h"
#include "effect/dsp/RandomSource.h"
#include "framework/IEffectBase.h"
#include "framework/IEffectEditor.h"

#include <vector>

// A plug-in with Kelpa's 74 parameters and factory programs and its controller parts (snapshots,
// MIDI learn, state record) wired in the order of Kelpa's block, without the signal engine.
// Its host is a recorder of gestures, automation and display updates.
class ControllerTestEffect : public IEffectBase
{
public:
    struct HostCall
    {
        char kind;      // 'B' begin gesture, 'A' automate, 'E' end gesture, 'U' update display
        int index;
        double value;   // normalized, for 'A'
    };

    explicit ControllerTestEffect(uint64_t seed = 1)
        : IEffectBase(74, "1-1 2-2", kFactoryProgramCount, "Kelpa", "", "Bramo_Display", 0x10000, 0, 0, 0, true,
                      true, false),
          random(seed), snapshots(this, &random), midiLearn(this), state(this, &snapshots, &midiLearn)
    {
        for (int i = 0; i < ParameterCount(); ++i) DefineKelpaParameter(*GetParam(i), kKelpaParameters[i]);
        snapshots.CaptureDefaults();
        for (const FactoryProgram& program : kFactoryPrograms) {
            AddPresetFromBase64(program.name, program.base64, KelpaState::kRecordBytes);
        }
    }

    void ParameterChanged(int index) override
    {
        snapshots.ParameterChanged(index);
        changed.push_back(index);
    }
    void HandleMidiMessage(IMidiEvent* message) override
    {
        if (message) midiLearn.Queue(*message);
    }
    bool SaveState(IStateChunk* chunk) override { return state.Save(chunk); }
    int LoadState(IStateChunk* chunk, int position) override { return state.Load(chunk, position); }
    bool SerializeParams(IStateChunk* chunk) override { return state.Serialize(chunk); }
    int UnserializeParams(IStateChunk* chunk, int position) override { return state.Unserialize(chunk, position); }

    // The controller's share of Kelpa's block: requests at the start, then per sample the host
    // refresh, the control tick (morph, then MIDI learn), the MIDI step; queue offsets at the end.
    void ProcessBlock(double** /*inputs*/, double** /*outputs*/, int frames) override
    {
        IMutexLock lock(Mutex());
        snapshots.RunRequests();
        for (int n = 0; n < frames; ++n) {
            if (refreshCounter == 0 && refreshPending) {
                snapshots.RefreshHost();
                refreshPending = false;
            }
            if (++refreshCounter >= 2.0 * SampleRate()) refreshCounter = 0;
            if (controlCounter == 0) {
                refreshPending = snapshots.MorphStep() || refreshPending;
                midiLearn.ControlTickStep();
            }
            if (++controlCounter >= ControlPeriod()) controlCounter = 0;
            midiLearn.SampleStep(n);
            if (tracedIndex >= 0) trace.push_back(Value(tracedIndex));
        }
        midiLearn.EndBlock(frames);
    }
    int ControlPeriod() const { return static_cast<int>(SampleRate() * 0.02); }   // samples

    void Run(int frames) { ProcessBlock(nullptr, nullptr, frames); }
    void Send(int offset, int status, int data1, int data2)
    {
        IMidiEvent event;
        event.offset = offset;
        event.status = static_cast<uint8_t>(status);
        event.data1 = static_cast<uint8_t>(data1);
        event.data2 = static_cast<uint8_t>(data2);
        HandleMidiMessage(&event);
    }
    double Value(int index) const { return GetParam(index)->Value(); }
    int CountHostCalls(char kind, int index) const
    {
        int count = 0;
        for (const HostCall& call : hostCalls) count += call.kind == kind && call.index == index;
        return count;
    }

    void BeginParamGesture(int index) override { hostCalls.push_back({'B', index, 0.0}); }
    void ReportParamValue(int index, double normalized) override { hostCalls.push_back({'A', index, normalized}); }
    void EndParamGesture(int index) override { hostCalls.push_back({'E', index, 0.0}); }
    void ReportProgramChange() override { hostCalls.push_back({'U', -1, 0.0}); }
    int HostSamplePosition() override { return 0; }
    double HostTempo() override { return 0.0; }
    void HostTimeSignature(int* numerator, int* denominator) override { *numerator = *denominator = 0; }
    void HostTransport(TransportInfo*) override {}
    void EditorSizeChanged(int, int) override {}
    void ApplyHostQuirks() override {}
    bool SendMidiMessage(IMidiEvent*) override { return false; }
    bool SendMidiMessages(const IMidiEvent*, int) override { return false; }

    RandomSource random;
    KelpaSnapshots snapshots;
    KelpaMidiLearn midiLearn;
    KelpaState state;
    std::vector<HostCall> hostCalls;
    std::vector<int> changed;   // ParameterChanged indices in call order
    int controlCounter = 0;     // samples into the control period
    int refreshCounter = 0;     // samples into the two-second host refresh period
    bool refreshPending = false;
    int tracedIndex = -1;       // parameter whose value trace records after every sample's MIDI step
    std::vector<double> trace;
};

// An editor that records what the plug-in hands to its controls. The plug-in owns it once
// attached; the log belongs to the test.
class RecordingEditor : public IEffectEditor
{
public:
    struct Update
    {
        int index;
        double value;
        bool normalized;
    };
    explicit RecordingEditor(std::vector<Update>* log) : log(log) {}
    void UpdateControlsForParameter(int index, double value, bool normalized) override
    {
        log->push_back({index, value, normalized});
    }
    void CreateSurfaces() override {}
    void* OpenWindow(void*) override { return nullptr; }
    void CloseWindow() override {}
    int Width() const override { return 910; }
    int Height() const override { return 547; }

private:
    std::vector<Update>* log;
};
