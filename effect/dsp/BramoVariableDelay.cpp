#include "effect/dsp/BramoVariableDelay.h"

#include "effect/dsp/DspMath.h"

#include <algorithm>
#include <cmath>

namespace {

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
    std::fill(buffer.get(), buffer.get() + length, 0.0);
    writeIndex = 0;
    readPosition = 0.0;
}

void BramoVariableDelay::SetDelay(double delaySamples, double newFeedback)
{
    if (delaySamples > 0.0 && delaySamples <= length) delay = delaySamples;
    else if (delaySamples <= 0.0) delay = 1.0;
    else delay = length;   // beyond the line, or NaN
    feedback = newFeedback;
}

double BramoVariableDelay::Process(double& input)
{
    const double lengthSamples = length;
    double r = writeIndex - delay;
    if (r >= 0.0) {
        if (r >= lengthSamples) r = r - lengthSamples;
    } else {
        r = r + lengthSamples;
    }
    // A delay stored by the constructor is not folded, and W − D + L can round up to L for a tiny D:
    // such positions are brought into the line here. Positions the wrap above handled are left alone.
    if (!(r >= 0.0 && r < lengthSamples)) {
        r = std::fmod(r, lengthSamples);
        if (r < 0.0) r += lengthSamples;
        if (!(r >= 0.0 && r < lengthSamples)) r = 0.0;
    }
    readPosition = r;
    readIndex = static_cast<int>(r);   // r ≥ 0 here, so truncation is the floor
    fraction = r - readIndex;
    nextSample = (readIndex == length - 1) ? buffer[0] : buffer[readIndex + 1];
    const double y = buffer[readIndex] + (nextSample - buffer[readIndex]) * fraction;
    buffer[writeIndex] = FlushToZero(y * feedback + input);   // after the read: the output never holds this input
    writeIndex = (writeIndex == length - 1) ? 0 : writeIndex + 1;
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
    if (IsUsableRate(sampleRate)) Resize(ScaleLength(length, sampleRate, newRateHz));
    sampleRate = newRateHz;
}

double BramoVariableDelay::Sample(int index) const
{
    return (index >= 0 && index < length) ? buffer[index] : 0.0;
}
