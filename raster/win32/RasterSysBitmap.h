#pragma once

#include "raster/RasterBitmap.h"

// A bitmap whose pixels live in a top-down 32-bit DIB section selected into a memory drawing
// context, so that the platform can draw into it (text) and copy it to a window. The editor's
// drawing surface and the text renderer's scratch bitmaps are of this kind. The context is created
// once, compatible with the screen, and lives as long as the object; the DIB is reused while it is
// large enough. UI thread only.
class RasterSysBitmap : public RasterBitmap
{
public:
    explicit RasterSysBitmap(int width = 0, int height = 0);
    ~RasterSysBitmap() override;
    RasterSysBitmap(const RasterSysBitmap&) = delete;
    RasterSysBitmap& operator=(const RasterSysBitmap&) = delete;

    uint32_t* Bits() override { return pixels; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    int Span() const override { return allocatedWidth; }   // a multiple of 4 pixels
    // false without a drawing context, for the same size, or for a size with a zero side (kept, without
    // pixels) or a negative one (0 x 0). A failed DIB leaves it 0 x 0 (true).
    bool Resize(int width, int height) override;
    void* SystemContext() override { return context; }     // HDC

private:
    void ReleaseSection();

    int width = 0;                 // logical size, pixels
    int height = 0;
    void* context = nullptr;       // HDC, owned
    void* section = nullptr;       // HBITMAP of the DIB section, owned
    void* previous = nullptr;      // HBITMAP the section replaced in the context, put back on release
    uint32_t* pixels = nullptr;    // owned by the section
    int allocatedWidth = 0;        // pixels, a multiple of 4
    int allocatedHeight = 0;
};
