#include "effect/dsp/MemoryVoiceBank.h"
#include "effect/dsp/MemoryVoiceRun.h"
#include "effect/dsp/RandomSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Settings of a bank whose voices all return their input: 10 ms pieces, ratio 1, Window None, repeats 1.
void PostIdentity(MemoryVoiceBank& bank, int density)
{
    bank.SetDensity(density);
    bank.PostControlValues(10.0, 1.0, 0, 1, false, 44100.0);
}

// One sample of both channels through the active voices, as the engine's chain takes it: each channel's sum
// over voiceCount × 0.5.
void Play(MemoryVoiceBank& bank, double inLeft, double inRight, double& outLeft, double& outRight)
{
    double sums[2] = {0.0, 0.0};
    TickMemoryVoices(bank.left, bank.right, bank.voiceCount, &inLeft, &inRight, sums, 1, WidestVoiceLanes());
    const double divisor = static_cast<float>(bank.voiceCount * 0.5);
    outLeft = sums[0] / divisor;
    outRight = sums[1] / divisor;
}

}   // namespace

// Every voice returns its input, so each channel sum over voiceCount × 0.5 is twice the input.
TEST(MemoryVoiceBank, IdentitySettingsGiveTwiceTheInput)
{
    const int kDensities[] = {0, 1, 2};
    for (int density : kDensities) {
        SCOPED_TRACE(density);
        auto bank = std::make_unique<MemoryVoiceBank>(44100.0);
        PostIdentity(*bank, density);
        for (int n = 0; n < 2000; ++n) {
            const double left = std::sin(0.02 * n), right = 0.5 * std::cos(0.03 * n);
            double outLeft = 0.0, outRight = 0.0;
            Play(*bank, left, right, outLeft, outRight);
            ASSERT_NEAR(2.0 * left, outLeft, 1e-14) << n;   // 32 equal terms summed: rounding only
            ASSERT_NEAR(2.0 * right, outRight, 1e-14) << n;
        }
    }
}

TEST(MemoryVoiceBank, BuildsEveryVoiceForAQuarterSecondAndAHann)
{
    auto bank = std::make_unique<MemoryVoiceBank>(44100.0);
    EXPECT_EQ(8, bank->voiceCount);
    EXPECT_EQ(441, bank->grainSamples);
    for (int i = 0; i < MemoryVoiceBank::kMaxVoices; ++i) {
        EXPECT_EQ(11466, bank->left[i].capacity);
        EXPECT_EQ(2, bank->right[i].windowShape);
    }
    // Built at another rate, the voices hold the same 0.26 s.
    auto at48k = std::make_unique<MemoryVoiceBank>(48000.0);
    EXPECT_EQ(12480, at48k->left[0].capacity);
    EXPECT_EQ(12480, at48k->right[31].capacity);
    // One window pair for every voice of every bank; the voices' own storage keeps an instance under 10 MB.
    auto other = std::make_unique<MemoryVoiceBank>(44100.0);
    EXPECT_EQ(bank->left[0].hannWindow, other->right[31].hannWindow);
    const double voiceBytes = 2.0 * MemoryVoiceBank::kMaxVoices * 11466 * sizeof(double);
    EXPECT_LT(voiceBytes + sizeof(MemoryVoiceBank), 10e6);
}

struct DensityCase { int density; int expectedCount; };
const DensityCase kDensityCases[] = {{0, 8}, {1, 16}, {2, 32}, {3, 16}, {-1, 16}};

TEST(MemoryVoiceBank, DensityChoosesTheVoiceCount)
{
    auto bank = std::make_unique<MemoryVoiceBank>(44100.0);
    bank->SetDensity(1);
    for (const DensityCase& c : kDensityCases) {
        SCOPED_TRACE(c.density);
        if (c.density < 0 || c.density > 2) bank->SetDensity(1);
        bank->SetDensity(c.density);
        EXPECT_EQ(c.expectedCount, bank->voiceCount);
    }
}

// Voices above the voice count are neither posted to nor ticked: they resume with the state they had.
TEST(MemoryVoiceBank, InactiveVoicesKeepTheirState)
{
    auto bank = std::make_unique<MemoryVoiceBank>(44100.0);
    PostIdentity(*bank, 0);
    double outLeft, outRight;
    for (int n = 0; n < 100; ++n) Play(*bank, 1.0, 1.0, outLeft, outRight);
    EXPECT_EQ(100, bank->left[7].writeIndex);
    EXPECT_EQ(0, bank->left[8].writeIndex);
    EXPECT_EQ(4410.0, bank->left[8].pendingLength);   // never posted
    EXPECT_EQ(2, bank->right[8].windowShape);

    bank->SetDensity(1);
    Play(*bank, 1.0, 1.0, outLeft, outRight);
    EXPECT_EQ(1, bank->left[8].writeIndex);            // resumes from where it stood
}

TEST(MemoryVoiceBank, PostsCycleAndFreezeToActiveVoices)
{
    auto bank = std::make_unique<MemoryVoiceBank>(48000.0);
    bank->SetDensity(0);
    bank->PostControlValues(25.5, 1.5, 1, 4, true, 48000.0);
    EXPECT_EQ(1224, bank->grainSamples);   // trunc(25.5 ms at 48000 Hz)
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(4.0 * 1224, bank->left[i].cycleLength);
        EXPECT_TRUE(bank->right[i].frozen);
        EXPECT_EQ(1, bank->left[i].windowShape);
        EXPECT_EQ(1224.0, bank->right[i].pendingLength);
        EXPECT_EQ(1.5, bank->left[i].pendingRatio);
    }
    EXPECT_FALSE(bank->left[8].frozen);
    bank->PostControlValues(25.5, 1.5, 7, 4, true, 48000.0);   // shapes from 3 on leave the voices' shape
    EXPECT_EQ(1, bank->left[0].windowShape);
}

// The jitter tick draws u1, u2, u3 per voice, left voice i before right voice i.
TEST(MemoryVoiceBank, JitterDrawsThreeValuesPerVoiceLeftBeforeRight)
{
    auto bank = std::make_unique<MemoryVoiceBank>(44100.0);
    bank->SetDensity(0);
    bank->grainSamples = 441;
    RandomSource random(5), mirror(5);
    bank->JitterTick(0.5, 0.5, 0.5, 1.0, random);
    for (int i = 0; i < 8; ++i) {
        for (MemoryVoice* voice : {&bank->left[i], &bank->right[i]}) {
            const float u1 = static_cast<float>(mirror.Next() % 1000) / 1000.0f;
            const float u2 = static_cast<float>(mirror.Next() % 2000) / 2000.0f;
            const float u3 = static_cast<float>(mirror.Next() % 2000) / 2000.0f;
            EXPECT_EQ(1.0 - u1 * 0.5, voice->pendingGain);
            EXPECT_EQ((u2 * 1.0 - 1.0) * 0.5 + 1.0, voice->pendingRatio);
            EXPECT_EQ(static_cast<int>((u3 * 441.0f - 1.0) * 0.5 + 441), static_cast<int>(voice->pendingLength));
        }
    }
    EXPECT_EQ(mirror.Next(), random.Next());   // exactly 48 draws were taken
}

// Ranges of the jittered values with full jitter amounts, over many ticks.
TEST(MemoryVoiceBank, JitteredValuesStayInTheirRanges)
{
    auto bank = std::make_unique<MemoryVoiceBank>(44100.0);
    bank->SetDensity(2);
    bank->grainSamples = 441;
    RandomSource random(11);
    for (int tick = 0; tick < 200; ++tick) {
        bank->JitterTick(1.0, 1.0, 1.0, 0.8, random);
        for (int i = 0; i < 32; ++i) {
            const MemoryVoice& voice = (tick % 2) ? bank->left[i] : bank->right[i];
            ASSERT_GT(voice.pendingGain, 0.0);
            ASSERT_LE(voice.pendingGain, 1.0);
            ASSERT_GE(voice.pendingRatio, (1.0 + 0.0 * 1.0) * 0.8 - 1.0);       // (1 + u2·j)·ratio − j
            ASSERT_LT(voice.pendingRatio, (1.0 + 1.0 * 1.0) * 0.8 - 1.0);
            ASSERT_GE(voice.pendingLength, 1.0);                                 // 441 − 1 … 441 + 440
            ASSERT_LE(voice.pendingLength, 441.0 + 440.0);
        }
    }
}

// SetSampleRate and Clear reach the requested number of voices; by default all 32 of each channel.
TEST(MemoryVoiceBank, RateChangeRescalesTheRequestedVoices)
{
    auto bank = std::make_unique<MemoryVoiceBank>(44100.0);
    bank->SetSampleRate(48000.0, 8);
    EXPECT_EQ(12480, bank->left[7].capacity);
    EXPECT_EQ(11466, bank->right[8].capacity);
    bank->SetSampleRate(48000.0);
    EXPECT_EQ(12480, bank->right[31].capacity);
    EXPECT_EQ(48000.0, bank->left[31].sampleRate);
}

// The engine's whole voice path under random settings, jitter and rate changes (8000 … 384000 Hz), with the
// rescale reaching only the active voices at times, in runs of ragged lengths: finite output and every voice
// inside its storage.
TEST(MemoryVoiceBank, StaysFiniteAndInsideUnderRandomSettingsAndRates)
{
    const double kRates[] = {8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 192000.0, 384000.0};
    const double kOddSizes[] = {NAN, -50.0, 0.0, 1e9, INFINITY, 200.0, 10.0};
    std::mt19937 random(31);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto bank = std::make_unique<MemoryVoiceBank>(44100.0);
    RandomSource jitter(8);
    double rate = 44100.0;
    int jitterCounter = 0;
    double jitterPeriod = 4410.0;
    for (int step = 0; step < 60000; ++step) {
        if (step % 7919 == 7918) {
            rate = kRates[random() % 7];
            bank->SetSampleRate(rate, (random() % 2) ? MemoryVoiceBank::kMaxVoices : bank->voiceCount);
            bank->Clear(bank->voiceCount);
        }
        if (step % 882 == 0) {
            bank->SetDensity(static_cast<int>(random() % 4));
            const double size = (random() % 6 == 0) ? kOddSizes[random() % 7] : 10.0 + unit(random) * 190.0;
            const int repeats = (random() % 10 == 0) ? -1000000 : 1 + static_cast<int>(random() % 1000);
            bank->PostControlValues(size, unit(random) * 2.0, static_cast<int>(random() % 5), repeats,
                                    random() % 4 == 0, rate);
            jitterPeriod = rate / (0.1 + unit(random) * 99.9);
        }
        if (jitterCounter == 0) {
            bank->JitterTick(unit(random), unit(random) * 3.0, unit(random) * 2.0, unit(random) * 2.0, jitter);
        }
        if (++jitterCounter >= jitterPeriod) jitterCounter = 0;
        const int run = 1 + static_cast<int>(random() % 64);   // the engine's runs between events
        std::vector<double> inLeft(run), inRight(run), sums(2 * run, 0.0);
        for (int n = 0; n < run; ++n) {
            inLeft[n] = unit(random) - 0.5;
            inRight[n] = unit(random) - 0.5;
        }
        const VoiceLanes lanes = (step % 2) ? VoiceLanes::kSse2 : WidestVoiceLanes();
        TickMemoryVoices(bank->left, bank->right, bank->voiceCount, inLeft.data(), inRight.data(), sums.data(), run,
                         lanes);
        for (double sum : sums) ASSERT_TRUE(std::isfinite(sum)) << step;
    }
    for (const MemoryVoice* voices : {bank->left, bank->right}) {
        for (int i = 0; i < MemoryVoiceBank::kMaxVoices; ++i) {
            EXPECT_TRUE(voices[i].pieceLength >= 1 && voices[i].pieceLength <= voices[i].capacity) << i;
            EXPECT_TRUE(voices[i].writeIndex >= 0 && voices[i].writeIndex < voices[i].capacity) << i;
        }
    }
}
