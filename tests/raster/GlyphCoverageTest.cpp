#include "raster/GlyphCoverage.h"

#include "raster/RasterFontFlags.h"

#include <gtest/gtest.h>

#include <vector>

using Map = std::vector<unsigned char>;

TEST(GlyphCoverage, BlurSpreadsAnEighthToEachNeighbour)
{
    Map map = {0, 0, 0,
               0, 255, 0,
               0, 0, 0};
    Map work(9);
    BlurCoverage(map.data(), 3, 3, work.data());
    EXPECT_EQ((Map{0, 31, 0,
                   31, 127, 31,
                   0, 31, 0}), map);

    Map corner = {255, 255,
                  255, 255};   // outside the map counts as empty
    BlurCoverage(corner.data(), 2, 2, work.data());
    EXPECT_EQ((Map{127 + 31 + 31, 189, 189, 189}), corner);
}

TEST(GlyphCoverage, RotatesAQuarterTurnEitherWay)
{
    // 3 wide, 2 high:  a b c
    //                  d e f
    const Map map = {'a', 'b', 'c', 'd', 'e', 'f'};
    Map rotated(6);
    RotateCoverage(map.data(), 3, 2, false, rotated.data());   // clockwise: the top row ends up on the right
    EXPECT_EQ((Map{'d', 'a', 'e', 'b', 'f', 'c'}), rotated);
    RotateCoverage(map.data(), 3, 2, true, rotated.data());    // counter-clockwise: the top row on the left
    EXPECT_EQ((Map{'c', 'f', 'b', 'e', 'a', 'd'}), rotated);
}

struct HardCase
{
    const char* what;
    uint32_t flags;
    Map expected;
};

TEST(GlyphCoverage, HardCoverageWithShadowOrOutline)
{
    // 3 × 3 with one pixel above the threshold in the middle and one just at it.
    const Map map = {0, 0, 0,
                     130, 131, 0,
                     0, 0, 0};
    const HardCase cases[] = {
        {"hard: above 130 is full, the rest empty", RasterFontFlag::kHard, {0, 0, 0, 0, 255, 0, 0, 0, 0}},
        {"shadow: right of and below a full pixel", RasterFontFlag::kShadow, {0, 0, 0, 0, 255, 128, 0, 128, 0}},
        {"outline: all four sides", RasterFontFlag::kOutline, {0, 128, 0, 128, 255, 128, 0, 128, 0}},
    };
    for (const HardCase& c : cases) {
        SCOPED_TRACE(c.what);
        Map hard = map, work(9);
        HardenCoverage(hard.data(), 3, 3, c.flags, work.data());
        EXPECT_EQ(c.expected, hard);
    }
}

TEST(GlyphCoverage, InvertsEveryValue)
{
    Map map = {0, 100, 255};
    InvertCoverage(map.data(), 3);
    EXPECT_EQ((Map{255, 155, 0}), map);
}
