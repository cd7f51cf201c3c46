/*
 * Retargets the glide so it covers the remaining distance over a quarter second's samples: 441
 * samples at 44100 Hz gives 0.04 per sample.
 */
#include "effect/dsp/DelayGlide.h"

#include <cmath>

void DelayGlide::SetTarget(double timeMs, double sampleRateHz)
{
    const double target = MsToSamples(timeMs, sampleRateHz);
    const double step = (target - delaySamples) / (0.25 * sampleRateHz);
    if (!std::isfinite(target) || !std::isfinite(step)) return;
    delayTarget = target;
    delayStep = step;
}
