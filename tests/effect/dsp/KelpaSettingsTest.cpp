/*
 * Checks that KelpaSettings::Apply routes each parameter index and value into the matching
 * setting. The first test covers the scalar settings: integer fields truncate, while double fields
 * keep the value exactly. The second test checks that each LFO parameter and each
 * modulation-matrix parameter writes one slot and leaves every other slot at its default. The
 * third test covers the freeze switch, NaN values that are ignored, and indices that Apply
 * rejects. Each case builds a fresh KelpaSettings, so each check starts from the defaults.
 */
#include "effect/dsp/KelpaSettings.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KelpaSettings, CopiesEachParameterIntoItsOwnSetting)
{
    // Exactly one of the two member pointers is set, and the loop picks the double field when real
    // is non-null.
    struct Case { const char* what; int index; double value; double KelpaSettings::*real; int KelpaSettings::*whole;
                  // Expected is stored as a double and cast to int for integer fields, so Size at
                  // 19.9 must read back as 19.
                  double expected; };
    const Case kCases[] = {
        {"Size truncates toward zero", KelpaParam::kSize, 19.9, nullptr, &KelpaSettings::sizeMs, 19},
        {"Ratio", KelpaParam::kRatio, 1.234, &KelpaSettings::ratio, nullptr, 1.234},
        {"Window", KelpaParam::kWindow, 1.0, nullptr, &KelpaSettings::windowShape, 1},
        {"Repeats", KelpaParam::kRepeats, 128.0, nullptr, &KelpaSettings::repeats, 128},
        {"Level Jitter", KelpaParam::kLevelJitter, 0.3, &KelpaSettings::levelJitter, nullptr, 0.3},
        {"Size Jitter", KelpaParam::kSizeJitter, 0.4, &KelpaSettings::sizeJitter, nullptr, 0.4},
        {"Ratio Jitter", KelpaParam::kRatioJitter, 0.5, &KelpaSettings::ratioJitter, nullptr, 0.5},
        {"Jitter Rate", KelpaParam::kJitterRate, 0.0001, &KelpaSettings::jitterRate, nullptr, 0.0001},
        {"Density", KelpaParam::kDensity, 2.0, nullptr, &KelpaSettings::density, 2},
        {"Frequency truncates", KelpaParam::kFrequency, 2999.7, nullptr, &KelpaSettings::ringFrequency, 2999},
        {"Ring Amount", KelpaParam::kRingAmount, 0.7, &KelpaSettings::ringAmount, nullptr, 0.7},
        {"Filter", KelpaParam::kFilter, 4.0, nullptr, &KelpaSettings::filterMode, 4},
        {"Cutoff", KelpaParam::kCutoff, 2202.4, &KelpaSettings::cutoff, nullptr, 2202.4},
        {"Resonance", KelpaParam::kResonance, 1.9, &KelpaSettings::resonance, nullptr, 1.9},
        {"Time", KelpaParam::kTime, 250.0, nullptr, &KelpaSettings::delayTimeMs, 250},
        {"Feedback", KelpaParam::kFeedback, 0.99, &KelpaSettings::feedback, nullptr, 0.99},
        {"Delay Mix", KelpaParam::kDelayMix, 0.25, &KelpaSettings::delayMix, nullptr, 0.25},
        {"Gain", KelpaParam::kGain, -1.8, &KelpaSettings::gainDb, nullptr, -1.8},
        {"Dry/Wet", KelpaParam::kDryWet, 0.0, &KelpaSettings::dryWet, nullptr, 0.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        KelpaSettings settings;
        EXPECT_TRUE(settings.Apply(c.index, c.value));
        // Exact equality shows that double values are stored unchanged, even 0.0001.
        if (c.real) EXPECT_EQ(c.expected, settings.*c.real);
        else EXPECT_EQ(static_cast<int>(c.expected), settings.*c.whole);
    }
}

TEST(KelpaSettings, EachLfoAndMatrixParameterReachesExactlyItsOwnSlot)
{
    for (int k = 0; k < kKelpaLfoCount; ++k) {
        SCOPED_TRACE(k);
        KelpaSettings settings;
        // Wave and rate parameters interleave per LFO: LFO k's wave sits at kLfo1Wave + 2k and its
        // rate at kLfo1Rate + 2k.
        settings.Apply(KelpaParam::kLfo1Wave + 2 * k, 5.0);
        settings.Apply(KelpaParam::kLfo1Rate + 2 * k, 12.5);
        for (int j = 0; j < kKelpaLfoCount; ++j) {
            EXPECT_EQ(j == k ? 5 : 0, settings.lfoWave[j]);
            EXPECT_EQ(j == k ? 12.5 : 1.0, settings.lfoRate[j]);
        }
    }
    for (int index = KelpaParam::kFirstMatrixParameter; index <= KelpaParam::kLastMatrixParameter; ++index) {
        SCOPED_TRACE(index);
        KelpaSettings settings;
        settings.Apply(index, 0.5);
        // The test takes matrix indices from 26 in groups of five per target: four per-LFO
        // amounts, then the depth. For example, index 33 gives target 1, slot 2, which is
        // modAmount[1][2].
        const int target = (index - 26) / 5, slot = (index - 26) % 5;
        double total = 0.0;
        for (int t = 0; t < KelpaTarget::kCount; ++t) {
            for (int k = 0; k < kKelpaLfoCount; ++k) total += settings.modAmount[t][k];
            total += settings.modDepth[t];
        }
        // With every slot defaulting to zero, a total of exactly 0.5 means only one slot changed.
        EXPECT_EQ(0.5, total);   // one slot written …
        EXPECT_EQ(0.5, slot < 4 ? settings.modAmount[target][slot] : settings.modDepth[target]);   // … this one
    }
}

TEST(KelpaSettings, SwitchesNaNAndIndicesOutsideTheEngine)
{
    KelpaSettings settings;
    EXPECT_TRUE(settings.Apply(KelpaParam::kFreeze, 0.5));
    EXPECT_TRUE(settings.freeze);
    settings.Apply(KelpaParam::kFreeze, 0.0);
    EXPECT_FALSE(settings.freeze);
    // Any value other than zero turns freeze on, and NaN counts as nonzero.
    settings.Apply(KelpaParam::kFreeze, NAN);
    EXPECT_TRUE(settings.freeze);

    // A NaN would poison the filter and delay states for good: the setting keeps its value.
    settings.Apply(KelpaParam::kCutoff, 500.0);
    settings.Apply(KelpaParam::kCutoff, NAN);
    EXPECT_EQ(500.0, settings.cutoff);
    settings.Apply(KelpaParam::kSize, NAN);
    // Size keeps its default of 10 ms.
    EXPECT_EQ(10, settings.sizeMs);

    const int notSettings[] = {-1, KelpaParam::kStoreA, KelpaParam::kMorph, KelpaParam::kMatrixReset, 74, 1000};
    for (int index : notSettings) {
        SCOPED_TRACE(index);
        KelpaSettings after;
        // A rejected index returns false and leaves the defaults untouched, even with a value of
        // 1000.
        EXPECT_FALSE(after.Apply(index, 1000.0));
        EXPECT_EQ(1.0, after.gainDb);
        EXPECT_EQ(1.0, after.dryWet);
        EXPECT_EQ(0.0, after.modDepth[KelpaTarget::kRate4]);
    }
}
