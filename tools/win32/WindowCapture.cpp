/*
 * Copies a window's client area as it is on screen: a 32-bit top-down DIB section is selected into
 * a memory DC compatible with the window's DC, filled with BitBlt, and its bits are copied out
 * before every GDI object made here is released.
 */
#include "tools/win32/WindowCapture.h"

#include <windows.h>

// Through a top-down 32-bit DIB section selected into a memory DC.
bool CaptureClientArea(void* window, int width, int height, std::vector<uint32_t>* pixels)
{
    HWND frame = static_cast<HWND>(window);
    HDC windowDc = GetDC(frame);
    if (!windowDc) return false;
    HDC memoryDc = CreateCompatibleDC(windowDc);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;   // negative: row 0 first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The DIB section owns the memory `bits` points to, so pixels are read before it is deleted.
    HBITMAP dib = memoryDc ? CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    bool copied = false;
    if (dib && bits) {
        HGDIOBJ previous = SelectObject(memoryDc, dib);
        copied = BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY) != 0;
        // Makes sure batched GDI work has finished before the bits are read.
        GdiFlush();
        const uint32_t* first = static_cast<const uint32_t*>(bits);
        // `pixels` stays untouched on failure; 400 × 300 gives 120000 values.
        if (copied) pixels->assign(first, first + static_cast<size_t>(width) * height);
        // The previous bitmap goes back first, because a bitmap still selected into a DC cannot be
        // deleted.
        SelectObject(memoryDc, previous);
    }
    if (dib) DeleteObject(dib);
    if (memoryDc) DeleteDC(memoryDc);
    ReleaseDC(frame, windowDc);
    return copied;
}
