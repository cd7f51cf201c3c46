#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/RasterBitmap.h"

// Bitmaps for the raster tests: pixels in a vector with guard words around the pixel area and in
// the padding columns, so a test can tell whether anything was written outside the image, and
// either row order.
class GuardedBitmap : public RasterBitmap
{
public:
    static constexpr uint32_t kGuard = 0xDEADBEEF;
    static constexpr int kGuardWords = 64;

    GuardedBitmap(int width, int height, int span, bool bottomUp);
    uint32_t* Bits() override { return width > 0 && height > 0 ? words.data() + kGuardWords : nullptr; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    int Span() const override { return span; }
    bool IsBottomUp() const override { return bottomUp; }
    bool Resize(int, int) override { return false; }   // fixed size

    uint32_t& At(int x, int y) { return Row(y)[x]; }
    void Fill(uint32_t pixel);
    void FillPattern(uint32_t seed);   // every pixel different
    // true while nothing outside the width x height pixels has been written.
    bool GuardsIntact() const;
    std::vector<uint32_t> Pixels();    // row by row, top first, without padding

    std::vector<uint32_t> words;

private:
    int width, height, span;
    bool bottomUp;
};

// Every pixel of any bitmap set to `value`, and its pixels row by row, top first, without padding.
void FillBitmap(RasterBitmap& bitmap, uint32_t value);
std::vector<uint32_t> BitmapPixels(RasterBitmap& bitmap);
