#include "effect/dsp/MemoryVoiceLanes.h"

#include "effect/dsp/MemoryVoiceLaneKernel.h"

#include <emmintrin.h>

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

void RunScalar(QuietLane* lanes, double* sumPairs, int frames)
{
    QuietLaneRun<ScalarLanes>::Run(lanes, sumPairs, frames);
}

void RunSse2(QuietLane* lanes, double* sumPairs, int frames)
{
    QuietLaneRun<Sse2Lanes>::Run(lanes, sumPairs, frames);
}

bool ProcessorHasAvx2()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");   // also asks whether the system saves the wide registers
#else
    return false;
#endif
}

}   // namespace

QuietLaneKernel ScalarQuietLaneKernel()
{
    return RunScalar;
}

QuietLaneKernel Sse2QuietLaneKernel()
{
    return RunSse2;
}

bool VoiceLanesAvailable(VoiceLanes lanes)
{
    if (lanes == VoiceLanes::kScalar || lanes == VoiceLanes::kSse2) return true;
    static const bool avx2 = ProcessorHasAvx2() && Avx2QuietLaneKernel() != nullptr;
    return lanes == VoiceLanes::kAvx2 && avx2;
}

VoiceLanes WidestVoiceLanes()
{
    return VoiceLanesAvailable(VoiceLanes::kAvx2) ? VoiceLanes::kAvx2 : VoiceLanes::kSse2;
}
