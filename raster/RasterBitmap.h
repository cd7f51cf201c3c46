#pragma once

#include <cstdint>

// A 32-bit pixel surface: each pixel is the bytes B, G, R, A in memory (0xAARRGGBB read as a
// little-endian word), straight alpha. Abstract; RasterMemBitmap keeps its pixels on the heap,
// RasterSysBitmap in a platform bitmap that the window layer can copy to the screen. Used on the
// UI thread only. The virtual operations keep this order; deleted through this class.
class RasterBitmap
{
public:
    virtual ~RasterBitmap() {}
    // First pixel of row 0; null when the bitmap has no pixels.
    virtual uint32_t* Bits() = 0;
    virtual int Width() const = 0;    // pixels
    virtual int Height() const = 0;   // pixels
    virtual int Span() const = 0;     // pixels from one row to the next, >= Width()
    // true: row 0 is stored last in memory and rows advance by minus the span.
    virtual bool IsBottomUp() const { return false; }
    // Changes the size; true if anything changed. Pixel contents afterwards are unspecified.
    virtual bool Resize(int width, int height) = 0;
    // The platform drawing context (HDC on Windows) holding the pixels, or null.
    virtual void* SystemContext() { return nullptr; }
    // Reserved platform query; null in every class of this program.
    virtual void* SystemExtra() { return nullptr; }

    // Row r (0 = top) honouring IsBottomUp(); r must lie in 0 .. Height() - 1 and Bits() be set.
    uint32_t* Row(int r)
    {
        const long long index = IsBottomUp() ? Height() - 1 - r : r;
        return Bits() + index * Span();
    }
    // Pixels from one row to the next one below it: minus the span for a bottom-up bitmap.
    long long RowStep() const { return IsBottomUp() ? -static_cast<long long>(Span()) : Span(); }
    bool HasPixels() { return Width() > 0 && Height() > 0 && Bits() != nullptr; }
};
