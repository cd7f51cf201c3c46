/*
 * Tests BramoVariableDelay, a circular delay line built from a length in samples, a delay, a
 * feedback amount and a sample rate, mostly by feeding unit impulses through SetDelay and Process.
 * The tests cover how requested delays fold into 1 … length samples, feedback repeats,
 * interpolation of fractional delays, rate changes that resize the buffer to keep its duration,
 * Clear, non-finite input, subnormal tails, and random requests that must keep every index inside
 * the buffer.
 */
#include "effect/dsp/BramoVariableDelay.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Feeds 1, 0, 0, … and returns the outputs.
std::vector<double> ImpulseResponse(BramoVariableDelay& line, int frames)
{
    std::vector<double> out(frames);
    for (int n = 0; n < frames; ++n) {
        double x = (n == 0) ? 1.0 : 0.0;
        // Process takes its input by reference, so a local copy is passed.
        out[n] = line.Process(x);
    }
    return out;
}

// Returns the index of the first non-zero output, which is the delay the impulse saw, or -1 if all
// outputs are silent.
int FirstNonZero(const std::vector<double>& samples)
{
    for (size_t n = 0; n < samples.size(); ++n)
        if (samples[n] != 0.0) return static_cast<int>(n);
    return -1;
}

}   // namespace

// Where does a unit impulse come out for a requested delay? (64-sample line, no feedback)
struct FoldCase { const char* what; double requested; int expectedOutput; };
// Delays below one sample fold up to 1. Anything above the 64-sample line, NaN included, folds
// down to 64.
const FoldCase kFoldCases[] = {{"zero becomes one sample", 0.0, 1}, {"negative becomes one sample", -5.0, 1},
    {"in range is kept", 10.0, 10}, {"the whole line is kept", 64.0, 64}, {"beyond the line becomes 64", 74.0, 64},
    {"NaN becomes 64", NAN, 64}, {"infinity becomes 64", INFINITY, 64}};

TEST(BramoVariableDelay, FoldsRequestedDelayIntoTheLine)
{
    for (const FoldCase& c : kFoldCases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh line, so no earlier impulse is still circulating.
        BramoVariableDelay line(64, 1.0, 0.0, 44100.0);
        line.SetDelay(c.requested, 0.0);
        EXPECT_EQ(c.expectedOutput, FirstNonZero(ImpulseResponse(line, 128)));
    }
}

TEST(BramoVariableDelay, RepeatsTheImpulseScaledByFeedback)
{
    BramoVariableDelay line(64, 1.0, 0.0, 44100.0);
    line.SetDelay(10.0, 0.5);
    const std::vector<double> out = ImpulseResponse(line, 45);
    for (int n = 0; n < 45; ++n) {
        SCOPED_TRACE(n);
        // With a delay of 10 and feedback 0.5, the impulse returns at 10, 20, 30 and 40 with
        // levels 1, 0.5, 0.25 and 0.125, which is 0.5^(n/10 - 1).
        const double expected = (n > 0 && n % 10 == 0) ? std::pow(0.5, n / 10 - 1) : 0.0;
        EXPECT_DOUBLE_EQ(expected, out[n]);
    }
}

TEST(BramoVariableDelay, InterpolatesFractionalDelayBetweenNeighbours)
{
    BramoVariableDelay line(256, 1.0, 0.0, 44100.0);
    line.SetDelay(100.5, 0.0);
    const std::vector<double> out = ImpulseResponse(line, 200);
    for (int n = 0; n < 200; ++n) {
        SCOPED_TRACE(n);
        // A delay of 100.5 splits the impulse equally between samples 100 and 101.
        EXPECT_DOUBLE_EQ((n == 100 || n == 101) ? 0.5 : 0.0, out[n]);
    }
}

TEST(BramoVariableDelay, OutputNeverHoldsTheCurrentInput)
{
    BramoVariableDelay line(8, 1.0, 0.0, 44100.0);
    line.SetDelay(1e-20, 0.0);   // rounds to the slot being written: must read the oldest sample, not the input
    for (int n = 0; n < 20; ++n) {
        double x = n + 1.0;
        const double y = line.Process(x);
        EXPECT_NE(x, y);
        EXPECT_EQ(n + 1.0, x);   // the input is taken by reference and left unchanged
    }
}

TEST(BramoVariableDelay, SampleRateChangeKeepsTheDurationInSeconds)
{
    // 48510 samples is 1.1 s at 44.1 kHz, and 5292 samples is 120 ms.
    BramoVariableDelay line(48510, 5292.0, 0.5, 44100.0);
    for (int n = 0; n < 1000; ++n) {
        double x = 1.0;
        line.Process(x);
    }
    line.SetSampleRate(48000.0);
    // The duration of 1.1 s is kept: 1.1 × 48000 = 52800 samples. The write position restarts and
    // the old signal is dropped.
    EXPECT_EQ(52800, line.length);
    EXPECT_EQ(0, line.writeIndex);
    EXPECT_EQ(48000.0, line.sampleRate);
    for (int i = 0; i < line.length; i += 97) ASSERT_EQ(0.0, line.Sample(i)) << i;

    double x = 1.0;
    line.Process(x);
    const double* storage = line.buffer.get();
    line.SetSampleRate(48000.0);
    // Setting the same rate again neither reallocates nor moves the write position.
    EXPECT_EQ(storage, line.buffer.get());   // the same rate changes nothing
    EXPECT_EQ(1, line.writeIndex);
}

TEST(BramoVariableDelay, ClearZeroesTheLineAndRestarts)
{
    BramoVariableDelay line(32, 5.0, 0.9, 44100.0);
    for (int n = 0; n < 50; ++n) {
        double x = 1.0;
        line.Process(x);
    }
    // Clear resets both positions and zeroes every slot, checked over the whole length.
    line.Clear();
    EXPECT_EQ(0, line.writeIndex);
    EXPECT_EQ(0.0, line.readPosition);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(0.0, line.Sample(i));
}

// A NaN or infinite input must not stay in the line: the feedback would carry it around for ever.
TEST(BramoVariableDelay, NonFiniteInputDoesNotPoisonTheLine)
{
    const double kBad[] = {NAN, INFINITY, -INFINITY};
    for (double bad : kBad) {
        BramoVariableDelay line(16, 4.0, 0.0, 44100.0);
        line.SetDelay(4.0, 0.9);
        for (int n = 0; n < 200; ++n) {
            // The bad value comes at sample 3 and a finite impulse at sample 10, with feedback 0.9
            // to keep both circulating.
            double x = (n == 3) ? bad : ((n == 10) ? 1.0 : 0.0);
            ASSERT_TRUE(std::isfinite(line.Process(x))) << "sample " << n;
        }
        // The bad value was removed without silencing the later, valid signal.
        EXPECT_NE(0.0, line.Sample(14));   // the later impulse still circulates
    }
}

TEST(BramoVariableDelay, DecayingTailNeverStoresSubnormals)
{
    BramoVariableDelay line(8, 1.0, 0.0, 44100.0);
    line.SetDelay(3.0, 0.5);   // halves every 3 samples: subnormal after ~3100 samples
    ImpulseResponse(line, 10000);
    for (int i = 0; i < 8; ++i) {
        const double value = std::fabs(line.Sample(i));
        // Every stored value is either exactly 0 or a normal double.
        EXPECT_TRUE(value == 0.0 || value >= DBL_MIN) << i;
    }
}

// Random requests, constructor values and rate changes: every read and write stays in the buffer (the sanitizer
// build checks) and finite input gives finite output.
TEST(BramoVariableDelay, StaysInsideTheBufferUnderRandomRequestsAndRates)
{
    // Includes the invalid rates 0, -1 and NaN.
    const double kRates[] = {8000.0, 11025.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 0.0, -1.0, NAN};
    const double kOddDelays[] = {0.0, -3.0, 1e-300, 1e-20, 0.999999, NAN, INFINITY, 1e12, 52800.0};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (double constructed : kOddDelays) {
        // A line of 8800 samples, which is 1.1 s at the 8 kHz start rate.
        BramoVariableDelay line(static_cast<int>(8000 * 1.1), constructed, 0.5, 8000.0);
        for (int step = 0; step < 4000; ++step) {
            if (step % 500 == 499) line.SetSampleRate(kRates[random() % 10]);
            if (step > 100 && step % 3 == 0) {
                // One request in four comes from the odd list. The others reach up to 1.2 ×
                // length, so they also go beyond the line.
                const double request = (random() % 4 == 0) ? kOddDelays[random() % 9] : unit(random) * 1.2 * line.length;
                line.SetDelay(request, unit(random));
            }
            double x = unit(random) * 2.0 - 1.0;
            const double y = line.Process(x);
            ASSERT_TRUE(std::isfinite(y));
            // The write position must stay within 0 … length - 1 after every sample, whatever rate
            // or request came before.
            ASSERT_GE(line.writeIndex, 0);
            ASSERT_LT(line.writeIndex, line.length);
        }
    }
}
