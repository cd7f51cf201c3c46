#pragma once

#include "effect/dsp/MemoryVoiceLanes.h"

// The one implementation of a quiet voice sample, written once over a lane type and compiled once per lane
// width. Lanes gives kWidth, the Vector type with its arithmetic (Load, Store, Add, Sub, Mul, Accumulate) and
// an Indices type that holds the lanes' integer positions: it truncates the read position, gathers the two
// samples around it and the window entry, and steps the window index (in int arrays lane by lane, or in
// vectors where the processor gathers). Include this header only in a kernel's translation unit, with Lanes in
// an anonymous namespace, so that nothing from a translation unit built for a wider instruction set is shared
// with the others.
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
    using Indices = typename Lanes::Indices;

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
        double* buffer[kWidth];
        const double* input[kWidth];
        bool recording[kWidth];
        int writeAt[kWidth], stride[kWidth];
        double readPosition[kWidth], ratio[kWidth], gain[kWidth];
        for (int k = 0; k < kWidth; ++k) {
            buffer[k] = lanes[k].buffer;
            input[k] = lanes[k].input;
            recording[k] = lanes[k].recording;
            writeAt[k] = lanes[k].writeIndex;
            stride[k] = WholeStep(lanes[k].stepBase);
            readPosition[k] = lanes[k].readPosition;
            ratio[k] = lanes[k].ratio;
            gain[k] = lanes[k].gain;
        }
        Indices at(lanes, stride);
        const Vector step = Lanes::Load(ratio), g = Lanes::Load(gain);
        Vector r = Lanes::Load(readPosition), a = r, next = r;
        for (int n = 0; n < frames; ++n) {
            // Every lane records sample n before any lane reads: a lane may read what it just recorded.
            for (int k = 0; k < kWidth; ++k) {
                if (recording[k]) buffer[k][writeAt[k]++] = Flush(input[k][n]);
            }
            const Vector fraction = Lanes::Sub(r, at.TruncateRead(r));
            at.GatherRead(a, next);
            Vector y = Lanes::Add(a, Lanes::Mul(Lanes::Sub(next, a), fraction));
            r = Lanes::Add(r, step);
            y = Lanes::Mul(y, at.GatherWindow());
            at.template StepWindow<kWholeSteps>();
            Lanes::Accumulate(sumPairs + 2 * n, Lanes::Mul(y, g));
        }
        double out[kWidth];
        Lanes::Store(out, r);
        for (int k = 0; k < kWidth; ++k) lanes[k].readPosition = out[k];
        Lanes::Store(out, next);
        for (int k = 0; k < kWidth; ++k) lanes[k].nextSample = out[k];
        for (int k = 0; k < kWidth; ++k) lanes[k].writeIndex = writeAt[k];
        at.Store(lanes);
    }

    // As FlushToZero: ±0, subnormals, infinities and NaN become +0.
    static double Flush(double value)
    {
        const double magnitude = value < 0.0 ? -value : value;
        return (magnitude >= 2.2250738585072014e-308 && magnitude <= 1.7976931348623157e308) ? value : 0.0;
    }
};

// Indices in int arrays, one lane at a time: for lane types whose processor has no gather. Lanes gives
// Truncate (vector to ints and back to doubles) and Gather (one entry per lane into a vector).
template <class Lanes>
struct ArrayIndices
{
    static constexpr int kWidth = Lanes::kWidth;
    static constexpr int kPrefetchSteps = 48 / kWidth;   // window steps ahead
    using Vector = typename Lanes::Vector;

    ArrayIndices(const QuietLane* lanes, const int* strides)
    {
        static const double kOne[1] = {1.0};
        for (int k = 0; k < kWidth; ++k) {
            buffer[k] = lanes[k].buffer;
            window[k] = lanes[k].window ? lanes[k].window : kOne;
            windowMask[k] = lanes[k].window ? -1 : 0;   // a lane without a window always reads kOne[0]
            stepBase[k] = lanes[k].stepBase;
            windowLength[k] = lanes[k].windowLength;
            stride[k] = strides[k];
            windowAt[k] = previousAt[k] = lanes[k].windowIndex;
        }
    }
    Vector TruncateRead(Vector r) { return Lanes::Truncate(r, readAt); }
    void GatherRead(Vector& a, Vector& next)
    {
        int nextAt[kWidth];
        for (int k = 0; k < kWidth; ++k) nextAt[k] = readAt[k] + 1;
        a = Lanes::Gather(buffer, readAt);
        next = Lanes::Gather(buffer, nextAt);
    }
    Vector GatherWindow()
    {
        int at[kWidth];
        for (int k = 0; k < kWidth; ++k) at[k] = windowAt[k] & windowMask[k];
        return Lanes::Gather(window, at);
    }
    template <bool kWholeSteps>
    void StepWindow()
    {
        for (int k = 0; k < kWidth; ++k) {
            // The entries a voice reads lie a cache line or more apart: ask for one some steps ahead, so the
            // wait overlaps the work. Only a hint; it changes no value.
            const int ahead = windowAt[k] + kPrefetchSteps * stride[k];
            if (kWholeSteps && ahead < windowLength[k]) __builtin_prefetch(window[k] + (ahead & windowMask[k]));
            previousAt[k] = windowAt[k];
            windowAt[k] = kWholeSteps ? windowAt[k] + stride[k] : static_cast<int>(stepBase[k] + windowAt[k]);
        }
    }
    void Store(QuietLane* lanes) const
    {
        for (int k = 0; k < kWidth; ++k) {
            lanes[k].windowIndex = windowAt[k];
            lanes[k].previousWindowIndex = previousAt[k];
        }
    }

    const double* buffer[kWidth];
    const double* window[kWidth];
    double stepBase[kWidth];
    int windowMask[kWidth], windowLength[kWidth], stride[kWidth], windowAt[kWidth], previousAt[kWidth];
    int readAt[kWidth];
};
