#pragma once

#include "raster/RasterFontFlags.h"
#include "raster/RasterFontPlatform.h"
#include "raster/RasterMemBitmap.h"

#include <algorithm>
#include <string>
#include <vector>

// A heap bitmap that claims a drawing context, so that RasterFont hands it to the platform.
class ContextBitmap : public RasterMemBitmap
{
public:
    ContextBitmap(int width, int height) : RasterMemBitmap(width, height, 4) {}
    void* SystemContext() override { return this; }
};

// A font platform without fonts, for tests and benchmarks. Character `code` measures
// AdvanceOf(code) × cellHeight pixels (codes below 32 measure nothing) and is drawn as a solid
// block over rows 2 … cellHeight - 3 with row 1 at coverage 100; capitals also cover the pixel just
// right of their advance on row 2, as a slanted letter would. Its own text drawing fills the
// rectangle with the colour and measures one advance per byte. Records what it was asked.
class FakeGlyphPlatform : public RasterFontPlatform
{
public:
    struct DrawCall
    {
        std::string text;
        bool wide;
        RasterRect rect;
        uint32_t flags;
        RasterDirectStyle style;
        RasterBitmap* bitmap;
    };

    explicit FakeGlyphPlatform(int cellHeight = 10) : cell(cellHeight), scratch(0, 0, 4), textScratch(0, 0) {}

    static int AdvanceOf(int code) { return code < 32 ? 0 : 4 + code % 5; }

    int PrepareFont(RasterPlatformFont font) override { return font ? cell : 0; }

    RasterBitmap* RenderGlyph(RasterPlatformFont, int code, int cellHeight, int* width, int* height) override
    {
        renderedCodes.push_back(code);
        const int side = std::max(256, cellHeight);
        if (scratch.Width() < side) scratch.Resize(side, side);
        for (int y = 0; y < scratch.Height(); ++y)
            std::fill(scratch.Row(y), scratch.Row(y) + scratch.Width(), 0xFF000000u);
        *width = AdvanceOf(code);
        *height = *width > 0 ? cell : 0;
        for (int x = 0; x < *width; ++x) {
            scratch.Row(1)[x] = 0xFF646464u;
            for (int y = 2; y < cell - 2; ++y) scratch.Row(y)[x] = 0xFFFFFFFFu;
        }
        if (code >= 'A' && code <= 'Z') scratch.Row(2)[*width] = 0xFFFFFFFFu;
        return &scratch;
    }

    int DrawPlatformText(RasterBitmap* bitmap, RasterPlatformFont, const char* text, int length, bool wide,
        RasterRect* rect, uint32_t flags, const RasterDirectStyle& style) override
    {
        const std::string bytes = length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length));
        draws.push_back(DrawCall{bytes, wide, *rect, flags, style, bitmap});
        if (flags & RasterTextFlag::kMeasure) {
            long long width = 0;
            for (unsigned char byte : bytes) width += AdvanceOf(byte);
            rect->right = static_cast<int>(std::min<long long>(0x7FFFFFFF, rect->left + width));
            rect->bottom = static_cast<int>(std::min<long long>(0x7FFFFFFF, static_cast<long long>(rect->top) + cell));
            return cell;
        }
        const int left = std::max(0, rect->left), top = std::max(0, rect->top);
        const int right = std::min(bitmap->Width(), rect->right), bottom = std::min(bitmap->Height(), rect->bottom);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) bitmap->Row(y)[x] = 0xFF000000u | style.colour;
        return cell;
    }

    RasterBitmap* TextScratch(int width, int height) override
    {
        if (textScratch.Width() < width || textScratch.Height() < height)
            textScratch.Resize(std::max(width, textScratch.Width()), std::max(height, textScratch.Height()));
        return &textScratch;
    }

    void DeleteFont(RasterPlatformFont font) override { deletedFonts.push_back(font); }

    bool emulation = false;     // the answers the platform gives when asked
    bool wide = true;
    int emulationAsks = 0;
    int wideAsks = 0;
    std::vector<int> renderedCodes;
    std::vector<DrawCall> draws;
    std::vector<RasterPlatformFont> deletedFonts;

protected:
    bool AskEmulationLayer() override
    {
        ++emulationAsks;
        return emulation;
    }
    bool AskWideCharacters() override
    {
        ++wideAsks;
        return wide;
    }

private:
    int cell;
    RasterMemBitmap scratch;
    ContextBitmap textScratch;
};
