#include "raster/win32/RasterSysBitmap.h"

#include <climits>

#include <windows.h>

RasterSysBitmap::RasterSysBitmap(int width, int height)
{
    context = CreateCompatibleDC(nullptr);   // compatible with the screen
    if (width != 0 || height != 0) Resize(width, height);
}

RasterSysBitmap::~RasterSysBitmap()
{
    ReleaseSection();
    if (context) DeleteDC(static_cast<HDC>(context));
}

void RasterSysBitmap::ReleaseSection()
{
    if (previous) SelectObject(static_cast<HDC>(context), static_cast<HGDIOBJ>(previous));
    if (section) DeleteObject(static_cast<HGDIOBJ>(section));
    previous = nullptr;
    section = nullptr;
    pixels = nullptr;
}

bool RasterSysBitmap::Resize(int newWidth, int newHeight)
{
    if (!context) {
        width = height = 0;
        pixels = nullptr;
        return false;
    }
    if (newWidth == width && newHeight == height) return false;
    width = newWidth;
    height = newHeight;
    if (width > 0 && height > 0 && width <= allocatedWidth && height <= allocatedHeight && pixels) return true;

    // A negative side holds no pixels; a width too wide to round up to 4 pixels is refused.
    const bool drawable = width > 0 && height > 0 && width <= INT_MAX - 3;
    allocatedWidth = drawable ? (width + 3) & ~3 : 0;
    allocatedHeight = drawable ? height : 0;
    ReleaseSection();
    if (!drawable) {
        width = height = 0;
        return false;
    }

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);   // 40
    info.bmiHeader.biWidth = allocatedWidth;
    info.bmiHeader.biHeight = IsBottomUp() ? height : -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP created = CreateDIBSection(static_cast<HDC>(context), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!created || !bits) {
        if (created) DeleteObject(created);
        width = height = allocatedWidth = allocatedHeight = 0;
        return true;
    }
    section = created;
    pixels = static_cast<uint32_t*>(bits);
    previous = SelectObject(static_cast<HDC>(context), created);
    return true;
}
