/*
 * Reads the calling thread's CPU time, kernel plus user, from GetThreadTimes on Windows and
 * CLOCK_THREAD_CPUTIME_ID elsewhere; a failed read gives 0.
 */
#include "tools/CpuClock.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

double ThreadCpuSeconds()
{
#if defined(_WIN32)
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0.0;
    const auto ticks = [](const FILETIME& t) {
        // Joins the two 32-bit halves: high 1, low 0 is 4294967296 ticks, about 429.5 s.
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) * 1e-7;   // 100-ns ticks
#else
    timespec now;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0.0;
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
#endif
}
