#pragma once

#include "editor/IGraphicsTypes.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Pixels of the editor as a picture: row-major, 0x00RRGGBB (whatever a source keeps in the top
// byte is dropped, as the screen drops it). Screenshots, off-screen renders and composed
// expectations all come in this form so they compare byte for byte.
struct EditorImage
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool Covers(const IBounds& r) const
    {
        return !pixels.empty() && r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
    }
};

// Pixels of `area` that differ between a and b, both at the same place (a.width × a.height and
// b.width × b.height large enough); -1 when either does not cover the area.
inline int DifferingPixels(const EditorImage& a, const EditorImage& b, const IBounds& area)
{
    if (!a.Covers(area) || !b.Covers(area)) return -1;
    int differing = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) differing += a.At(x, y) != b.At(x, y) ? 1 : 0;
    return differing;
}

// The first few differences, for a failure message.
inline std::string DescribeDifferences(const EditorImage& a, const EditorImage& b, const IBounds& area)
{
    std::ostringstream out;
    if (!a.Covers(area) || !b.Covers(area)) return "an image does not cover the area";
    out << std::hex;
    int shown = 0;
    for (int y = area.top; y < area.bottom && shown < 5; ++y) {
        for (int x = area.left; x < area.right && shown < 5; ++x) {
            if (a.At(x, y) == b.At(x, y)) continue;
            out << std::dec << "(" << x << ", " << y << "): " << std::hex << a.At(x, y) << " vs " << b.At(x, y) << "; ";
            ++shown;
        }
    }
    return out.str();
}

// `part` (the size of `area`, its own origin at area's top-left) against the same area of `whole`.
inline int DifferingPixelsAt(const EditorImage& whole, const EditorImage& part, const IBounds& area)
{
    if (!whole.Covers(area) || part.width != area.Width() || part.height != area.Height()) return -1;
    int differing = 0;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
            differing += whole.At(area.left + x, area.top + y) != part.At(x, y) ? 1 : 0;
    return differing;
}

// Rec. 601 luma of a 0x00RRGGBB pixel, 0 … 255.
inline int Luma(uint32_t pixel)
{
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (299 * r + 587 * g + 114 * b) / 1000;
}
