/*
 * Checks the shared window tables: triangle and Hann shapes that rise from 0 to 1 at kHalf and
 * fall back, a triangle built from float quotients, mirror symmetry within bounds, and voices that
 * point into one process-wide pair.
 */
#include "effect/dsp/MemoryWindowTables.h"
#include "effect/dsp/MemoryVoice.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
const int kW = MemoryWindowTables::kLength;
const int kH = MemoryWindowTables::kHalf;
}

// Sample points of both shapes: rising from 0, 1 at the middle, falling back towards 0.
struct ShapeCase { const char* what; int index; double tri; double hann; };
// The triangle's last entry is 1/kH rather than 0, because 2 - (kW - 1)/kH leaves one step short
// of the full period.
const ShapeCase kShapeCases[] = {
    {"start", 0, 0.0, 0.0},
    {"quarter", kW / 4, 0.5, 0.5},
    {"middle", kH, 1.0, 1.0},
    {"three quarters", 3 * kW / 4, 0.5, 0.5},
    {"last entry", kW - 1, 1.0 / kH, 0.0},
};

TEST(MemoryWindowTables, ShapesRiseToOneAtTheMiddleAndFall)
{
    const MemoryWindowTables& tables = MemoryWindowTables::Shared();
    for (const ShapeCase& c : kShapeCases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.tri, tables.Tri()[c.index], 1e-7);
        EXPECT_NEAR(c.hann, tables.Hann()[c.index], 1e-9);
    }
}

TEST(MemoryWindowTables, TriUsesSinglePrecisionQuotients)
{
    const double* tri = MemoryWindowTables::Shared().Tri();
    const int indices[] = {1, 12345, kH - 1, kH + 1, kW - 7};
    for (int i : indices) {
        // The division is done in float, so equality holds to the bit only if the table widens the
        // same float quotient; past the middle it is 2.0 minus that widened quotient.
        const float quotient = static_cast<float>(i) / static_cast<float>(kH);
        EXPECT_EQ(i < kH ? static_cast<double>(quotient) : 2.0 - quotient, tri[i]) << i;
    }
}

TEST(MemoryWindowTables, ShapesAreSymmetricAndBounded)
{
    const MemoryWindowTables& tables = MemoryWindowTables::Shared();
    // This starts at 1 because index 0 would mirror onto kW, which lies past the table. The
    // triangle gets the looser tolerance because of its float quotients.
    for (int i = 1; i < kW; ++i) {
        ASSERT_NEAR(tables.Tri()[i], tables.Tri()[kW - i], 1e-6) << i;
        ASSERT_NEAR(tables.Hann()[i], tables.Hann()[kW - i], 1e-9) << i;
        ASSERT_TRUE(tables.Tri()[i] >= 0.0 && tables.Tri()[i] <= 1.0) << i;
        ASSERT_TRUE(tables.Hann()[i] >= 0.0 && tables.Hann()[i] <= 1.0) << i;
    }
}

// One pair of tables for the whole process: voices hold pointers into it and copy nothing.
TEST(MemoryWindowTables, EveryVoiceReadsTheOneSharedPair)
{
    MemoryVoice first, second;
    // Equal pointers show that each voice reads the shared arrays rather than keeping its own
    // copy.
    EXPECT_EQ(MemoryWindowTables::Shared().Tri(), first.triWindow);
    EXPECT_EQ(MemoryWindowTables::Shared().Hann(), first.hannWindow);
    EXPECT_EQ(first.triWindow, second.triWindow);
    EXPECT_EQ(first.hannWindow, second.hannWindow);
    EXPECT_EQ(kW, first.windowLength);
}
