#pragma once

#include "framework/GrowBuffer.h"

// One zero-terminated string in a GrowBuffer of granularity 128. An empty buffer reads as "".
// Allocates when a text grows; a failed growth keeps the old text.
class TextBuffer
{
public:
    TextBuffer() : buffer(128) {}

    // maxLength < 0: no limit; otherwise the text is cut to at most maxLength bytes.
    bool Set(const char* text, int maxLength = -1);
    bool Append(const char* text, int maxLength = -1);
    const char* Get() const;
    int Length() const;   // bytes before the terminator

private:
    // Offset of text inside this buffer's bytes, or -1 when it lies elsewhere.
    long long OffsetInside(const char* text) const;
    GrowBuffer buffer;
};
