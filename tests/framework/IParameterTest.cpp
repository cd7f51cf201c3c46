/*
 * Tests how IParameter maps normalized 0..1 values to plain values, with shape exponent, step
 * rounding and clamping, and how it maps them back. It also covers blank defaults, rules for
 * redefining a parameter, display texts, and the strings it formats for a host. Each table row
 * builds a fresh parameter through Define or DefineForFormat, calls one method and compares the
 * result, while SCOPED_TRACE names the failing row. Several rows pin exact strings and bit-exact
 * doubles, so results must match on every target.
 */
#include "framework/IParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Picks how Define sets up a parameter, so one table can cover int, double, and a kBool kind with
// a double range.
enum Setup { kIntSetup, kDoubleSetup, kBoolThenDoubleSetup };

// A parameter of the given set-up: kInt via DefineInt (step 1), kDouble via DefineDouble, or a
// kBool kind kept through a later DefineDouble (a rounded kind with any step).
void Define(IParameter& p, Setup setup, double min, double max, double step, double shape)
{
    switch (setup) {
    case kIntSetup: p.DefineInt("p", 0, static_cast<int>(min), static_cast<int>(max)); break;
    case kDoubleSetup: p.DefineDouble("p", 0.0, min, max, step); break;
    case kBoolThenDoubleSetup:
        p.DefineBool("p", false);
        p.DefineDouble("p", 0.0, min, max, step);
        break;
    }
    // The shape is applied after the definition so that every setup gets it.
    p.SetShapeExponent(shape);
}

struct MappingCase
{
    const char* what;
    Setup setup;
    double min, max, step, shape;
    double x;          // normalized
    double expected;   // plain value stored
};
// Worked rows: shape 4 on 1..128 gives 0.5^4 * 127 + 1 = 8.9375, stored as 9. 0..5 at 0.5 gives
// 2.5, which becomes 3, and -5..0 gives -2.5, which becomes -2, so ties round toward plus
// infinity. 1..9 with step 2 gives 5, which becomes 6, a multiple of 2 rather than 5 or 7 counted
// from min. 1.2 clamps to max, but -0.5 on 0..10 stores -5.
const MappingCase kMappingCases[] = {
    {"int midpoint", kIntSetup, 10, 200, 1, 1, 0.5, 105},
    {"int top", kIntSetup, 10, 200, 1, 1, 1.0, 200},
    {"int with shape 4 rounds 8.9375", kIntSetup, 1, 128, 1, 4, 0.5, 9},
    {"int rounds half up", kIntSetup, 0, 5, 1, 1, 0.5, 3},
    {"negative half rounds up, not away from zero", kIntSetup, -5, 0, 1, 1, 0.5, -2},
    {"double keeps the half", kDoubleSetup, 0, 5, 0.01, 1, 0.5, 2.5},
    {"steps are counted from zero, not from min", kBoolThenDoubleSetup, 1, 9, 2, 1, 0.5, 6},
    {"above 1 clamps to max (int)", kIntSetup, 10, 200, 1, 1, 1.2, 200},
    {"above 1 clamps to max (double)", kDoubleSetup, 0, 5, 0.01, 2, 1.2, 5},
    {"no lower clamp below 0 (kept on purpose)", kDoubleSetup, 0, 10, 0.1, 1, -0.5, -5},
    {"shape 2 on a double", kDoubleSetup, 0, 10, 0.1, 2, 0.5, 2.5},
};

} // namespace

TEST(IParameter, MapsNormalizedToPlainWithShapeAndRounding)
{
    for (const MappingCase& c : kMappingCases) {
        SCOPED_TRACE(c.what);
        IParameter p;
        Define(p, c.setup, c.min, c.max, c.step, c.shape);
        // A kDouble keeps the mapped value unrounded: 0..5 at 0.5 stores 2.5, and shape 2 on 0..10
        // gives 0.25 * 10 = 2.5.
        p.SetFromNormalized(c.x);
        EXPECT_DOUBLE_EQ(c.expected, p.Value());
    }
}

// A preset's plain values must not depend on the platform's pow: for the shapes in use the mapping
// is exact arithmetic, so these hold bit for bit on every target.
TEST(IParameter, ShapedMappingIsTheSameOnEveryPlatform)
{
    struct ShapeCase { double shape; double x; double expected; };
    const double x = 0.3;
    // Each expectation is written as exact arithmetic: products for shapes 2, 3 and 4 (4 as the
    // square of a square) and square roots for 0.5 and 0.25. EXPECT_EQ then compares with no
    // tolerance.
    const ShapeCase cases[] = {{2, x, x * x}, {3, x, x * x * x}, {4, x, (x * x) * (x * x)},
                               {0.5, x, std::sqrt(x)}, {0.25, x, std::sqrt(std::sqrt(x))}};
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.shape);
        IParameter p;
        p.DefineDouble("Rate", 0, 0, 1, 0.001, "Hz");
        p.SetShapeExponent(c.shape);
        p.SetFromNormalized(c.x);
        EXPECT_EQ(c.expected, p.Value());
    }
}

TEST(IParameter, ToNormalizedClampsAndInvertsTheShape)
{
    IParameter p;
    p.DefineInt("Voices", 1, 1, 128);
    p.SetShapeExponent(4);
    // The shape is inverted: (8.9375 - 1) / 127 = 0.0625, and its fourth root is 0.5. Values above
    // max give 1, while values below min and NaN give 0.
    EXPECT_DOUBLE_EQ(0.5, p.ToNormalized(8.9375));
    EXPECT_DOUBLE_EQ(1.0, p.ToNormalized(138));
    EXPECT_DOUBLE_EQ(0.0, p.ToNormalized(-9));
    EXPECT_DOUBLE_EQ(0.0, p.ToNormalized(NAN));

    IParameter q;
    q.DefineInt("Size", 10, 10, 200);
    // 1.0 stores 200, and reading that back as normalized gives exactly 1.0.
    q.SetFromNormalized(1.0);
    EXPECT_DOUBLE_EQ(1.0, q.CurrentNormalized());
}

// NaN from a host, or a negative request under a fractional shape, must not reach the value.
TEST(IParameter, IgnoresRequestsThatMapToNaN)
{
    IParameter p;
    p.DefineDouble("Mix", 0.25, 0, 1, 0.01);
    p.SetShapeExponent(0.5);
    // NaN leaves 0.25 in place. So does -0.5, since its square root under shape 0.5 is NaN.
    p.SetFromNormalized(NAN);
    EXPECT_DOUBLE_EQ(0.25, p.Value());
    p.SetFromNormalized(-0.5);
    EXPECT_DOUBLE_EQ(0.25, p.Value());
}

TEST(IParameter, ZeroWidthRangeNormalizesToZero)
{
    IParameter p;
    // Min equals max, so there is no width to divide by, and ToNormalized gives 0.
    p.DefineDouble("Fixed", 3, 3, 3, 0);
    EXPECT_DOUBLE_EQ(0.0, p.ToNormalized(3));
}

TEST(IParameter, SetClampedStoresWithinTheRangeWithoutRounding)
{
    IParameter p;
    p.DefineInt("Count", 5, 1, 10);
    // Each row pairs an input with the value stored. 4.6 stays 4.6 even on an int, values outside
    // 1..10 go to the nearer end, and NaN stores the min, 1.
    const double kCases[][2] = {{4.6, 4.6}, {-3, 1}, {99, 10}, {NAN, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c[0]);
        p.SetClamped(c[0]);
        EXPECT_DOUBLE_EQ(c[1], p.Value());
    }
}

TEST(IParameter, BlankParameterHasItsBuiltValues)
{
    IParameter p;
    EXPECT_EQ(IParameter::kUndefined, p.Kind());
    EXPECT_EQ(0.0, p.Min());
    EXPECT_EQ(1.0, p.Max());
    EXPECT_EQ(1.0, p.Step());
    EXPECT_EQ(1.0, p.Shape());
    EXPECT_EQ(0.0, p.Value());
    char out[32];
    // The blank parameter (undefined kind, range 0..1, step 1) formats 0 as "0".
    p.FormatForHost(0, false, out, true);
    EXPECT_STREQ("0", out);
}

TEST(IParameter, DefineDoubleRaisesMaxAndKeepsTheValue)
{
    IParameter p;
    // With min 0 and step 1 the given max of 0.5 comes back as 1. The value and default of 5 stay
    // outside that range without being clamped.
    p.DefineDouble("x", 5, 0, 0.5, 1, "ms");
    EXPECT_EQ(IParameter::kDouble, p.Kind());
    EXPECT_EQ(1.0, p.Max());
    EXPECT_EQ(5.0, p.Value());
    EXPECT_EQ(5.0, p.Default());
    EXPECT_STREQ("ms", p.Label());
}

TEST(IParameter, DisplayPrecisionFollowsTheStep)
{
    const struct { double step; int precision; } kCases[] = {
        {0.001, 3}, {0.01, 2}, {0.05, 2}, {0.1, 1}, {1, 0}, {0.25, 2}, {1e-7, 6}, {10, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.step);
        IParameter p;
        p.DefineDouble("p", 0, 0, 100, c.step);
        EXPECT_EQ(c.precision, p.DisplayPrecision());
    }
}

TEST(IParameter, KindSetEarlierIsKept)
{
    IParameter p;
    p.DefineDouble("d", 0, 0, 10, 0.1);
    // DefineInt on a parameter that is already kDouble keeps kDouble, so 0.55 maps to an unrounded
    // 5.5.
    p.DefineInt("i", 0, 0, 10);
    EXPECT_EQ(IParameter::kDouble, p.Kind());
    p.SetFromNormalized(0.55);   // no rounding for a kDouble
    EXPECT_DOUBLE_EQ(5.5, p.Value());
}

TEST(IParameter, ShapeZeroIsIgnored)
{
    IParameter p;
    p.DefineDouble("d", 0, 0, 1, 0.01);
    p.SetShapeExponent(3);
    // Zero is not taken as a shape, so the earlier 3 stays.
    p.SetShapeExponent(0);
    EXPECT_EQ(3.0, p.Shape());
}

TEST(IParameter, BoolHasOffAndOnTexts)
{
    IParameter p;
    p.DefineBool("Freeze", false);
    EXPECT_EQ(IParameter::kBool, p.Kind());
    EXPECT_EQ(0.0, p.Value());
    ASSERT_EQ(2, p.DisplayTextCount());
    EXPECT_STREQ("off", p.DisplayTextFor(0));
    EXPECT_STREQ("on", p.DisplayTextFor(1));
    // Past the two texts the result is an empty string, not null.
    EXPECT_STREQ("", p.DisplayTextFor(2));

    int v = 7;
    EXPECT_TRUE(p.ValueForDisplayText("on", &v));
    EXPECT_EQ(1, v);
    v = 7;
    // Matching is exact and case-sensitive, and on failure v keeps 7.
    EXPECT_FALSE(p.ValueForDisplayText("On", &v));   // case-sensitive, whole string
    EXPECT_FALSE(p.ValueForDisplayText("o", &v));
    EXPECT_EQ(7, v);
}

TEST(IParameter, FirstTextForAValueWins)
{
    IParameter p;
    p.DefineInt("Mode", 0, 0, 3);
    p.AddDisplayText(1, "one");
    p.AddDisplayText(1, "uno");
    // DisplayTextFor looks up by value and returns the first entry for 1. DisplayTextAt indexes by
    // position, so entry 1 is "uno" and writes its value 1 into v, while position 2 is past the
    // end and gives nullptr.
    EXPECT_STREQ("one", p.DisplayTextFor(1));
    EXPECT_EQ(2, p.DisplayTextCount());
    int v = 0;
    EXPECT_STREQ("uno", p.DisplayTextAt(1, &v));
    EXPECT_EQ(1, v);
    EXPECT_EQ(nullptr, p.DisplayTextAt(2, &v));
}

TEST(IParameter, TextsAreCutTo31Characters)
{
    // Forty characters, so each stored text shows the cut.
    const std::string longText(40, 'n');
    IParameter p;
    p.DefineDouble(longText.c_str(), 0, 0, 1, 0.1, longText.c_str());
    p.AddDisplayText(0, longText.c_str());
    EXPECT_EQ(std::string(31, 'n'), p.Name());
    EXPECT_EQ(std::string(31, 'n'), p.Label());
    EXPECT_EQ(std::string(31, 'n'), p.DisplayTextFor(0));
}

namespace {

enum FormatSetup { kFreeze, kStep0001, kStep01, kStep001, kInteger, kEmptyTextForTwo, kShapedDouble };

void DefineForFormat(IParameter& p, FormatSetup setup)
{
    switch (setup) {
    case kFreeze: p.DefineBool("Freeze", false); break;
    case kStep0001: p.DefineDouble("Gain", 0, -100, 100, 0.001); break;
    case kStep01: p.DefineDouble("Gain", 0, -100, 100, 0.1); break;
    case kStep001: p.DefineDouble("Gain", 0, -1e40, 1e40, 0.01); break;
    case kInteger: p.DefineInt("Count", 0, -100, 100); break;
    case kEmptyTextForTwo:
        p.DefineInt("Mode", 0, 0, 4);
        p.AddDisplayText(1, "one");
        // An empty text is stored for 2, so formatting must fall back to the number when the text
        // it finds is empty.
        p.AddDisplayText(2, "");
        break;
    case kShapedDouble:
        p.DefineDouble("Time", 0, 0, 10, 0.1);
        p.SetShapeExponent(2);
        break;
    }
}

struct FormatCase
{
    const char* what;
    FormatSetup setup;
    double value;
    bool isNormalized;
    bool useDisplayTexts;
    const char* expected;
};
// On the bool, 0.7 truncates to 0 and shows "off". Precision 0 turns -1.81159 into "-1". 0.125 is
// exact in binary and rounds to even as "0.12", while 2.675 is stored below the half. 1e23 prints
// every digit of its binary value, and 1e40 is cut to the field's 31 characters. An int beyond
// 2147483647 prints that bound.
const FormatCase kFormatCases[] = {
    {"bool on", kFreeze, 1, false, true, "on"},
    {"0.7 truncates to off", kFreeze, 0.7, false, true, "off"},
    {"texts not wanted", kFreeze, 1, false, false, "1"},
    {"empty text falls back to the number", kEmptyTextForTwo, 2, false, true, "2"},
    {"no entry falls back to the number", kEmptyTextForTwo, 3, false, true, "3"},
    {"three decimals", kStep0001, 0.5, false, true, "0.500"},
    {"one decimal", kStep01, -1.81159, false, true, "-1.8"},
    {"precision 0 truncates toward zero", kInteger, -1.81159, false, true, "-1"},
    {"normalized goes through the shape", kShapedDouble, 0.5, true, true, "2.5"},
    {"exact half rounds to even", kStep001, 0.125, false, true, "0.12"},
    {"binary value below the half", kStep001, 2.675, false, true, "2.67"},
    {"binary value above the half", kStep001, 1.005, false, true, "1.00"},
    {"large value printed exactly", kStep001, 1e23, false, true, "99999999999999991611392.00"},
    {"too long for the field is cut", kStep001, 1e40, false, true, "1000000000000000030378602842700"},
    {"negative zero keeps its sign", kStep01, -0.01, false, true, "-0.0"},
    {"beyond int saturates", kInteger, 1e12, false, true, "2147483647"},
    {"NaN with precision 0", kInteger, NAN, false, true, "0"},
    {"NaN with decimals", kStep01, NAN, false, true, "nan"},
    {"infinity with decimals", kStep01, -INFINITY, false, true, "-inf"},
};

} // namespace

// The same texts on every platform: the display must not depend on the C runtime.
TEST(IParameter, FormatsTextsForTheHost)
{
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.what);
        IParameter p;
        DefineForFormat(p, c.setup);
        char out[32];
        // Filling the buffer with '#' makes a missing terminator show up in the string compare.
        std::memset(out, '#', sizeof out);
        p.FormatForHost(c.value, c.isNormalized, out, c.useDisplayTexts);
        EXPECT_STREQ(c.expected, out);
    }
}
