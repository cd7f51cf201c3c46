/*
 * Exercises GlyphCache, whose Find hands out a GlyphEntry per code, creating one when its second
 * argument is true, and whose Store copies coverage maps one after another into a growing atlas.
 * Codes above 127 live in a sorted set counted by OtherCount and dropped by Clear. An entry with
 * position 0 has no map stored, and the first stored map gets position 1. When a GrowBuffer
 * allocation fails, Find and Store must leave the entries, counts and atlas as they were.
 */
#include "raster/GlyphCache.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GlyphCache, KeepsCodesAbove127SortedAndFindsThemAgain)
{
    GlyphCache cache;
    // Codes above 127 arrive unsorted with 0xE9 repeated, so Find must keep them sorted and return
    // the existing entry for a known code.
    const int codes[] = {0x20AC, 0xE9, 0xFFFF, 0x80, 0x3A9, 0xE9};   // 0xE9 twice
    for (int code : codes) {
        GlyphEntry* entry = cache.Find(code, true);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(code, entry->code);
        if (entry->position == 0) entry->advance = code;   // marks the first entry of each code
    }
    EXPECT_EQ(5, cache.OtherCount());
    for (int code : codes) {
        SCOPED_TRACE(code);
        const GlyphEntry* entry = cache.Find(code, false);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(code, entry->advance);
    }
    // Without create, an unknown code gives null.
    EXPECT_EQ(nullptr, cache.Find(0x100, false));
    // Codes above 0xFFFF and negative codes are refused even with create set, and they add nothing
    // to OtherCount.
    EXPECT_EQ(nullptr, cache.Find(0x10000, true));
    EXPECT_EQ(nullptr, cache.Find(-1, true));
    EXPECT_EQ(5, cache.OtherCount());
}

TEST(GlyphCache, StoresCoverageMapsOneAfterAnotherInTheAtlas)
{
    GlyphCache cache;
    const unsigned char first[] = {1, 2, 3, 4, 5, 6};
    const unsigned char second[] = {9, 8};
    GlyphEntry* a = cache.Find('a', true);
    ASSERT_TRUE(cache.Store(a, first, 3, 2, 7));
    GlyphEntry* euro = cache.Find(0x20AC, true);
    ASSERT_TRUE(cache.Store(euro, second, 1, 2, 4));

    a = cache.Find('a', false);
    euro = cache.Find(0x20AC, false);
    // a's 3 × 2 map fills positions 1 to 6, so the euro map starts at 7, and AtlasBytes counts 6 +
    // 2 = 8.
    EXPECT_EQ(1, a->position);
    EXPECT_EQ(7, euro->position);
    EXPECT_EQ(8, cache.AtlasBytes());
    const unsigned char* stored = cache.Coverage(*a);
    EXPECT_EQ(std::vector<unsigned char>(first, first + 6), std::vector<unsigned char>(stored, stored + 6));
    EXPECT_EQ(8, cache.Coverage(*euro)[1]);

    // MarkEmpty is static and changes only the entry; afterwards Coverage returns null.
    GlyphCache::MarkEmpty(a);
    EXPECT_EQ(nullptr, cache.Coverage(*a));
    cache.Clear();
    // After Clear, entries below 128 remain with position 0, while codes above 127 are gone.
    EXPECT_EQ(0, cache.Find('a', false)->position);
    EXPECT_EQ(nullptr, cache.Find(0x20AC, false));
    EXPECT_EQ(0, cache.AtlasBytes());
}

TEST(GlyphCache, FailedGrowthLeavesTheCacheAsItWas)
{
    GlyphCache cache;
    const unsigned char map[] = {7, 7, 7, 7};
    ASSERT_TRUE(cache.Store(cache.Find('b', true), map, 2, 2, 3));
    const std::vector<unsigned char> large(100 * 100, 9);   // beyond the atlas's first allocation

    const long long savedLimit = GrowBuffer::allocationLimitForTest;
    // A limit of zero blocks any new allocation, so storing the 10 000-byte map and adding a new
    // code above 127 must both fail.
    GrowBuffer::allocationLimitForTest = 0;
    GlyphEntry* c = cache.Find('c', true);
    const bool stored = cache.Store(c, large.data(), 100, 100, 3);
    GlyphEntry* euro = cache.Find(0x20AC, true);
    // The limit is restored before any check, so no failure can leave it set for other tests.
    GrowBuffer::allocationLimitForTest = savedLimit;

    EXPECT_FALSE(stored);
    EXPECT_EQ(0, c->position);
    EXPECT_EQ(nullptr, euro);
    EXPECT_EQ(0, cache.OtherCount());
    EXPECT_EQ(4, cache.AtlasBytes());
    // b's 4 bytes stay readable after the failed growth.
    EXPECT_EQ(7, cache.Coverage(*cache.Find('b', false))[3]);
}
