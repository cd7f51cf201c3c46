/*
 * Checks the byte-level text helpers. NextTextCode reads one code from UTF-8-like bytes and
 * returns the position after it. TextByteCount resolves a length, where any negative value means
 * reading up to the zero byte. HasMultiByteSequence reports whether a text holds a complete
 * multi-byte sequence. Decoding is lenient: a byte that does not begin a complete sequence comes
 * back as its own code.
 */
#include "raster/GlyphText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each call must move forward and stay within the length; otherwise the loop could stall or read
// past the text.
std::vector<int> Codes(const std::string& text)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const int length = static_cast<int>(text.size());
    std::vector<int> codes;
    for (int position = 0; position < length;) {
        // The -1 would show up in the result if NextTextCode returned without setting a code.
        int code = -1;
        const int next = NextTextCode(bytes, length, position, &code);
        EXPECT_GT(next, position);
        EXPECT_LE(next, length);
        position = next;
        codes.push_back(code);
    }
    return codes;
}
}

struct CodeCase
{
    const char* what;
    std::string text;
    std::vector<int> codes;
};

TEST(GlyphText, ReadsUtf8LenientlyCodeByCode)
{
    // For \xC2\xC0 the second byte's low six bits are taken without checking its top bits: (0x02
    // << 6) | 0x00 gives 0x80.
    const CodeCase cases[] = {
        {"ASCII stays as it is", "Ab 1", {'A', 'b', ' ', '1'}},
        {"two bytes give 11 bits", "\xC3\xA9", {0xE9}},
        {"three bytes give 16 bits", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes give a space", "a\xF0\x9F\x98\x80" "b", {'a', ' ', 'b'}},
        {"a lone lead byte is its own code", "\xE9", {0xE9}},
        {"a lone continuation byte is its own code", "\x80x", {0x80, 'x'}},
        {"a cut three-byte sequence falls back byte by byte", "\xE2\x82", {0xE2, 0x82}},
        {"a cut four-byte sequence falls back byte by byte", "\xF0\x9F\x98", {0xF0, 0x9F, 0x98}},
        {"lead bytes above 244 are their own codes", "\xF5\x80\x80\x80", {0xF5, 0x80, 0x80, 0x80}},
        {"192 still counts as a two-byte continuation", "\xC2\xC0", {0x80}},
        {"a zero byte inside a counted text is code 0", std::string("a\0b", 3), {'a', 0, 'b'}},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.codes, Codes(c.text));
    }
}

TEST(GlyphText, CountsBytesUpToTheZeroOnlyForMinusOne)
{
    EXPECT_EQ(5, TextByteCount("hello", -1));
    EXPECT_EQ(2, TextByteCount("hello", 2));
    EXPECT_EQ(0, TextByteCount(nullptr, -1));
    // Any negative length counts bytes up to the zero byte, and a null text counts 0.
    EXPECT_EQ(5, TextByteCount("hello", -7));   // any negative length reads to the zero
}

struct SequenceCase
{
    const char* what;
    std::string text;
    bool multiByte;
};

TEST(GlyphText, FindsTheSequencesThatNeedWideDrawing)
{
    // Only a complete sequence counts, so \xC2\xC0 is not reported here even though NextTextCode
    // reads it as one code.
    const SequenceCase cases[] = {
        {"plain ASCII", "Cutoff : 2202.40", false},
        {"two-byte letter", "caf\xC3\xA9", true},
        {"three-byte sign", "\xE2\x82\xAC" "5", true},
        {"four-byte character", "\xF0\x9F\x98\x80", true},
        {"a lone Latin-1 byte", "caf\xE9", false},
        {"a lead byte cut off at the end", "ab\xC3", false},
        {"two-byte lead before 192", "\xC2\xC0", false},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.multiByte, HasMultiByteSequence(c.text.data(), static_cast<int>(c.text.size())));
    }
}
