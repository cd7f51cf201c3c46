/*
 * Wraps a read position into [0, length) by fmod; NaN or other leftovers become 0.
 */
#include "effect/dsp/BramoVariableDelayState.h"

#include <cmath>

double BramoVariableDelayState::FoldReadPosition(double r, double lengthSamples)
{
    r = std::fmod(r, lengthSamples);
    if (r < 0.0) r += lengthSamples;
    if (!(r >= 0.0 && r < lengthSamples)) r = 0.0;
    return r;
}
