#pragma once

#include "raster/Blit.h"

#include <cstdint>

class RasterBitmap;

// The platform font a RasterFont wraps (an HFONT on Windows).
using RasterPlatformFont = void*;

// What a platform text draw applies besides the font: colours as 0x00RRGGBB and the background
// mode (RasterFont::kTransparent or kOpaque).
struct RasterDirectStyle
{
    uint32_t colour;
    uint32_t background;
    int backgroundMode;
};

// A platform font as the editor asks for it.
struct RasterFontRequest
{
    int height;           // character height, pixels
    int escapement;       // tenths of a degree, counter-clockwise
    int weight;           // 400 normal, 700 bold
    bool italic;
    int quality;          // the platform's: 0 default, 3 not antialiased, 4 antialiased, 5 ClearType
    const char* face;
};

// The platform side of RasterFont: its two questions about the system, the glyph scratch that
// characters are rendered into, and the platform's own text drawing. System() is the process's
// platform (GDI on Windows; elsewhere one without fonts, so text there draws nothing); tests give a
// RasterFont a fake instead. UI thread only; the scratch bitmaps are shared by every font and
// allocated when they grow.
class RasterFontPlatform
{
public:
    virtual ~RasterFontPlatform() {}

    static RasterFontPlatform* System();

    // Whether an emulation layer runs the program; text then never takes the platform's own drawing.
    // Asked of the platform once and remembered.
    bool EmulationLayer();
    // Whether the platform draws wide characters from UTF-8; without them text goes out as bytes and
    // glyphs above code 127 are not rendered. Asked once and remembered.
    bool WideCharacters();
    // Pins the answers (1 or 0); -1 forgets one so that the platform is asked again.
    void SetAnswers(int emulationLayer, int wideCharacters);

    // Selects `font` into the glyph scratch (made at least 256 × 256, white text on opaque black) and
    // returns its character height in pixels; 0 when the font cannot be used.
    virtual int PrepareFont(RasterPlatformFont font) = 0;

    // Clears the glyph scratch to black, makes it at least cellHeight square and draws character
    // `code` white at its origin (single line, no prefix). *width and *height: the measured box in
    // pixels. Returns the scratch, or null when the character cannot be drawn.
    virtual RasterBitmap* RenderGlyph(RasterPlatformFont font, int code, int cellHeight, int* width, int* height) = 0;

    // Draws (or with RasterTextFlag::kMeasure measures into *rect) `length` bytes of text (-1: up to
    // the zero) into the drawing context of `bitmap`, with the platform's format `flags` as given.
    // `wide`: convert from UTF-8 and draw wide characters; a failed conversion draws the bytes.
    // Returns the platform's result (the height drawn, 0 on failure).
    virtual int DrawPlatformText(RasterBitmap* bitmap, RasterPlatformFont font, const char* text, int length, bool wide,
        RasterRect* rect, uint32_t flags, const RasterDirectStyle& style) = 0;

    // The scratch for drawing into bitmaps without a drawing context, grown to at least
    // width × height pixels. Null when there is none.
    virtual RasterBitmap* TextScratch(int width, int height) = 0;

    virtual void DeleteFont(RasterPlatformFont font) = 0;

    // A new platform font (the caller deletes it with DeleteFont, or hands it to a RasterFont that
    // owns it); null where the platform has no fonts.
    virtual RasterPlatformFont CreatePlatformFont(const RasterFontRequest& request);

protected:
    virtual bool AskEmulationLayer() = 0;
    virtual bool AskWideCharacters() = 0;

private:
    int emulationLayer = -1;   // -1: not asked yet
    int wideCharacters = -1;
};
