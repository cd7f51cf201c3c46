/*
 * Implements the kHsvAdjust blend in integer arithmetic. HsvAdjustPixel turns the source channels
 * into hue, saturation and value shifts. It converts the destination colour to HSV with ToHsv,
 * applies the shifts, and converts back with FromHsv. ToHsv avoids division by using a constant
 * table of rounded-up reciprocals. Hue runs on a 384-step circle: six 64-step sectors, one for
 * each case of FromHsv's switch.
 */
#include "raster/HsvAdjust.h"

namespace
{
constexpr int kSectorSteps = 64;
constexpr int kHueSteps = 6 * kSectorSteps;

// 65536 / i rounded up, so that x * table[i] / 65536 stands in for x / i without a division.
struct ReciprocalTable
{
    int value[256];
    constexpr ReciprocalTable() : value()
    {
        // Entry 0 is never read: ToHsv returns before the lookup when delta is 0, and high > 0
        // whenever delta > 0.
        value[0] = 0;
        for (int i = 1; i < 256; ++i) value[i] = (65536 + i - 1) / i;
    }
};
constexpr ReciprocalTable kReciprocal;

inline int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

struct Hsv
{
    int h, s, v;   // hue steps 0 .. 383, saturation and value 0 .. 255
};

Hsv ToHsv(int r, int g, int b)
{
    const int high = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int low = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const int delta = high - low;
    if (delta == 0) return {0, 0, high};
    const int reciprocal = kReciprocal.value[delta];
    int h;
    // The colour difference divided by delta lies in -1 … 1, so hue starts within ±64 steps of its
    // sector's base. A negative result is wrapped below.
    if (high == r) h = kSectorSteps * (g - b) * reciprocal / 65536;
    else if (high == g) h = 2 * kSectorSteps + kSectorSteps * (b - r) * reciprocal / 65536;
    else h = 4 * kSectorSteps + kSectorSteps * (r - g) * reciprocal / 65536;
    if (h < 0) h += kHueSteps;
    // For pure red (255, 0, 0): 255 × 255 × 258 / 65536 gives 255.
    const int s = Clamp255(delta * 255 * kReciprocal.value[high] / 65536);
    return {h, s, high};
}

uint32_t FromHsv(const Hsv& c)
{
    const int sector = c.h / kSectorSteps;
    const int f = c.h % kSectorSteps;
    const int p = c.v * (255 - c.s) / 255;
    const int q = c.v * (255 - c.s * f / kSectorSteps) / 255;
    const int t = c.v * (255 - c.s * (kSectorSteps - f) / kSectorSteps) / 255;
    int r, g, b;
    switch (sector) {
    case 0: r = c.v; g = t; b = p; break;
    case 1: r = q; g = c.v; b = p; break;
    case 2: r = p; g = c.v; b = t; break;
    case 3: r = p; g = q; b = c.v; break;
    case 4: r = t; g = p; b = c.v; break;
    default: r = c.v; g = p; b = q; break;
    }
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}
}

uint32_t HsvAdjustPixel(uint32_t dest, uint32_t src, int w)
{
    // At w 256, R 128 gives 0 and R 255 gives 256 × 381 / 512 = 190 steps.
    const int hueShift = w * (3 * static_cast<int>(src >> 16 & 0xFF) - 384) / 512;
    const int saturationShift = w * (static_cast<int>(src >> 8 & 0xFF) - 128) / 128;
    const int valueShift = w * (static_cast<int>(src & 0xFF) - 128) / 128;
    // Round-tripping through HSV loses precision, so a neutral source returns the pixel unchanged.
    if (hueShift == 0 && saturationShift == 0 && valueShift == 0) return dest;
    Hsv c = ToHsv(dest >> 16 & 0xFF, dest >> 8 & 0xFF, dest & 0xFF);
    // The extra addition and second modulo fold negative shifts back into 0 … 383.
    c.h = ((c.h + hueShift) % kHueSteps + kHueSteps) % kHueSteps;
    c.s = Clamp255(c.s + saturationShift);
    c.v = Clamp255(c.v + valueShift);
    return (dest & 0xFF000000u) | FromHsv(c);
}
