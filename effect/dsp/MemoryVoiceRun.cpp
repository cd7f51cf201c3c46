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

    // How many samples from now on (at most `limit`) are certain to take none of Tick's turns: no pending
    // values adopted, no capture or cycle boundary, no wrap or fold of the read position or the window
    // index, and a read that stays clear of the piece's end. The bounds are conservative (a margin covers
    // the rounding of the repeated additions), so the quiet samples can run without those checks and
    // still give exactly what Tick gives. 0 when the voice is near a turn or runs slowly or backwards.
    int QuietSpan(int limit) const
    {
        if (!(stepBase >= 1.0 && stepBase < windowLength) || !(ratio >= 1.0 / 64.0)) return 0;
        if (!(previousWindowIndex < windowIndex) || pieceLength > capacity) return 0;
        // At most 4096 samples at a time keeps the rounding of the repeated additions far inside the margin.
        double span = limit < 4096 ? limit : 4096;
        // window: each step moves the index by less than stepBase + 1
        span = Min(span, (windowLength - 1 - windowIndex) / (stepBase + 1.0) - 1.0);
        // read: the position stays in [0, pieceLength - 1), with a margin of four steps
        if (!(readPosition >= 0.0)) return 0;
        span = Min(span, (pieceLength - 1 - readPosition) / ratio - 4.0);
        if (!frozen) {
            if (!captured) span = Min(span, pieceLength - 1 - writeIndex);
            span = Min(span, Min(cycleLength, static_cast<double>(INT_MAX)) - cycleCount - 1.0);
        }
        return span >= 1.0 ? static_cast<int>(span) : 0;
    }

    static double Min(double a, double b) { return a < b ? a : b; }

    // Tick over `frames` quiet samples (see QuietSpan), adding each output to sum[n].
    void QuietRun(const double* input, double* sum, int frames)
    {
        const bool recording = !frozen && !captured;
        const bool counting = !frozen;
        // stepBase + index stays below 2^19, so its rounding error is at most 2^-35: unless the fraction
        // of stepBase is that close to 1, truncating the sum always gives index + floor(stepBase), and the
        // window index can step by a whole number without the round trip through a double.
        const double wholeStep = std::floor(stepBase);
        const bool wholeSteps = stepBase - wholeStep < 1.0 - 1.0 / 1073741824.0;
        const int stride = static_cast<int>(wholeStep);
        int index = windowIndex;
        int previous = windowIndex;
        double r = readPosition;
        double y = 0.0;
        for (int n = 0; n < frames; ++n) {
            if (recording) buffer[writeIndex++] = FlushToZero(input[n]);
            const int i = static_cast<int>(r);
            fraction = r - i;
            nextSample = buffer[i + 1];
            y = buffer[i] + (nextSample - buffer[i]) * fraction;
            r = r + ratio;
            if (window) y = y * window[index];
            previous = index;
            index = wholeSteps ? index + stride : static_cast<int>(stepBase + index);
            sum[n] += y * gain;
        }
        if (counting) cycleCount += frames;
        readPosition = r;
        windowIndex = index;
        previousWindowIndex = previous;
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

// Quiet stretches run without Tick's checks; the samples around a turn take the full Tick. After a
// stretch too short to be worth it, a few samples go the full way before the next look.
void TickOne(MemoryVoice& voice, const double* input, double* sum, int frames)
{
    const int kWorthIt = 8;   // samples
    VoiceState a(voice);
    int n = 0;
    while (n < frames) {
        const int quiet = a.QuietSpan(frames - n);
        if (quiet >= kWorthIt) {
            a.QuietRun(input + n, sum + n, quiet);
            n += quiet;
            continue;
        }
        const int end = n + kWorthIt < frames ? n + kWorthIt : frames;
        for (; n < end; ++n) sum[n] += a.Tick(input[n]);
    }
    a.WriteBack();
}

}   // namespace

void TickMemoryVoices(MemoryVoice* voices, int count, const double* input, double* sum, int frames)
{
    for (int i = 0; i < count; ++i) TickOne(voices[i], input, sum, frames);
}
