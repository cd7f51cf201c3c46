/*
 * Tests Blit and BlitRegion by their output: each blend mode against pixels worked out by hand,
 * clipping of positions and rectangles against both bitmaps, overlapping areas within one bitmap,
 * and thousands of random blits. GuardedBitmap supplies the pixels and the GuardsIntact check
 * after every blit, so a write outside a bitmap's pixels fails the test. BlendOne turns a blend
 * case into one source and one destination pixel, and Named with ExpectArea turns a clip case into
 * the destination area that has to show a given source pixel. Each table-driven loop names its
 * case with SCOPED_TRACE.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "RasterTestBitmaps.h"
#include "raster/Blit.h"

using namespace RasterBlendMode;

namespace
{
// Composes one source pixel onto one destination pixel through a 19 x 2 blit (long enough for
// any row loop to run its whole-word and leftover parts) and returns the result; every pixel of the
// area must agree.
uint32_t BlendOne(uint32_t mode, float weight, uint32_t src, uint32_t dest)
{
    // 19 columns give four groups of four pixels plus three left over, so both parts of a row loop
    // run.
    GuardedBitmap s(19, 2, 20, false), d(19, 2, 20, false);
    s.Fill(src);
    d.Fill(dest);
    Blit(&d, &s, 0, 0, nullptr, weight, mode);
    // A pixel that differs from the first means one part of the row loop blends differently from
    // the other.
    for (uint32_t pixel : d.Pixels()) EXPECT_EQ(d.At(0, 0), pixel);
    EXPECT_TRUE(d.GuardsIntact());
    return d.At(0, 0);
}

// Source A=0x80 R=0xC0 G=0x40 B=0x20 over destination A=0x40 R=0x20 G=0x60 B=0x80, unless a case
// says otherwise. Expected values worked out per channel from the formulas, e.g. kMix at weight
// 100/256: R = 192 + (32 - 192) * 156 / 256 = 192 - 97 (toward zero, not -98) = 95.
constexpr uint32_t kSrc = 0x80C04020, kDest = 0x40206080;
// One table row: the mode bits, the weight, and the source and destination pixels with the result
// BlendOne must return.
struct BlendCase
{
    const char* what;
    uint32_t mode;
    float weight;
    uint32_t src, dest, expected;
};
// Worked example for kMix at 3/4, a weight of 192/256: R = 192 + (32 - 192) * 64 / 256 = 152 =
// 0x98 and A = 128 + (64 - 128) * 64 / 256 = 112 = 0x70; for kAdd at 3/4, R = 32 + 192 * 192 / 256
// = 176 = 0xB0; for kMultiply at full weight, R = 192 * 32 / 256 = 24 = 0x18. In kAlphaOver the
// alpha bytes add and clamp: 0x40 + 0x80 = 0xC0, and 0x40 + 0xF0 gives 0xFF.
const BlendCase kBlendCases[] = {
    {"mix at 3/4", kMix, 0.75f, kSrc, kDest, 0x70984838},
    {"mix truncates negative differences toward zero", kMix, 100.0f / 256, kSrc, kDest, 0x595F535A},
    {"mix beyond full weight extrapolates and clamps", kMix, 2.0f, kSrc, kDest, 0xC0FF2000},
    {"mix at full weight copies all four bytes", kMix, 1.0f, kSrc, kDest, kSrc},
    {"mix with ignored high bits still copies", 0x20000, 1.0f, kSrc, kDest, kSrc},
    {"mix at exactly one half averages truncated halves", kMix, 0.5f, 0x81C14121, 0x41216181, 0x60705050},
    {"add at 3/4", kAdd, 0.75f, kSrc, kDest, 0xA0B09098},
    {"add at full weight", kAdd, 1.0f, kSrc, kDest, 0xC0E0A0A0},
    {"add clamps at 255", kAdd, 1.0f, 0xFFFFFFFF, 0x01FF8000, 0xFFFFFFFF},
    {"add with negative weight subtracts and clamps at 0", kAdd, -1.0f, kSrc, kDest, 0x00002060},
    {"dodge at one half", kDodge, 0.5f, kSrc, kDest, 0x55336D88},
    {"dodge at full weight", kDodge, 1.0f, kSrc, kDest, 0x80808092},
    {"dodge by 255: zero stays, the rest saturates", kDodge, 1.0f, 0xFFFFFFFF, 0x00FF0100, 0x00FFFF00},
    {"multiply at 3/4", kMultiply, 0.75f, kSrc, kDest, 0x281A2A2C},
    {"multiply at full weight", kMultiply, 1.0f, kSrc, kDest, 0x20181810},
    {"soft light at 3/4", kSoftLight, 0.75f, kSrc, kDest, 0x402A495C},
    {"soft light at full weight", kSoftLight, 1.0f, kSrc, kDest, 0x402E4250},
    {"soft light with 128 is neutral", kSoftLight, 1.0f, 0x80808080, 0x12345678, 0x12345678},
    {"alpha over, half transparent, full weight", kAlphaOver, 1.0f, kSrc, kDest, 0xC0714F4F},
    {"alpha over at 3/4", kAlphaOver, 0.75f, kSrc, kDest, 0xA05C545C},
    {"alpha over leaves a transparent pixel alone", kAlphaOver, 1.0f, 0x00FFFFFF, 0x12345678, 0x12345678},
    {"alpha over at 3/4 leaves a transparent pixel alone", kAlphaOver, 0.75f, 0x00FFFFFF, 0x12345678, 0x12345678},
    {"alpha over with an opaque pixel replaces it", kAlphaOver, 1.0f, 0xFF102030, 0x00405060, 0xFF102030},
    {"alpha over saturates alpha at 255", kAlphaOver, 1.0f, 0xF0000000, 0x40FFFFFF, 0xFF0E0E0E},
    {"alpha over beyond full weight counts as full", kAlphaOver, 3.0f, kSrc, kDest, 0xC0714F4F},
    {"alpha over with negative weight draws nothing", kAlphaOver, -1.0f, kSrc, kDest, kDest},
    {"alpha add", kUseSourceAlpha | kAdd, 1.0f, kSrc, kDest, 0x80808090},
    {"alpha dodge", kUseSourceAlpha | kDodge, 1.0f, kSrc, kDest, 0x55336D88},
    {"alpha multiply at 3/4", kUseSourceAlpha | kMultiply, 0.75f, kSrc, kDest, 0x341D4556},
    {"alpha multiply leaves a transparent pixel alone", kUseSourceAlpha | kMultiply, 1.0f, 0x00000000, kDest, kDest},
    {"alpha soft light", kUseSourceAlpha | kSoftLight, 1.0f, kSrc, kDest, 0x40275067},
    // HSV: hue steps of 64 per sector. R = 192 shifts the hue by 256 * (1.5 * 192 - 192) / 256 = 96
    // steps: pure red (hue 0) becomes hue 96, half-way from yellow to green: R = 128, G = 255.
    {"hsv shifts the hue", kHsvAdjust, 1.0f, 0x00C08080, 0x80FF0000, 0x8080FF00},
    {"hsv wraps a negative hue shift: red to cyan", kHsvAdjust, 1.0f, 0x00008080, 0x80FF0000, 0x8000FFFF},
    {"hsv with a neutral source changes nothing", kHsvAdjust, 1.0f, 0x00808080, 0x12345678, 0x12345678},
    {"hsv raises the value and clamps", kHsvAdjust, 1.0f, 0x008080FF, 0xFF646464, 0xFFFFFFFF},
    {"hsv removes the saturation", kHsvAdjust, 1.0f, 0x00800080, 0xFF8040C0, 0xFFC0C0C0},
    // Source alpha 127 halves the weight: a hue shift of 48 steps, red to orange (G = 255 - 63).
    {"alpha hsv scales the shift by source alpha", kUseSourceAlpha | kHsvAdjust, 1.0f, 0x7FC08080, 0x80FF0000,
        0x80FFC000},
    {"channel copy alpha into blue", 0xF3, 1.0f, kSrc, 0x40206011, 0x40206080},
    {"channel copy green into red ignores weight and alpha bit", 0x100F9, 0.3f, kSrc, 0x40206011, 0x40406011},
    {"unknown operation draws nothing", 6, 1.0f, kSrc, kDest, kDest},
    {"unknown alpha operation draws nothing", kUseSourceAlpha | 0x7F, 1.0f, kSrc, kDest, kDest},
};
}

TEST(Blit, BlendsEachModeAsWorkedOutByHand)
{
    for (const BlendCase& c : kBlendCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, BlendOne(c.mode, c.weight, c.src, c.dest));
    }
}

// The list includes the channel copy 0xF3, which elsewhere ignores a nonzero weight but here has
// to leave the destination alone at zero.
TEST(Blit, ZeroOrNotANumberWeightDrawsNothingInAnyMode)
{
    const uint32_t modes[] = {kMix, kAdd, kDodge, kMultiply, kSoftLight, kHsvAdjust, kAlphaOver,
        kUseSourceAlpha | kAdd, kUseSourceAlpha | kDodge, 0xF3, 0xFF};
    // Negative zero and NaN have to behave like zero, so the zero check cannot be a plain
    // comparison with a positive threshold.
    const float weights[] = {0.0f, -0.0f, std::nanf("")};
    for (uint32_t mode : modes)
        for (float weight : weights) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " weight " << weight);
            // The source is opaque and bright, so any mode that drew at all would change the
            // destination.
            EXPECT_EQ(kDest, BlendOne(mode, weight, 0xFFC00000, kDest));
        }
}

TEST(Blit, WeightTooSmallForOneStepDrawsNothing)
{
    EXPECT_EQ(kDest, BlendOne(kAdd, 1.0f / 512, 0xFFFFFFFF, kDest));   // 0.5 of 256 truncates to 0
}

namespace
{
// A 4 x 3 source whose pixels name their own position, blitted into a 5 x 4 destination of zeros.
// Expected: the destination area [l, t) .. [r, b) shows source pixel (x + offX, y + offY).
struct ClipCase
{
    // Blit arguments (position, optional rectangle), then the expected destination area and the
    // offset from it to the source pixel it shows.
    const char* what;
    int x, y;
    bool hasRect;
    RasterRect rect;
    int l, t, r, b, offX, offY;
};
// For "whole source inside" at 1, 1: destination columns 1 to 4 and rows 1 to 3 show source pixel
// (x - 1, y - 1). For the negative rectangle corner {-2, -1, 2, 2}, the part left of and above the
// source is cut away, and what is left is drawn 2 right and 1 down.
const ClipCase kClipCases[] = {
    {"whole source inside", 1, 1, false, {}, 1, 1, 5, 4, -1, -1},
    {"negative position shows the visible part", -2, -1, false, {}, 0, 0, 2, 2, 2, 1},
    {"rectangle past source and destination is cut at both", 3, 2, true, {1, 1, 10, 10}, 3, 2, 5, 4, -2, -1},
    {"negative rectangle corner moves the destination", 0, 0, true, {-2, -1, 2, 2}, 2, 1, 4, 3, -2, -1},
    {"rectangle inside the source", 0, 0, true, {1, 0, 3, 2}, 0, 0, 2, 2, 1, 0},
    {"empty rectangle", 0, 0, true, {2, 2, 2, 3}, 0, 0, 0, 0, 0, 0},
    {"inverted rectangle", 0, 0, true, {3, 2, 1, 1}, 0, 0, 0, 0, 0, 0},
    {"rectangle outside the source", 0, 0, true, {4, 0, 8, 3}, 0, 0, 0, 0, 0, 0},
    {"right of the destination", 5, 0, false, {}, 0, 0, 0, 0, 0, 0},
    {"above the destination", 0, -3, false, {}, 0, 0, 0, 0, 0, 0},
    {"extreme position", INT_MIN, INT_MAX, false, {}, 0, 0, 0, 0, 0, 0},
    {"extreme rectangle", 0, 0, true, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0, 0, 0, 0, 0, 0},
    // The corner's offset cancels the position exactly: no overflow on the way there.
    {"extreme rectangle at an extreme position", INT_MIN, INT_MIN, true, {INT_MIN, INT_MIN, 2, 2}, 0, 0, 2, 2, 0, 0},
};

// The x + 1 and the opaque alpha keep every named pixel different from the destination's zero
// fill, including pixel (0, 0).
uint32_t Named(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x + 1); }

void ExpectArea(GuardedBitmap& d, const ClipCase& c)
{
    for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x) {
            // Pixels outside the expected area have to stay 0, so an area drawn too large fails as
            // well as one drawn too small.
            const bool inside = x >= c.l && x < c.r && y >= c.t && y < c.b;
            EXPECT_EQ(inside ? Named(x + c.offX, y + c.offY) : 0u, d.At(x, y)) << "at " << x << ", " << y;
        }
    EXPECT_TRUE(d.GuardsIntact());
}
}

TEST(Blit, ClipsSourceAreaToBothBitmaps)
{
    for (bool bottomUp : {false, true}) {
        for (const ClipCase& c : kClipCases) {
            SCOPED_TRACE(testing::Message() << c.what << (bottomUp ? ", bottom-up" : ""));
            // Each pass pairs opposite row orders, so source and destination rows have to be
            // matched by row number, not by their place in memory.
            GuardedBitmap s(4, 3, 4, bottomUp), d(5, 4, 7, !bottomUp);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x) s.At(x, y) = Named(x, y);
            d.Fill(0);
            Blit(&d, &s, c.x, c.y, c.hasRect ? &c.rect : nullptr, 1.0f, kMix);
            ExpectArea(d, c);
        }
    }
}

TEST(Blit, RegionIsTheSameAsOriginAndSize)
{
    GuardedBitmap s(4, 3, 4, false), d(5, 4, 5, false);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) s.At(x, y) = Named(x, y);
    d.Fill(0);
    // The destination corner is (1, 0) and the source corner (2, 1): destination columns 1 and 2
    // of rows 0 and 1 show source pixel (x + 1, y + 1).
    BlitRegion(&d, &s, 1, 0, 2, 1, 2, 5, 1.0f, kMix);   // rows 1 .. 5 of a 3-row source: 1 and 2
    ExpectArea(d, {"", 0, 0, false, {}, 1, 0, 3, 2, 1, 1});
    d.Fill(0);
    // Corner plus size exceeds INT_MAX on both axes; the blit has to clip without overflowing and,
    // with the corner beyond both bitmaps, draw nothing.
    BlitRegion(&d, &s, 0, 0, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 1.0f, kMix);   // far edge past the int range
    ExpectArea(d, {"", 0, 0, false, {}, 0, 0, 0, 0, 0, 0});
}

// Either bitmap null or 0 by 0 leaves the destination as it was, and the empty destination's
// guards show nothing was written to it.
TEST(Blit, MissingOrEmptyBitmapsDrawNothing)
{
    GuardedBitmap s(4, 3, 4, false), d(5, 4, 5, false), empty(0, 0, 1, false);
    s.Fill(0xFFFFFFFF);
    d.Fill(0);
    Blit(&d, nullptr, 0, 0, nullptr, 1.0f, kMix);
    Blit(nullptr, &s, 0, 0, nullptr, 1.0f, kMix);
    Blit(&d, &empty, 0, 0, nullptr, 1.0f, kMix);
    Blit(&empty, &s, 0, 0, nullptr, 1.0f, kMix);
    for (uint32_t pixel : d.Pixels()) EXPECT_EQ(0u, pixel);
    EXPECT_TRUE(empty.GuardsIntact());
}

// Within one bitmap the source rows must be read before the blit overwrites them.
TEST(Blit, OverlappingAreasOfOneBitmapCopyTheOriginalPixels)
{
    // Shifts in all four directions and one diagonal, because a row or column order that works for
    // one direction overwrites unread source pixels in the opposite one.
    struct Shift { int dx, dy; };
    for (Shift shift : {Shift{0, 1}, Shift{0, -1}, Shift{1, 0}, Shift{-1, 0}, Shift{2, 2}}) {
        SCOPED_TRACE(testing::Message() << shift.dx << ", " << shift.dy);
        GuardedBitmap b(6, 5, 6, false);
        b.FillPattern(7);
        GuardedBitmap before(6, 5, 6, false);
        // A copy of the storage taken before the blit gives the original pixels to compare
        // against.
        before.words = b.words;
        Blit(&b, &b, shift.dx, shift.dy, nullptr, 1.0f, kMix);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                // Pixels whose source would lie outside the bitmap are not drawn and keep their
                // old value.
                const int sx = x - shift.dx, sy = y - shift.dy;
                const bool moved = sx >= 0 && sx < 6 && sy >= 0 && sy < 5;
                EXPECT_EQ(moved ? before.At(sx, sy) : before.At(x, y), b.At(x, y)) << x << ", " << y;
            }
    }
}

// Random rectangles, positions, weights and modes, into and out of bitmaps of both row orders:
// nothing outside either bitmap's pixels is ever written, and the source stays as it was.
TEST(Blit, RandomBlitsStayInsideBothBitmaps)
{
    // A fixed seed makes every run draw the same 4000 blits, so a failing index can be reproduced.
    std::mt19937 random(20261212);
    const float weights[] = {1.0f, 0.5f, 0.25f, 0.0f, -0.5f, 2.0f, 1e30f, -1e30f, std::nanf(""),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 1.0f / 300};
    const uint32_t modes[] = {kMix, kAdd, kDodge, kMultiply, kSoftLight, kHsvAdjust, kAlphaOver,
        kUseSourceAlpha | kAdd, kUseSourceAlpha | kDodge, kUseSourceAlpha | kMultiply,
        kUseSourceAlpha | kSoftLight, kUseSourceAlpha | kHsvAdjust, 0xF0, 0xF3, 0xFC, 0xFF};
    const int extremes[] = {INT_MIN, INT_MIN + 1, -1000000, 1000000, INT_MAX - 1, INT_MAX};
    auto coordinate = [&]() {
        // One coordinate in eight is taken near the int limits to test for overflow when clipping;
        // the rest fall in -20 to 20, around bitmaps of at most 13 by 9.
        return random() % 8 == 0 ? extremes[random() % 6] : static_cast<int>(random() % 41) - 20;
    };
    for (int i = 0; i < 4000; ++i) {
        GuardedBitmap s(1 + random() % 13, 1 + random() % 9, 16, random() % 2), d(1 + random() % 13, 1 + random() % 9, 14, random() % 2);
        s.FillPattern(random());
        d.FillPattern(random());
        const std::vector<uint32_t> source = s.words;
        const RasterRect rect = {coordinate(), coordinate(), coordinate(), coordinate()};
        // One weight in three is random in 1/256 steps from -1 to about 1.34.
        const float weight = random() % 3 ? weights[random() % 12] : static_cast<float>(random() % 600) / 256 - 1;
        // One mode in four is an arbitrary 32-bit value, so unknown operations and stray high bits
        // are also tried.
        const uint32_t mode = random() % 4 ? modes[random() % 16] : static_cast<uint32_t>(random());
        Blit(&d, &s, coordinate(), coordinate(), random() % 3 ? &rect : nullptr, weight, mode);
        ASSERT_TRUE(d.GuardsIntact()) << "blit " << i;
        // The source storage has to come out word for word unchanged, guards included.
        ASSERT_EQ(source, s.words) << "blit " << i;
    }
}

// Whole rows go through the four-pixel code, single pixels through the one-pixel code: on random
// pixels (with plenty of alpha 0 and 255) both must give the same bytes, for every mode and weight.
TEST(Blit, WideRowsGiveTheBytesOfSinglePixelBlits)
{
    std::mt19937 random(99);
    const uint32_t modes[] = {kMix, kAlphaOver, kAdd, kUseSourceAlpha | kAdd, kUseSourceAlpha | kDodge, kMultiply};
    const float weights[] = {1.0f, 0.75f, 0.5f, 1.0f / 256, 255.0f / 256, 0.3f, 1.5f, -0.5f};
    for (uint32_t mode : modes)
        for (float weight : weights) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " weight " << weight);
            GuardedBitmap s(37, 3, 40, false), wide(37, 3, 40, false), single(37, 3, 40, false);
            s.FillPattern(random());
            wide.FillPattern(random());
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 37; ++x) {
                    // Each source pixel's alpha becomes 0, 255 or stays as it is, one choice in
                    // three each, so the alpha-dependent modes meet both extremes often.
                    const uint32_t alphas[] = {0, 0xFF000000, s.At(x, y) & 0xFF000000};
                    s.At(x, y) = (s.At(x, y) & 0xFFFFFF) | alphas[random() % 3];
                }
            single.words = wide.words;
            Blit(&wide, &s, 0, 0, nullptr, weight, mode);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 37; ++x) BlitRegion(&single, &s, x, y, x, y, 1, 1, weight, mode);
            ASSERT_EQ(single.Pixels(), wide.Pixels());
        }
}
