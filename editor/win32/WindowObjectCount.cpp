/*
 * Keeps one process-wide atomic count for each kind of window-system object. Each one goes up or
 * down with its call, and kinds out of range are ignored.
 */
#include "editor/win32/WindowObjectCount.h"

#include <atomic>

namespace {

std::atomic<int> live[WindowObjectCount::kKindCount];

bool Valid(WindowObjectCount::Kind kind)
{
    // Guards the array index, so an out-of-range kind counts as zero.
    return kind >= 0 && kind < WindowObjectCount::kKindCount;
}

}  // namespace

void WindowObjectCount::Made(Kind kind)
{
    if (Valid(kind)) live[kind].fetch_add(1, std::memory_order_relaxed);
}

void WindowObjectCount::Released(Kind kind)
{
    if (Valid(kind)) live[kind].fetch_sub(1, std::memory_order_relaxed);
}

int WindowObjectCount::Live(Kind kind)
{
    return Valid(kind) ? live[kind].load(std::memory_order_relaxed) : 0;
}

int WindowObjectCount::LiveTotal()
{
    int total = 0;
    for (int k = 0; k < kKindCount; ++k) total += live[k].load(std::memory_order_relaxed);
    return total;
}
