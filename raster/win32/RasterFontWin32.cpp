/*
 * Implements the platform side of RasterFont with GDI. Fonts are selected into the drawing context
 * of one of two owned RasterSysBitmap scratches, and DrawTextA or DrawTextW draws or measures.
 * GdiFlush makes the pixels land before they are read. The glyph scratch is set up once with white
 * text on opaque black and is grown but never shrunk; PrepareFont and RenderGlyph both reach it
 * through EnsureGlyphScratch. DrawPlatformText draws into whatever context the given bitmap has,
 * converting UTF-8 through DrawWide when wide characters are asked for.
 */
#include "raster/RasterFontPlatform.h"

#include "raster/RasterBitmap.h"
#include "raster/RasterFontFlags.h"
#include "raster/win32/RasterSysBitmap.h"

#include <algorithm>
#include <new>

#include <windows.h>

namespace
{
// Picks the red, green and blue bytes out of 0x00RRGGBB and drops any top byte: 0xFF8040 gives
// RGB(0xFF, 0x80, 0x40).
COLORREF ColourRef(uint32_t rgb)
{
    return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

// Draws `text` as UTF-16 converted from UTF-8. false when the conversion fails, so that the caller
// draws the bytes instead. Short texts convert on the stack, long ones on the heap.
bool DrawWide(HDC context, const char* text, int length, RECT* rect, UINT format, int* result)
{
    // This first call only counts the UTF-16 units needed. A result of 0, for example for a length
    // of 0, sends the caller back to drawing bytes.
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, length, nullptr, 0);   // with -1: the zero too
    if (units <= 0) return false;
    wchar_t local[1024];
    // Up to 999 units use the 1024-unit stack array and more come from the heap. A failed
    // allocation also falls back to drawing bytes.
    wchar_t* buffer = units <= 999 ? local : new (std::nothrow) wchar_t[units];
    if (buffer == nullptr) return false;
    const int converted = MultiByteToWideChar(CP_UTF8, 0, text, length, buffer, units);
    // With length -1 the converted text ends in the zero, so DrawTextW gets -1 and finds the end
    // itself; otherwise it gets exactly the converted units. *result is set only when the
    // conversion worked.
    if (converted > 0) *result = DrawTextW(context, buffer, length < 0 ? -1 : converted, rect, format);
    if (buffer != local) delete[] buffer;
    return converted > 0;
}

// RasterFont's platform on Windows: GDI fonts, DrawTextA/W and two process-wide scratch bitmaps
// with drawing contexts, one for rendering glyphs and one for text bound for bitmaps without a
// context. Both are made on first use and go when the library is unloaded. UI thread only.
class GdiFontPlatform : public RasterFontPlatform
{
public:
    ~GdiFontPlatform() override
    {
        delete glyphScratch;
        delete textScratch;
    }

    int PrepareFont(RasterPlatformFont font) override
    {
        // A missing font, or a glyph scratch that cannot be made or has no context, gives 0, the
        // same answer as a font without a height.
        if (font == nullptr || !EnsureGlyphScratch(256)) return 0;
        const HDC context = static_cast<HDC>(glyphScratch->SystemContext());
        SelectObject(context, static_cast<HFONT>(font));
        TEXTMETRICA metrics;
        if (!GetTextMetricsA(context, &metrics)) return 0;
        // tmHeight is the font's cell height (ascent plus descent); a negative value is clamped to
        // 0.
        return std::max(0, static_cast<int>(metrics.tmHeight));
    }

    RasterBitmap* RenderGlyph(RasterPlatformFont font, int code, int cellHeight, int* width, int* height) override
    {
        // The scratch stays at least 256 square and grows to the cell height so that large glyphs
        // fit.
        if (!EnsureGlyphScratch(std::max(256, cellHeight))) return nullptr;
        const HDC context = static_cast<HDC>(glyphScratch->SystemContext());
        GdiFlush();   // nothing of an earlier glyph may land after the clearing
        // Clearing writes zeros straight into the DIB pixels, bypassing GDI, which is why the
        // flush above must come first.
        for (int y = 0; y < glyphScratch->Height(); ++y)
            std::fill(glyphScratch->Row(y), glyphScratch->Row(y) + glyphScratch->Width(), 0u);
        const HGDIOBJ previous = SelectObject(context, static_cast<HFONT>(font));
        RECT measured = {0, 0, 0, 0};
        RECT whole = {0, 0, glyphScratch->Width(), glyphScratch->Height()};   // lets capitals overhang
        const UINT format = DT_SINGLELINE | DT_NOPREFIX;
        // Codes below 128 go through the byte version as a single char; other codes are drawn as
        // one UTF-16 unit.
        if (code < 128) {
            const char character = static_cast<char>(code);
            // DT_CALCRECT only measures: it widens the empty rectangle to the character's box
            // without drawing, and the width and height come from that box. The drawing call then
            // uses the whole scratch, so the glyph is not clipped to the measured box.
            DrawTextA(context, &character, 1, &measured, format | DT_CALCRECT);
            DrawTextA(context, &character, 1, &whole, format);
        } else {
            const wchar_t character = static_cast<wchar_t>(code);
            DrawTextW(context, &character, 1, &measured, format | DT_CALCRECT);
            DrawTextW(context, &character, 1, &whole, format);
        }
        // The earlier font is put back, and the flush makes the drawn pixels present in the DIB
        // before the caller reads the scratch.
        SelectObject(context, previous);
        GdiFlush();
        *width = measured.right - measured.left;
        *height = measured.bottom - measured.top;
        return glyphScratch;
    }

    int DrawPlatformText(RasterBitmap* bitmap, RasterPlatformFont font, const char* text, int length, bool wide,
        RasterRect* rect, uint32_t flags, const RasterDirectStyle& style) override
    {
        // Only a bitmap with a drawing context can be drawn into here; without one the result is
        // 0.
        const HDC context = static_cast<HDC>(bitmap->SystemContext());
        if (context == nullptr) return 0;
        const HGDIOBJ previous = SelectObject(context, static_cast<HFONT>(font));
        SetTextColor(context, ColourRef(style.colour));
        // kTransparent and kOpaque carry the platform's own values, so the mode goes to SetBkMode
        // unchanged; the background colour is set only when the mode is opaque.
        SetBkMode(context, style.backgroundMode);
        if (style.backgroundMode == OPAQUE) SetBkColor(context, ColourRef(style.background));
        RECT area = {rect->left, rect->top, rect->right, rect->bottom};
        int result = 0;
        // DrawTextA runs when wide characters are not asked for and also when DrawWide could not
        // convert, so the text is drawn exactly once either way.
        if (!wide || !DrawWide(context, text, length, &area, flags, &result))
            result = DrawTextA(context, text, length, &area, flags);
        // With DT_CALCRECT the measured box was written into area and is copied back to the
        // caller; otherwise *rect is left as given.
        if (flags & DT_CALCRECT) *rect = RasterRect{area.left, area.top, area.right, area.bottom};
        SelectObject(context, previous);
        GdiFlush();
        return result;
    }

    RasterBitmap* TextScratch(int width, int height) override
    {
        // Made on first use with no size; a failed allocation gives null.
        if (textScratch == nullptr) textScratch = new (std::nothrow) RasterSysBitmap(0, 0);
        if (textScratch == nullptr) return nullptr;
        // Each side grows only when it is too small and never shrinks, so the scratch can be
        // larger than asked.
        if (textScratch->Width() < width || textScratch->Height() < height)
            textScratch->Resize(std::max(width, textScratch->Width()), std::max(height, textScratch->Height()));
        return textScratch;
    }

    void DeleteFont(RasterPlatformFont font) override { DeleteObject(static_cast<HGDIOBJ>(font)); }

    RasterPlatformFont CreatePlatformFont(const RasterFontRequest& request) override
    {
        // The escapement is passed as both escapement and orientation, so each character turns
        // with the line. Width 0 lets GDI pick a width that matches the height, and the quality
        // goes through as the platform's value.
        return CreateFontA(request.height, 0, request.escapement, request.escapement, request.weight,
            request.italic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
            static_cast<DWORD>(request.quality), DEFAULT_PITCH, request.face);
    }

protected:
    bool AskEmulationLayer() override
    {
        HKEY key = nullptr;
        // Only the presence of the key matters; it is closed at once.
        if (RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Wine", &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }

    bool AskWideCharacters() override { return (GetVersion() & 0x80000000u) == 0; }   // NT-based

private:
    // The glyph scratch, at least side × side, white text on opaque black.
    bool EnsureGlyphScratch(int side)
    {
        // Text colour and background mode are set once, when the scratch is made. They persist
        // across resizes because the context itself is kept.
        if (glyphScratch == nullptr) {
            glyphScratch = new (std::nothrow) RasterSysBitmap(0, 0);
            if (glyphScratch == nullptr) return false;
            const HDC context = static_cast<HDC>(glyphScratch->SystemContext());
            if (context == nullptr) return false;
            SetTextColor(context, RGB(255, 255, 255));
            SetBkMode(context, OPAQUE);
            SetBkColor(context, RGB(0, 0, 0));
        }
        if (glyphScratch->Width() < side || glyphScratch->Height() < side)
            glyphScratch->Resize(std::max(side, glyphScratch->Width()), std::max(side, glyphScratch->Height()));
        // Resize can leave the scratch without pixels, so the pixels and the context are checked
        // after every call.
        return glyphScratch->HasPixels() && glyphScratch->SystemContext() != nullptr;
    }

    RasterSysBitmap* glyphScratch = nullptr;   // owned
    RasterSysBitmap* textScratch = nullptr;    // owned
};
}

RasterFontPlatform* RasterFontPlatform::System()
{
    static GdiFontPlatform platform;
    return &platform;
}
