#include "effect/dsp/MemoryVoiceRun.h"

#include "effect/dsp/MemoryVoice.h"
#include "effect/dsp/MemoryVoiceLaneKernel.h"
#include "effect/dsp/MemoryVoiceState.h"

#include <emmintrin.h>

#include <climits>

namespace {

// Two lanes of SSE2 doubles: the baseline of every x86-64 processor.
struct Sse2Lanes
{
    static constexpr int kWidth = 2;
    using Vector = __m128d;
    using Indices = ArrayIndices<Sse2Lanes>;

    static Vector Load(const double* values) { return _mm_loadu_pd(values); }
    static void Store(double* values, Vector v) { _mm_storeu_pd(values, v); }
    static Vector Add(Vector a, Vector b) { return _mm_add_pd(a, b); }
    static Vector Sub(Vector a, Vector b) { return _mm_sub_pd(a, b); }
    static Vector Mul(Vector a, Vector b) { return _mm_mul_pd(a, b); }
    // Truncation toward zero of each lane (values inside int32), as ints and back as doubles.
    static Vector Truncate(Vector v, int* whole)
    {
        const __m128i t = _mm_cvttpd_epi32(v);
        whole[0] = _mm_cvtsi128_si32(t);
        whole[1] = _mm_cvtsi128_si32(_mm_srli_si128(t, 4));
        return _mm_cvtepi32_pd(t);
    }
    static Vector Gather(const double* const* base, const int* index)
    {
        return _mm_set_pd(base[1][index[1]], base[0][index[0]]);
    }
    // The left lane into pair[0], the right lane into pair[1].
    static void Accumulate(double* pair, Vector v) { _mm_storeu_pd(pair, _mm_add_pd(_mm_loadu_pd(pair), v)); }
};

// One lane in a plain double: one voice at a time, its loop short enough for many samples in flight.
struct ScalarLanes
{
    static constexpr int kWidth = 1;
    using Vector = double;
    using Indices = ArrayIndices<ScalarLanes>;

    static Vector Load(const double* values) { return values[0]; }
    static void Store(double* values, Vector v) { values[0] = v; }
    static Vector Add(Vector a, Vector b) { return a + b; }
    static Vector Sub(Vector a, Vector b) { return a - b; }
    static Vector Mul(Vector a, Vector b) { return a * b; }
    static Vector Truncate(Vector v, int* whole)
    {
        whole[0] = static_cast<int>(v);
        return whole[0];
    }
    static Vector Gather(const double* const* base, const int* index) { return base[0][index[0]]; }
    // The lane's channel sum is at pair[0].
    static void Accumulate(double* pair, Vector v) { pair[0] = pair[0] + v; }
};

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
template <int W, class Kernel>
void QuietStretch(MemoryVoiceState (&state)[W], const double* const (&inputs)[W], double* sumPairs, int start,
                  int frames, Kernel kernel)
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
template <int W, class Kernel>
void TickGroup(MemoryVoice* const (&voices)[W], const double* const (&inputs)[W], double* sumPairs, int frames,
               Kernel kernel)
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
        const auto kernel = [](QuietLane* l, double* sums, int n) { QuietLaneRun<ScalarLanes>::Run(l, sums, n); };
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
    const auto kernel = [](QuietLane* l, double* sums, int n) { QuietLaneRun<Sse2Lanes>::Run(l, sums, n); };
    for (; i < count; ++i) {
        MemoryVoice* const voices[2] = {&left[i], &right[i]};
        const double* const inputs[2] = {inLeft, inRight};
        TickGroup(voices, inputs, sumPairs, frames, kernel);
    }
}
