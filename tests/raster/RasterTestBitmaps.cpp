/*
 * Implements the guarded test bitmap and two helpers that work on any RasterBitmap. The vector
 * holds kGuardWords guard words, then span * height pixel words, then kGuardWords more, all
 * starting as kGuard; GuardsIntact scans the whole vector and accepts other values only in the
 * first width words of each row. Fill, FillPattern and Pixels reach pixels through At and hence
 * Row, so they follow the bitmap's row order. FillBitmap and BitmapPixels go row by row and skip
 * padding.
 */
#include "RasterTestBitmaps.h"

#include <algorithm>

GuardedBitmap::GuardedBitmap(int width, int height, int span, bool bottomUp)
    : words(static_cast<size_t>(span) * height + 2 * kGuardWords, kGuard), width(width), height(height), span(span),
      bottomUp(bottomUp)
{
}

void GuardedBitmap::Fill(uint32_t pixel)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) At(x, y) = pixel;
}

void GuardedBitmap::FillPattern(uint32_t seed)
{
    uint32_t v = seed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A 32-bit linear congruential step, wrapping modulo 2^32, so each pixel takes the
            // next value after the seed.
            v = v * 1664525u + 1013904223u;
            At(x, y) = v;
        }
}

bool GuardedBitmap::GuardsIntact() const
{
    for (size_t i = 0; i < words.size(); ++i) {
        // Offset into the pixel area: negative means the leading guard, span * height or more the
        // trailing one.
        const long long inArea = static_cast<long long>(i) - kGuardWords;
        // With span 8 and width 5, offset 13 is column 5 of row 1, a padding word that must still
        // hold kGuard.
        const bool pixel = inArea >= 0 && inArea < static_cast<long long>(span) * height && inArea % span < width;
        if (!pixel && words[i] != kGuard) return false;
    }
    return true;
}

std::vector<uint32_t> GuardedBitmap::Pixels()
{
    std::vector<uint32_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(At(x, y));
    return out;
}

void FillBitmap(RasterBitmap& bitmap, uint32_t value)
{
    for (int y = 0; y < bitmap.Height(); ++y) std::fill(bitmap.Row(y), bitmap.Row(y) + bitmap.Width(), value);
}

std::vector<uint32_t> BitmapPixels(RasterBitmap& bitmap)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        pixels.insert(pixels.end(), bitmap.Row(y), bitmap.Row(y) + bitmap.Width());
    return pixels;
}
