#include "effect/dsp/KelpaEngine.h"

#include "effect/dsp/DelayLineRun.h"
#include "effect/dsp/DspMath.h"
#include "effect/dsp/MemoryVoiceRun.h"
#include "effect/dsp/PortableMath.h"
#include "effect/dsp/StateVariableFilterPairRun.h"

#include <cfloat>
#include <cmath>

namespace {

const int kOversampling = 4;   // filter passes per sample

// Samples until a counter at `counter` that is set back to 0 once (counter + k) >= period has wrapped,
// counting this sample as 1. Returns limit + 1 when that is more than `limit` samples away (or never,
// as for a NaN or infinite period).
long long StepsToWrap(long long counter, double period, long long limit)
{
    if (static_cast<double>(counter + 1) >= period) return 1;
    if (!(period - static_cast<double>(counter) <= static_cast<double>(limit))) return limit + 1;
    long long k = static_cast<long long>(std::ceil(period - static_cast<double>(counter)));
    if (k < 1) k = 1;
    while (k > 1 && static_cast<double>(counter + k - 1) >= period) --k;
    while (static_cast<double>(counter + k) < period) ++k;
    return k;
}

// |x| below the smallest normal float becomes 0: a converted sample is then never a subnormal float.
inline double FlushForFloat(double x)
{
    return std::fabs(x) < static_cast<double>(FLT_MIN) ? 0.0 : x;
}

}   // namespace

KelpaEngine::KelpaEngine()
    : voices(44100.0),
      filterLeft(11000.0, 0.0, 44100.0, kOversampling), filterRight(11000.0, 0.0, 44100.0, kOversampling),
      delayLeft(TruncToInt(44100.0 * 1.1), MsToSamples(120.0, 44100.0), 0.5, 44100.0),
      delayRight(TruncToInt(44100.0 * 1.1), MsToSamples(120.0, 44100.0), 0.5, 44100.0),
      lfo1(kLfoTableLength, 44100.0, random), lfo2(kLfoTableLength, 44100.0, random),
      lfo3(kLfoTableLength, 44100.0, random), lfo4(kLfoTableLength, 44100.0, random)
{
    random.SeedFromClock();
}

KelpaEngine::KelpaEngine(std::uint64_t seed) : KelpaEngine()
{
    Reseed(seed);
}

void KelpaEngine::Reseed(std::uint64_t seed)
{
    for (int k = 0; k < kKelpaLfoCount; ++k) {
        random.Seed(seed);
        Lfo(k).FillRandomTable(random);
    }
    random.Seed(seed);
}

TableLfo& KelpaEngine::Lfo(int k)
{
    TableLfo* const all[kKelpaLfoCount] = {&lfo1, &lfo2, &lfo3, &lfo4};
    return *all[k];
}

void KelpaEngine::Reset(double hostSampleRateHz)
{
    if (IsUsableRate(hostSampleRateHz)) {
        double rate = hostSampleRateHz;
        if (rate < kMinSampleRate) rate = kMinSampleRate;
        if (rate > kMaxSampleRate) rate = kMaxSampleRate;
        if (rate != sampleRate) {
            sampleRate = rate;
            voices.SetSampleRate(sampleRate);   // all 32 of each channel, active or not
            filterLeft.SetSampleRate(sampleRate);
            filterRight.SetSampleRate(sampleRate);
            filterRateChanged = true;
            delayLeft.SetSampleRate(sampleRate);
            delayRight.SetSampleRate(sampleRate);
            for (int k = 0; k < kKelpaLfoCount; ++k) Lfo(k).SetSampleRate(sampleRate);
            controlPeriod = TruncToInt(sampleRate * 0.02);
        }
    }
    voices.Clear();
    filterLeft.Clear();
    filterRight.Clear();
    delayLeft.Clear();
    delayRight.Clear();
}

// ---- Block and clocks ----

void KelpaEngine::ProcessBlock(const double* const* inputs, double* const* outputs, int frames)
{
    BlockStart();
    if (frames < 1 || !inputs || !outputs) return;
    int sample = 0;
    while (sample < frames) {
        RunSampleEvents(sample);
        const int run = RunLength(frames - sample);
        AdvanceCounters(run);
        for (int done = 0; done < run; done += kChunk) {
            const int chunk = run - done < kChunk ? run - done : kChunk;
            ProcessChunk(inputs, outputs, sample + done, chunk);
        }
        sample += run;
    }
}

void KelpaEngine::BlockStart()
{
    if (hooks) hooks->RunSnapshotRequests();
    gainFactor = PortableMath::Exp(settings.gainDb * 0.1151292546497);   // 10^(gainDb / 20), same bits everywhere
    voices.SetJitterPeriod(sampleRate, settings.jitterRate);
}

// The clock steps of one sample, before its signal: host refresh, control tick, jitter tick, MIDI.
void KelpaEngine::RunSampleEvents(int sample)
{
    if (hostRefreshCounter == 0 && HostRefreshRequested() && hooks) hooks->RunHostRefresh();
    if (controlCounter == 0) ControlTick();
    if (jitterCounter == 0) JitterTick();
    if (hooks) {
        if (sampleStepsActive) hooks->RunMidiQueue(sample);
        // Within a block parameters change only at a run's first sample (block start, clocks,
        // MIDI events, which make every sample a run), so holding the learned ones here is the
        // same as holding them at every sample.
        hooks->RunMidiLearnValues();
    }
}

// How many samples, this one included, pass before a clock needs the next sample to itself.
int KelpaEngine::RunLength(int remaining) const
{
    if (sampleStepsActive) return 1;
    long long run = remaining;
    const long long toRefresh = StepsToWrap(hostRefreshCounter, 2.0 * sampleRate, run);
    if (toRefresh < run) run = toRefresh;
    const long long toControl = StepsToWrap(controlCounter, controlPeriod, run);
    if (toControl < run) run = toControl;
    const long long toJitter = StepsToWrap(jitterCounter, voices.jitterPeriod, run);
    if (toJitter < run) run = toJitter;
    return static_cast<int>(run);
}

// Each counter moves on by `run`; the one (or ones) whose wrap ends the run are back at 0. A counter wraps
// once it is at least its period, not only when it equals it: after a rate change has shortened a period
// below where the counter stands, it wraps at the next sample instead of running on and never ticking again.
void KelpaEngine::AdvanceCounters(int run)
{
    const long long toRefresh = StepsToWrap(hostRefreshCounter, 2.0 * sampleRate, run);
    hostRefreshCounter = (toRefresh == run) ? 0 : hostRefreshCounter + run;
    const long long toControl = StepsToWrap(controlCounter, controlPeriod, run);
    controlCounter = (toControl == run) ? 0 : controlCounter + run;
    const long long toJitter = StepsToWrap(jitterCounter, voices.jitterPeriod, run);
    jitterCounter = (toJitter == run) ? 0 : jitterCounter + run;
}

void KelpaEngine::ControlTick()
{
    if (hooks) {
        hooks->RunMorph();
        hooks->RunMidiLearnPush();
    }
    voices.SetDensity(settings.density);
    const double lfoOutputs[kKelpaLfoCount] = {lfo1.Output(), lfo2.Output(), lfo3.Output(), lfo4.Output()};
    matrix.Evaluate(settings, lfoOutputs);
    UpdateLfos();
    voices.PostControlValues(matrix.Value(KelpaTarget::kSize), matrix.Value(KelpaTarget::kRatio), settings.windowShape,
                             settings.repeats, settings.freeze, sampleRate);
    ring.SetFrequency(matrix.Value(KelpaTarget::kRingmod), sampleRate);
    UpdateFilters();
    glide.SetTarget(settings.delayTimeMs, sampleRate);
}

void KelpaEngine::UpdateLfos()
{
    for (int k = 0; k < kKelpaLfoCount; ++k) {
        TableLfo& lfo = Lfo(k);
        lfo.SetWave(settings.lfoWave[k]);
        lfo.SetRate(matrix.Value(KelpaTarget::kRate1 + k));
        lfo.UpdateIncrement();
    }
}

// The coefficients are a function of cutoff, resonance and rate alone: computed again only when one of them
// changed, they are what computing them at every tick gives.
void KelpaEngine::UpdateFilters()
{
    StateVariableFilter* const filters[2] = {&filterLeft, &filterRight};
    for (StateVariableFilter* filter : filters) {
        const double cutoff = filter->cutoff, resonance = filter->resonance;
        filter->SetCutoff(matrix.Value(KelpaTarget::kCutoff));
        filter->SetResonance(settings.resonance);
        if (filterRateChanged || !(filter->cutoff == cutoff) || !(filter->resonance == resonance)) {
            filter->UpdateCoefficients();
        }
    }
    filterRateChanged = false;
}

void KelpaEngine::JitterTick()
{
    voices.JitterTick(settings.levelJitter, settings.sizeJitter, settings.ratioJitter, settings.ratio, random);
}

// ---- Signal of a run ----

void KelpaEngine::ProcessChunk(const double* const* inputs, double* const* outputs, int offset, int frames)
{
    double inLeft[kChunk], inRight[kChunk], left[kChunk], right[kChunk], delays[kChunk];
    // Every input of the chunk is read before any output is written: outputs may alias inputs.
    ReadInputs(inputs, offset, frames, inLeft, inRight);
    AdvanceClocks(frames, delays);
    TickVoices(frames, inLeft, inRight, left, right);
    RingModulate(frames, left, right);
    RunFilterPair(filterLeft, filterRight, settings.filterMode, left, right, frames);
    RunDelayLinePair(delayLeft, delayRight, delays, settings.feedback, settings.delayMix, left, right, frames);
    if (outputs[0]) WriteOutput(frames, left, inLeft, outputs[0] + offset);   // a missing channel is dropped
    if (outputs[1]) WriteOutput(frames, right, inRight, outputs[1] + offset);
}

void KelpaEngine::ReadInputs(const double* const* inputs, int offset, int frames, double* left,
                             double* right) const
{
    const double* channels[2] = {inputs[0], inputs[1]};
    double* scratch[2] = {left, right};
    for (int c = 0; c < 2; ++c) {
        if (!channels[c]) {   // a missing channel reads as silence
            for (int n = 0; n < frames; ++n) scratch[c][n] = 0.0;
            continue;
        }
        const double* in = channels[c] + offset;
        for (int n = 0; n < frames; ++n) scratch[c][n] = std::isfinite(in[n]) ? in[n] : 0.0;
    }
}

// The clocks of the run, each a chain of additions that waits on itself, stepped side by side in one loop so
// that the chains overlap: the LFOs tick (only the control tick reads them), the glide moves once per sample
// (both lines get the same delay and feedback at their Process), and without ring modulation the ring's phase
// moves too, its sine taken for the last sample only.
void KelpaEngine::AdvanceClocks(int frames, double* delays)
{
    TableLfo* const lfos[kKelpaLfoCount] = {&lfo1, &lfo2, &lfo3, &lfo4};
    if (settings.ringAmount != 0.0) {
        TableLfo::AdvanceTogether(lfos, kKelpaLfoCount, frames, [&](int n) { delays[n] = glide.Advance(); });
        return;
    }
    int plain = 0;   // ring steps from here on that are plain additions (no wrap)
    TableLfo::AdvanceTogether(lfos, kKelpaLfoCount, frames, [&](int n) {
        delays[n] = glide.Advance();
        if (n + 1 == frames) {
            ring.Advance();   // the last sample in full, so the sine is the modulator's own
            return;
        }
        if (plain == 0) plain = ring.PlainSteps(frames - 1 - n);
        if (plain == 0) {
            ring.MovePhase();
            return;
        }
        ring.ringPhase = ring.ringPhase + ring.ringIncrement;   // MovePhase without a wrap
        --plain;
    });
}

// Lane group by lane group over the run; each channel's sum still adds voice 0, 1, 2, … for every sample.
void KelpaEngine::TickVoices(int frames, const double* inLeft, const double* inRight, double* left,
                             double* right)
{
    double sumPairs[2 * kChunk];   // left and right sum of each sample, side by side
    for (int n = 0; n < 2 * frames; ++n) sumPairs[n] = 0.0;
    TickMemoryVoices(voices.left, voices.right, voices.voiceCount, inLeft, inRight, sumPairs, frames, voiceLanes);
    const double divisor = static_cast<float>(voices.voiceCount * 0.5);   // 4, 8 or 16
    for (int n = 0; n < frames; ++n) {
        left[n] = sumPairs[2 * n] / divisor;
        right[n] = sumPairs[2 * n + 1] / divisor;
    }
}

// With "Ring Amount" 0 the product term is a signed zero and the signal passes exactly (the voice sum is
// never -0), so only the phase moves, with the other clocks (AdvanceClocks).
void KelpaEngine::RingModulate(int frames, double* left, double* right)
{
    const double amount = settings.ringAmount;
    if (amount == 0.0) return;
    for (int n = 0; n < frames; ++n) {
        ring.Advance();
        left[n] = ring.Apply(left[n], amount);
        right[n] = ring.Apply(right[n], amount);
    }
}

// The gain acts on the processed path only: "Dry/Wet" 0 gives the input unchanged.
void KelpaEngine::WriteOutput(int frames, const double* wet, const double* dry, double* out) const
{
    const double dryWet = settings.dryWet;
    const double g = gainFactor;
    for (int n = 0; n < frames; ++n) out[n] = FlushForFloat(wet[n] * g * dryWet + (1.0 - dryWet) * dry[n]);
}
