/*
 * Pins GrowBuffer's allocation policy: what a first growth allocates in each granularity branch,
 * that growth inside the allocation keeps the pointer, and when a shrink reallocates. It also
 * checks that failed allocations and impossible sizes leave size, pointer and bytes as they were.
 * A byte pattern written before a resize and checked after it shows that contents survive any
 * reallocation, and AllocationLimit forces the failures.
 */
#include "framework/GrowBuffer.h"

#include "framework/AllocationLimit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void FillPattern(GrowBuffer& buffer)
{
    unsigned char* bytes = static_cast<unsigned char*>(buffer.Data());
    // The pattern i * 7 + 1 wraps at 256, so neighbouring bytes differ and a shifted copy would
    // not match; byte 40 holds 281 - 256 = 25.
    for (int i = 0; i < buffer.Size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
}

bool HasPattern(const GrowBuffer& buffer, int count)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(buffer.Data());
    for (int i = 0; i < count; ++i) {
        if (bytes[i] != static_cast<unsigned char>(i * 7 + 1)) return false;
    }
    return true;
}

// First growth of an empty buffer: the allocation each granularity branch asks for.
struct GrowthCase { const char* what; int granularity; int newSize; int expectedAllocated; };
// Small-granularity numbers: 10 + 128 = 138, and for 1000 the growth is half the size, 1000 + 500
// = 1500. Each page-branch number is 96 below a multiple of 4096: 4000, 8096, 12192 and 24190880
// (5906 pages).
const GrowthCase kGrowthCases[] = {
    {"small granularity adds the granularity", 128, 10, 138},
    {"small granularity adds half the size", 128, 1000, 1500},
    {"page granularity: one page less the header room", 4096, 10, 4000},
    {"page granularity: half the size rounded down to a page", 4096, 10000, 12192},
    {"page granularity: growth held at 4 MiB", 4096, 20000000, 24190880},
    {"granularity above a page takes the page branch", 8192, 10, 8096},
};

} // namespace

TEST(GrowBuffer, AllocatesByGranularityBranch)
{
    for (const GrowthCase& c : kGrowthCases) {
        SCOPED_TRACE(c.what);
        GrowBuffer buffer(c.granularity);
        ASSERT_TRUE(buffer.Resize(c.newSize));
        EXPECT_EQ(c.newSize, buffer.Size());
        EXPECT_EQ(c.expectedAllocated, buffer.Allocated());
    }
}

TEST(GrowBuffer, GrowsWithinTheAllocationWithoutMoving)
{
    GrowBuffer buffer(4096);
    ASSERT_TRUE(buffer.Resize(100));
    FillPattern(buffer);
    const void* before = buffer.Data();
    // 3999 still fits the 4000 bytes from the first growth, so no reallocation happens.
    ASSERT_TRUE(buffer.Resize(3999));
    EXPECT_EQ(before, buffer.Data());
    EXPECT_EQ(4000, buffer.Allocated());
    EXPECT_TRUE(HasPattern(buffer, 100));

    ASSERT_TRUE(buffer.Resize(4001));   // past the allocation: reallocated, bytes kept
    EXPECT_EQ(8096, buffer.Allocated());
    EXPECT_TRUE(HasPattern(buffer, 100));
}

TEST(GrowBuffer, EqualSizeChangesNothing)
{
    GrowBuffer buffer(128);
    ASSERT_TRUE(buffer.Resize(1000));
    const void* before = buffer.Data();
    // Even with shrinking allowed, the same size does not count as a shrink.
    EXPECT_TRUE(buffer.Resize(1000, true));
    EXPECT_EQ(before, buffer.Data());
    EXPECT_EQ(1500, buffer.Allocated());
}

// Shrinking reallocates only when allowed and the new size is below the old size, below half
// the allocation and below the allocation minus four granularities.
struct ShrinkCase
{
    const char* what;
    int granularity;
    int firstSize;
    int newSize;
    bool allowShrink;
    int expectedAllocated;
};
// In the first case the new allocation is 600 + 300 = 900, the same size-plus-half rule as growth.
const ShrinkCase kShrinkCases[] = {
    {"all three conditions hold", 128, 1000, 600, true, 900},             // 600 < 750, 600 < 988
    {"not allowed", 128, 1000, 600, false, 1500},
    {"not below half the allocation", 128, 1000, 800, true, 1500},       // 800 >= 750
    {"not below allocation minus four granularities", 128, 200, 100, true, 328},   // 100 >= 328 - 512
    {"page granularity shrinks to one page", 4096, 100000, 1000, true, 4000},      // from 147360
    {"page granularity inside the last four pages", 4096, 10000, 2000, true, 12192},
};

TEST(GrowBuffer, ShrinksOnlyUnderAllConditions)
{
    for (const ShrinkCase& c : kShrinkCases) {
        SCOPED_TRACE(c.what);
        GrowBuffer buffer(c.granularity);
        ASSERT_TRUE(buffer.Resize(c.firstSize));
        FillPattern(buffer);
        ASSERT_TRUE(buffer.Resize(c.newSize, c.allowShrink));
        EXPECT_EQ(c.newSize, buffer.Size());
        EXPECT_EQ(c.expectedAllocated, buffer.Allocated());
        // Only the first newSize bytes are compared, the part a shrink must keep.
        EXPECT_TRUE(HasPattern(buffer, c.newSize));
    }
}

TEST(GrowBuffer, FailedGrowthLeavesItAsItWas)
{
    GrowBuffer buffer(4096);
    ASSERT_TRUE(buffer.Resize(1000));
    FillPattern(buffer);
    const void* before = buffer.Data();
    {
        // The limit is restored when it leaves scope, before the checks below.
        AllocationLimit limit(5000);
        EXPECT_FALSE(buffer.Resize(5000));   // asks for 8096 bytes
    }
    EXPECT_EQ(before, buffer.Data());
    EXPECT_EQ(1000, buffer.Size());
    EXPECT_EQ(4000, buffer.Allocated());
    EXPECT_TRUE(HasPattern(buffer, 1000));
}

TEST(GrowBuffer, FailedShrinkLeavesItAsItWas)
{
    GrowBuffer buffer(4096);
    ASSERT_TRUE(buffer.Resize(100000));
    FillPattern(buffer);
    {
        // A limit of 0 makes even the smaller allocation fail, though every shrink condition holds
        // for 100000 to 10.
        AllocationLimit limit(0);
        EXPECT_FALSE(buffer.Resize(10, true));
    }
    EXPECT_EQ(100000, buffer.Size());
    EXPECT_TRUE(HasPattern(buffer, 100000));
}

TEST(GrowBuffer, RefusesImpossibleSizes)
{
    // The largest int is refused as well as a negative size, although it is a valid int; the
    // buffer keeps its 64 bytes.
    const int kSizes[] = {-1, 2147483647};
    for (int size : kSizes) {
        SCOPED_TRACE(size);
        GrowBuffer buffer(4096);
        ASSERT_TRUE(buffer.Resize(64));
        EXPECT_FALSE(buffer.Resize(size));
        EXPECT_EQ(64, buffer.Size());
    }
}
