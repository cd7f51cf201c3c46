/*
 * Every typed append writes its value byte by byte, least significant first, through the private
 * Append. Append either grows the buffer and copies the bytes or leaves the size unchanged. Each
 * read checks its bounds with Fits before touching any byte and decodes in the same byte order, so
 * the record's layout does not depend on the machine's byte order. ReadString returns a position
 * that includes the declared length even when it skips the text.
 */
#include "framework/IStateChunk.h"

#include "framework/TextBuffer.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Bounds test that cannot overflow: n bytes at position lie inside size bytes.
bool Fits(int position, int n, int size)
{
    // Example: position 4 and n 4 fit in size 8 (4 <= 4); position 5 does not.
    return position >= 0 && position <= size - n;
}

} // namespace

IStateChunk::IStateChunk() : buffer(4096)
{
}

int IStateChunk::Append(const void* bytes, int count)
{
    const int old = Size();
    if (count <= 0 || !bytes) return old;
    // The INT_MAX - old test rejects a sum that would overflow int before growth is tried. On
    // either failure the old size comes back, and callers detect this by comparing it with the
    // size they expected.
    if (count > INT_MAX - old || !buffer.Resize(old + count)) return old;
    std::memcpy(static_cast<unsigned char*>(buffer.Data()) + old, bytes, static_cast<size_t>(count));
    return Size();
}

int IStateChunk::AppendInt(int32_t value)
{
    unsigned char bytes[4];
    const uint32_t u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(u >> (8 * i));
    return Append(bytes, 4);
}

int IStateChunk::AppendDouble(double value)
{
    uint64_t u;
    std::memcpy(&u, &value, 8);
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(u >> (8 * i));
    return Append(bytes, 8);
}

int IStateChunk::AppendFlag(bool value)
{
    const unsigned char byte = value ? 1 : 0;
    return Append(&byte, 1);
}

int IStateChunk::AppendString(const char* text)
{
    if (!text) text = "";
    const size_t length = std::strlen(text);
    if (length > static_cast<size_t>(INT_MAX - 4)) return Size();
    const int old = Size();
    // Length and text go in together or not at all.
    if (AppendInt(static_cast<int32_t>(length)) != old + 4) return old;
    if (Append(text, static_cast<int>(length)) != old + 4 + static_cast<int>(length)) {
        buffer.Resize(old);
        return old;
    }
    return Size();
}

int IStateChunk::AppendChunk(const IStateChunk& other)
{
    return Append(other.Bytes(), other.Size());
}

int IStateChunk::AppendBytes(const void* bytes, int count)
{
    return Append(bytes, count);
}

int IStateChunk::ReadInt(int position, int32_t* out) const
{
    if (!Fits(position, 4, Size()) || !out) return -1;
    const unsigned char* b = Bytes() + position;
    // b[3] is widened before the shift by 24: promoted to int, a byte of 0x80 or more would shift
    // into the sign bit.
    const uint32_t u = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    *out = static_cast<int32_t>(u);
    return position + 4;
}

int IStateChunk::ReadDouble(int position, double* out) const
{
    if (!Fits(position, 8, Size()) || !out) return -1;
    const unsigned char* b = Bytes() + position;
    uint64_t u = 0;
    // Folding from the last byte to the first leaves b[0] lowest, matching AppendDouble; memcpy
    // then reinterprets the 64 bits as a double.
    for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
    std::memcpy(out, &u, 8);
    return position + 8;
}

int IStateChunk::ReadFlag(int position, bool* out) const
{
    if (!Fits(position, 1, Size()) || !out) return -1;
    *out = Bytes()[position] != 0;
    return position + 1;
}

int IStateChunk::ReadString(int position, TextBuffer* out, int maxLength) const
{
    int32_t length = 0;
    const int start = ReadInt(position, &length);
    if (start < 0) return -1;
    // A negative length is no string at all; reading on from an earlier byte would only misread.
    if (length < 0) return -1;
    if (length > 0 && out && length <= Size() - start) {
        // Example: length 300 with maxLength 255 takes 255 bytes; maxLength -1 takes all 300.
        const int take = maxLength >= 0 ? std::min(length, maxLength) : length;
        out->Set(reinterpret_cast<const char*>(Bytes() + start), take);   // stops at a zero byte
    }
    // Beyond the size when the text runs short, so the next read fails.
    return length > INT_MAX - start ? INT_MAX : start + length;
}

bool IStateChunk::Resize(int n)
{
    const int old = Size();
    if (!buffer.Resize(n, true)) return false;
    if (n > old) std::memset(static_cast<unsigned char*>(buffer.Data()) + old, 0, static_cast<size_t>(n - old));
    return true;
}

void IStateChunk::Clear()
{
    buffer.Resize(0);
}

unsigned char* IStateChunk::Bytes()
{
    // An empty chunk passed to AppendChunk yields null here, but its count of 0 makes Append
    // return before the pointer is used.
    return Size() > 0 ? static_cast<unsigned char*>(buffer.Data()) : nullptr;
}

const unsigned char* IStateChunk::Bytes() const
{
    return Size() > 0 ? static_cast<const unsigned char*>(buffer.Data()) : nullptr;
}
