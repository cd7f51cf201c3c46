#include "framework/TextBuffer.h"

#include <cstdint>
#include <cstring>

namespace {

int CutLength(const char* text, int maxLength)
{
    if (!text) return 0;
    int n = 0;
    while (text[n] && (maxLength < 0 || n < maxLength)) ++n;
    return n;
}

} // namespace

bool TextBuffer::Set(const char* text, int maxLength)
{
    const int n = CutLength(text, maxLength);
    // The text may lie inside this buffer (a tail of its own text), and resizing may move it.
    const long long inside = OffsetInside(text);
    if (!buffer.Resize(n + 1, inside < 0)) return false;
    char* data = static_cast<char*>(buffer.Data());
    const char* source = inside >= 0 ? data + inside : (text ? text : "");
    std::memmove(data, source, static_cast<size_t>(n));
    data[n] = '\0';
    return true;
}

bool TextBuffer::Append(const char* text, int maxLength)
{
    const int old = Length();
    const int n = CutLength(text, maxLength);
    if (n == 0) return true;
    const long long inside = OffsetInside(text);   // appending (part of) its own text
    if (!buffer.Resize(old + n + 1)) return false;
    char* data = static_cast<char*>(buffer.Data());
    std::memmove(data + old, inside >= 0 ? data + inside : text, static_cast<size_t>(n));
    data[old + n] = '\0';
    return true;
}

long long TextBuffer::OffsetInside(const char* text) const
{
    if (!text || buffer.Size() == 0) return -1;
    const char* data = static_cast<const char*>(buffer.Data());
    // Compared as addresses so that a foreign pointer is no undefined comparison.
    const uintptr_t t = reinterpret_cast<uintptr_t>(text), d = reinterpret_cast<uintptr_t>(data);
    return t >= d && t < d + static_cast<uintptr_t>(buffer.Size()) ? static_cast<long long>(t - d) : -1;
}

const char* TextBuffer::Get() const
{
    return buffer.Size() > 0 ? static_cast<const char*>(buffer.Data()) : "";
}

int TextBuffer::Length() const
{
    return buffer.Size() > 0 ? buffer.Size() - 1 : 0;
}
