/*
 * Holds the ring oscillator's out-of-line steps: SetFrequency sets the per-sample increment,
 * Advance reads the sine before moving the phase, and FoldPhase handles phases that MovePhase
 * cannot wrap back into range.
 */
#include "effect/dsp/RingModulator.h"

#include "effect/dsp/DspMath.h"
#include "effect/dsp/PortableMath.h"

#include <cmath>

void RingModulator::SetFrequency(double frequencyHz, double sampleRateHz)
{
    ringIncrement = frequencyHz * kTwoPi / sampleRateHz;
    if (!std::isfinite(ringIncrement)) ringIncrement = 0.0;
}

void RingModulator::Advance()
{
    ringSine = PortableMath::Sin(ringPhase);
    MovePhase();
}

void RingModulator::FoldPhase()
{
    ringPhase = std::fmod(ringPhase, kTwoPi);
    if (ringPhase < 0.0) ringPhase += kTwoPi;
    // A NaN or infinite phase gives NaN from fmod and resets to 0.
    if (!(ringPhase >= 0.0 && ringPhase < kTwoPi)) ringPhase = 0.0;
}
