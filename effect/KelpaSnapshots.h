#pragma once

#include "effect/dsp/KelpaSettings.h"

class IEffectBase;
class RandomSource;

// The two snapshots of every parameter's plain value (A and B), the crossfade between them
// ("Morph"), their randomizer, "Matrix Reset", and the hand-over of morphed values to the host
// and the engine. Owned by Kelpa, which passes itself and its one random source in; the engine's
// clocks decide when the steps run (the refresh once per two-second period).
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
    // Control tick: sets the parameters to the crossfade of the snapshots when the morph
    // position moved or a snapshot was randomized. true when it did: the host and the engine are
    // then owed the new values at the next start of the two-second refresh period.
    bool MorphStep();
    // Start of a refresh period with a morph owed: pushes every parameter but the five buttons
    // through SetParameterFromGUI, which quantizes, informs the host and updates the engine.
    void RefreshHost();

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

private:
    void Randomize(double* snapshot);
    void ResetMatrix();
    void Store(double* snapshot);

    IEffectBase* effect;
    RandomSource* random;
    double snapshotA[KelpaParam::kCount];   // plain values, not kept to the parameters' steps
    double snapshotB[KelpaParam::kCount];
};
