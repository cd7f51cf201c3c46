#include "effect/dsp/MemoryVoiceRun.h"

#include "effect/dsp/MemoryVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Puts a voice into a random but legal state: lengths, ratios (backwards and standing still too),
// window shapes, freeze, capture phase and positions anywhere in their ranges.
void Scramble(MemoryVoice& voice, std::mt19937& generator, int capacity)
{
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(generator); };
    auto whole = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(generator); };
    voice.Configure(capacity, 44100.0, whole(0, 2), whole(0, 9) == 0 ? whole(-3, 3) : 0);
    const double ratios[] = {1.0, 0.0, -0.7, 2.9, 0.003, 1e-7, uniform(0.0, 2.0), uniform(-1.0, 3.0)};
    const int lengths[] = {1, 2, capacity, whole(1, capacity), whole(1, 64), whole(100, 2000)};
    voice.SetPending(lengths[whole(0, 5)], ratios[whole(0, 7)], uniform(0.0, 1.0));
    voice.cycleLength = whole(0, 4) == 0 ? 1e12 : whole(1, 3 * capacity);
    voice.frozen = whole(0, 4) == 0;
    for (int n = whole(0, 3000); n > 0; --n) {   // let it run into a state of its own
        double x = uniform(-1.0, 1.0);
        voice.Tick(x);
    }
    voice.SetPending(lengths[whole(0, 5)], ratios[whole(0, 7)], uniform(0.0, 1.0));
}

// The lane widths this processor can run: every one is held to the same samples.
std::vector<VoiceLanes> AvailableLanes()
{
    std::vector<VoiceLanes> lanes = {VoiceLanes::kScalar, VoiceLanes::kSse2};
    if (VoiceLanesAvailable(VoiceLanes::kAvx2)) lanes.push_back(VoiceLanes::kAvx2);
    return lanes;
}

void ExpectSameVoice(const MemoryVoice& expected, const MemoryVoice& actual)
{
    ASSERT_EQ(expected.readPosition, actual.readPosition);
    ASSERT_EQ(expected.windowIndex, actual.windowIndex);
    ASSERT_EQ(expected.writeIndex, actual.writeIndex);
    ASSERT_EQ(expected.cycleCount, actual.cycleCount);
    ASSERT_EQ(expected.captured, actual.captured);
    ASSERT_EQ(expected.pieceLength, actual.pieceLength);
    ASSERT_EQ(expected.windowIncrement, actual.windowIncrement);
    ASSERT_EQ(expected.gain, actual.gain);
    ASSERT_EQ(expected.previousWindowIndex, actual.previousWindowIndex);
    ASSERT_EQ(expected.nextSample, actual.nextSample);
    for (int k = 0; k < expected.capacity; ++k) ASSERT_EQ(expected.Sample(k), actual.Sample(k));
}

}   // namespace

// Ticking the voices of both channels over a run, at every lane width, gives sample for sample what
// MemoryVoice::Tick gives (each channel's sum added in voice order), and leaves the voices in the same state:
// the engine relies on it for every sample it plays. Odd voice counts leave a voice pair for the narrow lanes.
TEST(MemoryVoiceRun, EveryLaneWidthMatchesTickSampleForSample)
{
    std::mt19937 generator(77);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int capacity = std::uniform_int_distribution<int>(1, 3000)(generator);
        const int count = std::uniform_int_distribution<int>(1, 5)(generator);
        const int frames = std::uniform_int_distribution<int>(1, 2000)(generator);
        std::vector<unsigned> seeds(2 * count);
        for (unsigned& seed : seeds) seed = generator();
        std::vector<double> inLeft(frames), inRight(frames);
        for (int n = 0; n < frames; ++n) {
            inLeft[n] = std::uniform_real_distribution<double>(-1.0, 1.0)(generator);
            inRight[n] = std::uniform_real_distribution<double>(-1.0, 1.0)(generator);
        }
        // The voices of a run, left[i] from seeds[2i] and right[i] from seeds[2i + 1].
        auto build = [&](std::vector<MemoryVoice>& left, std::vector<MemoryVoice>& right) {
            for (int i = 0; i < count; ++i) {
                std::mt19937 a(seeds[2 * i]), b(seeds[2 * i + 1]);
                Scramble(left[i], a, capacity);
                Scramble(right[i], b, capacity);
            }
        };
        std::vector<MemoryVoice> refLeft(count), refRight(count);
        build(refLeft, refRight);
        std::vector<double> expected(2 * frames, 0.0);
        for (int n = 0; n < frames; ++n) {
            for (int i = 0; i < count; ++i) {
                expected[2 * n] += refLeft[i].Tick(inLeft[n]);
                expected[2 * n + 1] += refRight[i].Tick(inRight[n]);
            }
        }
        for (VoiceLanes lanes : AvailableLanes()) {
            SCOPED_TRACE(static_cast<int>(lanes));
            std::vector<MemoryVoice> left(count), right(count);
            build(left, right);
            std::vector<double> actual(2 * frames, 0.0);
            TickMemoryVoices(left.data(), right.data(), count, inLeft.data(), inRight.data(), actual.data(), frames,
                             lanes);
            ASSERT_EQ(expected, actual);
            for (int i = 0; i < count; ++i) {
                ExpectSameVoice(refLeft[i], left[i]);
                ExpectSameVoice(refRight[i], right[i]);
            }
        }
    }
}

// The plain case the quiet stretches are made for (ratios near 1.37, every window, long pieces, the channels
// nearly in step): the lane kernels carry most samples, and every width gives Tick's samples to the bit.
TEST(MemoryVoiceRun, LaneWidthsAgreeOnLongQuietStretches)
{
    const int frames = 20000, count = 8;
    std::vector<double> inLeft(frames), inRight(frames);
    std::mt19937 generator(5);
    for (int n = 0; n < frames; ++n) {
        inLeft[n] = std::uniform_real_distribution<double>(-1.0, 1.0)(generator);
        inRight[n] = std::uniform_real_distribution<double>(-1.0, 1.0)(generator);
    }
    auto build = [&](std::vector<MemoryVoice>& left, std::vector<MemoryVoice>& right) {
        for (int i = 0; i < count; ++i) {
            for (MemoryVoice* voice : {&left[i], &right[i]}) {
                voice->Configure(11466, 44100.0, i % 3, 0);
                voice->SetPending(4410 - 37 * i + (voice == &right[i] ? 11 : 0), 1.37 - 0.01 * i, 1.0 - 0.02 * i);
                voice->cycleLength = 4.0 * 4410;
            }
        }
    };
    std::vector<std::vector<double>> outputs(1, std::vector<double>(2 * frames, 0.0));
    std::vector<MemoryVoice> refLeft(count), refRight(count);
    build(refLeft, refRight);
    for (int n = 0; n < frames; ++n) {   // the yardstick: one sample at a time
        for (int i = 0; i < count; ++i) {
            outputs[0][2 * n] += refLeft[i].Tick(inLeft[n]);
            outputs[0][2 * n + 1] += refRight[i].Tick(inRight[n]);
        }
    }
    for (VoiceLanes lanes : AvailableLanes()) {
        std::vector<MemoryVoice> left(count), right(count);
        build(left, right);
        std::vector<double> sums(2 * frames, 0.0);
        for (int start = 0; start < frames; start += 128) {
            const int run = std::min(128, frames - start);
            TickMemoryVoices(left.data(), right.data(), count, inLeft.data() + start, inRight.data() + start,
                             sums.data() + 2 * start, run, lanes);
        }
        outputs.push_back(sums);
    }
    for (size_t k = 1; k < outputs.size(); ++k) EXPECT_TRUE(outputs[0] == outputs[k]);
    double energy = 0.0;
    for (double v : outputs[0]) energy += v * v;
    EXPECT_GT(energy, 1.0);   // the voices did play
}
