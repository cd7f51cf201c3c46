#include "raster/Blit.h"

#include <cmath>
#include <climits>

#include "raster/BlendRow.h"
#include "raster/RasterBitmap.h"

namespace
{
// The clipped area of one blit: (sx, sy) .. (ex, ey) in the source lands at (dx, dy) in the dest.
// 64-bit so that no rectangle or position from a caller can overflow while it is cut down.
struct BlitArea
{
    long long sx, sy, ex, ey, dx, dy;
};

// Cuts the requested area to both bitmaps; false when nothing is left to draw.
bool ClipArea(RasterBitmap& dest, RasterBitmap& src, int x, int y, const RasterRect* srcRect, BlitArea& a)
{
    a = {0, 0, src.Width(), src.Height(), x, y};
    if (srcRect) {
        a.sx = srcRect->left;
        a.sy = srcRect->top;
        a.ex = srcRect->right;
        a.ey = srcRect->bottom;
        // A rectangle starting left of or above the source keeps its pixels where they would be.
        if (a.sx < 0) { a.dx -= a.sx; a.sx = 0; }
        if (a.sy < 0) { a.dy -= a.sy; a.sy = 0; }
        if (a.ex > src.Width()) a.ex = src.Width();
        if (a.ey > src.Height()) a.ey = src.Height();
    }
    if (a.dx < 0) { a.sx -= a.dx; a.dx = 0; }
    if (a.dy < 0) { a.sy -= a.dy; a.dy = 0; }
    if (a.ex - a.sx + a.dx > dest.Width()) a.ex = dest.Width() + a.sx - a.dx;
    if (a.ey - a.sy + a.dy > dest.Height()) a.ey = dest.Height() + a.sy - a.dy;
    return a.ex > a.sx && a.ey > a.sy && dest.HasPixels() && src.HasPixels();
}

// weight * 256 truncated toward zero, held within -65536 .. 65536 so that no product overflows.
int IntegerWeight(float weight)
{
    const float scaled = weight * 256.0f;
    if (scaled >= 65536.0f) return 65536;
    if (scaled <= -65536.0f) return -65536;
    return static_cast<int>(scaled);
}

// Applies `row` to every row of the area. When both sides are one bitmap and the destination
// rows lie after the source rows in memory, the rows are walked from the last one so that no
// source row is overwritten before it is read.
void ForEachRow(RasterBitmap& dest, RasterBitmap& src, const BlitArea& a, BlendRowFunction row, int arg)
{
    const int columns = static_cast<int>(a.ex - a.sx);
    const int rows = static_cast<int>(a.ey - a.sy);
    uint32_t* d = dest.Row(static_cast<int>(a.dy)) + a.dx;
    const uint32_t* s = src.Row(static_cast<int>(a.sy)) + a.sx;
    long long dStep = dest.RowStep();
    long long sStep = src.RowStep();
    if (&dest == &src && d > s) {
        d += dStep * (rows - 1);
        s += sStep * (rows - 1);
        dStep = -dStep;
        sStep = -sStep;
    }
    for (int r = 0; r < rows; ++r, d += dStep, s += sStep) row(d, s, columns, arg);
}

// The operation of the dispatch table for this mode and weight, or null when nothing is drawn.
BlendRowFunction ChooseRow(uint32_t mode, float weight, int& arg)
{
    if ((mode & 0xFF) >= RasterBlendMode::kChannelCopy) {
        arg = static_cast<int>(mode & 0xFF);
        return ChannelCopyRow;
    }
    if (mode == RasterBlendMode::kMix && weight == 1.0f) return CopyRow;
    if (mode == RasterBlendMode::kMix && weight == 0.5f) return AverageRow;
    arg = IntegerWeight(weight);
    if (arg == 0) return nullptr;
    const uint32_t operation = mode & 0x100FF;
    // Mixing or laying over with a negative weight has no meaning; it would push alpha below 0.
    if ((operation & 0xFF) == RasterBlendMode::kMix && arg <= 0) return nullptr;
    if (operation == RasterBlendMode::kMix && arg == 256) return CopyRow;
    return SelectBlendRow(operation);
}
}

void Blit(RasterBitmap* dest, RasterBitmap* src, int x, int y, const RasterRect* srcRect, float weight,
    uint32_t mode)
{
    if (!dest || !src || weight == 0.0f || std::isnan(weight)) return;
    BlitArea area;
    if (!ClipArea(*dest, *src, x, y, srcRect, area)) return;
    int arg = 0;
    const BlendRowFunction row = ChooseRow(mode, weight, arg);
    if (row) ForEachRow(*dest, *src, area, row, arg);
}

void BlitRegion(RasterBitmap* dest, RasterBitmap* src, int x, int y, int srcX, int srcY, int w, int h,
    float weight, uint32_t mode)
{
    // The far corner is held inside the int range; a source is never that large, so clipping is unchanged.
    const auto farEdge = [](int origin, int size) {
        const long long edge = static_cast<long long>(origin) + size;
        return static_cast<int>(edge > INT_MAX ? INT_MAX : edge < INT_MIN ? INT_MIN : edge);
    };
    const RasterRect rect = {srcX, srcY, farEdge(srcX, w), farEdge(srcY, h)};
    Blit(dest, src, x, y, &rect, weight, mode);
}
