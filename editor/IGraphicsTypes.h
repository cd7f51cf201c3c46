#pragma once

#include <cstdint>

class RasterBitmap;
class RasterFont;

// An integer rectangle in editor pixels; right and bottom are exclusive. All four 0 is "empty".
struct IBounds
{
    int left = 0, top = 0, right = 0, bottom = 0;

    IBounds() = default;
    IBounds(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Empty exactly when all four are 0: a rectangle of no area elsewhere still counts.
    bool Empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The smallest rectangle holding both; an empty side gives the other.
    IBounds Union(const IBounds& other) const;
    // The redraw test. The right and bottom comparisons are inclusive on purpose: a control that
    // touches the repainted area's edge is drawn again, which keeps antialiased edges whole.
    bool Overlaps(const IBounds& other) const;
    // Empty when either is empty or they do not overlap by the test above.
    IBounds Intersect(const IBounds& other) const;
    // left <= x < right and top <= y < bottom; never for the empty rectangle.
    bool Contains(int x, int y) const;
    bool operator==(const IBounds& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const IBounds& other) const { return !(*this == other); }
};

// A colour as four integers 0 … 255.
struct IRgba
{
    int a = 255, r = 0, g = 0, b = 0;

    IRgba() = default;
    IRgba(int alpha, int red, int green, int blue) : a(alpha), r(red), g(green), b(blue) {}
    uint32_t Packed() const   // 0xAARRGGBB
    {
        return static_cast<uint32_t>(a & 0xFF) << 24 | static_cast<uint32_t>(r & 0xFF) << 16 |
               static_cast<uint32_t>(g & 0xFF) << 8 | static_cast<uint32_t>(b & 0xFF);
    }
};

// How text is drawn. `font` caches the RasterFont that CacheFont found for this style; the font
// belongs to the process-wide font cache, never to the style.
struct ITextStyle
{
    enum Style { kNormal = 0, kBold = 1, kItalic = 2 };
    enum Align { kLeft = 0, kCentre = 1, kRight = 2 };
    enum Quality { kDefaultQuality = 0, kNoAntialias = 1, kAntialias = 2, kClearType = 3 };

    char face[32] = "Verdana";
    int size = 12;               // character height, pixels
    IRgba colour;                // opaque black
    int style = kNormal;
    int align = kCentre;
    int orientation = 0;         // degrees, counter-clockwise
    int quality = kDefaultQuality;
    RasterFont* font = nullptr;  // not owned

    ITextStyle() = default;
    ITextStyle(const char* faceName, int sizePixels, IRgba textColour, int textStyle = kNormal, int alignment = kCentre);
};

// How an image is composed onto the surface: kNone draws over with the image's alpha.
struct IDrawBlend
{
    enum Method { kNone = 0, kCopy = 1, kAdd = 2, kDodge = 3 };
    int method = kNone;
    float weight = 1.0f;   // 1.0 full; grayed controls use 0.25

    IDrawBlend() = default;
    IDrawBlend(int blendMethod, float blendWeight) : method(blendMethod), weight(blendWeight) {}
};

// The mouse buttons and modifier keys held during an event.
struct IMouseKeys
{
    bool left = false, right = false, shift = false, ctrl = false, alt = false;

    IMouseKeys() = default;
    IMouseKeys(bool l, bool r, bool s, bool c, bool a) : left(l), right(r), shift(s), ctrl(c), alt(a) {}
};

// An image of the process-wide cache: its bitmap (not owned; null when the load failed), its
// size in pixels (all frames) and how many frames are stacked vertically in it.
struct IImage
{
    RasterBitmap* bitmap = nullptr;
    int width = 0;
    int height = 0;
    int frames = 1;

    // The rectangle of one frame with its top-left at (x, y).
    IBounds FrameRect(int x, int y) const;
    // The frame (1 … frames, from the top) that shows a normalized value: the nearest of the
    // frames spread evenly over 0 … 1; values beyond either end show the end's frame.
    int FrameFor(double normalized) const;
};
