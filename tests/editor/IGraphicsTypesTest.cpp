#include "editor/IGraphicsTypes.h"

#include <gtest/gtest.h>

namespace {

struct BoundsCase
{
    const char* what;
    IBounds a, b;
    IBounds unionAB;
    bool overlaps;
    IBounds intersection;
};

const BoundsCase kBoundsCases[] = {
    {"disjoint", {0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 30, 30}, false, {}},
    {"nested", {0, 0, 100, 100}, {10, 20, 30, 40}, {0, 0, 100, 100}, true, {10, 20, 30, 40}},
    {"crossing", {0, 0, 20, 20}, {10, 5, 30, 15}, {0, 0, 30, 20}, true, {10, 5, 20, 15}},
    // The overlap test is inclusive on the right and bottom: touching edges count.
    {"touching on the right edge", {0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 20, 10}, true, {10, 0, 10, 10}},
    {"touching from the left does not", {10, 0, 20, 10}, {0, 0, 10, 10}, {0, 0, 20, 10}, false, {}},
    {"empty first gives the second", {}, {5, 5, 6, 6}, {5, 5, 6, 6}, false, {}},
    {"empty second gives the first", {5, 5, 6, 6}, {}, {5, 5, 6, 6}, false, {}},
    // A rectangle of no area away from the origin is not "empty": it still joins a union.
    {"zero area is not empty", {50, 50, 50, 50}, {0, 0, 10, 10}, {0, 0, 50, 50}, false, {}},
};

TEST(IBounds, UnionOverlapAndIntersection)
{
    for (const BoundsCase& c : kBoundsCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.unionAB, c.a.Union(c.b));
        EXPECT_EQ(c.overlaps, c.a.Overlaps(c.b));
        EXPECT_EQ(c.intersection, c.a.Intersect(c.b));
    }
}

TEST(IBounds, ContainsLeftTopButNotRightBottom)
{
    const IBounds r(10, 20, 30, 40);
    EXPECT_TRUE(r.Contains(10, 20));
    EXPECT_TRUE(r.Contains(29, 39));
    EXPECT_FALSE(r.Contains(30, 39));
    EXPECT_FALSE(r.Contains(29, 40));
    EXPECT_FALSE(r.Contains(9, 25));
    EXPECT_FALSE(IBounds().Contains(0, 0));   // the empty rectangle holds nothing
}

TEST(IRgba, PacksAsAarrggbb)
{
    EXPECT_EQ(0xFF00FFFFu, IRgba(255, 0, 255, 255).Packed());
    EXPECT_EQ(0x80333333u, IRgba(128, 51, 51, 51).Packed());
}

}  // namespace
