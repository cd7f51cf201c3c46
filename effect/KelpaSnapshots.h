#pragma once

#include "effect/dsp/KelpaSettings.h"

class IEffectBase;
class RandomSource;

// The two snapshots of every parameter's plain value (A and B), the crossfade between them
// ("Morph"), their randomizer, "Matrix Reset", and the two-second hand-over of morphed values to
// the host and the engine. Owned by Kelpa, which passes itself and its one random source in.
// ParameterChanged runs on whichever thread changed a snapshot control; the steps run on the audio
// thread inside ProcessBlock; all under the plug-in's lock. Allocates nothing.
class KelpaSnapshots
{
public:
    // effect must outlive this object and define its KelpaParam::kCount parameters before
    // CaptureDefaults; random is the same source the engine's jitter and LFOs draw from.
    KelpaSnapshots(IEffectBase* effect, RandomSource* random);

    // Both snapshots take every parameter's default.
    void CaptureDefaults();

    // For the six snapshot controls: a value other than 0 raises the request, and 0 leaves a
    // pending one alone, so a button released before the next block still acts once. "Morph"
    // records its position. Returns false, doing nothing, for every other index.
    bool ParameterChanged(int index);

    // Block start: Random A, Random B, Matrix Reset, Store A, Store B, each if requested.
    void RunRequests();
    // Start of every sample: at the start of each two-second period, pushes every parameter but
    // the five buttons and "Morph" through SetParameterFromGUI if a morph is waiting for it.
    // sampleRateHz sets the period length.
    void HostRefreshStep(double sampleRateHz);
    // Control tick: sets the parameters to the crossfade of the snapshots when the morph
    // position moved or a snapshot was randomized; the host and engine follow at the next refresh.
    void MorphStep();

    double* SnapshotA() { return snapshotA; }
    double* SnapshotB() { return snapshotB; }
    const double* SnapshotA() const { return snapshotA; }
    const double* SnapshotB() const { return snapshotB; }

    bool storeARequest = false;
    bool storeBRequest = false;
    bool randomARequest = false;
    bool randomBRequest = false;
    bool matrixResetRequest = false;
    double morphPosition = 0.0;      // "Morph" as of its last change, 0 … 1
    double appliedMorph = 0.0;       // the position last applied to the parameters
    bool morphPending = false;       // a snapshot was randomized: apply the morph again
    bool hostRefreshPending = false; // morphed values still have to reach the host and engine
    int hostRefreshCounter = 0;      // samples into the two-second refresh period

private:
    void Randomize(double* snapshot);
    void ResetMatrix();
    void Store(double* snapshot);

    IEffectBase* effect;
    RandomSource* random;
    double snapshotA[KelpaParam::kCount];   // plain values, not kept to the parameters' steps
    double snapshotB[KelpaParam::kCount];
};
