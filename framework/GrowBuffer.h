#pragma once

#include <cstddef>

// Growable heap byte buffer under every container of the framework (state records, pointer
// lists, display-text tables, channel scratch buffers, text). Not thread-safe: its owner's lock
// guards it. Allocates only in Resize; a growth that cannot be allocated leaves it as it was.
class GrowBuffer
{
public:
    // granularity: bytes; 4096 for records, lists and scratch buffers, 128 for text.
    explicit GrowBuffer(int granularity = 4096, int minimumAllocation = 0);
    ~GrowBuffer();
    GrowBuffer(const GrowBuffer&) = delete;
    GrowBuffer& operator=(const GrowBuffer&) = delete;

    // Sets the size to newSize bytes, keeping the first min(newSize, old size) bytes. Storage is
    // reallocated when newSize exceeds the allocation, or when shrinking is allowed and newSize is
    // below the size, below half the allocation and below the allocation minus four granularities.
    // false: newSize was negative or too large, or no memory; the buffer is unchanged.
    bool Resize(int newSize, bool allowShrink = false);

    void* Data() { return data; }                // null until the first allocation
    const void* Data() const { return data; }
    int Size() const { return size; }            // bytes in use
    int Allocated() const { return allocated; }  // bytes reserved
    int Granularity() const { return granularity; }

    // The allocation a resize to newSize asks for (bytes); -1 when that would overflow.
    static long long AllocationFor(long long newSize, int granularity);

    // Tests make allocations fail: a request above this many bytes gets no memory.
    static long long allocationLimitForTest;

private:
    void* data = nullptr;
    int granularity;
    int allocated = 0;
    int size = 0;
    int minimumAllocation;
};
