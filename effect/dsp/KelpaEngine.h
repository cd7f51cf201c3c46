#pragma once

#include "effect/dsp/BramoVariableDelay.h"
#include "effect/dsp/DelayGlide.h"
#include "effect/dsp/KelpaSettings.h"
#include "effect/dsp/MemoryVoiceBank.h"
#include "effect/dsp/MemoryVoiceLanes.h"
#include "effect/dsp/ModMatrix.h"
#include "effect/dsp/RandomSource.h"
#include "effect/dsp/RingModulator.h"
#include "effect/dsp/StateVariableFilter.h"
#include "effect/dsp/TableLfo.h"

#include <atomic>
#include <cstdint>

// The steps of a block that belong to the plug-in rather than to the signal path (snapshots, morph,
// MIDI). KelpaEngine calls them at their place in the order; the plug-in implements them. Called on the
// audio thread inside ProcessBlock, under the plug-in's lock.
class KelpaEngineHooks
{
public:
    // Block start, before the gain and the jitter period are taken: pending snapshot requests.
    virtual void RunSnapshotRequests() = 0;
    // At a sample where the two-second refresh counter is 0 and a host refresh is requested: push every
    // parameter through the framework again (the hook clears the request).
    virtual void RunHostRefresh() = 0;
    // First two steps of the control tick: the morph, then the MIDI-learn push.
    virtual void RunMorph() = 0;
    virtual void RunMidiLearnPush() = 0;
    // Per sample, after the jitter tick, only while sampleStepsActive: queued MIDI events with an offset
    // up to `sample`.
    virtual void RunMidiQueue(int sample) = 0;
    // After RunMidiQueue, at the first sample of every run: the learned controllers' values.
    virtual void RunMidiLearnValues() = 0;

protected:
    ~KelpaEngineHooks() {}
};

// The effect's signal engine: 2 × 32 memory voices, ring modulator, two filters, two feedback delay lines
// with their glide, four LFOs and the modulation matrix, paced by a control tick every 0.02 s and a
// jitter tick every 1 / "Jitter Rate" s. Owned by the plug-in (one per instance); ProcessBlock and Reset
// run under the plug-in's lock on whichever thread holds it. Allocates in the constructor and in Reset
// (buffers sized for a new rate), never in ProcessBlock.
//
// ProcessBlock runs the documented per-sample order exactly. For speed it splits a block into runs
// between clock events (control tick, jitter tick, host refresh) and inside a run takes the steps one at
// a time over all its samples (the voices lane group by lane group over the run, then both filters side
// by side, …); every sample still sees the same operations in the same order, so the output does not
// depend on the block size or on the lane width.
class KelpaEngine
{
public:
    static constexpr int kLfoTableLength = 1024;    // entries per LFO table
    static constexpr double kMinSampleRate = 1000.0;     // Hz the engine runs at, at least
    static constexpr double kMaxSampleRate = 768000.0;   // Hz, at most

    // Built at 44100 Hz; the random source is seeded from the clock (each LFO reseeds it first).
    KelpaEngine();
    // As above, then Reseed(seed): a pinned sequence for tests and offline renders.
    explicit KelpaEngine(std::uint64_t seed);
    KelpaEngine(const KelpaEngine&) = delete;
    KelpaEngine& operator=(const KelpaEngine&) = delete;

    // Replays the seeding of construction with a fixed seed: each LFO's sample-and-hold table is
    // redrawn after seeding, then the source is seeded once more for jitter and randomizing.
    void Reseed(std::uint64_t seed);

    void SetHooks(KelpaEngineHooks* newHooks) { hooks = newHooks; }
    // Lanes of the voices' kernel. Every width gives the same samples. Two SSE2 lanes (voice k of both
    // channels) measured at least as fast as the others and run on every x86-64, so they are the default;
    // tests and benchmarks pin the others. A width the processor lacks runs as kSse2.
    void SetVoiceLanes(VoiceLanes lanes) { voiceLanes = lanes; }

    // The plug-in's ResetEngine: takes the host's rate (a rate that is not finite or not above 0 keeps the
    // present one; others are held within kMinSampleRate … kMaxSampleRate), rescales every voice of both
    // channels, the filters, the delay lines and the LFOs when it changed, then clears voices, filters and
    // delay lines. LFO phases, matrix sums, the glide, the counters and grainSamples are kept.
    void Reset(double hostSampleRateHz);

    // inputs[0 … 1], outputs[0 … 1]: frames samples per channel; outputs may alias inputs. A non-finite
    // input sample is taken as 0; an output of magnitude below the smallest normal float is written as 0
    // so that the 32-bit paths never hand a subnormal to the host. A null channel reads as silence or is
    // not written. frames < 1 writes nothing and moves no counter (the block-start steps still run).
    void ProcessBlock(const double* const* inputs, double* const* outputs, int frames);

    double SampleRate() const { return sampleRate; }              // Hz
    int ControlPeriod() const { return controlPeriod; }           // samples
    int ControlCounter() const { return controlCounter; }
    long long JitterCounter() const { return jitterCounter; }
    int HostRefreshCounter() const { return hostRefreshCounter; }
    double GainFactor() const { return gainFactor; }              // linear, fixed for the block
    RandomSource& Random() { return random; }

    // The morph's request to push every parameter again at the next start of the refresh period.
    void RequestHostRefresh() { hostRefreshRequest.store(true, std::memory_order_relaxed); }
    void ClearHostRefreshRequest() { hostRefreshRequest.store(false, std::memory_order_relaxed); }
    bool HostRefreshRequested() const { return hostRefreshRequest.load(std::memory_order_relaxed); }

    KelpaSettings settings;            // written by the plug-in's ParameterChanged
    bool sampleStepsActive = false;    // a MIDI event comes due in this block: every sample is a run

    // The signal blocks, readable (and settable) by the plug-in and by tests.
    RandomSource random;
    MemoryVoiceBank voices;
    StateVariableFilter filterLeft, filterRight;
    BramoVariableDelay delayLeft, delayRight;
    TableLfo lfo1, lfo2, lfo3, lfo4;
    ModMatrix matrix;
    RingModulator ring;
    DelayGlide glide;

private:
    static constexpr int kChunk = 256;   // samples per pass of the run's inner loops (scratch on the stack)

    TableLfo& Lfo(int k);
    void BlockStart();
    void RunSampleEvents(int sample);
    int RunLength(int remaining) const;
    void AdvanceCounters(int run);
    void ControlTick();
    void JitterTick();
    void UpdateLfos();
    void UpdateFilters();

    // Steps of a run of `frames` (≤ kChunk) samples, in the per-sample order.
    void ProcessChunk(const double* const* inputs, double* const* outputs, int offset, int frames);
    void ReadInputs(const double* const* inputs, int offset, int frames, double* left, double* right) const;
    void AdvanceClocks(int frames, double* delays);
    void TickVoices(int frames, const double* inLeft, const double* inRight, double* left, double* right);
    void RingModulate(int frames, double* left, double* right);
    void WriteOutput(int frames, const double* wet, const double* dry, double* out) const;

    // Writer: the plug-in's morph step raises it and its refresh hook clears it. Reader: RunSampleEvents.
    // All on the audio thread inside ProcessBlock, under the plug-in's lock; declared like the plug-in's
    // other requests, a relaxed atomic, which costs nothing here.
    std::atomic<bool> hostRefreshRequest{false};

    KelpaEngineHooks* hooks = nullptr;
    double sampleRate = 44100.0;   // Hz
    int controlPeriod = 882;       // samples, int(sampleRate × 0.02)
    int controlCounter = 0;        // samples into the control period
    long long jitterCounter = 0;   // samples into the jitter period (64-bit: 768 kHz / 0.0001 Hz fits)
    int hostRefreshCounter = 0;    // samples into the two-second refresh period
    bool filterRateChanged = true; // since the filters' coefficients were computed (a fresh engine has none)
    VoiceLanes voiceLanes = VoiceLanes::kSse2;
    double gainFactor = 1.0;       // linear output gain of the block
};
