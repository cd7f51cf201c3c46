#pragma once

#include "effect/dsp/MemoryVoice.h"

class RandomSource;

// The memory engine of both channels: 32 voices per channel (left[i], right[i]), of which `voiceCount` are
// active ("Density"), with the control-tick posting and the jitter tick. Owned by the effect; runs inside
// ProcessBlock and ResetEngine under the plug-in's lock. Allocates in the constructor and SetSampleRate only.
//
// How the engine drives it:
//   control tick:  SetDensity(density) (control step 3) … PostControlValues(modulated size ms, modulated ratio,
//                  windowShape, repeats, freeze, sampleRate) (control step 6);
//   block start:   SetJitterPeriod(sampleRate, jitterRate); the engine's jitter counter runs to jitterPeriod;
//   jitter tick:   JitterTick(levelJitter, sizeJitter, ratioJitter, ratio setting, random);
//   signal:        TickMemoryVoices (MemoryVoiceRun) over left and right, voiceCount voices each;
//   ResetEngine:   SetSampleRate(sr) then Clear() (both default to all 32 voices of each channel, so voices
//                  activated later by a larger "Density" are sized for the current rate too).
class MemoryVoiceBank
{
public:
    static constexpr int kMaxVoices = 32;   // voices per channel

    // Every voice holds 0.26 s at sampleRateHz (11466 samples at 44100 Hz), the Hann window and offset 0.
    // voiceCount 8, grainSamples 441, level 1, jitterPeriod 4410.
    explicit MemoryVoiceBank(double sampleRateHz = 44100.0);

    // voiceCount = 8, 16 or 32 for density 0, 1 or 2; any other value leaves it.
    void SetDensity(int density);
    // grainSamples = trunc(MsToSamples(sizeMs, sampleRateHz)); then for each active voice i, left before right:
    // windowShape (if < MemoryWindow::kCount), SetPending(grainSamples, ratio, level),
    // cycleLength = repeats × grainSamples, frozen.
    void PostControlValues(double sizeMs, double ratio, int windowShape, int repeats, bool freeze,
                           double sampleRateHz);
    // jitterPeriod = sampleRateHz / jitterRateHz, samples between jitter ticks (fractional; the counter runs to
    // the smallest whole number not below it).
    void SetJitterPeriod(double sampleRateHz, double jitterRateHz);
    // The jitter tick: for each active voice, left i then right i, three draws (u1, u2, u3) and SetPending with
    // gain level − u1·levelJitter, ratio (u2·ratioSetting − 1)·ratioJitter + ratioSetting and length
    // trunc((u3·grainSamples − 1)·sizeJitter + grainSamples); quotients and u3·grainSamples in single precision.
    // ratioSetting is the un-modulated "Ratio".
    void JitterTick(double levelJitter, double sizeJitter, double ratioJitter, double ratioSetting,
                    RandomSource& random);

    // SetSampleRate / Clear on voices 0 … voices − 1 of each channel (held within 0 … kMaxVoices).
    void SetSampleRate(double sampleRateHz, int voices = kMaxVoices);
    void Clear(int voices = kMaxVoices);

    MemoryVoice left[kMaxVoices];
    MemoryVoice right[kMaxVoices];
    int voiceCount;        // active voices per channel: 8, 16 or 32
    int grainSamples;      // samples, current piece length before jitter
    double level;          // gain posted at every control tick; constant 1.0
    double jitterPeriod;   // samples between jitter ticks
};
