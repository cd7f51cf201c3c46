#pragma once

#include "effect/dsp/DspMath.h"

// The delay-time glide: the delay lines follow `delaySamples`, which moves towards `delayTarget` by `delayStep`
// every sample. Owned by the effect; SetTarget at every control tick, Advance once per sample before both delay
// lines get SetDelay(delaySamples, feedback). No allocation.
//
// The step is not stopped at the target on purpose: it is recomputed every control period (0.02 s), so each
// period closes 8 % of the remaining distance, an approach with a time constant of about a quarter second.
struct DelayGlide
{
    // delayTarget = MsToSamples(timeMs, sampleRateHz); delayStep = (delayTarget − delaySamples) / (0.25 ·
    // sampleRateHz). A non-finite target or step (NaN time, zero rate) leaves the glide as it was.
    void SetTarget(double timeMs, double sampleRateHz);
    // delaySamples += delayStep; returns the new delaySamples.
    double Advance() { delaySamples = delaySamples + delayStep; return delaySamples; }

    double delaySamples = 5292.0;   // samples now applied; 120 ms at 44100 Hz at construction
    double delayTarget = 5292.0;    // samples
    double delayStep = 0.0;         // samples added per sample
};
