/*
 * Reports which voice-kernel lane widths can run here: scalar and SSE2 always, and AVX2 only when
 * the processor supports it and the build supplies its kernel.
 */
#include "effect/dsp/MemoryVoiceLanes.h"

namespace {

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

bool VoiceLanesAvailable(VoiceLanes lanes)
{
    if (lanes == VoiceLanes::kScalar || lanes == VoiceLanes::kSse2) return true;
    // Computed once, on the first call, then reused.
    static const bool avx2 = ProcessorHasAvx2() && Avx2QuietLaneKernel() != nullptr;
    return lanes == VoiceLanes::kAvx2 && avx2;
}

VoiceLanes WidestVoiceLanes()
{
    return VoiceLanesAvailable(VoiceLanes::kAvx2) ? VoiceLanes::kAvx2 : VoiceLanes::kSse2;
}
