#pragma once

#include "effect/FactoryPrograms.h"
#include "effect/KelpaMidiLearn.h"
#include "effect/KelpaParameterTable.h"
#include "effect/KelpaSnapshots.h"
#include "effect/KelpaState.h"
#include "effect/dsp/KelpaEngine.h"
#include "framework/IEffectBase.h"
#include "framework/IEffectEditor.h"

#include <vector>

// A plug-in with Kelpa's 74 parameters and factory programs and its controller parts (snapshots,
// MIDI learn, state record) hooked into the signal engine's own block schedule, as Kelpa hooks them:
// a change of the engine's order of steps shows in these tests. Its host is a recorder of gestures,
// automation and display updates.
class ControllerTestEffect : public IEffectBase, private KelpaEngineHooks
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
          engine(seed), snapshots(this, &engine.Random()), midiLearn(this), state(this, &snapshots, &midiLearn)
    {
        engine.SetHooks(this);
        for (int i = 0; i < ParameterCount(); ++i) DefineKelpaParameter(*GetParam(i), kKelpaParameters[i]);
        snapshots.CaptureDefaults();
        for (const FactoryProgram& program : kFactoryPrograms) {
            AddPresetFromBase64(program.name, program.base64, KelpaState::kRecordBytes);
        }
    }

    void ResetEngine() override
    {
        IMutexLock lock(Mutex());
        engine.Reset(SampleRate());
    }
    void ParameterChanged(int index) override
    {
        snapshots.ParameterChanged(index);
        if (GetParam(index)) engine.settings.Apply(index, GetParam(index)->Value());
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

    // Kelpa's block: the engine runs its schedule and calls the controller's steps back. While a
    // parameter is traced every sample is a run of its own, so the trace sees every sample's MIDI step.
    void ProcessBlock(double** inputs, double** outputs, int frames) override
    {
        IMutexLock lock(Mutex());
        engine.sampleStepsActive = tracedIndex >= 0 || midiLearn.HasEventDue(frames);
        engine.ProcessBlock(inputs, outputs, frames);
        midiLearn.EndBlock(frames);
    }
    int ControlPeriod() const { return engine.ControlPeriod(); }   // samples

    // `frames` samples of silence through the block.
    void Run(int frames)
    {
        std::vector<double> left(frames > 0 ? frames : 1), right(left.size());
        double* buffers[2] = {left.data(), right.data()};
        ProcessBlock(buffers, buffers, frames);
    }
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

    KelpaEngine engine;
    KelpaSnapshots snapshots;
    KelpaMidiLearn midiLearn;
    KelpaState state;
    std::vector<HostCall> hostCalls;
    std::vector<int> changed;   // ParameterChanged indices in call order
    int tracedIndex = -1;       // parameter whose value trace records after every sample's MIDI step
    std::vector<double> trace;

private:
    void RunSnapshotRequests() override { snapshots.RunRequests(); }
    void RunHostRefresh() override
    {
        snapshots.RefreshHost();
        engine.ClearHostRefreshRequest();
    }
    void RunMorph() override
    {
        if (snapshots.MorphStep()) engine.RequestHostRefresh();
    }
    void RunMidiLearnPush() override { midiLearn.ControlTickStep(); }
    void RunMidiQueue(int sample) override { midiLearn.HandleDueEvents(sample); }
    void RunMidiLearnValues() override
    {
        midiLearn.HoldBoundParameters();
        if (tracedIndex >= 0) trace.push_back(Value(tracedIndex));
    }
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
