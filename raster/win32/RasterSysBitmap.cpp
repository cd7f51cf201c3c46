/*
 * Manages the DIB section behind a RasterSysBitmap. The constructor makes a screen-compatible
 * memory context. Resize creates a 32-bit section with its width rounded up to 4 pixels and
 * selects it into that context. ReleaseSection puts the replaced bitmap back before deleting the
 * section.
 */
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
    // The section is swapped out first because a bitmap still selected into a context cannot be
    // deleted.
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
    // A size that fits within the old rounded width and height reuses the section: going from 101
    // × 50 (stored 104 wide) to 90 × 40 keeps it.
    if (width > 0 && height > 0 && width <= allocatedWidth && height <= allocatedHeight && pixels) return true;

    // A negative side holds no pixels and keeps no size; a width too wide to round up to 4 pixels
    // is refused the same way. A zero side keeps the size asked for, without pixels.
    const bool refused = width < 0 || height < 0 || width > INT_MAX - 3;
    // For example, a width of 101 rounds up to 104, which then becomes Span.
    allocatedWidth = refused ? 0 : (width + 3) & ~3;
    allocatedHeight = refused ? 0 : height;
    ReleaseSection();
    if (refused) width = height = 0;
    if (width == 0 || height == 0) return false;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);   // 40
    info.bmiHeader.biWidth = allocatedWidth;
    // A negative height asks the platform for top-down rows.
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
