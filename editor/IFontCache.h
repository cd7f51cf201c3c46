#pragma once

#include "framework/IMutex.h"
#include "framework/PtrList.h"

class RasterFont;
class RasterFontPlatform;
struct ITextStyle;

// The process-wide cache of editor fonts, shared by every editor instance and keyed by size,
// orientation, style and face (colour, alignment and quality are not part of the key: a font is
// coloured when it draws). It owns the fonts; they go when the library is unloaded. One lock
// guards look-up and insertion.
class IFontCache
{
public:
    static IFontCache& Process();

    // The font for the style from `platform`, made and cached on first use; null when the
    // platform cannot make it (nothing is cached then).
    RasterFont* FindOrCreate(const ITextStyle& style, RasterFontPlatform* platform);
    int Count();
    void Clear();   // for tests

private:
    struct Entry
    {
        int size;
        int orientation;
        int style;
        char face[32];
        RasterFontPlatform* platform;   // not owned; fonts of a test's fake stay apart
        RasterFont* font;               // owned
        ~Entry();
    };

    IFontCache() = default;
    static RasterFont* Create(const ITextStyle& style, RasterFontPlatform* platform);
    IMutex lock;
    OwnedPtrList<Entry> entries;
};
