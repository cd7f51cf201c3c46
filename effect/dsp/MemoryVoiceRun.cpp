#include "effect/dsp/MemoryVoiceRun.h"

#include "effect/dsp/DspMath.h"
#include "effect/dsp/MemoryVoice.h"

#include <climits>
#include <cmath>

namespace {

// One voice's state for the run, in locals; written back once at its end.
struct VoiceState
{
    explicit VoiceState(MemoryVoice& v)
        : voice(v), buffer(v.buffer.get()), window(v.windowShape == 1 ? v.triWindow
                                                    : v.windowShape == 2 ? v.hannWindow : nullptr),
          capacity(v.capacity), windowLength(v.windowLength), frozen(v.frozen), cycleLength(v.cycleLength),
          windowOffset(v.windowOffset), pendingLength(v.pendingLength), pendingRatio(v.pendingRatio),
          pendingGain(v.pendingGain), pieceLength(v.pieceLength), ratio(v.ratio),
          windowIncrement(v.windowIncrement), gain(v.gain), writeIndex(v.writeIndex), cycleCount(v.cycleCount),
          captured(v.captured), readPosition(v.readPosition), fraction(v.fraction), nextSample(v.nextSample),
          windowIndex(v.windowIndex), previousWindowIndex(v.previousWindowIndex)
    {
        stepBase = windowOffset + windowIncrement;
    }

    void WriteBack()
    {
        voice.pieceLength = pieceLength;
        voice.ratio = ratio;
        voice.windowIncrement = windowIncrement;
        voice.gain = gain;
        voice.writeIndex = writeIndex;
        voice.cycleCount = cycleCount;
        voice.captured = captured;
        voice.readPosition = readPosition;
        voice.fraction = fraction;
        voice.nextSample = nextSample;
        voice.windowIndex = windowIndex;
        voice.previousWindowIndex = previousWindowIndex;
    }

    void UpdateWindowIncrement()
    {
        const float perPiece = static_cast<float>(windowLength) / static_cast<float>(pieceLength);
        windowIncrement = static_cast<double>(perPiece) * ratio;
        stepBase = windowOffset + windowIncrement;
    }

    void AdoptPending()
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

    void Record(double x)
    {
        if (!captured) {
            buffer[writeIndex] = FlushToZero(x);
            writeIndex = writeIndex + 1;
            if (writeIndex >= pieceLength) {
                writeIndex = 0;
                captured = true;
            }
        }
        if (cycleCount < INT_MAX) cycleCount = cycleCount + 1;
        if (cycleCount >= cycleLength) {
            cycleCount = 0;
            captured = false;
        }
    }

    static double FoldReadPosition(double r, double piece)
    {
        r = std::fmod(r, piece);
        if (r < 0.0) r += piece;
        if (!(r >= 0.0 && r < piece)) r = 0.0;
        return r;
    }

    double Read()
    {
        const double piece = pieceLength;
        double r = readPosition;
        if (r >= 0.0) {
            if (r >= piece) r = r - piece;
        } else {
            r = r + piece;
        }
        if (!(r >= 0.0 && r < capacity)) r = FoldReadPosition(r, piece);
        const int i = static_cast<int>(r);
        fraction = r - i;
        nextSample = (i == pieceLength - 1 || i + 1 >= capacity) ? buffer[0] : buffer[i + 1];
        readPosition = r + ratio;
        return buffer[i] + (nextSample - buffer[i]) * fraction;
    }

    int FoldWindowIndex(double next) const
    {
        double folded = std::fmod(next, static_cast<double>(windowLength));
        if (!(folded == folded)) folded = 0.0;
        int index = static_cast<int>(folded);
        if (index < 0) index += windowLength;
        return (index >= 0 && index < windowLength) ? index : 0;
    }

    void StepWindow()
    {
        previousWindowIndex = windowIndex;
        const double next = stepBase + windowIndex;   // (offset + increment) + index, as the voice sums it
        const double tableLength = windowLength;
        if (next > -tableLength && next < 2.0 * tableLength) {
            int index = static_cast<int>(next);
            if (index >= windowLength) index -= windowLength;
            if (index < 0) index += windowLength;
            windowIndex = index;
        } else {
            windowIndex = FoldWindowIndex(next);
        }
    }

    // MemoryVoice::Tick on a sanitized input, in the same steps.
    double Tick(double x)
    {
        if (previousWindowIndex >= windowIndex) AdoptPending();
        if (!frozen) Record(x);
        double y = Read();
        if (window) y = y * window[windowIndex];
        StepWindow();
        return y * gain;
    }

    MemoryVoice& voice;
    double* const buffer;
    const double* const window;   // null for shape 0 (or any shape without a table)
    const int capacity;
    const int windowLength;
    const bool frozen;
    const double cycleLength;
    const int windowOffset;
    const double pendingLength, pendingRatio, pendingGain;
    int pieceLength;
    double ratio;
    double windowIncrement;
    double gain;
    int writeIndex;
    int cycleCount;
    bool captured;
    double readPosition;
    double fraction, nextSample;
    int windowIndex;
    double previousWindowIndex;
    double stepBase;   // windowOffset + windowIncrement, the part of each window step fixed between adoptions
};

void TickOne(MemoryVoice& voice, const double* input, double* sum, int frames)
{
    VoiceState a(voice);
    for (int n = 0; n < frames; ++n) sum[n] += a.Tick(input[n]);
    a.WriteBack();
}

// Two voices side by side: their position chains overlap; the sum still takes voice a before voice b.
void TickTwo(MemoryVoice& first, MemoryVoice& second, const double* input, double* sum, int frames)
{
    VoiceState a(first), b(second);
    for (int n = 0; n < frames; ++n) {
        const double ya = a.Tick(input[n]);
        const double yb = b.Tick(input[n]);
        sum[n] = (sum[n] + ya) + yb;
    }
    a.WriteBack();
    b.WriteBack();
}

}   // namespace

void TickMemoryVoices(MemoryVoice* voices, int count, const double* input, double* sum, int frames)
{
    int i = 0;
    for (; i + 1 < count; i += 2) TickTwo(voices[i], voices[i + 1], input, sum, frames);
    if (i < count) TickOne(voices[i], input, sum, frames);
}
