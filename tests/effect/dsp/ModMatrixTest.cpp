#include "effect/dsp/ModMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs `ticks` control ticks with every LFO held at `lfoValue`.
void Tick(ModMatrix& matrix, const KelpaSettings& settings, double lfoValue, int ticks)
{
    const double lfo[kKelpaLfoCount] = {lfoValue, lfoValue, lfoValue, lfoValue};
    for (int i = 0; i < ticks; ++i) matrix.Evaluate(settings, lfo);
}

}   // namespace

// Where does a target settle for a constant LFO value of 1 after many ticks?
TEST(ModMatrix, SettlesWhereTheRunningSumAndSpanPutIt)
{
    struct Case {
        const char* what;
        int target;
        double base;
        double amounts[kKelpaLfoCount];
        double depth;
        double lfo;
        double expected;
    };
    const Case kCases[] = {
        // span = 20 - 10 because 20 < 200 * 0.5 + 10; the sum tends to (0.5) / (1 - 0.5) = 1
        {"size 20 ms, depth 0.5, one amount", KelpaTarget::kSize, 20, {1, 0, 0, 0}, 0.5, 1.0, 30.0},
        {"no amount leaves the base even at depth 1", KelpaTarget::kSize, 57, {0, 0, 0, 0}, 1.0, 1.0, 57.0},
        {"depth 0 leaves the base", KelpaTarget::kRatio, 1.5, {1, 1, 0, 0}, 0.0, 1.0, 1.5},
        {"base at the bottom of its range has no span", KelpaTarget::kRatio, 0.0, {1, 0, 0, 0}, 0.5, 1.0, 0.0},
        // upper half: span = hi - base = 1000; two amounts of 1 at depth 1: d / n = 0.5, sum -> 2
        {"cutoff above hi/2 + lo swings by hi - base, clamped", KelpaTarget::kCutoff, 10000, {1, 1, 0, 0}, 1.0,
         1.0, 11000.0},
        {"cutoff never goes below its range", KelpaTarget::kCutoff, 2000, {1, 0, 0, 0}, 0.9, -1.0, 20.0},
        // depth 1 with one amount integrates the mix: clamped at the top of the LFO rate range
        {"an integrating rate is held at 40 Hz", KelpaTarget::kRate3, 10, {0, 0, 1, 0}, 1.0, 0.25, 40.0},
        {"ring frequency as a real", KelpaTarget::kRingmod, 440, {0, 0, 0, 0.5}, 0.25, -1.0,
         440.0 + 439.0 * (-0.125 / 0.75)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        KelpaSettings settings;
        settings.sizeMs = static_cast<int>(c.base);
        settings.ratio = c.base;
        settings.ringFrequency = static_cast<int>(c.base);
        settings.cutoff = c.base;
        for (int k = 0; k < kKelpaLfoCount; ++k) settings.lfoRate[k] = c.base;
        for (int k = 0; k < kKelpaLfoCount; ++k) settings.modAmount[c.target][k] = c.amounts[k];
        settings.modDepth[c.target] = c.depth;
        ModMatrix matrix;
        Tick(matrix, settings, c.lfo, 2000);
        EXPECT_NEAR(c.expected, matrix.Value(c.target), 1e-9);
    }
}

TEST(ModMatrix, KeepsItsSumAcrossTicksAndClearsItOnlyThroughDepthZero)
{
    KelpaSettings settings;
    settings.cutoff = 1000.0;
    settings.modAmount[KelpaTarget::kCutoff][0] = 1.0;
    settings.modDepth[KelpaTarget::kCutoff] = 0.5;
    ModMatrix matrix;
    Tick(matrix, settings, 1.0, 1);
    EXPECT_DOUBLE_EQ(0.5, matrix.Sum(KelpaTarget::kCutoff));
    Tick(matrix, settings, 1.0, 1);
    EXPECT_DOUBLE_EQ(0.75, matrix.Sum(KelpaTarget::kCutoff));   // 0.5 · (0.5 + 1)

    settings.modAmount[KelpaTarget::kCutoff][0] = 0.0;   // no amount: the sum stays as it was
    Tick(matrix, settings, 1.0, 5);
    EXPECT_DOUBLE_EQ(0.75, matrix.Sum(KelpaTarget::kCutoff));
    EXPECT_DOUBLE_EQ(1000.0 + 980.0 * 0.75, matrix.Value(KelpaTarget::kCutoff));   // depth still 0.5

    settings.modAmount[KelpaTarget::kCutoff][1] = 0.3;   // depth 0 with an amount: the sum becomes 0
    settings.modDepth[KelpaTarget::kCutoff] = 0.0;
    Tick(matrix, settings, 1.0, 1);
    EXPECT_EQ(0.0, matrix.Sum(KelpaTarget::kCutoff));
    EXPECT_EQ(1000.0, matrix.Value(KelpaTarget::kCutoff));
}

// A decaying sum is flushed instead of turning subnormal; the modulated value is the same either way.
TEST(ModMatrix, DecayingSumNeverTurnsSubnormal)
{
    KelpaSettings settings;
    settings.modAmount[KelpaTarget::kSize][0] = 1.0;
    settings.modDepth[KelpaTarget::kSize] = 0.5;
    ModMatrix matrix;
    Tick(matrix, settings, 1.0, 10);
    for (int i = 0; i < 3000; ++i) {
        Tick(matrix, settings, 0.0, 1);
        const double sum = matrix.Sum(KelpaTarget::kSize);
        ASSERT_TRUE(sum == 0.0 || std::fabs(sum) >= 2.2250738585072014e-308) << "tick " << i;
    }
    EXPECT_EQ(0.0, matrix.Sum(KelpaTarget::kSize));
    EXPECT_EQ(10.0, matrix.Value(KelpaTarget::kSize));
}
