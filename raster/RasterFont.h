#pragma once

#include "framework/GrowBuffer.h"
#include "raster/Blit.h"
#include "raster/GlyphCache.h"
#include "raster/GlyphPainter.h"
#include "raster/RasterFontFlags.h"
#include "raster/RasterFontPlatform.h"

#include <cstdint>

class RasterBitmap;

// Draws UTF-8 text into a RasterBitmap with one platform font, in one of two ways: the platform
// draws it straight into the bitmap's drawing context, or the font composites its own cache of glyph
// coverage maps pixel by pixel, which also serves translucent text, blend modes, the glyph effects of
// the font flags and bitmaps without a drawing context. Fonts belong to the process-wide font cache
// of the editor and are used on the UI thread only. Glyphs are rendered once, on first use, and kept
// for the life of the font; that, the tables and the atlas allocate. The virtual operations keep
// this order.
class RasterFont
{
public:
    static constexpr int kTransparent = 1;   // background modes, the platform's values
    static constexpr int kOpaque = 2;

    // platform: null means RasterFontPlatform::System(); otherwise not owned and outlives the font.
    explicit RasterFont(RasterFontPlatform* platform = nullptr);
    // Deletes the platform font when the flags say the font owns it (RasterFontFlag::kOwnsFont).
    virtual ~RasterFont();
    RasterFont(const RasterFont&) = delete;
    RasterFont& operator=(const RasterFont&) = delete;

    // Takes `font` with RasterFontFlag bits, deleting an owned previous font that differs, and forgets
    // every glyph; with kAsciiOnly renders codes 0-127 at once. false: no font, or one without a
    // character height; such a font draws nothing.
    virtual bool SetFont(RasterPlatformFont font, uint32_t flags);
    // Colours are 0xAARRGGBB; each setter returns the previous value.
    virtual uint32_t SetColour(uint32_t colour);
    virtual uint32_t SetBackgroundColour(uint32_t colour);
    // The colour of coverage 128 under kShadow and kOutline.
    virtual uint32_t SetSecondaryColour(uint32_t colour);
    // kTransparent or kOpaque; returns the previous mode.
    virtual int SetBackgroundMode(int mode);
    // mode: RasterBlendMode low byte (0-5 are drawn); weight: 1.0 full, 0, below or NaN none.
    virtual void SetBlend(uint32_t mode, float weight);
    // Draws `length` bytes of UTF-8 (-1: up to the terminating zero) into `rect` of `bitmap` with
    // RasterTextFlag bits. With kMeasure nothing is drawn and rect's right and bottom become the
    // measured ones. Returns the platform's result on the direct path; on the glyph path the width
    // covered (the height for rotated text), or when measuring the height (the width when rotated).
    // A missing text or rectangle, an empty clip or no weight draw nothing and give 0.
    virtual int DrawTextInto(RasterBitmap* bitmap, const char* text, int length, RasterRect* rect, uint32_t flags);
    virtual uint32_t GetColour() const { return colour; }
    virtual RasterPlatformFont GetPlatformFont() const { return font; }
    virtual int GetCellHeight() const { return cellHeight; }   // pixels

private:
    struct Extent
    {
        long long width, height;   // pixels
    };
    struct Pen
    {
        long long x, y;   // pixels in the bitmap
    };

    bool UsesDirectPath(uint32_t flags);
    int DrawDirect(RasterBitmap* bitmap, const char* text, int length, RasterRect* rect, uint32_t flags);
    int DrawThroughScratch(RasterBitmap* bitmap, const char* text, int length, RasterRect* rect, uint32_t flags,
        bool wide, const RasterDirectStyle& style);

    int DrawGlyphs(RasterBitmap* bitmap, const char* text, int length, RasterRect* rect, uint32_t flags);
    int WeightFor(uint32_t flags) const;
    bool ClipFor(RasterBitmap* bitmap, const RasterRect& rect, uint32_t flags, RasterRect* clip) const;
    Pen StartFor(const unsigned char* bytes, int count, const RasterRect& rect, uint32_t flags);
    Extent Walk(const unsigned char* bytes, int count, uint32_t flags, Pen start, RasterBitmap* bitmap,
        const RasterRect* clip, const GlyphPaint* paint);
    const GlyphEntry* Glyph(int code);
    bool RenderGlyph(GlyphEntry* entry, int code);
    const unsigned char* ShapeCoverage(RasterBitmap* scratch, int* width, int* height);

    bool IsRotated() const { return (fontFlags & RasterFontFlag::kRotate) != 0; }
    bool IsRotatedUp() const { return IsRotated() && (fontFlags & RasterFontFlag::kRotateUp) != 0; }

    RasterFontPlatform* platform;   // not owned
    RasterPlatformFont font = nullptr;
    uint32_t colour = 0;
    uint32_t backgroundColour = 0xFFFFFFFF;
    uint32_t secondaryColour = 0xFFFFFFFF;
    int backgroundMode = kTransparent;
    uint32_t blendMode = 0;
    float blendWeight = 1.0f;
    uint32_t fontFlags = 0;
    int cellHeight = 0;   // pixels: the platform font's character height
    int lineGap = 0;      // pixels added to each new line; always 0 here
    GlyphCache glyphs;
    GlyphPainter painter;
    GrowBuffer shaping;   // coverage work space while a glyph is rendered
};
