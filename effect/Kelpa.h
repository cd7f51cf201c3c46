#pragma once

#include "effect/KelpaMidiLearn.h"
#include "effect/KelpaSnapshots.h"
#include "effect/KelpaState.h"
#include "effect/dsp/KelpaEngine.h"
#include "effect/dsp/KelpaSettings.h"
#include "framework/vst2/IEffectVST.h"

class IGraphicsCore;
class ITextControl;

// The effect: its identity and 74 parameters, the value readout, and the signal engine it delegates
// ResetEngine, ParameterChanged and ProcessBlock to. One per plug-in instance, built by the entry point
// with the host's callback. Parameter changes arrive on the host's and the editor's threads, blocks on
// the audio thread; all of it under the plug-in's recursive lock. Allocates at construction (the engine's
// buffers) and in ResetEngine when the rate changes; a block allocates nothing.
class Kelpa : public IEffectVST, private KelpaEngineHooks
{
public:
    static const int kReadoutCapacity = 256;   // bytes of the value readout text

    // host: the host's callback (null in tests and offline use: the calls back do nothing).
    explicit Kelpa(VstHostCallback host);
    ~Kelpa() override;

    // Applies the framework's sample rate to the engine and clears its signal state.
    void ResetEngine() override;
    // Copies parameter index into its engine setting (or raises its snapshot request), then writes the
    // value readout when the parameter has one. Indices outside 0 … 73 do nothing.
    void ParameterChanged(int index) override;
    // inputs and outputs hold two channels of frames doubles; outputs may alias inputs.
    void ProcessBlock(double** inputs, double** outputs, int frames) override;
    // Queues control and program changes for their sample; nothing goes back to the host.
    void HandleMidiMessage(IMidiEvent* message) override;
    // The 2368-byte state record: bindings, snapshot A, snapshot B, values (see KelpaState).
    bool SaveState(IStateChunk* chunk) override;
    int LoadState(IStateChunk* chunk, int position) override;
    bool SerializeParams(IStateChunk* chunk) override;
    int UnserializeParams(IStateChunk* chunk, int position) override;
    // Program changes and loads also redraw the program name in the editor.
    void PresetsChanged() override;
    void RefreshAllControls() override;

    // The readout text of the last parameter change with a readout ("" before the first). The editor's
    // status text shows it; written on whichever thread changed the parameter, under the lock.
    const char* ReadoutText() const { return readoutText; }

    KelpaEngine& Engine() { return engine; }
    KelpaSnapshots& Snapshots() { return snapshots; }
    KelpaMidiLearn& MidiLearn() { return midiLearn; }
    const double* SnapshotA() const { return snapshots.SnapshotA(); }
    const double* SnapshotB() const { return snapshots.SnapshotB(); }

    // Builds Kelpa's editor on `editor` (taking it over) and attaches it. The constructor does this
    // with the platform's editor; tests give one of their own.
    void BuildEditor(IGraphicsCore* editor);
    // The editor this platform has (null for a plug-in without one), owned by the plug-in base;
    // the value readout control and the program-name control's index in it.
    IGraphicsCore* Graphics() const { return graphics; }
    ITextControl* StatusText() const { return statusText; }
    int PresetNameIndex() const { return presetNameIndex; }

private:
    void DefineParameters();
    void RequestPresetNameRedraw();
    void AddFactoryPrograms();
    void UpdateReadout(int index, double value);

    // Engine hooks: the snapshot and MIDI steps of a block, at their places in its order.
    void RunSnapshotRequests() override;
    void RunHostRefresh() override;
    void RunMorph() override;
    void RunMidiLearnPush() override;
    void RunMidiQueue(int sample) override;
    void RunMidiLearnValues() override;

    KelpaEngine engine;
    KelpaSnapshots snapshots;   // draws from the engine's random source
    KelpaMidiLearn midiLearn;
    KelpaState state;
    char readoutText[kReadoutCapacity] = {};
    IGraphicsCore* graphics = nullptr;     // owned by the plug-in base once attached
    ITextControl* statusText = nullptr;    // owned by the editor
    int presetNameIndex = -1;
};
