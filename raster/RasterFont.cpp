#include "raster/RasterFont.h"

#include "raster/GlyphCoverage.h"
#include "raster/GlyphText.h"
#include "raster/RasterBitmap.h"

#include <algorithm>
#include <climits>

namespace
{
int ClampToInt(long long value)
{
    return static_cast<int>(std::min<long long>(INT_MAX, std::max<long long>(INT_MIN, value)));
}
}

RasterFont::RasterFont(RasterFontPlatform* platform)
    : platform(platform ? platform : RasterFontPlatform::System()), shaping(4096)
{
}

RasterFont::~RasterFont()
{
    if ((fontFlags & RasterFontFlag::kOwnsFont) && font) platform->DeleteFont(font);
}

bool RasterFont::SetFont(RasterPlatformFont newFont, uint32_t flags)
{
    if ((fontFlags & RasterFontFlag::kOwnsFont) && font && font != newFont) platform->DeleteFont(font);
    fontFlags = flags;
    font = newFont;
    cellHeight = 0;
    glyphs.Clear();
    if (!font) return false;
    cellHeight = std::max(0, platform->PrepareFont(font));
    if (cellHeight == 0) return false;
    if (flags & RasterFontFlag::kAsciiOnly)
        for (int code = 0; code < 128; ++code) Glyph(code);
    return true;
}

uint32_t RasterFont::SetColour(uint32_t newColour)
{
    const uint32_t previous = colour;
    colour = newColour;
    return previous;
}

uint32_t RasterFont::SetBackgroundColour(uint32_t newColour)
{
    const uint32_t previous = backgroundColour;
    backgroundColour = newColour;
    return previous;
}

uint32_t RasterFont::SetSecondaryColour(uint32_t newColour)
{
    const uint32_t previous = secondaryColour;
    secondaryColour = newColour;
    return previous;
}

int RasterFont::SetBackgroundMode(int mode)
{
    const int previous = backgroundMode;
    backgroundMode = mode;
    return previous;
}

void RasterFont::SetBlend(uint32_t mode, float weight)
{
    blendMode = mode & 0xFF;
    blendWeight = weight;
}

int RasterFont::DrawTextInto(RasterBitmap* bitmap, const char* text, int length, RasterRect* rect, uint32_t flags)
{
    if (text == nullptr || rect == nullptr) return 0;
    if (UsesDirectPath(flags)) return DrawDirect(bitmap, text, length, rect, flags);
    return DrawGlyphs(bitmap, text, length, rect, flags);
}

// The platform draws only opaque, plain text of a font that allows it, and never under an emulation
// layer, whose text drawing differs from the real one; everything else is composited from glyphs.
bool RasterFont::UsesDirectPath(uint32_t flags)
{
    if (!(fontFlags & RasterFontFlag::kDirectDrawing) || font == nullptr) return false;
    if (flags & (RasterTextFlag::kGlyphCache | RasterTextFlag::kTranslucent)) return false;
    if (fontFlags & (RasterFontFlag::kAsciiOnly | RasterFontFlag::kGlyphOnlyEffects)) return false;
    if (lineGap != 0 && !(flags & RasterTextFlag::kSingleLine)) return false;
    return !platform->EmulationLayer();
}

int RasterFont::DrawDirect(RasterBitmap* bitmap, const char* text, int length, RasterRect* rect, uint32_t flags)
{
    // No mnemonics, and never the bit that would let the platform write into the caller's text.
    flags = (flags & ~RasterTextFlag::kModifyString) | RasterTextFlag::kNoPrefix;
    const bool wide = platform->WideCharacters() && HasMultiByteSequence(text, length);
    const RasterDirectStyle style = {colour & 0xFFFFFF, backgroundColour & 0xFFFFFF, backgroundMode};
    if (bitmap && bitmap->SystemContext())
        return platform->DrawPlatformText(bitmap, font, text, length, wide, rect, flags, style);
    return DrawThroughScratch(bitmap, text, length, rect, flags, wide, style);
}

// A bitmap without a drawing context: the area under the text is copied into the text scratch, the
// platform draws there, and the result is copied back at the font's blend weight. Only the part of
// the area that lies on the bitmap goes through the scratch, so a far-off rectangle costs nothing.
int RasterFont::DrawThroughScratch(RasterBitmap* bitmap, const char* text, int length, RasterRect* rect,
    uint32_t flags, bool wide, const RasterDirectStyle& style)
{
    RasterBitmap* scratch = platform->TextScratch(1, 1);
    if (scratch == nullptr || scratch->SystemContext() == nullptr) return 0;
    RasterRect measured = *rect;
    const uint32_t measureFlags = (flags & ~RasterTextFlag::kAlignment) | RasterTextFlag::kMeasure;
    int result = platform->DrawPlatformText(scratch, font, text, length, wide, &measured, measureFlags, style);
    if (flags & RasterTextFlag::kMeasure) {
        *rect = measured;
        return result;
    }
    if (bitmap == nullptr || !bitmap->HasPixels()) return 0;

    const long long textWidth = std::max(1LL, static_cast<long long>(measured.right) - measured.left);
    const long long textHeight = std::max(1LL, static_cast<long long>(measured.bottom) - measured.top);
    long long width = std::max(1LL, static_cast<long long>(rect->right) - rect->left);
    long long height = std::max(1LL, static_cast<long long>(rect->bottom) - rect->top);
    long long x = rect->left, y = rect->top;
    if (textWidth < width) {
        if (flags & RasterTextFlag::kCentre) x += (width - textWidth) / 2;
        else if (flags & RasterTextFlag::kRight) x += width - textWidth;
        width = textWidth;
    }
    if (textHeight < height) {
        if (flags & RasterTextFlag::kVerticalCentre) y += (height - textHeight) / 2;
        else if (flags & RasterTextFlag::kBottom) y += height - textHeight;
        height = textHeight;
    }
    const int left = static_cast<int>(std::max(0LL, x)), top = static_cast<int>(std::max(0LL, y));
    const int right = static_cast<int>(std::min<long long>(x + width, bitmap->Width()));
    const int bottom = static_cast<int>(std::min<long long>(y + height, bitmap->Height()));
    if (left >= right || top >= bottom) return 0;

    scratch = platform->TextScratch(right - left, bottom - top);
    if (scratch == nullptr || scratch->Width() < right - left || scratch->Height() < bottom - top) return 0;
    const RasterRect under = {left, top, right, bottom};
    Blit(scratch, bitmap, 0, 0, &under, 1.0f, RasterBlendMode::kMix);
    RasterRect local = {ClampToInt(x - left), ClampToInt(y - top), ClampToInt(x - left + width),
        ClampToInt(y - top + height)};
    result = platform->DrawPlatformText(scratch, font, text, length, wide, &local, flags, style);
    const RasterRect drawn = {0, 0, right - left, bottom - top};
    Blit(bitmap, scratch, left, top, &drawn, blendWeight, RasterBlendMode::kMix);
    return result;
}

int RasterFont::DrawGlyphs(RasterBitmap* bitmap, const char* text, int length, RasterRect* rect, uint32_t flags)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    const int count = TextByteCount(text, length);
    if (flags & RasterTextFlag::kMeasure) {
        const Extent extent = Walk(bytes, count, flags, Pen{0, 0}, nullptr, nullptr, nullptr);
        rect->right = ClampToInt(rect->left + extent.width);
        rect->bottom = ClampToInt(rect->top + extent.height);
        return ClampToInt(IsRotated() ? extent.width : extent.height);
    }
    const int weight = WeightFor(flags);
    if (weight == 0 || bitmap == nullptr || !bitmap->HasPixels()) return 0;
    RasterRect clip;
    if (!ClipFor(bitmap, *rect, flags, &clip)) return 0;
    const Pen start = StartFor(bytes, count, *rect, flags);
    const GlyphPaint paint = {colour, secondaryColour, backgroundColour, backgroundMode == kOpaque, blendMode, weight,
        fontFlags};
    const Extent extent = Walk(bytes, count, flags, start, bitmap, &clip, &paint);
    return ClampToInt(IsRotated() ? extent.height : extent.width);
}

// weight × 256 for this call, 0 … 256; translucent text scales it by the colour's alpha / 255.
int RasterFont::WeightFor(uint32_t flags) const
{
    float weight = blendWeight;
    if (flags & RasterTextFlag::kTranslucent) weight = weight * static_cast<float>(colour >> 24) / 255.0f;
    if (!(weight > 0.0f)) return 0;   // NaN as well
    if (weight >= 1.0f) return 256;
    return static_cast<int>(weight * 256.0f);
}

bool RasterFont::ClipFor(RasterBitmap* bitmap, const RasterRect& rect, uint32_t flags, RasterRect* clip) const
{
    if (flags & RasterTextFlag::kNoClip) {
        *clip = RasterRect{0, 0, bitmap->Width(), bitmap->Height()};
        return true;
    }
    *clip = RasterRect{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, bitmap->Width()),
        std::min(rect.bottom, bitmap->Height())};
    return clip->left < clip->right && clip->top < clip->bottom;
}

// Where the first glyph goes: the rectangle's top-left, moved by the alignment bits, and for text
// that runs upwards, down to where it starts.
RasterFont::Pen RasterFont::StartFor(const unsigned char* bytes, int count, const RasterRect& rect, uint32_t flags)
{
    Pen pen = {rect.left, rect.top};
    if (!(flags & RasterTextFlag::kAlignment) && !IsRotatedUp()) return pen;
    const Extent extent = Walk(bytes, count, flags, Pen{0, 0}, nullptr, nullptr, nullptr);
    const long long width = static_cast<long long>(rect.right) - rect.left;
    const long long height = static_cast<long long>(rect.bottom) - rect.top;
    if (flags & RasterTextFlag::kCentre) pen.x += (width - extent.width) / 2;
    else if (flags & RasterTextFlag::kRight) pen.x = rect.right - extent.width;
    if (flags & RasterTextFlag::kVerticalCentre) pen.y += (height - extent.height) / 2;
    else if (flags & RasterTextFlag::kBottom) pen.y = rect.bottom - extent.height;
    if (IsRotatedUp()) pen.y += extent.height;
    return pen;
}

// Walks the text from `start`, drawing each glyph when a bitmap is given, and returns the extent:
// the longest line's advance along the text and the lines' cell heights across it.
RasterFont::Extent RasterFont::Walk(const unsigned char* bytes, int count, uint32_t flags, Pen start,
    RasterBitmap* bitmap, const RasterRect* clip, const GlyphPaint* paint)
{
    const bool rotated = IsRotated(), up = IsRotatedUp();
    const long long lineStep = static_cast<long long>(cellHeight) + lineGap;
    Pen pen = start;
    long long longest = 0, run = 0, lines = 1;
    for (int position = 0; position < count;) {
        int code = 0;
        position = NextTextCode(bytes, count, position, &code);
        if (code == '\r') continue;
        if (code == '\n') {
            if (!(flags & RasterTextFlag::kSingleLine)) {
                ++lines;
                longest = std::max(longest, run);
                run = 0;
                if (rotated) pen = Pen{pen.x + lineStep, start.y};
                else pen = Pen{start.x, pen.y + lineStep};
                continue;
            }
            code = ' ';
        }
        const GlyphEntry* glyph = Glyph(code);
        if (glyph == nullptr || glyph->position < 1) continue;
        if (bitmap) {
            const long long top = up ? pen.y - glyph->height : pen.y;
            painter.Paint(bitmap, glyphs.Coverage(*glyph), glyph->width, glyph->height, pen.x, top, *clip, *paint);
        }
        run += glyph->advance;
        if (!rotated) pen.x += glyph->advance;
        else pen.y += up ? -glyph->advance : glyph->advance;
    }
    longest = std::max(longest, run);
    const long long across = lines * cellHeight + (lines - 1) * lineGap;
    return rotated ? Extent{across, longest} : Extent{longest, across};
}

// The glyph of `code`, rendered on first use; null when it is not drawn.
const GlyphEntry* RasterFont::Glyph(int code)
{
    if (font == nullptr || cellHeight <= 0) return nullptr;
    if (code > 127 && ((fontFlags & RasterFontFlag::kAsciiOnly) || !platform->WideCharacters())) return nullptr;
    GlyphEntry* entry = glyphs.Find(code, true);
    if (entry == nullptr) return nullptr;
    if (entry->position == 0 && !RenderGlyph(entry, code)) return nullptr;
    return entry;
}

// Has the platform draw the character and keeps its shaped coverage. false: it could not be drawn
// (the entry stays unrendered and is tried again next time).
bool RasterFont::RenderGlyph(GlyphEntry* entry, int code)
{
    int width = 0, height = 0;
    RasterBitmap* scratch = platform->RenderGlyph(font, code, cellHeight, &width, &height);
    if (scratch == nullptr || !scratch->HasPixels()) return false;
    const int advance = std::max(0, width);
    if (code >= 'A' && code <= 'Z') width += 2;   // room for capitals that lean past their advance
    width = std::min(width, scratch->Width());
    height = std::min(height, scratch->Height());
    if (width < 1 || height < 1) {
        GlyphCache::MarkEmpty(entry);
        entry->advance = advance;
        return true;
    }
    const unsigned char* coverage = ShapeCoverage(scratch, &width, &height);
    return coverage != nullptr && glyphs.Store(entry, coverage, width, height, advance);
}

// Reads the drawn box of the scratch as coverage and applies the font flags in order: blur, invert,
// rotation (which swaps width and height), hard coverage. Null when the work space cannot grow.
const unsigned char* RasterFont::ShapeCoverage(RasterBitmap* scratch, int* width, int* height)
{
    const long long area = static_cast<long long>(*width) * *height;
    if (area * 3 > INT_MAX || !shaping.Resize(static_cast<int>(area * 3))) return nullptr;
    unsigned char* map = static_cast<unsigned char*>(shaping.Data());
    unsigned char* work = map + area;
    ReadCoverage(scratch, *width, *height, map);
    if (fontFlags & RasterFontFlag::kBlur) BlurCoverage(map, *width, *height, work);
    if (fontFlags & RasterFontFlag::kInvert) InvertCoverage(map, static_cast<int>(area));
    if (IsRotated()) {
        unsigned char* rotated = work + area;
        RotateCoverage(map, *width, *height, IsRotatedUp(), rotated);
        std::swap(*width, *height);
        map = rotated;
    }
    if (fontFlags & RasterFontFlag::kHardEffects) HardenCoverage(map, *width, *height, fontFlags, work);
    return map;
}
