/*
 * Keeps a lock-guarded list of fonts, found by a linear scan over size, orientation, style,
 * platform and face name. A miss asks the platform for a font built from the style and wraps it in
 * a RasterFont that the new entry owns. Each failure frees what was made so far and returns null,
 * leaving the list unchanged.
 */
#include "editor/IFontCache.h"

#include "editor/IGraphicsTypes.h"
#include "raster/RasterFont.h"
#include "raster/RasterFontFlags.h"
#include "raster/RasterFontPlatform.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The style's quality (0 default, 1 none, 2 antialiased, 3 ClearType) as the platform counts it.
int PlatformQuality(int quality)
{
    // Qualities other than the three named ones map to 0.
    switch (quality) {
    case ITextStyle::kNoAntialias: return 3;
    case ITextStyle::kAntialias: return 4;
    case ITextStyle::kClearType: return 5;
    default: return 0;
    }
}

}  // namespace

IFontCache::Entry::~Entry()
{
    delete font;
}

IFontCache& IFontCache::Process()
{
    static IFontCache cache;   // destroyed, with its fonts, when the library unloads
    return cache;
}

RasterFont* IFontCache::FindOrCreate(const ITextStyle& style, RasterFontPlatform* platform)
{
    IMutexLock guard(lock);
    for (int i = 0; i < entries.Count(); ++i) {
        const Entry* e = entries.Get(i);
        if (e->size == style.size && e->orientation == style.orientation && e->style == style.style &&
            e->platform == platform && std::strncmp(e->face, style.face, sizeof e->face) == 0) {
            return e->font;
        }
    }
    RasterFont* font = Create(style, platform);
    if (!font) return nullptr;
    // The face starts zero-filled and is written below.
    Entry* entry = new (std::nothrow) Entry{style.size, style.orientation, style.style, {}, platform, font};
    if (!entry) {
        delete font;
        return nullptr;
    }
    // %.31s copies at most 31 characters and always terminates the string.
    std::snprintf(entry->face, sizeof entry->face, "%.31s", style.face);
    if (!entries.Add(entry)) {
        // The entry's destructor deletes the font too.
        delete entry;
        return nullptr;
    }
    return font;
}

RasterFont* IFontCache::Create(const ITextStyle& style, RasterFontPlatform* platform)
{
    char face[32];
    std::strncpy(face, style.face, sizeof face - 1);
    face[sizeof face - 1] = '\0';
    // Bold gives weight 700 and anything else 400, and orientation is scaled by ten, so 90 becomes
    // 900. The face is passed from a terminated 32-byte local copy that lives until the call
    // returns.
    const RasterFontRequest request = {style.size, style.orientation * 10,
                                       style.style == ITextStyle::kBold ? 700 : 400,
                                       style.style == ITextStyle::kItalic, PlatformQuality(style.quality), face};
    const RasterPlatformFont made = platform->CreatePlatformFont(request);
    if (!made) return nullptr;
    RasterFont* font = new (std::nothrow) RasterFont(platform);
    if (!font) {
        platform->DeleteFont(made);
        return nullptr;
    }
    // The font owns the platform font from here on, also when it refuses it.
    if (!font->SetFont(made, RasterFontFlag::kOwnsFont | RasterFontFlag::kDirectDrawing)) {
        delete font;
        return nullptr;
    }
    return font;
}

int IFontCache::Count()
{
    IMutexLock guard(lock);
    return entries.Count();
}

void IFontCache::Clear()
{
    IMutexLock guard(lock);
    // Fonts handed out before, including those kept in a style's font field, are deleted here.
    entries.DeleteAll();
}
