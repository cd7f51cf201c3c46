/*
 * Tests RasterFont's text measuring and drawing on a FakeGlyphPlatform. Each test builds a font
 * with FontOnFake, sets colour, blend and background, and calls DrawTextInto on a RasterMemBitmap,
 * a ContextBitmap or no bitmap. It then checks pixels against kGround, the returned size, the
 * adjusted rectangle, or what the fake recorded: platform draws, rendered codes, how often it was
 * asked, and deleted fonts. Many cases fix which path runs. One path renders and caches glyphs and
 * composites them in RasterFont. The other makes one direct platform call, chosen from the font
 * flags, the draw flags and the platform's emulation answer.
 */
#include "raster/RasterFont.h"

#include "raster/FakeGlyphPlatform.h"
#include "raster/RasterMemBitmap.h"
#include "raster/RasterTestBitmaps.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// Only its identity matters here: the tests compare it with the handles the platform records as
// deleted.
RasterPlatformFont const kFont = reinterpret_cast<RasterPlatformFont>(0x1234);
// The font owns its handle and may draw directly through the platform; most cases start from this
// pair.
constexpr uint32_t kEditorFontFlags = RasterFontFlag::kOwnsFont | RasterFontFlag::kDirectDrawing;
// Opaque background that untouched pixels keep, so any change is found by comparing against it.
constexpr uint32_t kGround = 0xFF202020u;
// Cell height given to the platform; the measuring tests expect one cell of height per line.
constexpr int kCell = 10;

// A font on the fake platform; glyph k of a text covers rows 2 … 7 fully and row 1 at 100.
struct FontOnFake
{
    // SetFont runs at construction, so with kAsciiOnly the test can count 128 renders before any
    // drawing.
    explicit FontOnFake(uint32_t flags = kEditorFontFlags, int cell = kCell) : platform(cell), font(&platform)
    {
        font.SetFont(kFont, flags);
    }
    // Declared before font: members are built in declaration order, so the platform exists when
    // the font takes its address, and it is destroyed after the font.
    FakeGlyphPlatform platform;
    RasterFont font;
};

// The leftmost and topmost pixel that differs from `ground`; (-1, -1) when none does.
void FirstChanged(RasterBitmap& bitmap, uint32_t ground, int* x, int* y)
{
    *x = -1;
    *y = -1;
    // Row-major scan: y is the first changed row, while x keeps the smallest changed column over
    // all rows, so the two may come from different pixels.
    for (int row = 0; row < bitmap.Height(); ++row)
        for (int column = 0; column < bitmap.Width(); ++column)
            if (bitmap.Row(row)[column] != ground) {
                if (*x < 0 || column < *x) *x = column;
                if (*y < 0) *y = row;
            }
}

int SumOfAdvances(const char* text)
{
    int sum = 0;
    // The cast makes bytes above 127 index advances as codes 128 to 255, the same codes invalid
    // bytes are expected to draw as.
    for (const char* p = text; *p; ++p) sum += FakeGlyphPlatform::AdvanceOf(static_cast<unsigned char>(*p));
    return sum;
}

// Draw flag that asks for the glyph path, so pixel tests go through RasterFont's own compositing
// instead of a platform draw.
constexpr uint32_t kGlyphs = RasterTextFlag::kGlyphCache;
}

TEST(RasterFont, MeasuresTheSumOfAdvancesOverOneCellPerLine)
{
    FontOnFake f;
    struct Case { const char* what; const char* text; uint32_t flags; int width; int height; };
    // Width is the longest line's advance sum and height one kCell per line. An empty text still
    // measures one line high. With kSingleLine the break is measured as a space: "ab xyz" on one
    // line, 10 high.
    const Case cases[] = {
        {"three letters", "Cut", 0, SumOfAdvances("Cut"), kCell},
        {"a value readout", "Cutoff : 2202.40", 0, SumOfAdvances("Cutoff : 2202.40"), kCell},
        {"two lines: the longer one counts", "ab\nxyz", 0, SumOfAdvances("xyz"), 2 * kCell},
        {"a carriage return is ignored", "ab\r", 0, SumOfAdvances("ab"), kCell},
        {"single line: the break is a space", "ab\nxyz", RasterTextFlag::kSingleLine, SumOfAdvances("ab xyz"), kCell},
        {"empty text", "", 0, 0, kCell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Measuring may move only right and bottom; left and top must stay at 5 and 7.
        RasterRect rect = {5, 7, 6, 8};
        const uint32_t flags = c.flags | RasterTextFlag::kMeasure | kGlyphs;
        // Length -1 is used for texts that end at their terminator; when measuring, the return is
        // the height.
        const int result = f.font.DrawTextInto(nullptr, c.text, -1, &rect, flags);
        EXPECT_EQ(5, rect.left);
        EXPECT_EQ(7, rect.top);
        EXPECT_EQ(5 + c.width, rect.right);
        EXPECT_EQ(7 + c.height, rect.bottom);
        EXPECT_EQ(c.height, result);
    }
}

// Translucent text goes through the glyphs at weight alpha / 255, opaque text to the platform.
TEST(RasterFont, TranslucentColourDrawsGlyphsAtItsAlphaOpaqueColourDrawsDirectly)
{
    struct Case { const char* what; uint32_t colour; size_t platformDraws; uint32_t fullPixel; uint32_t rowOnePixel; };
    const Case cases[] = {
        // weight 128: keep = 256 - 128 × 255 / 256 = 129; 255 + (0 - 255) × 129 / 256 = 127.
        // Row 1 (coverage 100): keep = 256 - 128 × 100 / 256 = 206; 255 - 255 × 206 / 256 = 50.
        {"alpha 128", 0x80FFFFFFu, 0, 0xFF7F7F7Fu, 0xFF323232u},
        // The platform fake fills the whole rectangle with the colour.
        {"alpha 255", 0xFFFFFFFFu, 1, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontOnFake f;
        ContextBitmap surface(20, 12);
        FillBitmap(surface, 0xFF000000u);
        f.font.SetColour(c.colour);
        RasterRect rect = {0, 0, 20, 12};
        // Only a colour with alpha below 255 asks for kTranslucent, so the alpha 255 case is
        // expected to reach the platform as one draw.
        const uint32_t flags = RasterTextFlag::kNoClip | (c.colour >> 24 != 255 ? RasterTextFlag::kTranslucent : 0);
        f.font.DrawTextInto(&surface, "a", -1, &rect, flags);
        // Row 4 is a fully covered row and row 1 the partly covered one; column 0 lies inside the
        // glyph.
        EXPECT_EQ(c.platformDraws, f.platform.draws.size());
        EXPECT_EQ(c.fullPixel, surface.Row(4)[0]);
        EXPECT_EQ(c.rowOnePixel, surface.Row(1)[0]);
    }
}

TEST(RasterFont, CompositesCoverageOverTheDestinationAtFullWeight)
{
    FontOnFake f;
    RasterMemBitmap surface(8, 12);
    FillBitmap(surface, 0x40103050u);   // alpha 64
    f.font.SetColour(0xFF00FFFFu);
    RasterRect rect = {0, 0, 8, 12};
    // Default weight and no translucency: only coverage scales the colour over the destination,
    // and the alpha channel is blended the same way.
    f.font.DrawTextInto(&surface, "a", -1, &rect, kGlyphs);
    // Coverage 255 takes the colour and alpha 255.
    EXPECT_EQ(0xFF00FFFFu, surface.Row(2)[0]);
    // Coverage 100: keep 155; R 0x10 → 0 + 16 × 155 / 256 = 9, G 0x30 → 255 - 207 × 155 / 256 = 130,
    // B 0x50 → 255 - 175 × 155 / 256 = 150; alpha (155 × (64 - 255) / 256 - 1) mod 256 = 140.
    EXPECT_EQ(0x8C098296u, surface.Row(1)[0]);
    // Coverage 0 leaves the pixel alone.
    EXPECT_EQ(0x40103050u, surface.Row(0)[0]);
}

TEST(RasterFont, LineBreakAdvancesOneCellUnlessSingleLine)
{
    FontOnFake f;
    struct Case { const char* what; const char* text; uint32_t flags; const char* sameAs; };
    // The four-byte sequence is one character the glyphs do not draw, so it must look like a
    // single space, not like four invalid bytes.
    const Case cases[] = {
        {"a break starts the next line one cell lower at the left", "ab\ncd", 0, nullptr},
        {"single line draws the break as a space", "ab\ncd", RasterTextFlag::kSingleLine, "ab cd"},
        {"four-byte character draws as a space", "ab\xF0\x9F\x98\x80" "cd", 0, "ab cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RasterMemBitmap drawn(40, 30), expected(40, 30);
        FillBitmap(drawn, kGround);
        FillBitmap(expected, kGround);
        // Text starts at (2, 3); the expected picture draws the lines separately, the second one
        // kCell lower at the same left edge.
        RasterRect rect = {2, 3, 40, 30};
        f.font.DrawTextInto(&drawn, c.text, -1, &rect, c.flags | kGlyphs);
        if (c.sameAs) {
            f.font.DrawTextInto(&expected, c.sameAs, -1, &rect, kGlyphs);
        } else {
            f.font.DrawTextInto(&expected, "ab", -1, &rect, kGlyphs);
            RasterRect next = {2, 3 + kCell, 40, 30};
            f.font.DrawTextInto(&expected, "cd", -1, &next, kGlyphs);
        }
        EXPECT_EQ(BitmapPixels(expected), BitmapPixels(drawn));
    }
}

TEST(RasterFont, InvalidBytesDrawAsTheirOwnCodes)
{
    FontOnFake f;
    RasterMemBitmap surface(40, 12);
    RasterRect rect = {0, 0, 40, 12};
    // 0xE9 should start a three-byte sequence but is followed by 0xE2, which then has only one
    // continuation byte before the end. Each byte is therefore expected to be rendered as its own
    // code and to advance as one character.
    const int width = f.font.DrawTextInto(&surface, "x\xE9\xE2\x82", -1, &rect, kGlyphs);
    EXPECT_EQ((std::vector<int>{'x', 0xE9, 0xE2, 0x82}), f.platform.renderedCodes);
    EXPECT_EQ(SumOfAdvances("x\xE9\xE2\x82"), width);
}

TEST(RasterFont, EachGlyphIsRenderedOnceAndBothPlatformQuestionsAskedOnce)
{
    FontOnFake f;
    // With emulation reported, the direct path is ruled out, so even flags 0 go through the
    // glyphs.
    f.platform.emulation = true;
    RasterMemBitmap surface(80, 12);
    RasterRect rect = {0, 0, 80, 12};
    // Three rounds of drawing and measuring: each glyph is rendered on first use and reused
    // afterwards, and the emulation and wide-character questions are each asked once across all
    // six calls.
    for (int i = 0; i < 3; ++i) {
        f.font.DrawTextInto(&surface, "caf\xC3\xA9 caf\xC3\xA9", -1, &rect, 0);
        RasterRect measured = rect;
        f.font.DrawTextInto(&surface, "caf\xC3\xA9", -1, &measured, RasterTextFlag::kMeasure);
    }
    // The bytes C3 A9 decode to the single code 0xE9, so it appears once, not as two bytes.
    EXPECT_EQ((std::vector<int>{'c', 'a', 'f', 0xE9, ' '}), f.platform.renderedCodes);
    EXPECT_EQ(1, f.platform.emulationAsks);
    EXPECT_EQ(1, f.platform.wideAsks);
}

TEST(RasterFont, ChoosesThePathFromFontFlagsDrawFlagsAndTheEmulationLayer)
{
    struct Case { const char* what; uint32_t fontFlags; uint32_t drawFlags; bool emulation; bool direct; };
    const Case cases[] = {
        {"the editor's opaque text", kEditorFontFlags, 0x100, false, true},
        {"under the emulation layer", kEditorFontFlags, 0x100, true, false},
        {"glyph cache asked for", kEditorFontFlags, RasterTextFlag::kGlyphCache, false, false},
        {"translucent colour", kEditorFontFlags, RasterTextFlag::kTranslucent, false, false},
        {"direct drawing not allowed", RasterFontFlag::kOwnsFont, 0, false, false},
        {"ASCII-only font", kEditorFontFlags | RasterFontFlag::kAsciiOnly, 0, false, false},
        {"blurred glyphs", kEditorFontFlags | RasterFontFlag::kBlur, 0, false, false},
        {"outlined glyphs", kEditorFontFlags | RasterFontFlag::kOutline, 0, false, false},
        {"rotated text", kEditorFontFlags | RasterFontFlag::kRotate, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontOnFake f(c.fontFlags);
        f.platform.SetAnswers(c.emulation, 1);
        // Every case uses a colour with alpha 0x80, yet the direct cases still expect the
        // platform: colour alpha alone does not force glyphs, only the kTranslucent draw flag
        // does.
        f.font.SetColour(0x80FFFFFFu);
        ContextBitmap surface(30, 12);
        RasterRect rect = {0, 0, 30, 12};
        f.font.DrawTextInto(&surface, "ab", -1, &rect, c.drawFlags);
        // Exactly one path runs: one platform draw and no rendered glyphs, or glyphs and no
        // platform draw.
        EXPECT_EQ(c.direct ? 1u : 0u, f.platform.draws.size());
        EXPECT_EQ(c.direct, f.platform.renderedCodes.empty());
    }
}

TEST(RasterFont, DirectPathHandsThePlatformItsFlagsColoursAndTextForm)
{
    struct Case { const char* what; const char* text; bool wideSystem; bool wide; };
    // Conversion to wide text needs both a platform with wide characters and valid UTF-8 above
    // ASCII; ASCII and a lone Latin-1 byte go out unchanged as bytes.
    const Case cases[] = {
        {"ASCII goes out as bytes", "Cutoff", true, false},
        {"UTF-8 is converted on a wide system", "caf\xC3\xA9", true, true},
        {"a lone Latin-1 byte stays bytes", "caf\xE9", true, false},
        {"without wide characters UTF-8 goes out as bytes", "caf\xC3\xA9", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontOnFake f;
        f.platform.wide = c.wideSystem;
        f.font.SetColour(0xFF123456u);
        f.font.SetBackgroundColour(0xFFABCDEFu);
        f.font.SetBackgroundMode(RasterFont::kOpaque);
        ContextBitmap surface(30, 12);
        RasterRect rect = {1, 2, 30, 12};
        // Drawing directly returns the height, one cell, whatever the text.
        EXPECT_EQ(kCell, f.font.DrawTextInto(&surface, c.text, -1, &rect, 0x101 | RasterTextFlag::kModifyString));
        ASSERT_EQ(1u, f.platform.draws.size());
        const FakeGlyphPlatform::DrawCall& call = f.platform.draws[0];
        EXPECT_EQ(c.text, call.text);
        EXPECT_EQ(c.wide, call.wide);
        EXPECT_EQ(0x101u | RasterTextFlag::kNoPrefix, call.flags);   // never the bit that writes into the text
        // Colours reach the platform without their alpha byte.
        EXPECT_EQ(0x123456u, call.style.colour);
        EXPECT_EQ(0xABCDEFu, call.style.background);
        EXPECT_EQ(RasterFont::kOpaque, call.style.backgroundMode);
        EXPECT_EQ(&surface, call.bitmap);
    }
}

// A bitmap without a drawing context: the platform draws into the text scratch over a copy of the
// area under the text, which then goes back at the font's blend weight.
TEST(RasterFont, DirectPathWithoutDrawingContextGoesThroughTheScratch)
{
    FontOnFake f;
    f.font.SetColour(0xFF0000FFu);
    RasterMemBitmap surface(40, 20);
    FillBitmap(surface, kGround);
    RasterRect rect = {0, 0, 40, 20};
    const int width = SumOfAdvances("ab");
    // The platform is first asked to measure with the alignment bits cleared, and the font places
    // the text itself from that size.
    f.font.DrawTextInto(&surface, "ab", -1, &rect, RasterTextFlag::kCentre | RasterTextFlag::kVerticalCentre);
    ASSERT_EQ(2u, f.platform.draws.size());   // measure, then draw
    EXPECT_TRUE(f.platform.draws[0].flags & RasterTextFlag::kMeasure);
    EXPECT_EQ(0u, f.platform.draws[0].flags & RasterTextFlag::kAlignment);
    int x = 0, y = 0;
    FirstChanged(surface, kGround, &x, &y);
    // With w the advance sum of "ab": x = (40 - w) / 2 and y = (20 - 10) / 2 = 5.
    EXPECT_EQ((40 - width) / 2, x);
    EXPECT_EQ((20 - kCell) / 2, y);
    // The last text column has the colour and the next one is untouched, so only the measured
    // width is copied back from the scratch.
    EXPECT_EQ(0xFF0000FFu, surface.Row(y)[x + width - 1]);
    EXPECT_EQ(kGround, surface.Row(y)[x + width]);

    f.font.SetBlend(0, 0.5f);   // the copy back at half weight averages with what was there
    f.font.SetColour(0xFFFFFFFFu);
    FillBitmap(surface, 0xFF000000u);
    f.font.DrawTextInto(&surface, "ab", -1, &rect, 0);
    EXPECT_EQ(0xFE7F7F7Fu, surface.Row(0)[0]);   // both halves truncated, alpha too
}

TEST(RasterFont, AlignsTheMeasuredTextInTheRectangle)
{
    struct Case { const char* what; uint32_t flags; int x; int y; };
    const int width = SumOfAdvances("abc");
    const RasterRect rect = {3, 2, 43, 30};   // 40 × 28
    // Vertical centre gives 2 + (28 - 10) / 2 + 1 = 12 and bottom 30 - 10 + 1 = 21; the +1 skips
    // each glyph's uncovered row 0.
    const Case cases[] = {
        {"left and top", 0, 3, 2 + 1},   // row 1 of a glyph is its first covered row
        {"centred", RasterTextFlag::kCentre, 3 + (40 - width) / 2, 3},
        {"right", RasterTextFlag::kRight, 43 - width, 3},
        {"vertically centred", RasterTextFlag::kVerticalCentre, 3, 2 + (28 - kCell) / 2 + 1},
        {"bottom", RasterTextFlag::kBottom, 3, 30 - kCell + 1},
    };
    // A fresh font and surface per case, so no pixels from an earlier case reach FirstChanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontOnFake f;
        RasterMemBitmap surface(48, 32);
        FillBitmap(surface, kGround);
        RasterRect r = rect;
        // Drawing returns the text's width, the advance sum of "abc".
        EXPECT_EQ(width, f.font.DrawTextInto(&surface, "abc", -1, &r, c.flags | kGlyphs));
        int x = 0, y = 0;
        FirstChanged(surface, kGround, &x, &y);
        EXPECT_EQ(c.x, x);
        EXPECT_EQ(c.y, y);
    }
}

TEST(RasterFont, ClipsToTheRectangleUnlessToldNotTo)
{
    FontOnFake f;
    f.font.SetColour(0xFFFFFFFFu);
    struct Case { const char* what; uint32_t flags; int changedRight; };
    // The rectangle is 5 pixels wide; the text is wider.
    const Case cases[] = {
        {"clipped to the rectangle", 0, 7},
        {"no clipping: the whole text", 0x100, 2 + SumOfAdvances("abc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RasterMemBitmap surface(30, 12);
        FillBitmap(surface, kGround);
        // The rectangle spans columns 2 to 6, so clipped text may change column 6 at most, and
        // column 1, left of it, stays kGround in both cases.
        RasterRect rect = {2, 0, 7, 12};
        f.font.DrawTextInto(&surface, "abc", -1, &rect, c.flags | kGlyphs);
        int lastChanged = -1;
        for (int x = 0; x < 30; ++x)
            if (surface.Row(4)[x] != kGround) lastChanged = x;
        // changedRight is exclusive, hence the minus one.
        EXPECT_EQ(c.changedRight - 1, lastChanged);
        EXPECT_EQ(kGround, surface.Row(4)[1]);
    }
}

TEST(RasterFont, CapitalsKeepTwoPixelsRightOfTheirAdvance)
{
    FontOnFake f;
    f.font.SetColour(0xFFFFFFFFu);
    RasterMemBitmap surface(20, 12);
    FillBitmap(surface, kGround);
    RasterRect rect = {0, 0, 20, 12};
    f.font.DrawTextInto(&surface, "A", -1, &rect, kGlyphs);
    // Column AdvanceOf('A') lies just past the capital's advance; full coverage there shows its
    // glyph reaches beyond it.
    EXPECT_EQ(0xFFFFFFFFu, surface.Row(2)[FakeGlyphPlatform::AdvanceOf('A')]);
}

TEST(RasterFont, WeightFromBlendAndAlphaDecidesWhetherAnythingIsDrawn)
{
    struct Case { const char* what; float weight; uint32_t colour; uint32_t flags; bool draws; };
    const Case cases[] = {
        {"full weight", 1.0f, 0xFFFFFFFFu, 0, true},
        {"weight 0", 0.0f, 0xFFFFFFFFu, 0, false},
        {"negative weight", -1.0f, 0xFFFFFFFFu, 0, false},
        {"NaN weight", NAN, 0xFFFFFFFFu, 0, false},
        {"infinite weight counts as full", INFINITY, 0xFFFFFFFFu, 0, true},
        {"translucent with alpha 0", 1.0f, 0x00FFFFFFu, RasterTextFlag::kTranslucent, false},
        {"translucent with NaN weight", NAN, 0x80FFFFFFu, RasterTextFlag::kTranslucent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontOnFake f;
        f.font.SetColour(c.colour);
        f.font.SetBlend(0, c.weight);
        RasterMemBitmap surface(20, 12);
        FillBitmap(surface, kGround);
        RasterRect rect = {0, 0, 20, 12};
        const int result = f.font.DrawTextInto(&surface, "a", -1, &rect, c.flags | kGlyphs);
        // The whole surface is compared with kGround. The return is the advance of 'a' when
        // something was drawn and 0 otherwise, so weight 0, negative and NaN weights return 0
        // while infinity counts as full.
        EXPECT_EQ(c.draws, BitmapPixels(surface) != std::vector<uint32_t>(20 * 12, kGround));
        EXPECT_EQ(c.draws ? FakeGlyphPlatform::AdvanceOf('a') : 0, result);
    }
}

TEST(RasterFont, OpaqueBackgroundFillsEachGlyphBox)
{
    FontOnFake f;
    f.font.SetColour(0xFFFFFFFFu);
    f.font.SetBackgroundColour(0xFF0000FFu);
    // The background box is the glyph's advance wide and the cell high; it is filled before the
    // coverage is composited over it.
    f.font.SetBackgroundMode(RasterFont::kOpaque);
    RasterMemBitmap surface(20, 12);
    FillBitmap(surface, kGround);
    RasterRect rect = {0, 0, 20, 12};
    f.font.DrawTextInto(&surface, "a", -1, &rect, kGlyphs);
    EXPECT_EQ(0xFF0000FFu, surface.Row(0)[0]);                                  // box, no coverage
    EXPECT_EQ(0xFFFFFFFFu, surface.Row(4)[0]);                                  // full coverage
    EXPECT_EQ(kGround, surface.Row(0)[FakeGlyphPlatform::AdvanceOf('a')]);      // outside the box
}

TEST(RasterFont, FontFlagsShapeTheGlyphs)
{
    const int advance = FakeGlyphPlatform::AdvanceOf('a');
    {
        SCOPED_TRACE("rotated text runs downwards, one cell wide");
        FontOnFake f(RasterFontFlag::kRotate);
        RasterRect rect = {0, 0, 0, 0};
        // Rotated text swaps the axes when measured: one cell wide and the advance sum high.
        // Measuring returns kCell, while drawing returns the advance sum.
        EXPECT_EQ(kCell, f.font.DrawTextInto(nullptr, "aa", -1, &rect, RasterTextFlag::kMeasure));
        EXPECT_EQ(kCell, rect.right);
        EXPECT_EQ(2 * advance, rect.bottom);
        RasterMemBitmap surface(12, 20);
        FillBitmap(surface, kGround);
        RasterRect area = {0, 0, 12, 20};
        EXPECT_EQ(2 * advance, f.font.DrawTextInto(&surface, "aa", -1, &area, 0));
        // Clockwise: the glyph's top row (row 1, coverage 100) is now its rightmost column.
        EXPECT_NE(kGround, surface.Row(0)[kCell - 2]);
        // Column kCell - 1 is the glyph's row 0, which has no coverage.
        EXPECT_EQ(kGround, surface.Row(0)[kCell - 1]);
    }
    {
        SCOPED_TRACE("ASCII only: all 128 rendered when set, nothing above");
        FontOnFake f(RasterFontFlag::kAsciiOnly);
        // FontOnFake's SetFont has already rendered codes 0 to 127.
        EXPECT_EQ(128u, f.platform.renderedCodes.size());
        RasterRect rect = {0, 0, 0, 0};
        f.font.DrawTextInto(nullptr, "a\xC3\xA9", -1, &rect, RasterTextFlag::kMeasure);
        // Only 'a' is measured: é, above 127, adds neither width nor a render.
        EXPECT_EQ(advance, rect.right);
        EXPECT_EQ(128u, f.platform.renderedCodes.size());
    }
    {
        SCOPED_TRACE("outline: coverage 128 takes the secondary colour");
        FontOnFake f(RasterFontFlag::kOutline);
        f.font.SetColour(0xFFFFFFFFu);
        f.font.SetSecondaryColour(0xFFFF0000u);
        RasterMemBitmap surface(20, 12);
        FillBitmap(surface, kGround);
        RasterRect rect = {0, 0, 20, 12};
        f.font.DrawTextInto(&surface, "a", -1, &rect, 0);
        EXPECT_EQ(0xFFFF0000u, surface.Row(1)[0]);   // row 1 (100) is empty once hard, next to row 2
        EXPECT_EQ(0xFFFFFFFFu, surface.Row(2)[0]);
        EXPECT_EQ(kGround, surface.Row(0)[0]);
    }
    {
        SCOPED_TRACE("inverted coverage fills the empty part of the box");
        FontOnFake f(RasterFontFlag::kInvert);
        f.font.SetColour(0xFFFFFFFFu);
        RasterMemBitmap surface(20, 12);
        FillBitmap(surface, kGround);
        RasterRect rect = {0, 0, 20, 12};
        f.font.DrawTextInto(&surface, "a", -1, &rect, 0);
        // Row 0 had no coverage and now has the colour; row 4 was fully covered and keeps the
        // ground.
        EXPECT_EQ(0xFFFFFFFFu, surface.Row(0)[0]);
        EXPECT_EQ(kGround, surface.Row(4)[0]);
    }
}

TEST(RasterFont, SetFontForgetsGlyphsAndDeletesOnlyAnOwnedFontThatChanges)
{
    FakeGlyphPlatform platform;
    RasterPlatformFont const other = reinterpret_cast<RasterPlatformFont>(0x5678);
    {
        RasterFont font(&platform);
        EXPECT_TRUE(font.SetFont(kFont, kEditorFontFlags));
        EXPECT_EQ(kCell, font.GetCellHeight());
        RasterRect rect = {0, 0, 0, 0};
        font.DrawTextInto(nullptr, "a", -1, &rect, RasterTextFlag::kMeasure | kGlyphs);
        // Setting the same handle again deletes nothing but drops the cached glyphs, which the
        // second render of 'a' shows.
        EXPECT_TRUE(font.SetFont(kFont, kEditorFontFlags));    // the same font is kept
        EXPECT_TRUE(platform.deletedFonts.empty());
        font.DrawTextInto(nullptr, "a", -1, &rect, RasterTextFlag::kMeasure | kGlyphs);
        EXPECT_EQ(2u, platform.renderedCodes.size());           // glyphs were forgotten
        // A different handle: the owned kFont is deleted once, and the new handle comes without
        // kOwnsFont.
        EXPECT_TRUE(font.SetFont(other, RasterFontFlag::kDirectDrawing));
        EXPECT_EQ(std::vector<RasterPlatformFont>{kFont}, platform.deletedFonts);
        EXPECT_EQ(other, font.GetPlatformFont());
    }
    // Destroying the font adds no deletion, since it did not own its last handle.
    EXPECT_EQ(1u, platform.deletedFonts.size());   // `other` was not owned
    RasterFont empty(&platform);
    // A null handle is refused, and the font then draws nothing and returns 0.
    EXPECT_FALSE(empty.SetFont(nullptr, kEditorFontFlags));
    RasterRect rect = {0, 0, 10, 10};
    RasterMemBitmap surface(10, 10);
    EXPECT_EQ(0, empty.DrawTextInto(&surface, "a", -1, &rect, 0));
}

TEST(RasterFont, WithoutWideCharactersCodesAbove127AreNotDrawn)
{
    FontOnFake f;
    f.platform.wide = false;
    RasterRect rect = {0, 0, 0, 0};
    // Without wide characters, both the UTF-8 é and the lone 0xE9 are skipped: no render and no
    // advance.
    f.font.DrawTextInto(nullptr, "a\xC3\xA9\xE9z", -1, &rect, RasterTextFlag::kMeasure | kGlyphs);
    EXPECT_EQ((std::vector<int>{'a', 'z'}), f.platform.renderedCodes);
    EXPECT_EQ(SumOfAdvances("az"), rect.right);
}

// Any bytes, any rectangle, any weight: no crash, and nothing outside the bitmap's pixels changes
// (the span's padding columns of each row stay as they were; ASan watches the rest).
TEST(RasterFont, SurvivesAnyTextRectangleAndWeight)
{
    // A fixed seed keeps the 400 rounds per set of font flags the same on every run.
    std::mt19937 random(7);
    // Thirteen edges, chosen by random() % 13, so rectangle arithmetic is tried at the extremes of
    // int, inverted and empty.
    const int edges[] = {INT_MIN, INT_MIN + 1, -100000, -9, -1, 0, 1, 5, 13, 17, 100000, INT_MAX - 1, INT_MAX};
    // Eight weights, chosen by random() % 8, including zero, negative, NaN, infinite and huge.
    const float weights[] = {1.0f, 0.5f, 0.3f, 0.0f, -2.0f, NAN, INFINITY, 1e30f};
    const uint32_t fontFlags[] = {kEditorFontFlags, RasterFontFlag::kRotate,
        RasterFontFlag::kRotate | RasterFontFlag::kRotateUp,
        RasterFontFlag::kShadow | RasterFontFlag::kBlur, RasterFontFlag::kAsciiOnly};
    for (uint32_t flagsOfFont : fontFlags) {
        FontOnFake f(flagsOfFont);
        f.font.SetBackgroundMode(RasterFont::kOpaque);
        RasterMemBitmap surface(13, 17);   // span 16: three padding pixels per row
        ContextBitmap contextSurface(5, 3);
        // The whole span is filled, padding included, so a write past Width shows in the check
        // after the rounds.
        for (int y = 0; y < surface.Height(); ++y) std::fill(surface.Row(y), surface.Row(y) + surface.Span(), kGround);
        for (int round = 0; round < 400; ++round) {
            std::string text(random() % 40, '\0');
            // About a quarter of the bytes are line breaks; the rest are random, which gives
            // invalid UTF-8 and embedded NUL bytes.
            for (char& byte : text) byte = static_cast<char>(random() % 4 == 0 ? '\n' : random());
            RasterRect rect = {edges[random() % 13], edges[random() % 13], edges[random() % 13], edges[random() % 13]};
            // Blend modes 0 to 7, so modes outside the table are tried too.
            f.font.SetBlend(random() % 8, weights[random() % 8]);
            f.font.SetColour(static_cast<uint32_t>(random()));
            const uint32_t flags = static_cast<uint32_t>(random()) & 0xC000053Fu;
            // One round in three passes -1, so an embedded NUL ends the text early; otherwise
            // every byte is passed, NULs included.
            const int length = random() % 3 == 0 ? -1 : static_cast<int>(text.size());
            f.font.DrawTextInto(&surface, text.c_str(), length, &rect, flags);
            // A context bitmap lets the direct path run whenever the flags choose it.
            f.font.DrawTextInto(&contextSurface, text.c_str(), length, &rect, flags);
        }
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = surface.Width(); x < surface.Span(); ++x) ASSERT_EQ(kGround, surface.Row(y)[x]);
    }
    FontOnFake f;
    RasterMemBitmap surface(4, 4);
    // A null text, whether its length is -1 or 5, or a null rectangle, returns 0; so does a glyph
    // draw without a bitmap when not measuring.
    EXPECT_EQ(0, f.font.DrawTextInto(&surface, nullptr, -1, nullptr, 0));
    RasterRect rect = {0, 0, 4, 4};
    EXPECT_EQ(0, f.font.DrawTextInto(&surface, nullptr, 5, &rect, 0));
    EXPECT_EQ(0, f.font.DrawTextInto(nullptr, "a", -1, &rect, kGlyphs));
}

// Modes 1-5 apply the bitmap blend with the colour as source and coverage × weight / 256 as the
// integer weight; modes outside the table draw nothing.
TEST(RasterFont, OtherBlendModesUseCoverageTimesWeightAsStrength)
{
    struct Case { const char* what; uint32_t mode; float weight; uint32_t full; uint32_t partial; };
    const Case cases[] = {
        // add: 16 + 32 × 255 / 256 = 47; row 1 (coverage 100): 16 + 32 × 100 / 256 = 28
        {"add at full weight", RasterBlendMode::kAdd, 1.0f, 0xFF2F2F2Fu, 0xFF1C1C1Cu},
        // half weight: strengths 127 and 50: 16 + 32 × 127 / 256 = 31, 16 + 32 × 50 / 256 = 22
        {"add at half weight", RasterBlendMode::kAdd, 0.5f, 0xFF1F1F1Fu, 0xFF161616u},
        // multiply: 16 × (32 × 255 + 1 × 256) / 65536 = 2; row 1: 16 × (32 × 100 + 156 × 256) / 65536 = 10;
        // alpha too: 255 × (255 × 255 + 256) / 65536 = 254
        {"multiply", RasterBlendMode::kMultiply, 1.0f, 0xFE020202u, 0xFE0A0A0Au},
        {"a mode outside the table", 7, 1.0f, 0xFF101010u, 0xFF101010u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontOnFake f;
        // Colour 0x20 over ground 0x10 on every channel keeps the arithmetic in the case comments
        // small.
        f.font.SetColour(0xFF202020u);
        f.font.SetBlend(c.mode, c.weight);
        RasterMemBitmap surface(10, 12);
        FillBitmap(surface, 0xFF101010u);
        RasterRect rect = {0, 0, 10, 12};
        f.font.DrawTextInto(&surface, "a", -1, &rect, kGlyphs);
        EXPECT_EQ(c.full, surface.Row(4)[0]);
        EXPECT_EQ(c.partial, surface.Row(1)[0]);
        // Row 0 has no coverage, so every mode, including one outside the table, leaves it
        // unchanged.
        EXPECT_EQ(0xFF101010u, surface.Row(0)[0]);
    }
}
