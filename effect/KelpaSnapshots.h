#pragma once

#include "effect/dsp/KelpaSettings.h"

#include <atomic>

class IEffectBase;
class RandomSource;

// The two snapshots of every parameter's plain value (A and B), the crossfade between them
// ("Morph"), their randomizer, "Matrix Reset", and the hand-over of morphed values to the host
// and the engine. Owned by Kelpa, which passes itself and its one random source in; the engine's
// clocks decide when the steps run (the refresh once per two-second period).
// ParameterChanged runs on whichever thread changed a snapshot control; the steps run on the audio
// thread inside ProcessBlock; all under the plug-in's lock. The requests and the morph position
// are what those threads share. Allocates nothing.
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

    // The buttons' requests, carried out once at the next block start. Any thread.
    void RequestRandomA() { Raise(kRandomARequest); }
    void RequestRandomB() { Raise(kRandomBRequest); }
    void RequestMatrixReset() { Raise(kMatrixResetRequest); }
    void RequestStoreA() { Raise(kStoreARequest); }
    void RequestStoreB() { Raise(kStoreBRequest); }
    // "Morph" as of its last change, 0 … 1.
    double MorphPosition() const { return morphPosition.load(std::memory_order_relaxed); }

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

private:
    // In the order RunRequests carries them out.
    enum Request {
        kRandomARequest, kRandomBRequest, kMatrixResetRequest, kStoreARequest, kStoreBRequest, kRequestCount
    };

    void Raise(Request request) { requests[request].store(true, std::memory_order_relaxed); }
    // Reads and clears a request in one step, so one raised meanwhile is not lost.
    bool Take(Request request) { return requests[request].exchange(false, std::memory_order_relaxed); }
    void Randomize(double* snapshot);
    void ResetMatrix();
    void Store(double* snapshot);

    // Shared between threads. Writer: the thread that changed a snapshot control (the host's,
    // the editor's, or the audio thread's MIDI learn), through ParameterChanged. Reader: the audio
    // thread, at the block start (requests, which it also clears) and the control tick (the
    // morph position). Relaxed: each is a value of its own, and the plug-in's lock orders the
    // rest.
    std::atomic<bool> requests[kRequestCount];
    std::atomic<double> morphPosition{0.0};
    static_assert(std::atomic<double>::is_always_lock_free, "the audio thread takes no hidden lock");

    // Audio thread only.
    double appliedMorph = 0.0;       // the position last applied to the parameters
    bool morphPending = false;       // a snapshot was randomized: apply the morph again

    IEffectBase* effect;
    RandomSource* random;
    double snapshotA[KelpaParam::kCount];   // plain values, not kept to the parameters' steps
    double snapshotB[KelpaParam::kCount];
};
