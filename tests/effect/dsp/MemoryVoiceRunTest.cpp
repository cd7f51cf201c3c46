#include "effect/dsp/MemoryVoiceRun.h"

#include "effect/dsp/MemoryVoice.h"

#include <gtest/gtest.h>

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

}   // namespace

// Ticking voices over a run gives, sample for sample, what MemoryVoice::Tick gives, and leaves the voices
// in the same state: the engine relies on it for every sample it plays.
TEST(MemoryVoiceRun, MatchesTickSampleForSample)
{
    std::mt19937 generator(77);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const int capacity = std::uniform_int_distribution<int>(1, 3000)(generator);
        const int count = std::uniform_int_distribution<int>(1, 5)(generator);
        std::vector<MemoryVoice> reference(count), run(count);
        for (int i = 0; i < count; ++i) {
            const unsigned seed = generator();
            std::mt19937 a(seed), b(seed);
            Scramble(reference[i], a, capacity);
            Scramble(run[i], b, capacity);
        }
        const int frames = std::uniform_int_distribution<int>(1, 2000)(generator);
        std::vector<double> input(frames), expected(frames, 0.0), actual(frames, 0.0);
        for (double& x : input) x = std::uniform_real_distribution<double>(-1.0, 1.0)(generator);
        for (int n = 0; n < frames; ++n) {
            for (int i = 0; i < count; ++i) expected[n] += reference[i].Tick(input[n]);
        }
        TickMemoryVoices(run.data(), count, input.data(), actual.data(), frames);
        ASSERT_EQ(expected, actual);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(reference[i].readPosition, run[i].readPosition);
            ASSERT_EQ(reference[i].windowIndex, run[i].windowIndex);
            ASSERT_EQ(reference[i].writeIndex, run[i].writeIndex);
            ASSERT_EQ(reference[i].cycleCount, run[i].cycleCount);
            ASSERT_EQ(reference[i].captured, run[i].captured);
            ASSERT_EQ(reference[i].pieceLength, run[i].pieceLength);
            ASSERT_EQ(reference[i].windowIncrement, run[i].windowIncrement);
            ASSERT_EQ(reference[i].gain, run[i].gain);
            ASSERT_EQ(reference[i].previousWindowIndex, run[i].previousWindowIndex);
            ASSERT_EQ(reference[i].nextSample, run[i].nextSample);
            for (int k = 0; k < capacity; ++k) ASSERT_EQ(reference[i].Sample(k), run[i].Sample(k));
        }
    }
}
