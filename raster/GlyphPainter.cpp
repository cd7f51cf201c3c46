#include "raster/GlyphPainter.h"

#include "raster/RasterFontFlags.h"

#include <algorithm>

namespace
{
// Mode 0: d = col + (d - col) × keep / 256 on B, G, R; alpha ((keep × (A - 255) / 256 - 1) mod 256),
// so that a fully covered pixel (keep 0) takes the colour and alpha 255. Divisions truncate toward 0.
uint32_t MixPixel(uint32_t d, uint32_t colour, int keep)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int s = static_cast<int>(colour >> shift & 0xFF);
        const int t = static_cast<int>(d >> shift & 0xFF);
        result |= static_cast<uint32_t>(s + (t - s) * keep / 256) << shift;
    }
    const int alpha = static_cast<int>(d >> 24);
    return result | static_cast<uint32_t>((keep * (alpha - 255) / 256 - 1) & 0xFF) << 24;
}

// The part of the destination a pixel keeps: 255 - c at full weight, else 256 - min(256, w × c / 256).
int KeepFor(int coverage, int weight)
{
    if (weight >= 256) return 255 - coverage;
    return 256 - std::min(256, weight * coverage / 256);
}
}

void GlyphPainter::Paint(RasterBitmap* dest, const unsigned char* coverage, int width, int height, long long x,
    long long y, const RasterRect& clip, const GlyphPaint& paint)
{
    const long long left = std::max<long long>(x, clip.left), top = std::max<long long>(y, clip.top);
    const long long right = std::min<long long>(x + width, clip.right);
    const long long bottom = std::min<long long>(y + height, clip.bottom);
    if (left >= right || top >= bottom || paint.mode > RasterBlendMode::kHsvAdjust) return;
    // Within the clip from here on, so every edge fits in an int.
    const RasterRect area = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
        static_cast<int>(bottom)};
    if (paint.opaque) FillBackground(dest, area, paint);
    for (int row = area.top; row < area.bottom; ++row) {
        const unsigned char* source = coverage + (row - y) * width + (area.left - x);
        PaintRow(dest, row, area.left, area.right, source, paint);
    }
}

// Columns left … right - 1 of one destination row; source[0] is the coverage of column `left`.
void GlyphPainter::PaintRow(RasterBitmap* dest, int row, int left, int right, const unsigned char* source,
    const GlyphPaint& paint)
{
    const bool twoTone = (paint.fontFlags & (RasterFontFlag::kShadow | RasterFontFlag::kOutline)) != 0;
    const bool full = paint.mode == RasterBlendMode::kMix && paint.weight >= 256;
    uint32_t* pixels = dest->Row(row);
    for (int column = left; column < right; ++column) {
        int c = source[column - left];
        if (c == 0) continue;
        uint32_t colour = paint.colour;
        if (twoTone && c == 128) {   // the shadow or outline: a full pixel of the secondary colour
            colour = paint.secondary;
            c = 255;
        }
        if (full && c == 255)
            pixels[column] = colour | 0xFF000000u;   // what MixPixel gives for keep 0
        else if (paint.mode == RasterBlendMode::kMix)
            pixels[column] = MixPixel(pixels[column], colour, KeepFor(c, paint.weight));
        else
            BlendPixel(dest, column, row, colour, c * paint.weight / 256, paint.mode);
    }
}

void GlyphPainter::FillBackground(RasterBitmap* dest, const RasterRect& area, const GlyphPaint& paint)
{
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (fill.Width() < width || fill.Height() < height)
        fill.Resize(std::max(width, fill.Width()), std::max(height, fill.Height()));
    if (!fill.HasPixels()) return;
    for (int row = 0; row < height; ++row) std::fill(fill.Row(row), fill.Row(row) + width, paint.background);
    BlitRegion(dest, &fill, area.left, area.top, 0, 0, width, height, paint.weight / 256.0f, paint.mode);
}

void GlyphPainter::BlendPixel(RasterBitmap* dest, int x, int y, uint32_t colour, int strength, uint32_t mode)
{
    if (strength <= 0 || mode > RasterBlendMode::kHsvAdjust) return;
    if (!dot.HasPixels()) dot.Resize(1, 1);
    if (!dot.HasPixels()) return;
    *dot.Row(0) = colour;
    BlitRegion(dest, &dot, x, y, 0, 0, 1, 1, strength / 256.0f, mode);
}
