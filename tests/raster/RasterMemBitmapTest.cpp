/*
 * Tests the heap-backed bitmap: how the row span is padded for a requested alignment, that rows
 * start on 64-byte boundaries, that Resize reuses storage while it fits and grows with 25 %
 * headroom, and that sizes without pixels or failed allocations leave it empty with no storage.
 * AllocationLimit sets a static limit for the bitmap's allocations and puts back -1 in its
 * destructor, so a failing assertion cannot leave the limit in place for later tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "raster/RasterMemBitmap.h"

namespace
{
// Restores the allocation limit however a test ends.
struct AllocationLimit
{
    explicit AllocationLimit(long long bytes) { RasterMemBitmap::allocationLimitForTest = bytes; }
    ~AllocationLimit() { RasterMemBitmap::allocationLimitForTest = -1; }
};
}

TEST(RasterMemBitmap, PadsSpanToTheRowAlignment)
{
    struct Case { int width, alignment, span; };
    // Expected spans in pixels for width 5: alignment 0, 1 or negative keeps 5, 2 gives 6, 4 gives
    // 8 and 16 gives 16, while 6 gives 6, 12 gives 8 and 32 gives 16.
    const Case cases[] = {{5, 4, 8}, {5, 0, 5}, {5, 1, 5}, {5, 2, 6}, {5, 6, 6}, {5, 12, 8}, {5, 16, 16},
        {5, 32, 16}, {5, -4, 5}, {8, 4, 8}, {1, 16, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " alignment " << c.alignment);
        RasterMemBitmap b(c.width, 3, c.alignment);
        EXPECT_EQ(c.span, b.Span());
        ASSERT_NE(nullptr, b.Bits());
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(b.Bits()) % 64);   // rows start on 64-byte boundaries
        // For width 5 and alignment 4 this writes word 8 * 3 - 1 = 23, the last padding pixel of
        // the last row.
        b.Bits()[c.span * 3 - 1] = 0xFFFFFFFF;                        // the last padded pixel is there
    }
}

TEST(RasterMemBitmap, ResizeKeepsStorageWhileItIsLargeEnough)
{
    RasterMemBitmap b(10, 10, 4);
    // Capacity is in bytes: width 10 pads to a span of 12, so 12 x 10 rows x 4 bytes = 480.
    EXPECT_EQ(12 * 10 * 4, b.Capacity());
    b.Bits()[0] = 0x12345678;
    uint32_t* bits = b.Bits();
    EXPECT_FALSE(b.Resize(10, 10));   // same size: nothing happens
    EXPECT_EQ(bits, b.Bits());
    EXPECT_EQ(0x12345678u, b.Bits()[0]);

    EXPECT_TRUE(b.Resize(20, 20));
    // 20 x 20 x 4 = 1600 bytes, and 1600 / 4 x 5 = 2000.
    EXPECT_EQ(20 * 20 * 4 / 4 * 5, b.Capacity());   // 25 % headroom
    EXPECT_TRUE(b.Resize(20, 24));                  // 20 x 24 x 4 fits in the headroom
    EXPECT_EQ(2000, b.Capacity());
    // Taken after the growth so that the shrink below can be shown to keep this same storage.
    uint32_t* grown = b.Bits();
    EXPECT_TRUE(b.Resize(3, 2));                    // never shrinks
    EXPECT_EQ(2000, b.Capacity());
    EXPECT_EQ(grown, b.Bits());
    EXPECT_EQ(3, b.Width());
    EXPECT_EQ(2, b.Height());
}

TEST(RasterMemBitmap, SizesWithoutPixelsFreeTheStorage)
{
    struct Case { const char* what; int width, height; };
    // 65536 x 65536 is 2^32 pixels, and INT_MAX squared is larger still, so neither area fits in
    // an int.
    const Case cases[] = {{"zero", 0, 0}, {"zero width", 0, 7}, {"zero height", 7, 0}, {"negative", -4, -4},
        {"negative width", -4, 4}, {"area beyond 2 GB", 65536, 65536}, {"largest ints", INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RasterMemBitmap b(8, 8, 4);
        // True because the size changes from 8 x 8, even though the result holds no pixels.
        EXPECT_TRUE(b.Resize(c.width, c.height));
        EXPECT_EQ(nullptr, b.Bits());
        EXPECT_EQ(0, b.Capacity());
        EXPECT_EQ(0, b.Width());
        EXPECT_EQ(0, b.Height());
        EXPECT_FALSE(b.HasPixels());
    }
}

TEST(RasterMemBitmap, OutOfMemoryLeavesItEmpty)
{
    RasterMemBitmap b(4, 4, 4);
    {
        // 100 x 100 x 4 = 40000 bytes, far above 1000 with or without headroom.
        AllocationLimit limit(1000);
        EXPECT_TRUE(b.Resize(100, 100));   // growth and the fresh allocation both fail
        EXPECT_EQ(nullptr, b.Bits());
        EXPECT_EQ(0, b.Width());
        EXPECT_EQ(0, b.Height());
        RasterMemBitmap fresh(100, 100, 4);
        EXPECT_EQ(nullptr, fresh.Bits());
        EXPECT_EQ(0, fresh.Width());
    }
    // The limit was reset to -1 when the inner block ended.
    EXPECT_TRUE(b.Resize(100, 100));       // recovers once memory is there again
    EXPECT_NE(nullptr, b.Bits());
    EXPECT_EQ(100, b.Width());
}

TEST(RasterMemBitmap, GrowthThatCannotTakeTheHeadroomTakesTheExactSize)
{
    RasterMemBitmap b(4, 4, 4);
    // 125 % of 40000 is 50000 bytes, over the limit, while 40000 bytes fit under it.
    AllocationLimit limit(40000 + 63);     // 100 x 100 fits, 125 % of it does not
    EXPECT_TRUE(b.Resize(100, 100));
    ASSERT_NE(nullptr, b.Bits());
    EXPECT_EQ(40000, b.Capacity());
    // Index 9999 is the last pixel of the exact-size storage.
    b.Bits()[100 * 100 - 1] = 1;
}
