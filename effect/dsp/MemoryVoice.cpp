#include "effect/dsp/MemoryVoice.h"

#include "effect/dsp/DspMath.h"
#include "effect/dsp/MemoryWindowTables.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int HeldCapacity(int n)
{
    if (n < 1) return 1;
    return n > kMaxBufferSamples ? kMaxBufferSamples : n;
}

}   // namespace

MemoryVoice::MemoryVoice()
    : buffer(new double[kDefaultCapacity]()), triWindow(MemoryWindowTables::Shared().Tri()),
      hannWindow(MemoryWindowTables::Shared().Hann()), sampleRate(44100.0), capacity(kDefaultCapacity),
      pieceLength(4410), cycleLength(44100.0), cycleCount(0), captured(false), frozen(false), windowShape(0),
      windowLength(MemoryWindowTables::kLength), ratio(1.0), windowIncrement(1.0), writeIndex(0), readPosition(0.0),
      fraction(0.0), nextSample(0.0), windowIndex(0), windowOffset(0), gain(1.0), pendingLength(4410.0),
      pendingRatio(1.0), pendingGain(1.0), previousWindowIndex(0.0)
{
}

MemoryVoice::~MemoryVoice() = default;

void MemoryVoice::Configure(int newCapacity, double sampleRateHz, int shape, int offset)
{
    newCapacity = HeldCapacity(newCapacity);
    if (newCapacity != capacity) ReplaceBuffer(newCapacity);
    SetSampleRate(sampleRateHz);
    windowOffset = offset;
    if (shape < 3) windowShape = shape;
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
    pendingLength = std::max(std::min(length, capacity), 1);
    UpdateWindowIncrement();
    if (newGain >= 0.0 && newGain <= DBL_MAX) pendingGain = newGain;
}

double MemoryVoice::Tick(double& input)
{
    if (previousWindowIndex >= windowIndex) AdoptPending();   // wrapped, stood still or moved back
    if (!frozen) Record(input);
    const double y = Window(Read());
    StepWindow();
    return y * gain;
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
    const float perPiece = static_cast<float>(windowLength) / static_cast<float>(pieceLength);
    windowIncrement = static_cast<double>(perPiece) * ratio;
}

void MemoryVoice::AdoptPending()
{
    if (pieceLength != pendingLength) {
        pieceLength = static_cast<int>(pendingLength);
        UpdateWindowIncrement();
    }
    if (ratio != pendingRatio) {
        ratio = pendingRatio;
        UpdateWindowIncrement();
    }
    if (gain != pendingGain) gain = pendingGain;
}

void MemoryVoice::Record(double x)
{
    if (!captured) {
        buffer[writeIndex] = FlushToZero(x);
        writeIndex = writeIndex + 1;
        if (writeIndex >= pieceLength) {
            writeIndex = 0;
            captured = true;
        }
    }
    if (cycleCount < INT_MAX) cycleCount = cycleCount + 1;   // a NaN or endless cycle must not overflow
    if (cycleCount >= cycleLength) {
        cycleCount = 0;
        captured = false;
    }
}

double MemoryVoice::Read()
{
    const double piece = pieceLength;
    double r = readPosition;
    if (r >= 0.0) {
        if (r >= piece) r = r - piece;
    } else {
        r = r + piece;
    }
    // One wrap each way is the rule. Only a position it cannot bring inside the buffer (a piece that just got
    // much shorter, a huge ratio, −0 rounding up) is folded further; in-buffer positions stay as the rule left them.
    if (!(r >= 0.0 && r < capacity)) {
        r = std::fmod(r, piece);
        if (r < 0.0) r += piece;
        if (!(r >= 0.0 && r < piece)) r = 0.0;
    }
    const int i = static_cast<int>(r);   // r ≥ 0 here, so truncation is the floor
    fraction = r - i;
    nextSample = (i == pieceLength - 1 || i + 1 >= capacity) ? buffer[0] : buffer[i + 1];
    readPosition = r + ratio;
    return buffer[i] + (nextSample - buffer[i]) * fraction;
}

double MemoryVoice::Window(double y) const
{
    if (windowShape == 1) return y * triWindow[windowIndex];
    if (windowShape == 2) return y * hannWindow[windowIndex];
    return y;
}

void MemoryVoice::StepWindow()
{
    previousWindowIndex = windowIndex;
    const double next = windowOffset + windowIncrement + windowIndex;   // summed in double, then truncated
    const double tableLength = windowLength;
    if (next > -tableLength && next < 2.0 * tableLength) {
        int index = static_cast<int>(next);
        if (index >= windowLength) index -= windowLength;
        if (index < 0) index += windowLength;
        windowIndex = index;
        return;
    }
    // Steps of more than a table length (a one-sample piece at a high ratio, a large offset) wrap fully.
    double folded = std::fmod(next, tableLength);
    if (!(folded == folded)) folded = 0.0;
    int index = static_cast<int>(folded);
    if (index < 0) index += windowLength;
    windowIndex = (index >= 0 && index < windowLength) ? index : 0;
}
