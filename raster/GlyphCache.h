#pragma once

#include "framework/GrowBuffer.h"

#include <cstdint>

// One cached glyph (20 bytes). `position` is the offset of its coverage map in the atlas plus one:
// 0 means not rendered yet, -1 that the character renders to nothing.
struct GlyphEntry
{
    int32_t position;
    int32_t width;     // pixels of the coverage map
    int32_t height;    // pixels of the coverage map
    int32_t advance;   // pixels the pen moves: the width the platform measures for the character
    uint16_t code;     // used by the table of codes above 127
};

// The glyphs of one RasterFont: codes 0-127 in an inline table found by index, other codes in a
// table kept sorted by code and found by binary search, and every coverage map (one byte per pixel,
// 0 … 255, rows top-down) one after another in a single atlas. Owned by its font and used on the UI
// thread only; allocates when a glyph is added or stored. A failed growth leaves the cache as it was.
class GlyphCache
{
public:
    GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // Forgets every glyph and empties the atlas.
    void Clear();

    // The entry of `code` (0 … 0xFFFF), or null. An absent code above 127 gets a new, unrendered entry
    // when `create` is true and memory allows. The pointer is valid until the next Find or Clear.
    GlyphEntry* Find(int code, bool create);

    // Appends a width × height coverage map (top-down rows) to the atlas and records it in `entry`.
    // false: no memory, `entry` unchanged.
    bool Store(GlyphEntry* entry, const unsigned char* coverage, int width, int height, int advance);

    // Marks `entry` as rendering to nothing: text walks skip it without advancing.
    static void MarkEmpty(GlyphEntry* entry);

    // First byte of the coverage map of a stored entry; null for any other.
    const unsigned char* Coverage(const GlyphEntry& entry) const;

    int OtherCount() const { return others.Size() / static_cast<int>(sizeof(GlyphEntry)); }
    int AtlasBytes() const { return atlas.Size(); }

private:
    GlyphEntry* Others() { return static_cast<GlyphEntry*>(others.Data()); }
    int LowerBound(int code);

    GlyphEntry ascii[128];
    GrowBuffer others;   // GlyphEntry records sorted by code
    GrowBuffer atlas;    // coverage bytes
};
