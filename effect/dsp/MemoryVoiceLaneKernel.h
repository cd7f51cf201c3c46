#pragma once

#include "effect/dsp/MemoryVoiceLanes.h"

// The one implementation of a quiet voice sample, written once over a lane type and compiled once per lane
// width: Lanes gives kWidth, the Vector type and its operations (Load, Add, Sub, Mul, Truncate, Gather,
// Accumulate). Include it only in a kernel's translation unit, with Lanes in an anonymous namespace, so
// that nothing from a translation unit built for a wider instruction set is shared with the others.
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
    using Vector = typename Lanes::Vector;

    static void Run(QuietLane* lanes, double* sumPairs, int frames)
    {
        static const double kOne[1] = {1.0};
        const double* buffer[kWidth];
        const double* window[kWidth];
        int windowMask[kWidth];   // 0 for a lane without a window: it always reads kOne[0]
        double readPosition[kWidth], ratio[kWidth], stepBase[kWidth], gain[kWidth], windowIndex[kWidth];
        for (int k = 0; k < kWidth; ++k) {
            const QuietLane& lane = lanes[k];
            buffer[k] = lane.buffer;
            window[k] = lane.window ? lane.window : kOne;
            windowMask[k] = lane.window ? -1 : 0;
            readPosition[k] = lane.readPosition;
            ratio[k] = lane.ratio;
            stepBase[k] = lane.stepBase;
            gain[k] = lane.gain;
            windowIndex[k] = lane.windowIndex;
        }
        const Vector step = Lanes::Load(ratio), base = Lanes::Load(stepBase), g = Lanes::Load(gain);
        Vector r = Lanes::Load(readPosition);
        Vector index = Lanes::Load(windowIndex);
        Vector previous = index, fraction = r, next = r;
        int readAt[kWidth], windowAt[kWidth];
        Lanes::Truncate(index, windowAt);
        for (int n = 0; n < frames; ++n) {
            Record(lanes, n);
            const Vector whole = Lanes::Truncate(r, readAt);
            fraction = Lanes::Sub(r, whole);
            const Vector a = Lanes::Gather(buffer, readAt, 0);
            next = Lanes::Gather(buffer, readAt, 1);
            Vector y = Lanes::Add(a, Lanes::Mul(Lanes::Sub(next, a), fraction));
            r = Lanes::Add(r, step);
            y = Lanes::Mul(y, Lanes::GatherMasked(window, windowAt, windowMask));
            previous = index;
            index = Lanes::Truncate(Lanes::Add(base, index), windowAt);
            Lanes::Accumulate(sumPairs + 2 * n, Lanes::Mul(y, g));
        }
        double out[kWidth];
        Lanes::Store(out, r);
        for (int k = 0; k < kWidth; ++k) lanes[k].readPosition = out[k];
        Lanes::Store(out, previous);
        for (int k = 0; k < kWidth; ++k) lanes[k].previousWindowIndex = out[k];
        Lanes::Store(out, fraction);
        for (int k = 0; k < kWidth; ++k) lanes[k].fraction = out[k];
        Lanes::Store(out, next);
        for (int k = 0; k < kWidth; ++k) lanes[k].nextSample = out[k];
        for (int k = 0; k < kWidth; ++k) lanes[k].windowIndex = windowAt[k];
    }

    // The recording lanes write sample n before any lane reads: a lane may read what it just recorded.
    static void Record(QuietLane* lanes, int n)
    {
        for (int k = 0; k < kWidth; ++k) {
            QuietLane& lane = lanes[k];
            if (lane.recording) lane.buffer[lane.writeIndex++] = Flush(lane.input[n]);
        }
    }

    // As FlushToZero: ±0, subnormals, infinities and NaN become +0.
    static double Flush(double value)
    {
        const double magnitude = value < 0.0 ? -value : value;
        return (magnitude >= 2.2250738585072014e-308 && magnitude <= 1.7976931348623157e308) ? value : 0.0;
    }
};
