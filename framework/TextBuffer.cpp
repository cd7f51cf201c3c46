#include "framework/TextBuffer.h"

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
    if (!buffer.Resize(n + 1, true)) return false;
    char* data = static_cast<char*>(buffer.Data());
    std::memmove(data, text ? text : "", static_cast<size_t>(n));
    data[n] = '\0';
    return true;
}

bool TextBuffer::Append(const char* text, int maxLength)
{
    const int old = Length();
    const int n = CutLength(text, maxLength);
    if (n == 0) return true;
    if (!buffer.Resize(old + n + 1)) return false;
    char* data = static_cast<char*>(buffer.Data());
    std::memcpy(data + old, text, static_cast<size_t>(n));
    data[old + n] = '\0';
    return true;
}

const char* TextBuffer::Get() const
{
    return buffer.Size() > 0 ? static_cast<const char*>(buffer.Data()) : "";
}

int TextBuffer::Length() const
{
    return buffer.Size() > 0 ? buffer.Size() - 1 : 0;
}
