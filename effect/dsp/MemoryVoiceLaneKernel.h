#pragma once

#include "effect/dsp/MemoryVoiceLanes.h"

#include <cstdint>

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
        bool wholeSteps = true, records = false;
        for (int k = 0; k < kWidth; ++k) {
            wholeSteps = wholeSteps && WholeStep(lanes[k].stepBase) >= 0;
            records = records || lanes[k].recording;
        }
        // Most stretches have no lane recording (a captured piece repeats for the rest of its cycle): their
        // loop carries neither the recording's branches nor its pointers, which leaves registers for the rest.
        if (records) Run<true>(lanes, sumPairs, frames, wholeSteps);
        else Run<false>(lanes, sumPairs, frames, wholeSteps);
    }

    template <bool kRecords>
    static void Run(QuietLane* lanes, double* sumPairs, int frames, bool wholeSteps)
    {
        if (wholeSteps) Steps<true, kRecords>(lanes, sumPairs, frames);
        else Steps<false, kRecords>(lanes, sumPairs, frames);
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

    template <bool kWholeSteps, bool kRecords>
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
            for (int k = 0; k < kWidth && kRecords; ++k) {
                if (recording[k]) buffer[k][writeAt[k]++] = Flush(input[k][n]);
            }
            const Vector fraction = Lanes::Sub(r, at.TruncateRead(r));
            at.GatherRead(a, next);
            Vector y = Lanes::Add(a, Lanes::Mul(Lanes::Sub(next, a), fraction));
            r = Lanes::Add(r, step);
            y = Lanes::Mul(y, at.template GatherWindow<kWholeSteps>());
            at.template StepWindow<kWholeSteps>();
            Lanes::Accumulate(sumPairs + 2 * n, Lanes::Mul(y, g));
        }
        double out[kWidth];
        Lanes::Store(out, r);
        for (int k = 0; k < kWidth; ++k) lanes[k].readPosition = out[k];
        Lanes::Store(out, next);
        for (int k = 0; k < kWidth; ++k) lanes[k].nextSample = out[k];
        for (int k = 0; k < kWidth; ++k) lanes[k].writeIndex = writeAt[k];
        at.template Store<kWholeSteps>(lanes, frames);
    }

    // As FlushToZero: ±0, subnormals, infinities and NaN become +0.
    static double Flush(double value)
    {
        const double magnitude = value < 0.0 ? -value : value;
        return (magnitude >= 2.2250738585072014e-308 && magnitude <= 1.7976931348623157e308) ? value : 0.0;
    }
};

// Indices in int arrays, one lane at a time: for lane types whose processor has no gather. Lanes gives
// Truncate (vector to ints and back to doubles) and Gather (one entry per lane into a vector). With whole
// window steps each lane walks a pointer through its window table instead of an index (a lane without a
// window stands on kOne), and the index is counted up once at the end.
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
            const bool windowed = lanes[k].window != nullptr;
            buffer[k] = lanes[k].buffer;
            window[k] = windowed ? lanes[k].window : kOne;
            windowMask[k] = windowed ? -1 : 0;   // a lane without a window always reads kOne[0]
            windowEnd[k] = reinterpret_cast<std::uintptr_t>(window[k] + (windowed ? lanes[k].windowLength : 1));
            stepBase[k] = lanes[k].stepBase;
            stride[k] = strides[k];
            windowAt[k] = previousAt[k] = lanes[k].windowIndex;
            walk[k] = window[k] + (lanes[k].windowIndex & windowMask[k]);
            walkStride[k] = windowed ? strides[k] : 0;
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
    template <bool kWholeSteps>
    Vector GatherWindow()
    {
        if (kWholeSteps) {
            const int zero[kWidth] = {};
            return Lanes::Gather(walk, zero);
        }
        int at[kWidth];
        for (int k = 0; k < kWidth; ++k) at[k] = windowAt[k] & windowMask[k];
        return Lanes::Gather(window, at);
    }
    template <bool kWholeSteps>
    void StepWindow()
    {
        for (int k = 0; k < kWidth; ++k) {
            if (kWholeSteps) {
                // The entries a voice reads lie a cache line or more apart: the one some steps ahead is asked
                // for now, so the wait overlaps the work (a hint: it changes no value, and an address past the
                // table is not asked for).
                const std::uintptr_t ahead =
                    reinterpret_cast<std::uintptr_t>(walk[k]) + sizeof(double) * kPrefetchSteps * walkStride[k];
                if (ahead < windowEnd[k]) __builtin_prefetch(reinterpret_cast<const void*>(ahead));
                walk[k] = walk[k] + walkStride[k];
            } else {
                previousAt[k] = windowAt[k];
                windowAt[k] = static_cast<int>(stepBase[k] + windowAt[k]);
            }
        }
    }
    template <bool kWholeSteps>
    void Store(QuietLane* lanes, int frames) const
    {
        for (int k = 0; k < kWidth; ++k) {
            const int index = kWholeSteps ? windowAt[k] + frames * stride[k] : windowAt[k];
            lanes[k].windowIndex = index;
            lanes[k].previousWindowIndex = kWholeSteps ? index - stride[k] : previousAt[k];
        }
    }

    const double* buffer[kWidth];
    const double* window[kWidth];
    const double* walk[kWidth];              // whole steps: the lane's current window entry
    std::uintptr_t windowEnd[kWidth];        // address just past the lane's table
    double stepBase[kWidth];
    int windowMask[kWidth], stride[kWidth], walkStride[kWidth], windowAt[kWidth], previousAt[kWidth];
    int readAt[kWidth];
};
