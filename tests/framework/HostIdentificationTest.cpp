/*
 * Checks host identification. A product name maps to a host kind by case-insensitive fragment
 * matching, and the first fragment in table order wins. Decimal versions pack two digits per byte,
 * SetHost stores kind and version, and BuildStamp has a fixed date, time and zone shape. Null and
 * empty names give kind 0, as unknown ones do.
 */
#include "framework/HostIdentification.h"

#include "framework/FakeEffect.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

struct HostCase { const char* what; const char* productName; int kind; };
// Kinds are compared as plain numbers; the cases pin table order, not where a fragment sits in the
// name.
const HostCase kHostCases[] = {
    {"capitals are lower-cased first", "REAPER", 1},
    {"cubase is tested before nuendo", "Nuendo and Cubase", 3},
    {"standalone comes first of all", "Cubase Standalone", 23},
    {"live inside a longer word", "Olive Tree", 9},
    {"an earlier fragment beats live", "Live Reaper", 1},
    {"the whole phrase", "PreSonus VST2 Host", 25},
    {"part of the phrase is not enough", "PreSonus Studio", 0},
    {"audiomulch is not audition", "AudioMulch 2", 24},
    {"digital", "Digital Performer", 22},
    {"sawstudio", "SAWStudio64", 20},
    {"bytes outside ASCII pass", "\xC4\xFF" "fruity", 7},
    {"unknown host", "Some Host", 0},
    {"empty", "", 0},
    {"null", nullptr, 0},
};

} // namespace

TEST(HostIdentification, MatchesTheFirstFragmentInTableOrder)
{
    for (const HostCase& c : kHostCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.kind, HostNameToKind(c.productName));
    }
}

TEST(HostIdentification, PacksDecimalVersions)
{
    // Decimal digits pair up from the right into bytes: 123456 splits into 12, 34 and 56, which
    // are 0x0C, 0x22 and 0x38.
    const struct { int decimal, packed; } kCases[] = {
        {20107, 0x020107}, {10000, 0x010000}, {0, 0}, {123456, 0x0C2238}, {99, 0x63}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.decimal);
        EXPECT_EQ(c.packed, PackHostVersion(c.decimal));
    }
}

TEST(HostIdentification, SetHostStoresCodeAndVersion)
{
    FakeEffect effect(0);
    // The version is stored as given, not packed, and "Reaper64" yields the same kind as "REAPER".
    effect.SetHost("Reaper64", 0x050102);
    EXPECT_EQ(1, effect.HostKind());
    EXPECT_EQ(0x050102, effect.HostVersion());
    effect.SetHost("", 0);
    EXPECT_EQ(0, effect.HostKind());
    EXPECT_EQ(0, effect.HostVersion());
}

// "YYYYMMDD HH:MM " and the capitals of the time-zone name.
TEST(HostIdentification, BuildStampHasDateTimeAndZoneCapitals)
{
    const std::string stamp = BuildStamp();
    ASSERT_GE(stamp.size(), 15u);
    for (size_t i = 0; i < stamp.size(); ++i) {
        SCOPED_TRACE(i);
        const unsigned char c = static_cast<unsigned char>(stamp[i]);
        // Index 8 and index 14 are spaces and index 11 is a colon; the rest below 14 are digits,
        // and every later character is a capital.
        if (i == 8 || i == 14) EXPECT_EQ(' ', c);
        else if (i == 11) EXPECT_EQ(':', c);
        else if (i < 14) EXPECT_TRUE(std::isdigit(c));
        else EXPECT_TRUE(c >= 'A' && c <= 'Z');
    }
    EXPECT_EQ(BuildStamp(), BuildStamp());   // one process-wide buffer
}
