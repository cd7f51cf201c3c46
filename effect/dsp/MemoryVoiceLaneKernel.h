#pragma once

#include "effect/dsp/MemoryVoiceLanes.h"

// The one implementation of a quiet voice sample, written once over a lane type and compiled once per lane
// width: Lanes gives kWidth, the Vector type and its operations (Load, Store, Add, Sub, Mul, Truncate, Gather,
// GatherMasked, Accumulate). The read runs in the vector; the window index, an integer, steps lane by lane.
// Include it only in a kernel's translation unit, with Lanes in an anonymous namespace, so that nothing from a
// translation unit built for a wider instruction set is shared with the others.
//
// Per sample and lane, as MemoryVoiceState::Tick takes a sample without a turn:
//   record    buffer[writeIndex++] = flushed input (while recording)
//   read      i = trunc(r); fraction = r − i; y = buffer[i] + (buffer[i + 1] − buffer[i]) · fraction; r += ratio
//   window    y · window[windowIndex] (a lane without a window multiplies by 1, which changes no bit)
//   step      windowIndex = trunc(stepBase + windowIndex)
//   sum       sum of the lane's channel + y · gain
template <class Lanes>
struct QuietLaneRun
{
    static constexpr int kWidth = Lanes::kWidth;
    // Window steps ahead whose entry is asked for early: the entries lie a cache line or more apart, and
    // waiting for them is most of a voice's time.
    static constexpr int kPrefetchSteps = 48 / kWidth;
    using Vector = typename Lanes::Vector;

    static void Run(QuietLane* lanes, double* sumPairs, int frames)
    {
        bool wholeSteps = true;
        for (int k = 0; k < kWidth; ++k) wholeSteps = wholeSteps && WholeStep(lanes[k].stepBase) >= 0;
        if (wholeSteps) Steps<true>(lanes, sumPairs, frames);
        else Steps<false>(lanes, sumPairs, frames);
    }

    // floor(stepBase) when truncating stepBase + index always gives index + floor(stepBase), else -1. The sum
    // stays below 2^19 in a quiet stretch, so its rounding error is at most 2^-35: unless the fraction of
    // stepBase is that close to 1, the window index can step by a whole number, without a round trip through
    // a double that would hold every sample up.
    static int WholeStep(double stepBase)
    {
        const int whole = static_cast<int>(stepBase);   // 1 ≤ stepBase < windowLength in a quiet stretch
        return stepBase - whole < 1.0 - 1.0 / 1073741824.0 ? whole : -1;
    }

    template <bool kWholeSteps>
    static void Steps(QuietLane* lanes, double* sumPairs, int frames)
    {
        static const double kOne[1] = {1.0};
        double* buffer[kWidth];
        const double* window[kWidth];
        const double* input[kWidth];
        bool recording[kWidth];
        int windowMask[kWidth];   // 0 for a lane without a window: it always reads kOne[0]
        int windowLength[kWidth], stride[kWidth], windowAt[kWidth], previousAt[kWidth], writeAt[kWidth];
        int readAt[kWidth], nextAt[kWidth];
        double readPosition[kWidth], ratio[kWidth], stepBase[kWidth], gain[kWidth];
        for (int k = 0; k < kWidth; ++k) {
            const QuietLane& lane = lanes[k];
            buffer[k] = lane.buffer;
            window[k] = lane.window ? lane.window : kOne;
            input[k] = lane.input;
            recording[k] = lane.recording;
            windowMask[k] = lane.window ? -1 : 0;
            windowLength[k] = lane.windowLength;
            stride[k] = WholeStep(lane.stepBase);
            windowAt[k] = previousAt[k] = lane.windowIndex;
            writeAt[k] = lane.writeIndex;
            readPosition[k] = lane.readPosition;
            ratio[k] = lane.ratio;
            stepBase[k] = lane.stepBase;
            gain[k] = lane.gain;
        }
        const Vector step = Lanes::Load(ratio), g = Lanes::Load(gain);
        Vector r = Lanes::Load(readPosition), next = r;
        for (int n = 0; n < frames; ++n) {
            // Every lane records sample n before any lane reads: a lane may read what it just recorded.
            for (int k = 0; k < kWidth; ++k) {
                if (recording[k]) buffer[k][writeAt[k]++] = Flush(input[k][n]);
            }
            const Vector whole = Lanes::Truncate(r, readAt);
            const Vector fraction = Lanes::Sub(r, whole);
            for (int k = 0; k < kWidth; ++k) nextAt[k] = readAt[k] + 1;
            const Vector a = Lanes::Gather(buffer, readAt);
            next = Lanes::Gather(buffer, nextAt);
            Vector y = Lanes::Add(a, Lanes::Mul(Lanes::Sub(next, a), fraction));
            r = Lanes::Add(r, step);
            y = Lanes::Mul(y, Lanes::GatherMasked(window, windowAt, windowMask));
            for (int k = 0; k < kWidth; ++k) {
                const int ahead = windowAt[k] + kPrefetchSteps * stride[k];   // a hint only: changes no value
                if (kWholeSteps && ahead < windowLength[k]) __builtin_prefetch(window[k] + (ahead & windowMask[k]));
                previousAt[k] = windowAt[k];
                windowAt[k] = kWholeSteps ? windowAt[k] + stride[k] : static_cast<int>(stepBase[k] + windowAt[k]);
            }
            Lanes::Accumulate(sumPairs + 2 * n, Lanes::Mul(y, g));
        }
        double out[kWidth];
        Lanes::Store(out, r);
        for (int k = 0; k < kWidth; ++k) lanes[k].readPosition = out[k];
        Lanes::Store(out, next);
        for (int k = 0; k < kWidth; ++k) lanes[k].nextSample = out[k];
        for (int k = 0; k < kWidth; ++k) {
            lanes[k].windowIndex = windowAt[k];
            lanes[k].previousWindowIndex = previousAt[k];
            lanes[k].writeIndex = writeAt[k];
        }
    }

    // As FlushToZero: ±0, subnormals, infinities and NaN become +0.
    static double Flush(double value)
    {
        const double magnitude = value < 0.0 ? -value : value;
        return (magnitude >= 2.2250738585072014e-308 && magnitude <= 1.7976931348623157e308) ? value : 0.0;
    }
};
