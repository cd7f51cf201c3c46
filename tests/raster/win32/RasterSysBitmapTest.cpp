/*
 * Tests the platform bitmap backed by a top-down DIB with its own device context. It checks that
 * pixels drawn through the context appear in Bits after GdiFlush, that Resize reuses the DIB while
 * it is wide and tall enough and makes a new one otherwise, that sizes without pixels release it,
 * and that Blit and BlitRegion accept it as both target and source.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "raster/Blit.h"
#include "raster/RasterMemBitmap.h"
#include "raster/win32/RasterSysBitmap.h"

TEST(RasterSysBitmap, IsATopDownDibTheContextDrawsInto)
{
    RasterSysBitmap b(5, 3);
    ASSERT_NE(nullptr, b.Bits());
    ASSERT_NE(nullptr, b.SystemContext());
    EXPECT_EQ(5, b.Width());
    EXPECT_EQ(3, b.Height());
    EXPECT_EQ(8, b.Span());   // width rounded up to 4 pixels
    EXPECT_FALSE(b.IsBottomUp());
    EXPECT_EQ(nullptr, b.SystemExtra());
    HDC context = static_cast<HDC>(b.SystemContext());
    SetPixel(context, 1, 0, RGB(0x11, 0x22, 0x33));
    SetPixel(context, 4, 2, RGB(0x44, 0x55, 0x66));
    // GDI may batch drawing calls; flushing makes the pixels reach memory before Bits is read.
    GdiFlush();
    // The alpha byte is left out of the comparison; index 2 * 8 + 4 is row 2 at span 8, column 4.
    EXPECT_EQ(0x112233u, b.Bits()[1] & 0xFFFFFF);
    EXPECT_EQ(0x445566u, b.Bits()[2 * 8 + 4] & 0xFFFFFF);
}

TEST(RasterSysBitmap, ReusesTheDibWhileItIsLargeEnough)
{
    RasterSysBitmap b(16, 10);
    uint32_t* bits = b.Bits();
    EXPECT_FALSE(b.Resize(16, 10));
    EXPECT_TRUE(b.Resize(9, 4));    // smaller: same pixels, same span
    EXPECT_EQ(bits, b.Bits());
    EXPECT_EQ(16, b.Span());
    EXPECT_EQ(9, b.Width());
    // 17 rounded up to a multiple of 4 pixels gives the span of 20.
    EXPECT_TRUE(b.Resize(17, 4));   // wider than the DIB: a new one
    EXPECT_EQ(20, b.Span());
    ASSERT_NE(nullptr, b.Bits());
    // 20 x 4 - 1 = 79 is the last pixel of the new DIB.
    b.Bits()[20 * 4 - 1] = 1;
}

TEST(RasterSysBitmap, SizesWithoutPixelsReleaseTheDib)
{
    // A zero side keeps the size it was given; a negative one leaves 0 x 0.
    struct Case { const char* what; int width, height, keptWidth, keptHeight; };
    const Case cases[] = {{"zero", 0, 0, 0, 0}, {"zero height", 4, 0, 4, 0}, {"zero width", 0, 5, 0, 5},
        {"negative", -8, -8, 0, 0}, {"negative width", -8, 8, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RasterSysBitmap b(8, 8);
        // Unlike the heap bitmap, Resize answers false here even though the DIB is released.
        EXPECT_FALSE(b.Resize(c.width, c.height));
        EXPECT_EQ(c.keptWidth, b.Width());
        EXPECT_EQ(c.keptHeight, b.Height());
        EXPECT_EQ(nullptr, b.Bits());
        EXPECT_FALSE(b.HasPixels());
        EXPECT_TRUE(b.Resize(3, 3));   // and comes back
        EXPECT_NE(nullptr, b.Bits());
        EXPECT_EQ(4, b.Span());
    }
}

TEST(RasterSysBitmap, TakesAndGivesBlits)
{
    RasterMemBitmap image(3, 3, 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) image.Row(y)[x] = 0xFF000000u | static_cast<uint32_t>(y * 3 + x);
    RasterSysBitmap surface(6, 5);
    // The image lands at (2, 1), so surface (2, 1) is image pixel 0 and surface (4, 3) is image
    // pixel 8.
    Blit(&surface, &image, 2, 1, nullptr, 1.0f, RasterBlendMode::kMix);
    EXPECT_EQ(0xFF000000u, surface.Row(1)[2]);
    EXPECT_EQ(0xFF000008u, surface.Row(3)[4]);
    RasterMemBitmap back(2, 2, 4);
    // Copies the 2 x 2 area at surface (3, 2) to back (0, 0): surface (3, 2) is image (1, 1),
    // index 4, and surface (4, 3) is index 8.
    BlitRegion(&back, &surface, 0, 0, 3, 2, 2, 2, 1.0f, RasterBlendMode::kMix);
    EXPECT_EQ(0xFF000004u, back.Row(0)[0]);
    EXPECT_EQ(0xFF000008u, back.Row(1)[1]);
}
