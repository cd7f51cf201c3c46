#include "effect/dsp/MemoryVoiceRun.h"

#include "effect/dsp/MemoryVoice.h"
#include "effect/dsp/MemoryVoiceState.h"

#include <climits>


namespace {

const int kWorthIt = 4;   // samples: a shorter quiet stretch goes the full way, as do the next few samples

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

// The lane kernel over `frames` quiet samples of every voice of the group, from sample `start` on.
template <int W>
void QuietStretch(MemoryVoiceState (&state)[W], const double* const (&inputs)[W], double* sumPairs, int start,
                  int frames, QuietLaneKernel kernel)
{
    QuietLane lanes[W];
    for (int k = 0; k < W; ++k) {
        const MemoryVoiceState& v = state[k];
        lanes[k] = {v.buffer, v.window, inputs[k] + start, v.readPosition, v.ratio, v.stepBase, v.gain,
                    v.windowLength, v.writeIndex, v.windowIndex, !v.frozen && !v.captured, 0.0, 0.0};
    }
    kernel(lanes, sumPairs + 2 * start, frames);
    for (int k = 0; k < W; ++k) {
        MemoryVoiceState& v = state[k];
        v.readPosition = lanes[k].readPosition;
        v.windowIndex = lanes[k].windowIndex;
        v.previousWindowIndex = lanes[k].previousWindowIndex;
        v.nextSample = lanes[k].nextSample;
        v.writeIndex = lanes[k].writeIndex;
        if (!v.frozen) v.cycleCount += frames;
    }
}

// One lane group over the run: voices[k] is on the left channel for even k, on the right for odd k (a group
// of one is on the channel whose sum sumPairs[0] is).
template <int W>
void TickGroup(MemoryVoice* const (&voices)[W], const double* const (&inputs)[W], double* sumPairs, int frames,
               QuietLaneKernel kernel)
{
    MemoryVoiceState state[W];
    for (int k = 0; k < W; ++k) state[k] = MemoryVoiceState(*voices[k]);
    int n = 0;
    while (n < frames) {
        int quiet = frames - n;
        for (int k = 0; k < W && quiet > 0; ++k) quiet = QuietSpan(state[k], quiet);
        if (quiet >= kWorthIt) {
            QuietStretch(state, inputs, sumPairs, n, quiet, kernel);
            n += quiet;
            continue;
        }
        // Near a turn: a few samples the full way, lane by lane; each channel's sum still takes its voices in
        // order at every sample.
        const int end = n + kWorthIt < frames ? n + kWorthIt : frames;
        for (int k = 0; k < W; ++k) {
            for (int m = n; m < end; ++m) sumPairs[2 * m + (k & 1)] += state[k].Tick(inputs[k][m]);
        }
        n = end;
    }
    for (int k = 0; k < W; ++k) state[k].Store(*voices[k]);
}

}   // namespace

void TickMemoryVoices(MemoryVoice* left, MemoryVoice* right, int count, const double* inLeft,
                      const double* inRight, double* sumPairs, int frames, VoiceLanes lanes)
{
    int i = 0;
    if (lanes == VoiceLanes::kScalar) {
        const QuietLaneKernel kernel = ScalarQuietLaneKernel();
        for (; i < count; ++i) {
            MemoryVoice* const leftVoice[1] = {&left[i]};
            MemoryVoice* const rightVoice[1] = {&right[i]};
            const double* const leftInput[1] = {inLeft};
            const double* const rightInput[1] = {inRight};
            TickGroup(leftVoice, leftInput, sumPairs, frames, kernel);
            TickGroup(rightVoice, rightInput, sumPairs + 1, frames, kernel);
        }
    }
    if (lanes == VoiceLanes::kAvx2 && VoiceLanesAvailable(VoiceLanes::kAvx2)) {
        const QuietLaneKernel kernel = Avx2QuietLaneKernel();
        for (; i + 1 < count; i += 2) {
            MemoryVoice* const voices[4] = {&left[i], &right[i], &left[i + 1], &right[i + 1]};
            const double* const inputs[4] = {inLeft, inRight, inLeft, inRight};
            TickGroup(voices, inputs, sumPairs, frames, kernel);
        }
    }
    const QuietLaneKernel kernel = Sse2QuietLaneKernel();
    for (; i < count; ++i) {
        MemoryVoice* const voices[2] = {&left[i], &right[i]};
        const double* const inputs[2] = {inLeft, inRight};
        TickGroup(voices, inputs, sumPairs, frames, kernel);
    }
}
