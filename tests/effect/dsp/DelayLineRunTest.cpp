#include "effect/dsp/DelayLineRun.h"

#include "effect/dsp/BramoVariableDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

// A run gives what SetDelay and Process give sample by sample, gliding and jumping delays, folded
// requests (zero, negative, beyond the line, NaN) and tiny lines included, and leaves the line alike.
TEST(DelayLineRun, MatchesSetDelayAndProcessSampleForSample)
{
    std::mt19937 generator(5);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(generator); };
    auto whole = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(generator); };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int length = whole(0, 3) == 0 ? whole(1, 4) : whole(5, 5000);
        const double feedback = uniform(-0.99, 0.99), mix = uniform(0.0, 1.0);
        BramoVariableDelay reference(length, 1.0, feedback, 44100.0), run(length, 1.0, feedback, 44100.0);
        const int frames = whole(1, 3000);
        std::vector<double> delays(frames), input(frames), expected(frames), actual(frames);
        double d = uniform(-2.0, length + 2.0);
        const double step = uniform(-0.5, 0.5);
        for (int n = 0; n < frames; ++n) {
            d += step;
            const int pick = whole(0, 200);
            delays[n] = pick == 0 ? NAN : pick == 1 ? -3.0 : pick == 2 ? 0.0 : pick == 3 ? 1e-300 : d;
            input[n] = uniform(-1.0, 1.0);
        }
        for (int pass = 0; pass < 2; ++pass) {   // the second pass starts from the state the first left
            for (int n = 0; n < frames; ++n) {
                reference.SetDelay(delays[n], feedback);
                double x = input[n];
                const double y = reference.Process(x);
                expected[n] = y * mix + (1.0 - mix) * x;
            }
            actual = input;
            RunDelayLine(run, delays.data(), feedback, mix, actual.data(), frames);
            ASSERT_EQ(expected, actual);
            ASSERT_EQ(reference.writeIndex, run.writeIndex);
            ASSERT_EQ(reference.readPosition, run.readPosition);
            ASSERT_EQ(reference.delay, run.delay);
            for (int k = 0; k < length; ++k) ASSERT_EQ(reference.Sample(k), run.Sample(k));
        }
    }
}

// Both channels over a run give what SetDelay and Process give on each line sample for sample: lines in step
// (same length and writeIndex, located once for both), and lines out of step, which run one after the other.
TEST(DelayLineRun, PairMatchesEachLineSampleForSample)
{
    struct Case { const char* what; int leftLength; int rightLength; int rightOffset; };
    const Case kCases[] = {
        {"in step", 2000, 2000, 0}, {"one slot apart", 2000, 2000, 1}, {"other lengths", 2000, 1500, 0},
        {"tiny lines in step", 3, 3, 0},
    };
    std::mt19937 generator(8);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(generator); };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const double feedback = 0.7, mix = 0.4;
        BramoVariableDelay refLeft(c.leftLength, 1.0, feedback, 44100.0), left(c.leftLength, 1.0, feedback, 44100.0);
        BramoVariableDelay refRight(c.rightLength, 1.0, feedback, 44100.0), right(c.rightLength, 1.0, feedback, 44100.0);
        for (BramoVariableDelay* line : {&refRight, &right}) {
            for (int n = 0; n < c.rightOffset; ++n) {
                double x = 0.25;
                line->Process(x);
            }
        }
        const int frames = 4000;
        std::vector<double> delays(frames), inLeft(frames), inRight(frames), expectedLeft(frames),
            expectedRight(frames);
        double d = 0.5;
        for (int n = 0; n < frames; ++n) {
            d += 0.37;
            delays[n] = n % 997 == 0 ? NAN : d;   // the glide, with a fold now and then
            inLeft[n] = uniform(-1.0, 1.0);
            inRight[n] = uniform(-1.0, 1.0);
        }
        for (int n = 0; n < frames; ++n) {
            for (BramoVariableDelay* line : {&refLeft, &refRight}) {
                line->SetDelay(delays[n], feedback);
                double x = line == &refLeft ? inLeft[n] : inRight[n];
                const double y = line->Process(x);
                (line == &refLeft ? expectedLeft : expectedRight)[n] = y * mix + (1.0 - mix) * x;
            }
        }
        RunDelayLinePair(left, right, delays.data(), feedback, mix, inLeft.data(), inRight.data(), frames);
        EXPECT_EQ(expectedLeft, inLeft);
        EXPECT_EQ(expectedRight, inRight);
        EXPECT_EQ(refRight.writeIndex, right.writeIndex);
        EXPECT_EQ(refRight.readPosition, right.readPosition);
        EXPECT_EQ(refLeft.nextSample, left.nextSample);
        for (int k = 0; k < c.rightLength; ++k) ASSERT_EQ(refRight.Sample(k), right.Sample(k));
    }
}
