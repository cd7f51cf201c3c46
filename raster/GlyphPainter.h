#pragma once

#include "raster/Blit.h"
#include "raster/RasterMemBitmap.h"

#include <cstdint>

// How one text call paints its glyphs.
struct GlyphPaint
{
    uint32_t colour;       // 0xAARRGGBB of coverage 255
    uint32_t secondary;    // 0xAARRGGBB of coverage 128 under the shadow and outline font flags
    uint32_t background;   // 0xAARRGGBB filling each glyph's box when `opaque`
    bool opaque;
    uint32_t mode;         // RasterBlendMode low byte 0-5; others draw nothing
    int weight;            // weight × 256, 1 … 256
    uint32_t fontFlags;    // RasterFontFlag bits; only the hard-coverage ones matter here
};

// Composites glyph coverage maps into a bitmap for RasterFont. Blend mode 0 is done here pixel by
// pixel; modes 1-5 and the opaque background go through Blit with a one-pixel or box-sized source
// of the colour, which these scratch bitmaps hold. Owned by its font, UI thread only; allocates
// when the background box or the one-pixel source is first needed.
class GlyphPainter
{
public:
    GlyphPainter() : fill(0, 0, 1), dot(0, 0, 1) {}

    // Paints a width × height coverage map (rows top-down) with its top-left at (x, y) of `dest`,
    // limited to `clip`, which must lie inside `dest` (pixels, right and bottom exclusive).
    void Paint(RasterBitmap* dest, const unsigned char* coverage, int width, int height, long long x, long long y,
        const RasterRect& clip, const GlyphPaint& paint);

private:
    void PaintRow(RasterBitmap* dest, int row, int left, int right, const unsigned char* source,
        const GlyphPaint& paint);
    void FillBackground(RasterBitmap* dest, const RasterRect& area, const GlyphPaint& paint);
    void BlendPixel(RasterBitmap* dest, int x, int y, uint32_t colour, int strength, uint32_t mode);

    RasterMemBitmap fill;   // the background colour, box-sized
    RasterMemBitmap dot;    // one pixel of the colour being blended
};
