/*
 * Checks the ring modulator's per-sample contract: each Advance takes the sine of the current
 * phase and only then adds the increment and wraps by one turn; Apply blends the product with the
 * dry signal by amount; and zero, negative, huge or non-finite frequencies and rates still leave
 * the phase inside one turn with a finite sine.
 */
#include "effect/dsp/RingModulator.h"
#include "effect/dsp/DspMath.h"
#include "effect/dsp/PortableMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

TEST(RingModulator, SineOfASampleComesFromThePhaseBeforeItsIncrement)
{
    RingModulator ring;
    ring.SetFrequency(441.0, 44100.0);   // 100 samples per turn
    const double increment = 441.0 * 2.0 * kPi / 44100.0;
    // The exact-bit comparison holds only while this loop repeats the modulator's steps: sine
    // first, then one addition and at most one subtraction of a turn.
    double phase = 0.0;   // the same additions as the modulator, so the same bits
    for (int n = 0; n < 350; ++n) {
        ring.Advance();
        EXPECT_EQ(PortableMath::Sin(phase), ring.ringSine) << n;
        EXPECT_NEAR(std::sin(phase), ring.ringSine, 1e-15) << n;
        phase += increment;
        if (phase >= 2.0 * kPi) phase -= 2.0 * kPi;
        EXPECT_EQ(phase, ring.ringPhase) << n;
    }
}

struct AmountCase { const char* what; double amount; };
const AmountCase kAmountCases[] = {{"0 passes the signal", 0.0}, {"1 is the plain product", 1.0}, {"0.25 mixes", 0.25}};

TEST(RingModulator, MixesProductAndSignalByAmount)
{
    for (const AmountCase& c : kAmountCases) {
        SCOPED_TRACE(c.what);
        RingModulator ring;
        ring.SetFrequency(1000.0, 44100.0);
        for (int n = 0; n < 100; ++n) {
            ring.Advance();
            const double x = std::cos(0.1 * n);
            // Worked example: amount 0.25, sine 0.5 and x 1 give 0.125 + 0.75 = 0.875.
            const double expected = c.amount * ring.ringSine * x + (1.0 - c.amount) * x;
            EXPECT_NEAR(expected, ring.Apply(x, c.amount), 1e-15);
            if (c.amount == 0.0) {
                // At amount 0 the result must be x bit for bit, not just within tolerance.
                EXPECT_EQ(x, ring.Apply(x, c.amount));
            }
        }
    }
}

TEST(RingModulator, ZeroFrequencyHoldsTheSineOfTheLastPhase)
{
    RingModulator ring;
    ring.SetFrequency(300.0, 44100.0);
    for (int n = 0; n < 37; ++n) ring.Advance();
    // With zero increment every later Advance reads this same phase, so the sine repeats.
    const double phase = ring.ringPhase;
    ring.SetFrequency(0.0, 44100.0);
    for (int n = 0; n < 10; ++n) {
        ring.Advance();
        EXPECT_EQ(PortableMath::Sin(phase), ring.ringSine);
    }
}

// Increments beyond one turn, negative or non-finite ones must leave the phase inside one turn.
TEST(RingModulator, PhaseStaysInsideOneTurn)
{
    const double kFrequencies[] = {3000.0, 60000.0, 1e9, -440.0, NAN, INFINITY};
    // A rate of 0 makes the increment infinite or NaN, which the phase must still absorb.
    const double kRates[] = {8000.0, 44100.0, 0.0};
    for (double frequency : kFrequencies) {
        for (double rate : kRates) {
            RingModulator ring;
            ring.SetFrequency(frequency, rate);
            for (int n = 0; n < 1000; ++n) {
                ring.Advance();
                ASSERT_GE(ring.ringPhase, 0.0);
                ASSERT_LT(ring.ringPhase, 2.0 * kPi);
                ASSERT_TRUE(std::isfinite(ring.ringSine));
            }
        }
    }
}
