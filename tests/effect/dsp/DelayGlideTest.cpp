/*
 * Tests DelayGlide together with MsToSamples. SetTarget turns a time in milliseconds at a given
 * rate into a per-sample step, and Advance adds that step to delaySamples and returns the result.
 */
#include "effect/dsp/DelayGlide.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(DelayGlide, StartsAt120MsAt44100Hz)
{
    DelayGlide glide;
    EXPECT_EQ(5292.0, glide.delaySamples);
    EXPECT_EQ(5292.0, glide.delayTarget);
    EXPECT_EQ(0.0, glide.delayStep);
    // 120 ms at 44.1 kHz is 0.12 × 44100 = 5292 samples.
    EXPECT_EQ(5292.0, MsToSamples(120.0, 44100.0));
}

// Recomputed every 0.02 s, each control period closes 8 % of the remaining distance.
TEST(DelayGlide, ClosesEightPercentPerControlPeriod)
{
    const double rates[] = {44100.0, 48000.0, 96000.0};
    for (double rate : rates) {
        SCOPED_TRACE(rate);
        DelayGlide glide;
        glide.delaySamples = MsToSamples(100.0, rate);
        const double target = MsToSamples(500.0, rate);
        // 882 samples at 44.1 kHz, the span between two SetTarget calls.
        const int period = static_cast<int>(rate * 0.02);
        for (int tick = 1; tick <= 20; ++tick) {
            glide.SetTarget(500.0, rate);
            for (int n = 0; n < period; ++n) glide.Advance();
            const double remaining = (target - glide.delaySamples) / (target - MsToSamples(100.0, rate));
            // After each tick the remaining fraction of the distance is 0.92 times what it was, so
            // 0.92^tick.
            EXPECT_NEAR(std::pow(0.92, tick), remaining, 1e-9);
        }
    }
}

// Kept on purpose: the step does not stop at the target; without a new control tick it runs past.
TEST(DelayGlide, StepIsNotStoppedAtTheTarget)
{
    DelayGlide glide;
    glide.SetTarget(240.0, 44100.0);
    for (int n = 0; n < 2 * 11025; ++n) glide.Advance();
    // The step is 0.08 × (10584 - 5292) / 882 = 0.48 per sample. Over 22050 samples that adds
    // 10584, running well past the 240 ms target of 10584 samples.
    EXPECT_NEAR(5292.0 + 2.0 * 5292.0, glide.delaySamples, 1e-6);
}

TEST(DelayGlide, BadTimeOrRateLeavesTheGlideAsItWas)
{
    const double kTimes[] = {NAN, INFINITY, 100.0};
    const double kRates[] = {44100.0, 44100.0, 0.0};
    for (int c = 0; c < 3; ++c) {
        DelayGlide glide;
        glide.SetTarget(200.0, 44100.0);
        const double step = glide.delayStep;
        // A NaN or infinite time, or a rate of 0, must leave the step unchanged.
        glide.SetTarget(kTimes[c], kRates[c]);
        EXPECT_EQ(step, glide.delayStep);
        EXPECT_TRUE(std::isfinite(glide.Advance()));
    }
}
