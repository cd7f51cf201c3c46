#pragma once

#include <cstdint>

class RasterBitmap;

// Source area of a blit in source pixels; right and bottom are exclusive.
struct RasterRect
{
    int left, top, right, bottom;
};

// The mode word of Blit: the low byte selects the operation, kUseSourceAlpha scales the weight by
// each source pixel's alpha; all other bits are ignored. Low bytes 240-255 copy one channel:
// destination byte ((mode >> 2) & 3) takes source byte (mode & 3), bytes counted B, G, R, A.
namespace RasterBlendMode
{
constexpr uint32_t kMix = 0;          // d = s + (d - s) * (256 - w) / 256
constexpr uint32_t kAdd = 1;          // d = clamp(d + s * w / 256)
constexpr uint32_t kDodge = 2;        // d = clamp(d * 256 / (256 - s * w / 256))
constexpr uint32_t kMultiply = 3;     // d = d * (s * w + (256 - w) * 256) / 65536
constexpr uint32_t kSoftLight = 4;
constexpr uint32_t kHsvAdjust = 5;    // source R, G, B shift hue, saturation, value around 128
constexpr uint32_t kUseSourceAlpha = 0x10000;
constexpr uint32_t kAlphaOver = kUseSourceAlpha | kMix;   // what the editor draws images with
constexpr uint32_t kChannelCopy = 240;                    // 0xF0 | destByte << 2 | srcByte

constexpr uint32_t ChannelCopy(int destByte, int srcByte) { return kChannelCopy | destByte << 2 | srcByte; }
}

// Composes `src` onto `dest` with the top-left of the source area at dest pixel (x, y), clipped to
// both bitmaps. srcRect null means the whole source. weight: 1.0 is full strength; it is carried as
// an integer weight * 256 inside the loops. Missing bitmaps, weight 0 or NaN, an empty area and
// unknown modes draw nothing. Either bitmap may be bottom-up. UI thread; allocates nothing.
void Blit(RasterBitmap* dest, RasterBitmap* src, int x, int y, const RasterRect* srcRect, float weight,
    uint32_t mode);

// Blit with the source area given as origin and size (srcX, srcY, w, h) in source pixels.
void BlitRegion(RasterBitmap* dest, RasterBitmap* src, int x, int y, int srcX, int srcY, int w, int h,
    float weight, uint32_t mode);
