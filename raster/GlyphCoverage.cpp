/*
 * Turns a character drawn white on black into a one-byte-per-pixel coverage map and reshapes it in
 * place: read, blur, invert, rotate and harden are separate passes over caller-sized byte arrays.
 * The caller decides which passes run and in what order. Blur and harden need a `work` array of
 * width × height bytes, and rotation writes into a separate output array.
 */
#include "raster/GlyphCoverage.h"

#include "raster/RasterBitmap.h"
#include "raster/RasterFontFlags.h"

#include <cstring>

void ReadCoverage(RasterBitmap* scratch, int width, int height, unsigned char* coverage)
{
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = scratch->Row(y);
        // Shifting right by 16 and then narrowing to a byte keeps bits 16-23, the red byte of
        // 0xAARRGGBB, and drops alpha.
        for (int x = 0; x < width; ++x) coverage[y * width + x] = static_cast<unsigned char>(row[x] >> 16);
    }
}

void BlurCoverage(unsigned char* coverage, int width, int height, unsigned char* work)
{
    // Neighbours are read from this untouched copy, so each output depends only on the original
    // values and not on pixels already blurred in this pass.
    std::memcpy(work, coverage, static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = work + y * width + x;
            int value = *p / 2;
            if (x > 0) value += p[-1] / 8;
            if (x + 1 < width) value += p[1] / 8;
            if (y > 0) value += p[-width] / 8;
            if (y + 1 < height) value += p[width] / 8;
            coverage[y * width + x] = static_cast<unsigned char>(value);   // at most 127 + 4 × 31
        }
    }
}

void InvertCoverage(unsigned char* coverage, int count)
{
    for (int i = 0; i < count; ++i) coverage[i] = static_cast<unsigned char>(255 - coverage[i]);
}

void RotateCoverage(const unsigned char* coverage, int width, int height, bool up, unsigned char* rotated)
{
    // The rotated map is `height` wide and `width` high.
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < height; ++x) {
            // With `up`, rotated row y takes source column width - 1 - y, read top-down. For a 3 ×
            // 2 source, rotated row 0 is column 2. Otherwise it takes column y, read bottom-up.
            const int sourceX = up ? width - 1 - y : y;
            const int sourceY = up ? x : height - 1 - x;
            rotated[y * height + x] = coverage[sourceY * width + sourceX];
        }
    }
}

namespace
{
bool IsFull(const unsigned char* map, int width, int height, int x, int y)
{
    return x >= 0 && y >= 0 && x < width && y < height && map[y * width + x] == 255;
}

// Whether an empty pixel at (x, y) of a hardened map gets the secondary value 128.
bool GetsSecondary(const unsigned char* map, int width, int height, int x, int y, bool outline)
{
    // A pixel below or to the right of a full one gets the shadow, so the shadow falls down and
    // right. The outline also takes pixels above or to the left. Out-of-bounds neighbours never
    // count as full.
    if (IsFull(map, width, height, x - 1, y) || IsFull(map, width, height, x, y - 1)) return true;
    return outline && (IsFull(map, width, height, x + 1, y) || IsFull(map, width, height, x, y + 1));
}
}

void HardenCoverage(unsigned char* coverage, int width, int height, uint32_t fontFlags, unsigned char* work)
{
    const int count = width * height;
    // Strictly above 130, so 131 becomes 255 and 130 becomes 0.
    for (int i = 0; i < count; ++i) coverage[i] = coverage[i] > 130 ? 255 : 0;
    const bool outline = (fontFlags & RasterFontFlag::kOutline) != 0;
    // With neither shadow nor outline, thresholding is all that happens.
    if (!outline && !(fontFlags & RasterFontFlag::kShadow)) return;
    // Secondary pixels are chosen from the thresholded copy.
    std::memcpy(work, coverage, static_cast<size_t>(count));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (work[y * width + x] == 0 && GetsSecondary(work, width, height, x, y, outline))
                coverage[y * width + x] = 128;
}
