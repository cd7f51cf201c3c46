// Built with -mavx2 (and without FMA, so every product is rounded before its sum, as in the baseline). Only
// the kernel lives here, with its lane type in an anonymous namespace: no code of this file can stand in for
// a function that the rest of the program calls on a processor without AVX2.
#include "effect/dsp/MemoryVoiceLanes.h"

#if defined(__AVX2__)

#include "effect/dsp/MemoryVoiceLaneKernel.h"

#include <immintrin.h>

namespace {

// Four lanes of AVX doubles: left and right of voice k, then of voice k + 1.
struct Avx2Lanes
{
    static constexpr int kWidth = 4;
    using Vector = __m256d;

    static Vector Load(const double* values) { return _mm256_loadu_pd(values); }
    static void Store(double* values, Vector v) { _mm256_storeu_pd(values, v); }
    static Vector Add(Vector a, Vector b) { return _mm256_add_pd(a, b); }
    static Vector Sub(Vector a, Vector b) { return _mm256_sub_pd(a, b); }
    static Vector Mul(Vector a, Vector b) { return _mm256_mul_pd(a, b); }
    static Vector Truncate(Vector v, int* whole)
    {
        const __m128i t = _mm256_cvttpd_epi32(v);
        whole[0] = _mm_cvtsi128_si32(t);
        whole[1] = _mm_extract_epi32(t, 1);
        whole[2] = _mm_extract_epi32(t, 2);
        whole[3] = _mm_extract_epi32(t, 3);
        return _mm256_cvtepi32_pd(t);
    }
    static Vector Gather(const double* const* base, const int* index)
    {
        return _mm256_set_pd(base[3][index[3]], base[2][index[2]], base[1][index[1]], base[0][index[0]]);
    }
    static Vector GatherMasked(const double* const* base, const int* index, const int* mask)
    {
        return _mm256_set_pd(base[3][index[3] & mask[3]], base[2][index[2] & mask[2]], base[1][index[1] & mask[1]],
                             base[0][index[0] & mask[0]]);
    }
    // v − limit in the lanes where v ≥ limit; v − 0 (the same bits) elsewhere.
    static Vector WrapAt(Vector v, Vector limit)
    {
        return _mm256_sub_pd(v, _mm256_and_pd(_mm256_cmp_pd(v, limit, _CMP_GE_OQ), limit));
    }
    // Voice k's pair first, then voice k + 1's: each channel's sum still adds its voices in order.
    static void Accumulate(double* pair, Vector v)
    {
        __m128d sum = _mm_loadu_pd(pair);
        sum = _mm_add_pd(sum, _mm256_castpd256_pd128(v));
        sum = _mm_add_pd(sum, _mm256_extractf128_pd(v, 1));
        _mm_storeu_pd(pair, sum);
    }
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
