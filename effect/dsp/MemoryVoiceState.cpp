/*
 * Folds a read position into [0, piece) and a window index into [0, windowLength), falling back to
 * 0 when the fold cannot.
 */
#include "effect/dsp/MemoryVoiceState.h"

#include <cmath>

double MemoryVoiceState::FoldReadPosition(double r, double piece)
{
    r = std::fmod(r, piece);
    if (r < 0.0) r += piece;
    // Catches NaN, where fmod of an infinite position or by a zero piece lands.
    if (!(r >= 0.0 && r < piece)) r = 0.0;
    return r;
}

int MemoryVoiceState::FoldWindowIndex(double next) const
{
    double folded = std::fmod(next, static_cast<double>(windowLength));
    if (!(folded == folded)) folded = 0.0;
    int index = static_cast<int>(folded);
    if (index < 0) index += windowLength;
    return (index >= 0 && index < windowLength) ? index : 0;
}
