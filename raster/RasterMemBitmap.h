#pragma once

#include "raster/RasterBitmap.h"

// A bitmap whose pixels live in plain heap memory, top-down. Rows start on 64-byte boundaries and
// the span is the width rounded up to the row alignment. Storage grows with 25 % headroom and never
// shrinks while pixels remain, so repeated resizes seldom allocate. Decoded PNG images are of this
// kind; the image cache owns them. Allocates only in Resize (and the constructor that calls it).
class RasterMemBitmap : public RasterBitmap
{
public:
    // alignment: pixels per row unit; below 2 means none, above 16 counts as 16, otherwise its
    // lowest set bit is used (4 gives spans that are multiples of 4). The editor asks for 4.
    explicit RasterMemBitmap(int width = 0, int height = 0, int alignment = 4);
    ~RasterMemBitmap() override;
    RasterMemBitmap(const RasterMemBitmap&) = delete;
    RasterMemBitmap& operator=(const RasterMemBitmap&) = delete;

    uint32_t* Bits() override;
    int Width() const override { return width; }
    int Height() const override { return height; }
    int Span() const override { return SpanFor(width); }
    // Same size: false and the pixels are kept. A size with no pixels (a zero or negative side, or
    // an area too large to address) frees the storage. Out of memory leaves the bitmap 0 x 0.
    bool Resize(int width, int height) override;

    int Capacity() const { return capacity; }   // bytes of pixel area currently reserved

    // Tests make allocations fail: a request above this many bytes gets no memory (-1: no limit).
    static long long allocationLimitForTest;

private:
    int SpanFor(int w) const { return w <= 0 ? 0 : (w + mask) & ~mask; }   // w as stored by Resize
    void Release();

    void* raw = nullptr;   // owned; 63 bytes larger than `capacity` so Bits() can round up
    int width = 0;
    int height = 0;
    int capacity = 0;      // bytes
    int mask = 0;          // row alignment - 1, in pixels
};
