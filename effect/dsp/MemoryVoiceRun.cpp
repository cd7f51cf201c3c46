#include "effect/dsp/MemoryVoiceRun.h"

#include "effect/dsp/MemoryVoice.h"
#include "effect/dsp/MemoryVoiceState.h"

#include <climits>
#include <cmath>

namespace {

double Min(double a, double b) { return a < b ? a : b; }

// How many samples from now on (at most `limit`) are certain to take none of Tick's turns: no pending
// values adopted, no capture or cycle boundary, no wrap or fold of the read position or the window
// index, and a read that stays clear of the piece's end. The bounds are conservative (a margin covers
// the rounding of the repeated additions), so the quiet samples can run without those checks and
// still give exactly what Tick gives. 0 when the voice is near a turn or runs slowly or backwards.
int QuietSpan(const MemoryVoiceState& v, int limit)
{
    if (!(v.stepBase >= 1.0 && v.stepBase < v.windowLength) || !(v.ratio >= 1.0 / 64.0)) return 0;
    if (!(v.previousWindowIndex < v.windowIndex) || v.pieceLength > v.capacity) return 0;
    // At most 4096 samples at a time keeps the rounding of the repeated additions far inside the margin.
    double span = limit < 4096 ? limit : 4096;
    // window: each step moves the index by less than stepBase + 1
    span = Min(span, (v.windowLength - 1 - v.windowIndex) / (v.stepBase + 1.0) - 1.0);
    // read: the position stays in [0, pieceLength - 1), with a margin of four steps
    if (!(v.readPosition >= 0.0)) return 0;
    span = Min(span, (v.pieceLength - 1 - v.readPosition) / v.ratio - 4.0);
    if (!v.frozen) {
        if (!v.captured) span = Min(span, v.pieceLength - 1 - v.writeIndex);
        span = Min(span, Min(v.cycleLength, static_cast<double>(INT_MAX)) - v.cycleCount - 1.0);
    }
    return span >= 1.0 ? static_cast<int>(span) : 0;
}

// Tick over `frames` quiet samples (see QuietSpan), adding each output to sum[n].
void QuietRun(MemoryVoiceState& v, const double* input, double* sum, int frames)
{
    const bool recording = !v.frozen && !v.captured;
    const bool counting = !v.frozen;
    // stepBase + index stays below 2^19, so its rounding error is at most 2^-35: unless the fraction
    // of stepBase is that close to 1, truncating the sum always gives index + floor(stepBase), and the
    // window index can step by a whole number without the round trip through a double.
    const double wholeStep = std::floor(v.stepBase);
    const bool wholeSteps = v.stepBase - wholeStep < 1.0 - 1.0 / 1073741824.0;
    const int stride = static_cast<int>(wholeStep);
    int index = v.windowIndex;
    int previous = v.windowIndex;
    double r = v.readPosition;
    double y = 0.0;
    for (int n = 0; n < frames; ++n) {
        if (recording) v.buffer[v.writeIndex++] = FlushToZero(input[n]);
        const int i = static_cast<int>(r);
        v.fraction = r - i;
        v.nextSample = v.buffer[i + 1];
        y = v.buffer[i] + (v.nextSample - v.buffer[i]) * v.fraction;
        r = r + v.ratio;
        if (v.window) y = y * v.window[index];
        previous = index;
        index = wholeSteps ? index + stride : static_cast<int>(v.stepBase + index);
        sum[n] += y * v.gain;
    }
    if (counting) v.cycleCount += frames;
    v.readPosition = r;
    v.windowIndex = index;
    v.previousWindowIndex = previous;
}

// Quiet stretches run without Tick's checks; the samples around a turn take the full Tick. After a
// stretch too short to be worth it, a few samples go the full way before the next look.
void TickOne(MemoryVoice& voice, const double* input, double* sum, int frames)
{
    const int kWorthIt = 8;   // samples
    MemoryVoiceState state(voice);
    int n = 0;
    while (n < frames) {
        const int quiet = QuietSpan(state, frames - n);
        if (quiet >= kWorthIt) {
            QuietRun(state, input + n, sum + n, quiet);
            n += quiet;
            continue;
        }
        const int end = n + kWorthIt < frames ? n + kWorthIt : frames;
        for (; n < end; ++n) sum[n] += state.Tick(input[n]);
    }
    state.Store(voice);
}

}   // namespace

void TickMemoryVoices(MemoryVoice* voices, int count, const double* input, double* sum, int frames)
{
    for (int i = 0; i < count; ++i) TickOne(voices[i], input, sum, frames);
}
