/*
 * Tests IStateChunk, a growable byte record that appends ints, doubles, flags, length-prefixed
 * strings and other chunks lowest byte first, and reads them back by position. Each append returns
 * the new size. Each read takes a position and returns the position after its item; an int, double
 * or flag read that would pass the end returns -1 and leaves its destination as it was. The tests
 * also pin edge cases of string lengths, resizing, and that an append which cannot grow the record
 * leaves it unchanged.
 */
#include "framework/IStateChunk.h"

#include "framework/AllocationLimit.h"
#include "framework/TextBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies Size() bytes so the whole record can be compared at once.
std::vector<unsigned char> BytesOf(const IStateChunk& chunk)
{
    return std::vector<unsigned char>(chunk.Bytes(), chunk.Bytes() + chunk.Size());
}

IStateChunk& Fill(IStateChunk& chunk, const std::vector<unsigned char>& bytes)
{
    // Clearing first makes the chunk hold exactly the given bytes.
    chunk.Clear();
    chunk.AppendBytes(bytes.data(), static_cast<int>(bytes.size()));
    return chunk;
}

} // namespace

TEST(IStateChunk, AppendsRawLittleEndianItems)
{
    IStateChunk other;
    other.AppendFlag(false);
    other.AppendInt(9);

    IStateChunk chunk;
    // Each append returns the size afterwards: an int adds 4, a double 8 and a flag 1. A string
    // adds 4 length bytes plus its characters with no terminator, so "AB" adds 6 and "" adds 4.
    // AppendChunk adds the other chunk's 5 bytes.
    EXPECT_EQ(4, chunk.AppendInt(0x70666674));
    EXPECT_EQ(8, chunk.AppendInt(-2));
    EXPECT_EQ(16, chunk.AppendDouble(1.0));
    EXPECT_EQ(17, chunk.AppendFlag(true));
    EXPECT_EQ(23, chunk.AppendString("AB"));
    EXPECT_EQ(27, chunk.AppendString(""));
    EXPECT_EQ(32, chunk.AppendChunk(other));
    // Lowest byte first, so -2 is FE FF FF FF and 1.0 ends in F0 3F.
    const std::vector<unsigned char> expected = {
        0x74, 0x66, 0x66, 0x70, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x01,
        0x02, 0, 0, 0, 'A', 'B', 0, 0, 0, 0, 0x00, 9, 0, 0, 0};
    EXPECT_EQ(expected, BytesOf(chunk));
}

TEST(IStateChunk, ReadsBackWhatWasAppended)
{
    IStateChunk chunk;
    chunk.AppendInt(-123456);
    chunk.AppendDouble(-0.1);
    chunk.AppendFlag(true);
    chunk.AppendString("name");
    int32_t i = 0;
    double d = 0;
    bool f = false;
    TextBuffer s;
    // Each read returns the position after its item, so chaining the reads walks the record and
    // ends on Size().
    int p = chunk.ReadInt(0, &i);
    p = chunk.ReadDouble(p, &d);
    p = chunk.ReadFlag(p, &f);
    p = chunk.ReadString(p, &s);
    EXPECT_EQ(chunk.Size(), p);
    EXPECT_EQ(-123456, i);
    EXPECT_EQ(-0.1, d);
    EXPECT_TRUE(f);
    EXPECT_STREQ("name", s.Get());
}

// Reads at a position p of a 10-byte record: -1 with the destination untouched, or p + n.
TEST(IStateChunk, ReadsOutsideTheRecordFailAndTouchNothing)
{
    IStateChunk chunk;
    Fill(chunk, std::vector<unsigned char>(10, 0x01));
    // On 10 bytes a read fits when p + n <= 10. At 6 an int ends exactly at 10 but a double does
    // not fit. At 9 only the flag fits. A negative position, 10 itself, and a position near
    // INT_MAX (where p + 4 passes the int range) all give -1.
    const struct { const char* what; int position; int intResult, doubleResult, flagResult; } kCases[] = {
        {"start", 0, 4, 8, 1},
        {"last byte", 9, -1, -1, 10},
        {"ends at the size", 6, 10, -1, 7},
        {"negative", -1, -1, -1, -1},
        {"at the size", 10, -1, -1, -1},
        {"near INT_MAX", 2147483646, -1, -1, -1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        int32_t i = 77;
        double d = 77;
        bool f = false;
        EXPECT_EQ(c.intResult, chunk.ReadInt(c.position, &i));
        EXPECT_EQ(c.doubleResult, chunk.ReadDouble(c.position, &d));
        EXPECT_EQ(c.flagResult, chunk.ReadFlag(c.position, &f));
        if (c.intResult < 0) {
            EXPECT_EQ(77, i);
        }
        if (c.doubleResult < 0) {
            EXPECT_EQ(77.0, d);
        }
        if (c.flagResult < 0) {
            EXPECT_FALSE(f);
        }
    }
}

struct StringCase
{
    const char* what;
    std::vector<unsigned char> bytes;
    int maxLength;
    int expectedPosition;
    const char* expectedText;   // "old" when the text is not taken
};
// The position moves by 4 + length even when a zero byte or maxLength cuts the text. Length 5 with
// 3 bytes left returns 9, past the size of 7, and leaves the text alone, as length 0 does. A
// length cut short or a negative length gives -1. 0x7FFFFFFF stops the position at INT_MAX.
const StringCase kStringCases[] = {
    {"whole text", {3, 0, 0, 0, 'a', 'b', 'c'}, -1, 7, "abc"},
    {"text stops at a zero byte", {4, 0, 0, 0, 'a', 0, 'c', 'd'}, -1, 8, "a"},
    {"cut to the maximum", {4, 0, 0, 0, 'a', 'b', 'c', 'd'}, 2, 8, "ab"},
    {"length 5 with 3 bytes left: not taken, position beyond the end", {5, 0, 0, 0, 'a', 'b', 'c'}, -1, 9, "old"},
    {"length 0: not taken", {0, 0, 0, 0}, -1, 4, "old"},
    {"length cut short", {5, 0}, -1, -1, "old"},
    {"negative length is no string", {0xFC, 0xFF, 0xFF, 0xFF, 'a'}, -1, -1, "old"},
    {"huge length saturates the position", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}, -1, 2147483647, "old"},
};

TEST(IStateChunk, ReadsStringsByTheirLength)
{
    for (const StringCase& c : kStringCases) {
        SCOPED_TRACE(c.what);
        IStateChunk chunk;
        Fill(chunk, c.bytes);
        TextBuffer text;
        text.Set("old");
        const int p = chunk.ReadString(0, &text, c.maxLength);
        EXPECT_EQ(c.expectedPosition, p);
        EXPECT_STREQ(c.expectedText, text.Get());
        int32_t next = 0;
        // A position past the end must make the following read fail.
        if (p > chunk.Size()) {
            EXPECT_EQ(-1, chunk.ReadInt(p, &next));   // the next read fails
        }
    }
}

TEST(IStateChunk, ResizeKeepsThePrefixAndZeroFills)
{
    IStateChunk chunk;
    // A chunk that has never held bytes has no buffer.
    EXPECT_EQ(nullptr, chunk.Bytes());
    chunk.AppendInt(-1);
    ASSERT_TRUE(chunk.Resize(6));
    EXPECT_EQ((std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}), BytesOf(chunk));
    // Shrinking to 2 and then growing to 3 zero-fills the new byte instead of bringing the old
    // 0xFF back.
    ASSERT_TRUE(chunk.Resize(2));
    ASSERT_TRUE(chunk.Resize(3));
    EXPECT_EQ((std::vector<unsigned char>{0xFF, 0xFF, 0}), BytesOf(chunk));
    EXPECT_FALSE(chunk.Resize(-1));
    chunk.Clear();
    EXPECT_EQ(0, chunk.Size());
    EXPECT_EQ(nullptr, chunk.Bytes());
}

TEST(IStateChunk, FailedAppendLeavesTheRecordAsItWas)
{
    IStateChunk chunk;
    chunk.AppendInt(1);   // allocates 4000 bytes
    // In the test's expectations the record does not grow past 4000 bytes while limit exists. 4 +
    // 3992 = 3996 fits. A double would need 4004 and "abc" 3996 + 4 + 3 = 4003, so each returns
    // the unchanged 3996. An int ends exactly at 4000.
    AllocationLimit limit(0);
    ASSERT_EQ(3996, chunk.AppendBytes(std::string(3992, 'x').data(), 3992));
    EXPECT_EQ(3996, chunk.AppendDouble(2.0));
    EXPECT_EQ(3996, chunk.AppendString("abc"));   // its length would fit, its text not: all or nothing
    EXPECT_EQ(3996, chunk.Size());
    EXPECT_EQ(4000, chunk.AppendInt(3));
}
