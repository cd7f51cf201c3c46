/*
 * Caches a font's glyph records and coverage bitmaps. Codes below 128 sit in a fixed table indexed
 * by code; higher codes sit in a buffer of 20-byte records kept sorted, so one binary search both
 * finds a code and gives its insertion point. Coverage bytes are appended to a second buffer.
 * Store records an atlas offset plus one, so Coverage can tell stored entries from unrendered and
 * empty ones.
 */
#include "raster/GlyphCache.h"

#include <cstring>

static_assert(sizeof(GlyphEntry) == 20, "glyph entries are 20-byte records");

GlyphCache::GlyphCache() : others(4096), atlas(4096)
{
    Clear();
}

void GlyphCache::Clear()
{
    std::memset(ascii, 0, sizeof(ascii));
    // After zeroing, each inline entry carries its own code with position 0, so all 128 start
    // unrendered.
    for (int code = 0; code < 128; ++code) ascii[code].code = static_cast<uint16_t>(code);
    others.Resize(0, true);
    atlas.Resize(0, true);
}

GlyphEntry* GlyphCache::Find(int code, bool create)
{
    if (code < 0 || code > 0xFFFF) return nullptr;
    if (code < 128) return &ascii[code];
    const int count = OtherCount();
    // For stored codes {200, 300} and code 250, this gives 1: the slot to test and where a new
    // entry goes.
    const int index = LowerBound(code);
    if (index < count && Others()[index].code == code) return &Others()[index];
    if (!create) return nullptr;
    // Inserted in place rather than appended and sorted later, so a code met twice in one text is
    // found the second time and never gets two entries.
    if (!others.Resize((count + 1) * static_cast<int>(sizeof(GlyphEntry)))) return nullptr;
    GlyphEntry* entries = Others();
    // Shifts the tail up one record; when index equals count, nothing moves.
    std::memmove(entries + index + 1, entries + index, sizeof(GlyphEntry) * static_cast<size_t>(count - index));
    std::memset(&entries[index], 0, sizeof(GlyphEntry));
    entries[index].code = static_cast<uint16_t>(code);
    return &entries[index];
}

int GlyphCache::LowerBound(int code)
{
    int low = 0, high = OtherCount();
    const GlyphEntry* entries = Others();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (entries[middle].code < code) low = middle + 1;
        else high = middle;
    }
    return low;
}

bool GlyphCache::Store(GlyphEntry* entry, const unsigned char* coverage, int width, int height, int advance)
{
    if (width < 1 || height < 1) return false;
    const long long bytes = static_cast<long long>(width) * height;
    const long long start = atlas.Size();
    // Keeps start + 1 within int32, so `position` cannot wrap.
    if (start + bytes + 1 > 0x7FFFFFFF) return false;   // positions are stored plus one in 32 bits
    if (!atlas.Resize(static_cast<int>(start + bytes))) return false;
    std::memcpy(static_cast<unsigned char*>(atlas.Data()) + start, coverage, static_cast<size_t>(bytes));
    entry->position = static_cast<int32_t>(start + 1);
    entry->width = width;
    entry->height = height;
    entry->advance = advance;
    return true;
}

void GlyphCache::MarkEmpty(GlyphEntry* entry)
{
    entry->position = -1;
    entry->width = 0;
    entry->height = 0;
}

const unsigned char* GlyphCache::Coverage(const GlyphEntry& entry) const
{
    // Rejects both 0 (not rendered) and -1 (empty).
    if (entry.position < 1) return nullptr;
    return static_cast<const unsigned char*>(atlas.Data()) + (entry.position - 1);
}
