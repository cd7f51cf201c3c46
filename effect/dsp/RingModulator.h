#pragma once

#include "effect/dsp/DspMath.h"

// The ring modulator's sine oscillator; one serves both channels. Owned by the effect, driven by ProcessBlock:
// SetFrequency at the control tick, Advance once per sample before the channels, Apply per channel.
// No allocation, no lock of its own.
struct RingModulator
{
    // ringIncrement = frequencyHz · 2π / sampleRateHz (0 if that is not finite).
    void SetFrequency(double frequencyHz, double sampleRateHz);
    // ringSine = sin(ringPhase) (the portable sine: the same bits on every system), then the phase moves on by
    // one increment (wrapping once at 2π). So the sine of a sample comes from the phase before that sample's
    // increment. A phase that one wrap cannot bring back into [0, 2π) (an increment beyond 2π or below 0, NaN)
    // is folded fully so the phase stays bounded.
    void Advance();
    // The phase step of Advance alone, for samples whose sine nobody reads. Inline: a run moves it sample by
    // sample beside the other clocks.
    void MovePhase()
    {
        ringPhase = ringPhase + ringIncrement;
        if (ringPhase >= kTwoPi) ringPhase = ringPhase - kTwoPi;
        if (!(ringPhase >= 0.0 && ringPhase < kTwoPi)) FoldPhase();
    }
    // A phase that one wrap did not bring back into [0, 2π): folded fully (rare: NaN, huge increments).
    void FoldPhase();
    // How many MovePhase steps from now (at most `limit`) are plain additions: no wrap, no fold. The sum stays
    // more than two increments below 2π, a margin far beyond the rounding of the additions.
    int PlainSteps(int limit) const
    {
        if (!(ringPhase >= 0.0 && ringPhase < kTwoPi && ringIncrement >= 0.0)) return 0;
        if (ringIncrement == 0.0) return limit;
        const double steps = (kTwoPi - ringPhase) / ringIncrement - 2.0;
        if (!(steps >= 1.0)) return 0;
        return steps < limit ? static_cast<int>(steps) : limit;
    }
    // ringSine · x · amount + (1 − amount) · x; amount 0 passes x, amount 1 is the plain product.
    double Apply(double x, double amount) const { return ringSine * x * amount + (1.0 - amount) * x; }

    double ringPhase = 0.0;       // radians, in [0, 2π)
    double ringIncrement = 0.0;   // radians per sample
    double ringSine = 0.0;        // sine for the current sample
};
