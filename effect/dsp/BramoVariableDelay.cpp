/*
 * Owns the line's buffer and settings and folds, clears and resizes them, while each sample is
 * stepped through a BramoVariableDelayState copied out of the line and stored back.
 */
#include "effect/dsp/BramoVariableDelay.h"

#include "effect/dsp/BramoVariableDelayState.h"
#include "effect/dsp/DspMath.h"

#include <algorithm>

namespace {

// Keeps lengths in 1 … kMaxBufferSamples: 0 or -5 give 1, so a slot always exists to read.
int HeldLength(int length)
{
    if (length < 1) return 1;
    return length > kMaxBufferSamples ? kMaxBufferSamples : length;
}

}   // namespace

BramoVariableDelay::BramoVariableDelay(int length, double delaySamples, double feedback, double sampleRateHz)
    : length(HeldLength(length)), delay(delaySamples), feedback(feedback), sampleRate(sampleRateHz),
      buffer(new double[HeldLength(length)]()), readPosition(0.0), writeIndex(0), readIndex(0), fraction(0.0),
      nextSample(0.0)
{
}

BramoVariableDelay::~BramoVariableDelay() = default;

void BramoVariableDelay::Clear()
{
    // Delay and feedback are kept; only the stored signal and the write position restart.
    std::fill(buffer.get(), buffer.get() + length, 0.0);
    writeIndex = 0;
    readPosition = 0.0;
}

void BramoVariableDelay::SetDelay(double delaySamples, double newFeedback)
{
    delay = FoldDelaySamples(delaySamples, length);
    feedback = newFeedback;
}

// The step lives in BramoVariableDelayState, which a run of samples uses as well.
double BramoVariableDelay::Process(double& input)
{
    BramoVariableDelayState state(*this);
    const double y = state.Process(input);
    state.Store(*this);
    return y;
}

void BramoVariableDelay::Resize(int newLength)
{
    newLength = HeldLength(newLength);
    if (newLength == length) return;
    buffer.reset(new double[newLength]());
    length = newLength;
    writeIndex = 0;
}

void BramoVariableDelay::SetSampleRate(double newRateHz)
{
    if (!IsUsableRate(newRateHz) || newRateHz == sampleRate) return;
    // Rescales only from a usable old rate; otherwise the line keeps its length and just adopts
    // the new rate.
    if (IsUsableRate(sampleRate)) Resize(ScaleLength(length, sampleRate, newRateHz));
    sampleRate = newRateHz;
}

double BramoVariableDelay::Sample(int index) const
{
    return (index >= 0 && index < length) ? buffer[index] : 0.0;
}
