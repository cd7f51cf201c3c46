/*
 * Checks TextBuffer, which holds a terminated copy of text set or appended from a source that may
 * be null, optionally cut to a maximum length where -1 takes the whole text. Growth has to finish
 * reading a source that lies in the buffer's own storage, and a failed growth keeps the old text.
 */
#include "framework/TextBuffer.h"

#include "framework/AllocationLimit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CutCase { const char* what; const char* text; int maxLength; const char* expected; };
// Shared by Set and Append: expected is what the source adds, so Append's result is ab followed by
// it.
const CutCase kSetCases[] = {
    {"whole text", "hello", -1, "hello"},
    {"cut to the maximum", "hello", 3, "hel"},
    {"maximum beyond the text", "hi", 10, "hi"},
    {"maximum zero", "hello", 0, ""},
    {"null reads empty", nullptr, -1, ""},
};

} // namespace

TEST(TextBuffer, EmptyBufferReadsEmptyText)
{
    TextBuffer text;
    EXPECT_STREQ("", text.Get());
    EXPECT_EQ(0, text.Length());
}

TEST(TextBuffer, SetCutsToTheMaximum)
{
    for (const CutCase& c : kSetCases) {
        SCOPED_TRACE(c.what);
        TextBuffer text;
        // Prior text shows that Set replaces: the null and zero-length cases must leave an empty
        // buffer.
        text.Set("previous text");
        ASSERT_TRUE(text.Set(c.text, c.maxLength));
        EXPECT_STREQ(c.expected, text.Get());
        EXPECT_EQ(static_cast<int>(std::string(c.expected).size()), text.Length());
    }
}

TEST(TextBuffer, AppendCutsToTheMaximum)
{
    for (const CutCase& c : kSetCases) {
        SCOPED_TRACE(c.what);
        TextBuffer text;
        text.Set("ab");
        ASSERT_TRUE(text.Append(c.text, c.maxLength));
        EXPECT_EQ(std::string("ab") + c.expected, text.Get());
    }
}

// Appending or setting a buffer's own text must survive the buffer moving as it grows.
TEST(TextBuffer, TakesItsOwnTextSafely)
{
    const std::string long1(300, 'x');
    TextBuffer text;
    text.Set((long1 + "tail").c_str());
    // 304 characters appended to themselves give 608, so the source is read from storage that the
    // growth replaces.
    ASSERT_TRUE(text.Append(text.Get()));
    EXPECT_EQ(long1 + "tail" + long1 + "tail", text.Get());

    // Offset 300 of its own text with maximum 4 gives tail, a source overlapping the destination.
    ASSERT_TRUE(text.Set(text.Get() + 300, 4));
    EXPECT_STREQ("tail", text.Get());
}

TEST(TextBuffer, FailedGrowthKeepsTheOldText)
{
    TextBuffer text;
    text.Set("kept");
    const std::string longText(5000, 'y');
    AllocationLimit limit(1000);
    EXPECT_FALSE(text.Append(longText.c_str()));
    EXPECT_STREQ("kept", text.Get());
    EXPECT_FALSE(text.Set(longText.c_str()));
    EXPECT_STREQ("kept", text.Get());
}
