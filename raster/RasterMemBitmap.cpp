#include "raster/RasterMemBitmap.h"

#include <climits>
#include <cstdlib>

long long RasterMemBitmap::allocationLimitForTest = -1;

namespace
{
constexpr long long kRowAlignmentBytes = 64;
constexpr long long kSlackBytes = kRowAlignmentBytes - 1;   // room to round the buffer up to 64 bytes

bool AllocationAllowed(long long bytes)
{
    return RasterMemBitmap::allocationLimitForTest < 0 || bytes <= RasterMemBitmap::allocationLimitForTest;
}

void* Allocate(long long bytes)
{
    return AllocationAllowed(bytes) ? std::malloc(static_cast<size_t>(bytes)) : nullptr;
}

void* Reallocate(void* block, long long bytes)
{
    return AllocationAllowed(bytes) ? std::realloc(block, static_cast<size_t>(bytes)) : nullptr;
}

// Mask of the row alignment in pixels: 0 below 2, otherwise the lowest set bit (at most 16) minus 1.
int AlignmentMask(int alignment)
{
    if (alignment < 2) return 0;
    if (alignment > 16) alignment = 16;
    return (alignment & -alignment) - 1;
}
}

RasterMemBitmap::RasterMemBitmap(int width, int height, int alignment) : mask(AlignmentMask(alignment))
{
    if (width != 0 || height != 0) Resize(width, height);
}

RasterMemBitmap::~RasterMemBitmap()
{
    std::free(raw);
}

uint32_t* RasterMemBitmap::Bits()
{
    if (!raw) return nullptr;
    const uintptr_t address = reinterpret_cast<uintptr_t>(raw);
    return reinterpret_cast<uint32_t*>((address + kSlackBytes) & ~static_cast<uintptr_t>(kSlackBytes));
}

void RasterMemBitmap::Release()
{
    std::free(raw);
    raw = nullptr;
    capacity = 0;
}

bool RasterMemBitmap::Resize(int newWidth, int newHeight)
{
    if (newWidth == width && newHeight == height) return false;
    width = newWidth;
    height = newHeight;
    // A negative side holds no pixels (two negative sides must not multiply into a positive area),
    // and an area beyond what a 32-bit capacity can describe is refused rather than wrapped.
    const long long span = newWidth > 0 ? (newWidth + 0LL + mask) & ~static_cast<long long>(mask) : 0;
    long long needed = 0;
    if (span > 0 && newHeight > 0 && newHeight <= (INT_MAX - kSlackBytes) / 4 / span) needed = newHeight * span * 4;

    if (needed <= 0) {
        Release();
    } else if (!raw) {
        raw = Allocate(needed + kSlackBytes);
        capacity = raw ? static_cast<int>(needed) : 0;
    } else if (capacity < needed) {
        long long grown = needed / 4 * 5;   // 25 % headroom
        if (grown > INT_MAX - kSlackBytes) grown = needed;
        void* moved = Reallocate(raw, grown + kSlackBytes);
        if (moved) {
            raw = moved;
            capacity = static_cast<int>(grown);
        } else {
            Release();
            raw = Allocate(needed + kSlackBytes);
            capacity = raw ? static_cast<int>(needed) : 0;
        }
    }
    if (!raw) {
        width = 0;
        height = 0;
    }
    return true;
}
