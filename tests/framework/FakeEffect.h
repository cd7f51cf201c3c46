/*
 * Test doubles for the framework core. FakeEffect answers the host-facing virtuals of IEffectBase
 * with fixed values (sample position 0, tempo 120, 4/4). It records parameter changes, gestures,
 * reported values, sent MIDI and preset-change counts in public fields that tests read after
 * driving the base class, and these accumulate until a test clears them. FakeEditor appends one
 * line per editor call to a log the caller owns.
 */
#pragma once

#include "framework/IEffectBase.h"
#include "framework/IEffectEditor.h"

#include <string>
#include <vector>

// A plug-in base with the host side filled by recorders, for tests of the framework core.
class FakeEffect : public IEffectBase
{
public:
    explicit FakeEffect(int parameterCount, const char* channelConfig = "1-1 2-2", int programCount = 0)
        : IEffectBase(parameterCount, channelConfig, programCount, "Fake", "Fake Product", "Fake Maker", 0x10203,
                      0x46616B65, 0x4D616B72, 0, true, true, false)
    {
    }

    void ParameterChanged(int index) override
    {
        // The base handler runs before the index is recorded, so its own work still happens.
        IEffectBase::ParameterChanged(index);
        changed.push_back(index);
    }
    void PresetsChanged() override { ++presetsChanged; }

    void BeginParamGesture(int index) override { gestures.push_back(index); }
    void ReportParamValue(int index, double normalized) override { reported.push_back({index, normalized}); }
    // Ends are stored as -1 - index so they differ from begins: a begin and then an end of
    // parameter 2 give {2, -3}.
    void EndParamGesture(int index) override { gestures.push_back(-1 - index); }
    void ReportProgramChange() override {}
    int HostSamplePosition() override { return 0; }
    double HostTempo() override { return 120.0; }
    void HostTimeSignature(int* numerator, int* denominator) override { *numerator = *denominator = 4; }
    void HostTransport(TransportInfo*) override {}
    void EditorSizeChanged(int, int) override {}
    void ApplyHostQuirks() override {}
    bool SendMidiMessage(IMidiEvent* message) override
    {
        sent.push_back(*message);
        return true;
    }
    bool SendMidiMessages(const IMidiEvent*, int) override { return true; }

    struct Report { int index; double normalized; };
    std::vector<int> changed;
    std::vector<Report> reported;
    std::vector<int> gestures;
    std::vector<IMidiEvent> sent;
    int presetsChanged = 0;
};

// An editor that records what the plug-in tells it.
class FakeEditor : public IEffectEditor
{
public:
    // The log is not owned and must outlive the editor, since the destructor writes to it.
    explicit FakeEditor(std::vector<std::string>* log) : log(log) {}
    ~FakeEditor() override { log->push_back("destroyed"); }

    void UpdateControlsForParameter(int index, double value, bool normalized) override
    {
        // std::to_string prints six decimals, so plain value 8 for index 0 logs "update 0 8.000000
        // p".
        log->push_back("update " + std::to_string(index) + " " + std::to_string(value) + (normalized ? " n" : " p"));
    }
    void CreateSurfaces() override { log->push_back("surfaces"); }
    void* OpenWindow(void*) override { return nullptr; }
    void CloseWindow() override {}
    int Width() const override { return 910; }
    int Height() const override { return 547; }

private:
    std::vector<std::string>* log;
};
