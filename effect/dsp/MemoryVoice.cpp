/*
 * Owns one voice's recording buffer and its setup: capacity, sample rate, window shape, and the
 * pending size, ratio and gain that a window wrap later adopts. Configure, Resize and
 * SetSampleRate route every capacity change through ReplaceBuffer, which zeroes the buffer and
 * restarts positions. Tick copies the moving fields into a MemoryVoiceState, steps them and copies
 * them back.
 */
#include "effect/dsp/MemoryVoice.h"

#include "effect/dsp/DspMath.h"
#include "effect/dsp/MemoryVoiceState.h"
#include "effect/dsp/MemoryWindowTables.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Clamps a requested capacity to 1 … kMaxBufferSamples, so a zero or negative size still gives a
// one-sample buffer.
int HeldCapacity(int n)
{
    if (n < 1) return 1;
    return n > kMaxBufferSamples ? kMaxBufferSamples : n;
}

}   // namespace

MemoryVoice::MemoryVoice()
    : buffer(new double[kDefaultCapacity]()), triWindow(MemoryWindowTables::Shared().Tri()),
      hannWindow(MemoryWindowTables::Shared().Hann()), sampleRate(44100.0), cycleLength(44100.0),
      pendingLength(4410.0), pendingRatio(1.0), pendingGain(1.0), capacity(kDefaultCapacity),
      windowShape(MemoryWindow::kNone), windowLength(MemoryWindowTables::kLength), windowOffset(0), frozen(false)
{
}

MemoryVoice::~MemoryVoice() = default;

void MemoryVoice::Configure(int newCapacity, double sampleRateHz, int shape, int offset)
{
    newCapacity = HeldCapacity(newCapacity);
    if (newCapacity != capacity) ReplaceBuffer(newCapacity);
    SetSampleRate(sampleRateHz);
    windowOffset = offset;
    if (shape < MemoryWindow::kCount) windowShape = shape;
}

void MemoryVoice::Resize(int n)
{
    n = HeldCapacity(n);
    if (n == capacity) return;
    ReplaceBuffer(n);
}

void MemoryVoice::SetSampleRate(double sampleRateHz)
{
    if (!IsUsableRate(sampleRateHz) || sampleRateHz == sampleRate) return;
    // The capacity is rescaled only from a usable old rate, keeping its length in seconds;
    // sampleRate is assigned afterwards so the scaling sees the old rate.
    if (IsUsableRate(sampleRate)) Resize(ScaleLength(capacity, sampleRate, sampleRateHz));
    sampleRate = sampleRateHz;
}

void MemoryVoice::Clear()
{
    std::fill(buffer.get(), buffer.get() + capacity, 0.0);
    nextSample = 0.0;
    writeIndex = 0;
    readPosition = 0.0;
    cycleCount = 0;
    windowIndex = 0;
}

void MemoryVoice::SetPending(int length, double newRatio, double newGain)
{
    if (std::isfinite(newRatio)) pendingRatio = newRatio;
    // Example: with capacity 8820, a length of 0 gives 1 and 20000 gives 8820.
    pendingLength = std::max(std::min(length, capacity), 1);
    // Uses the current pieceLength and ratio, since the pending ones take effect only when
    // adopted.
    UpdateWindowIncrement();
    // Negative, infinite and NaN gains fail this test and leave the old pending gain.
    if (newGain >= 0.0 && newGain <= DBL_MAX) pendingGain = newGain;
}

// The steps live in MemoryVoiceState, which a run of samples uses as well.
double MemoryVoice::Tick(double& input)
{
    MemoryVoiceState state(*this);
    const double y = state.Tick(input);
    // Without this store, the sample's movement would be lost.
    state.Store(*this);
    return y;
}

double MemoryVoice::Sample(int index) const
{
    return (index >= 0 && index < capacity) ? buffer[index] : 0.0;
}

// A capacity below the current piece would leave reads and writes outside the buffer until the next adopted
// length; the piece and the pending length are held at the new capacity at once instead.
void MemoryVoice::ReplaceBuffer(int n)
{
    buffer.reset(new double[n]());
    capacity = n;
    readPosition = 0.0;
    writeIndex = 0;
    windowIndex = 0;
    cycleCount = 0;
    if (pendingLength > n) pendingLength = n;
    if (pieceLength > n) {
        pieceLength = n;
        UpdateWindowIncrement();
    }
}

void MemoryVoice::UpdateWindowIncrement()
{
    windowIncrement = MemoryWindowIncrement(windowLength, pieceLength, ratio);
}
