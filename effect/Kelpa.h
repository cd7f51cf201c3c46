#pragma once

#include "effect/dsp/KelpaEngine.h"
#include "effect/dsp/KelpaSettings.h"
#include "framework/vst2/IEffectVST.h"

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

    // The readout text of the last parameter change with a readout ("" before the first). The editor's
    // status text shows it; written on whichever thread changed the parameter, under the lock.
    const char* ReadoutText() const { return readoutText; }

    KelpaEngine& Engine() { return engine; }
    const double* SnapshotA() const { return snapshotA; }
    const double* SnapshotB() const { return snapshotB; }

protected:
    // Snapshot controls (68 … 73): requests for the next block start, the morph position.
    bool storeARequest = false;
    bool storeBRequest = false;
    bool randomARequest = false;
    bool randomBRequest = false;
    bool matrixResetRequest = false;
    double morphPosition = 0.0;
    double snapshotA[KelpaParam::kCount] = {};   // plain values
    double snapshotB[KelpaParam::kCount] = {};

private:
    void DefineParameters();
    void ApplySnapshotControl(int index, double value);
    void UpdateReadout(int index, double value);

    // Engine hooks: the snapshot and MIDI steps of a block, at their places in its order.
    void RunSnapshotRequests() override;
    void RunHostRefresh() override;
    void RunMorph() override;
    void RunMidiLearnPush() override;
    void RunMidiQueue(int sample) override;
    void RunMidiLearnValues() override;

    KelpaEngine engine;
    char readoutText[kReadoutCapacity] = {};
};
