// Built with -mavx2 (and without FMA, so every product is rounded before its sum, as in the baseline). Only
// the kernel lives here, with its lane type in an anonymous namespace: no code of this file can stand in for
// a function that the rest of the program calls on a processor without AVX2.
#include "effect/dsp/MemoryVoiceLanes.h"

#if defined(__AVX2__)

#include "effect/dsp/MemoryVoiceLaneKernel.h"

#include <immintrin.h>

namespace {

struct Avx2Indices;

// Four lanes of AVX doubles: left and right of voice k, then of voice k + 1.
struct Avx2Lanes
{
    static constexpr int kWidth = 4;
    using Vector = __m256d;
    using Indices = Avx2Indices;

    static Vector Load(const double* values) { return _mm256_loadu_pd(values); }
    static void Store(double* values, Vector v) { _mm256_storeu_pd(values, v); }
    static Vector Add(Vector a, Vector b) { return _mm256_add_pd(a, b); }
    static Vector Sub(Vector a, Vector b) { return _mm256_sub_pd(a, b); }
    static Vector Mul(Vector a, Vector b) { return _mm256_mul_pd(a, b); }
    // Voice k's pair first, then voice k + 1's: each channel's sum still adds its voices in order.
    static void Accumulate(double* pair, Vector v)
    {
        __m128d sum = _mm_loadu_pd(pair);
        sum = _mm_add_pd(sum, _mm256_castpd256_pd128(v));
        sum = _mm_add_pd(sum, _mm256_extractf128_pd(v, 1));
        _mm_storeu_pd(pair, sum);
    }
};

// The four lanes' positions in vectors, read through the processor's gathers: each lane's address is its
// own storage's address plus its index, so one gather reads from four buffers.
struct Avx2Indices
{
    Avx2Indices(const QuietLane* lanes, const int* strides)
    {
        static const double kOne[1] = {1.0};
        long long bufferAt[4], windowBase[4];
        int mask[4], windowAt[4];
        double base[4];
        for (int k = 0; k < 4; ++k) {
            bufferAt[k] = reinterpret_cast<long long>(lanes[k].buffer);
            windowBase[k] = reinterpret_cast<long long>(lanes[k].window ? lanes[k].window : kOne);
            mask[k] = lanes[k].window ? -1 : 0;   // a lane without a window always reads kOne[0]
            windowAt[k] = lanes[k].windowIndex;
            base[k] = lanes[k].stepBase;
        }
        buffers = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bufferAt));
        windows = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(windowBase));
        windowMask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask));
        stride = _mm_loadu_si128(reinterpret_cast<const __m128i*>(strides));
        strideAhead = _mm_mullo_epi32(stride, _mm_set1_epi32(kPrefetchSteps));
        windowLength = _mm_set_epi32(lanes[3].windowLength, lanes[2].windowLength, lanes[1].windowLength,
                                     lanes[0].windowLength);
        index = previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(windowAt));
        stepBase = _mm256_loadu_pd(base);
        readAt = _mm_setzero_si128();
    }
    __m256d TruncateRead(__m256d r)
    {
        readAt = _mm256_cvttpd_epi32(r);
        return _mm256_cvtepi32_pd(readAt);
    }
    void GatherRead(__m256d& a, __m256d& next)
    {
        const __m256i at = _mm256_add_epi64(buffers, _mm256_slli_epi64(_mm256_cvtepi32_epi64(readAt), 3));
        a = _mm256_i64gather_pd(static_cast<const double*>(nullptr), at, 1);
        next = _mm256_i64gather_pd(static_cast<const double*>(nullptr), _mm256_add_epi64(at, _mm256_set1_epi64x(8)), 1);
    }
    template <bool kWholeSteps>
    __m256d GatherWindow()
    {
        const __m128i masked = _mm_and_si128(index, windowMask);
        const __m256i at = _mm256_add_epi64(windows, _mm256_slli_epi64(_mm256_cvtepi32_epi64(masked), 3));
        return _mm256_i64gather_pd(static_cast<const double*>(nullptr), at, 1);
    }
    template <bool kWholeSteps>
    void StepWindow()
    {
        if (kWholeSteps) {
            // As the narrower kernels: the entry some steps ahead is asked for early (a hint; no value changes).
            const __m128i ahead = _mm_add_epi32(index, strideAhead);
            const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(windowLength, ahead), windowMask);
            const __m128i entry = _mm_and_si128(ahead, inside);   // entry 0 where ahead runs past the table
            long long at[4];
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(at),
                                _mm256_add_epi64(windows, _mm256_slli_epi64(_mm256_cvtepi32_epi64(entry), 3)));
            for (int k = 0; k < 4; ++k) __builtin_prefetch(reinterpret_cast<const double*>(at[k]));
        }
        previous = index;
        index = kWholeSteps ? _mm_add_epi32(index, stride)
                            : _mm256_cvttpd_epi32(_mm256_add_pd(stepBase, _mm256_cvtepi32_pd(index)));
    }
    template <bool kWholeSteps>
    void Store(QuietLane* lanes, int /*frames*/) const
    {
        int at[4], before[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), index);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(before), previous);
        for (int k = 0; k < 4; ++k) {
            lanes[k].windowIndex = at[k];
            lanes[k].previousWindowIndex = before[k];
        }
    }

    __m256i buffers, windows;   // addresses of each lane's buffer and window table
    static constexpr int kPrefetchSteps = 12;   // window steps ahead
    __m128i windowMask, stride, strideAhead, windowLength, index, previous, readAt;
    __m256d stepBase;
};

void RunAvx2(QuietLane* lanes, double* sumPairs, int frames)
{
    QuietLaneRun<Avx2Lanes>::Run(lanes, sumPairs, frames);
}

}   // namespace

QuietLaneKernel Avx2QuietLaneKernel()
{
    return RunAvx2;
}

#else

QuietLaneKernel Avx2QuietLaneKernel()
{
    return nullptr;
}

#endif
