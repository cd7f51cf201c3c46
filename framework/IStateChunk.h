#pragma once

#include "framework/GrowBuffer.h"

#include <cstdint>

class TextBuffer;

// A growable byte record of raw little-endian values with no alignment and no tags: the form in
// which state travels to and from the host and between the live parameters and the program slots.
// Appends return the new size and leave the record as it was when growth fails; reads return the
// position after the item, or -1 with the destination untouched. Not thread-safe: the plug-in's
// lock guards it. Allocates on append and Resize (granularity 4096).
class IStateChunk
{
public:
    IStateChunk();
    IStateChunk(const IStateChunk&) = delete;
    IStateChunk& operator=(const IStateChunk&) = delete;

    int AppendInt(int32_t value);                  // 4 bytes
    int AppendDouble(double value);                // 8 bytes, IEEE binary64
    int AppendFlag(bool value);                    // 1 byte, 0 or 1
    int AppendString(const char* text);            // int32 length, then the bytes, no terminator
    int AppendChunk(const IStateChunk& other);     // the other's bytes, no length
    int AppendBytes(const void* bytes, int count);

    int ReadInt(int position, int32_t* out) const;
    int ReadDouble(int position, double* out) const;
    int ReadFlag(int position, bool* out) const;   // any non-zero byte reads as true
    // Reads the int32 length L, then returns position + 4 + L whether or not the text is taken.
    // The text is taken only when L > 0 and all L bytes lie inside: out then holds them up to the
    // first zero byte, cut to maxLength when maxLength >= 0. Otherwise out keeps what it held.
    // A position past the end makes every later read fail.
    int ReadString(int position, TextBuffer* out, int maxLength = -1) const;

    // Sets the size to n bytes, keeping the first min(old, n) and zero-filling new ones.
    bool Resize(int n);
    void Clear();
    int Size() const { return buffer.Size(); }
    // Address of the first byte; null when the record is empty.
    unsigned char* Bytes();
    const unsigned char* Bytes() const;

private:
    int Append(const void* bytes, int count);
    GrowBuffer buffer;
};
