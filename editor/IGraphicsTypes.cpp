/*
 * Implements rectangle union, overlap, intersection and hit testing, copies a text style's face
 * name into its fixed buffer, and works out where each frame of a vertically stacked image strip
 * lies and which frame shows a value.
 */
#include "editor/IGraphicsTypes.h"

#include <algorithm>
#include <cstring>

IBounds IBounds::Union(const IBounds& other) const
{
    if (Empty()) return other;
    if (other.Empty()) return *this;
    return IBounds(std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                   std::max(bottom, other.bottom));
}

bool IBounds::Overlaps(const IBounds& other) const
{
    return right >= other.left && left < other.right && bottom >= other.top && top < other.bottom;
}

IBounds IBounds::Intersect(const IBounds& other) const
{
    // A shared edge passes the inclusive overlap test, so two rectangles that only touch give a
    // zero-width rectangle here, not the empty one.
    if (Empty() || other.Empty() || !Overlaps(other)) return IBounds();
    return IBounds(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                   std::min(bottom, other.bottom));
}

bool IBounds::Contains(int x, int y) const
{
    return !Empty() && left <= x && x < right && top <= y && y < bottom;
}

ITextStyle::ITextStyle(const char* faceName, int sizePixels, IRgba textColour, int textStyle, int alignment)
    : size(sizePixels), colour(textColour), style(textStyle), align(alignment)
{
    face[0] = '\0';
    if (faceName) {
        // At most 31 characters fit; the terminator written next covers longer names, which
        // strncpy leaves unterminated.
        std::strncpy(face, faceName, sizeof face - 1);
        face[sizeof face - 1] = '\0';
    }
}

IBounds IImage::FrameRect(int x, int y) const
{
    // A frame count below 1 is read as one frame, which keeps the division defined.
    return IBounds(x, y, x + width, y + height / (frames < 1 ? 1 : frames));
}

int IImage::FrameFor(double normalized) const
{
    if (frames < 2) return 1;
    // Rounds to the nearest frame: with 5 frames and 0.6, 4 * 0.6 + 0.5 = 2.9 truncates to 2,
    // which gives frame 3.
    const int frame = static_cast<int>((frames - 1) * normalized + 0.5) + 1;
    return frame < 1 ? 1 : frame > frames ? frames : frame;
}
