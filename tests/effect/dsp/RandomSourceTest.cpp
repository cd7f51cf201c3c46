#include "effect/dsp/RandomSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<int> Draw(RandomSource& random, int count)
{
    std::vector<int> values(count);
    for (int& value : values) value = random.Next();
    return values;
}

}   // namespace

// The sequence of a seed is part of what tests and saved experiments rely on: it must be the same on every
// platform and compiler (this case runs natively and on win64).
TEST(RandomSource, PinnedSeedGivesTheSameSequenceEverywhere)
{
    RandomSource random(12345);
    const std::vector<int> first = Draw(random, 5);
    const std::vector<int> expected = {1613282570, 1098872196, 680263077, 486794449, 1139681998};
    EXPECT_EQ(expected, first);

    random.Seed(12345);
    EXPECT_EQ(first, Draw(random, 5));
}

TEST(RandomSource, ValuesStayWithinZeroAndMax)
{
    RandomSource random(1);
    int smallest = RandomSource::kMax, largest = 0;
    for (int n = 0; n < 200000; ++n) {
        const int value = random.Next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, RandomSource::kMax);
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
    }
    EXPECT_LT(smallest, RandomSource::kMax / 1000);
    EXPECT_GT(largest, RandomSource::kMax - RandomSource::kMax / 1000);
}

// The engine takes r % 1000, r % 2000 and r % 100000: every remainder must be equally likely (chi-square over
// 50 buckets of the remainder, far below the 0.1 % critical value of 86.7 for 49 degrees of freedom).
TEST(RandomSource, RemaindersUsedByTheEngineAreUniform)
{
    const int kModuli[] = {1000, 2000, 100000};
    for (int modulus : kModuli) {
        SCOPED_TRACE(modulus);
        RandomSource random(99);
        const int buckets = 50, draws = 500000;
        std::vector<int> counts(buckets, 0);
        for (int n = 0; n < draws; ++n) ++counts[(random.Next() % modulus) * buckets / modulus];
        double chiSquare = 0.0;
        const double expected = static_cast<double>(draws) / buckets;
        for (int count : counts) chiSquare += (count - expected) * (count - expected) / expected;
        EXPECT_LT(chiSquare, 86.7);
    }
}

TEST(RandomSource, ClockSeedsDifferBetweenInstancesAndReseeds)
{
    RandomSource first, second;
    EXPECT_NE(Draw(first, 4), Draw(second, 4));
    RandomSource again(7);
    const std::vector<int> pinned = Draw(again, 4);
    again.Seed(7);
    again.SeedFromClock();
    const std::vector<int> reseeded = Draw(again, 4);
    again.SeedFromClock();
    EXPECT_NE(pinned, reseeded);
    EXPECT_NE(reseeded, Draw(again, 4));
}
