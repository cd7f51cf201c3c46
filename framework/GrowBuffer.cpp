/*
 * Implements a resizable raw byte block on malloc and realloc. Resize leaves the allocation alone
 * when the new size fits and no shrink is due. Otherwise it asks AllocationFor for a size with
 * growth headroom. If realloc fails it tries a fresh malloc and copy. On any failure, data and
 * size stay as they were.
 */
#include "framework/GrowBuffer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

long long GrowBuffer::allocationLimitForTest = LLONG_MAX;

namespace {

void* TryRealloc(void* old, long long bytes)
{
    // A test can lower allocationLimitForTest to make any larger request fail like a refused
    // allocation.
    if (bytes > GrowBuffer::allocationLimitForTest) return nullptr;
    return std::realloc(old, static_cast<size_t>(bytes));
}

void* TryMalloc(long long bytes)
{
    if (bytes > GrowBuffer::allocationLimitForTest) return nullptr;
    return std::malloc(static_cast<size_t>(bytes));
}

} // namespace

GrowBuffer::GrowBuffer(int granularity, int minimumAllocation)
    : granularity(granularity > 0 ? granularity : 1), minimumAllocation(std::max(0, minimumAllocation))
{
}

GrowBuffer::~GrowBuffer()
{
    std::free(data);
}

long long GrowBuffer::AllocationFor(long long newSize, int granularity)
{
    long long grow = std::max(newSize / 2, static_cast<long long>(granularity));
    long long bytes;
    // Example: granularity 1 and newSize 1000 give 1500 bytes. Granularity 4096 and newSize 10000
    // give a grow of 4096 and (14192/4096)·4096 − 96 = 12192 bytes.
    if (granularity < 4096) {
        bytes = newSize + grow;
    } else {
        grow = std::clamp(grow / 4096 * 4096, 4096LL, 4194304LL);
        bytes = (newSize + grow + 96) / 4096 * 4096 - 96;
    }
    // An allocation above INT_MAX returns −1, and Resize then fails without touching the buffer.
    return bytes > INT_MAX ? -1 : bytes;
}

bool GrowBuffer::Resize(int newSize, bool allowShrink)
{
    if (newSize < 0) return false;
    if (newSize == size) return true;
    const bool grows = newSize > allocated;
    // A shrink needs the size below half of the allocation and more than four granules under it,
    // so small back-and-forth changes do not reallocate.
    const bool shrinks = allowShrink && newSize < size && newSize < allocated / 2
        && newSize < allocated - 4LL * granularity;
    if (!grows && !shrinks) {
        size = newSize;
        return true;
    }
    long long bytes = AllocationFor(newSize, granularity);
    if (bytes < 0) return false;
    // A buffer never gets fewer bytes than minimumAllocation, even when shrinking.
    bytes = std::max(bytes, static_cast<long long>(minimumAllocation));
    void* fresh = TryRealloc(data, bytes);
    if (!fresh) {
        // realloc failed and kept the old block; a fresh block may still be had.
        fresh = TryMalloc(bytes);
        if (!fresh) return false;
        // size and newSize count bytes, so only the bytes both blocks hold are kept.
        if (data) std::memcpy(fresh, data, static_cast<size_t>(std::min(newSize, size)));
        std::free(data);
    }
    data = fresh;
    allocated = static_cast<int>(bytes);
    size = newSize;
    return true;
}
