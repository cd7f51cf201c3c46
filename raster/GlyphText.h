#pragma once

// The text bytes that RasterFont draws are UTF-8, read leniently: whatever does not form one of the
// sequences below is taken byte by byte, so any input gives some code and nothing reads past the end.

// Bytes of `text` that a draw covers: `length` when it is 0 or more, otherwise up to the terminating
// zero. A null text has none.
int TextByteCount(const char* text, int length);

// Reads one code starting at bytes[position] (position < length) and returns the position after it.
// A lead byte 194-223 with one continuation byte gives an 11-bit code, 224-239 with two a 16-bit code,
// 240-244 with three a space (codes beyond 16 bits are not drawn); any other byte is its own code.
// The one-byte continuation accepts 128-192 (the 192 is kept as text has always been read that way).
int NextTextCode(const unsigned char* bytes, int length, int position, int* code);

// true when the text holds a multi-byte sequence that asks for wide-character drawing: a lead byte
// 194-223 followed by a continuation byte (128-191), or a lead byte 224-244 followed by two.
bool HasMultiByteSequence(const char* text, int length);
