#include "effect/dsp/StateVariableFilter.h"
#include "effect/dsp/DspMath.h"
#include "effect/dsp/KelpaSettings.h"
#include "effect/dsp/StateVariableFilterPairRun.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

const double kRate = 44100.0;

enum Output { kLow, kHigh, kBand, kNotch };

double Pick(const StateVariableFilter& filter, Output output)
{
    switch (output) {
    case kLow: return filter.Lowpass();
    case kHigh: return filter.Highpass();
    case kBand: return filter.Bandpass();
    default: return filter.Notch();
    }
}

// Steady-state gain in dB of one output for a small sine (small so the tanh state stays linear): the peak of
// the last quarter second against the input peak.
double GainDb(double cutoffHz, double resonance, Output output, double probeHz)
{
    StateVariableFilter filter(cutoffHz, resonance, kRate, 4.0);
    filter.UpdateCoefficients();
    const double amplitude = 0.001;
    const int frames = static_cast<int>(kRate);
    double peak = 0.0;
    for (int n = 0; n < frames; ++n) {
        filter.Process(amplitude * std::sin(2.0 * kPi * probeHz * n / kRate));
        if (n >= frames * 3 / 4) peak = std::max(peak, std::fabs(Pick(filter, output)));
    }
    return 20.0 * std::log10(peak / amplitude + 1e-12);
}

bool IsNormalOrZero(double value)
{
    const double magnitude = std::fabs(value);
    return magnitude == 0.0 || (magnitude >= DBL_MIN && magnitude <= DBL_MAX);
}

}   // namespace

// Gains of the four outputs around a 1 kHz cutoff. At the cutoff the low-, high- and band-pass outputs are
// 1 / damping (−6 dB with resonance 0, +14 dB with resonance 1.8) and the notch cancels.
struct GainCase { const char* what; double resonance; Output output; double probeHz; double expectedDb; double toleranceDb; };
const GainCase kGainCases[] = {
    {"lowpass passes the bass", 0.0, kLow, 100.0, 0.0, 0.5},
    {"lowpass at the cutoff", 0.0, kLow, 1000.0, -6.02, 0.7},
    {"lowpass two decades up", 0.0, kLow, 10000.0, -40.0, 3.0},
    {"highpass passes the treble", 0.0, kHigh, 10000.0, 0.0, 1.0},
    {"highpass at the cutoff", 0.0, kHigh, 1000.0, -7.0, 0.5},   // the input held over the passes costs ~1 dB
    {"highpass a decade down", 0.0, kHigh, 100.0, -40.0, 1.0},
    {"bandpass at the cutoff", 0.0, kBand, 1000.0, -6.02, 0.7},
    {"bandpass a decade away", 0.0, kBand, 100.0, -20.0, 1.0},
    {"notch passes the bass", 0.0, kNotch, 100.0, 0.0, 0.5},
    {"notch at the cutoff", 0.0, kNotch, 1000.0, -40.0, 40.0},
    {"resonant lowpass peaks", 1.8, kLow, 1000.0, 13.98, 1.0},
};

TEST(StateVariableFilter, GainAtProbeFrequencies)
{
    for (const GainCase& c : kGainCases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.expectedDb, GainDb(1000.0, c.resonance, c.output, c.probeHz), c.toleranceDb);
    }
}

TEST(StateVariableFilter, FoldsCutoffAndResonance)
{
    StateVariableFilter filter(1000.0, 0.0, kRate, 4.0);
    filter.SetCutoff(5.0);
    filter.SetResonance(3.0);
    filter.UpdateCoefficients();
    EXPECT_EQ(10.0, filter.cutoff);
    EXPECT_EQ(2.0, filter.resonance);
    EXPECT_EQ(0.0, filter.damping);
    filter.SetCutoff(20000.0);
    filter.SetResonance(-0.5);   // only the upper limit is folded
    EXPECT_EQ(20000.0, filter.cutoff);
    EXPECT_EQ(-0.5, filter.resonance);
}

TEST(StateVariableFilter, WithoutCoefficientsPassesOnHighpassAndNotch)
{
    StateVariableFilter filter(1000.0, 0.5, kRate, 4.0);
    for (int n = 0; n < 64; ++n) {
        const double x = std::sin(0.3 * n);
        EXPECT_EQ(0.0, filter.Process(x));
        EXPECT_EQ(0.0, filter.Bandpass());
        EXPECT_DOUBLE_EQ(x, filter.Highpass());
        EXPECT_DOUBLE_EQ(x, filter.Notch());
    }
}

// The pass loop runs while its counter is below the oversampling: 2.5 runs three passes, like 3.
TEST(StateVariableFilter, RunsOneMorePassForFractionalOversampling)
{
    StateVariableFilter fractional(1000.0, 0.0, kRate, 2.5), whole(1000.0, 0.0, kRate, 3.0), fewer(1000.0, 0.0, kRate, 2.0);
    for (StateVariableFilter* filter : {&fractional, &whole, &fewer}) {
        filter->frequencyCoefficient = 0.3;   // the same coefficients for all three
        filter->damping = 1.0;
    }
    bool fewerDiffers = false;
    for (int n = 0; n < 32; ++n) {
        const double x = (n % 7) * 0.1;
        EXPECT_EQ(whole.Process(x), fractional.Process(x));
        fewerDiffers = fewerDiffers || (fewer.Process(x) != whole.Lowpass());
    }
    EXPECT_TRUE(fewerDiffers);
}

TEST(StateVariableFilter, NoOversamplingKeepsThePreviousLowpass)
{
    StateVariableFilter filter(1000.0, 0.0, kRate, 4.0);
    filter.UpdateCoefficients();
    for (int n = 0; n < 10; ++n) filter.Process(1.0);
    const double held = filter.Lowpass();
    filter.oversampling = 0.0;
    EXPECT_EQ(held, filter.Process(-5.0));
}

TEST(StateVariableFilter, ClearKeepsSettingsAndCoefficients)
{
    StateVariableFilter filter(1000.0, 1.0, kRate, 4.0);
    filter.UpdateCoefficients();
    const double coefficient = filter.frequencyCoefficient;
    for (int n = 0; n < 10; ++n) filter.Process(1.0);
    filter.Clear();
    EXPECT_EQ(0.0, filter.Lowpass());
    EXPECT_EQ(0.0, filter.Highpass());
    EXPECT_EQ(0.0, filter.Bandpass());
    EXPECT_EQ(0.0, filter.Notch());
    EXPECT_EQ(0.0, filter.bandState);
    EXPECT_EQ(0.0, filter.lowState);
    EXPECT_EQ(coefficient, filter.frequencyCoefficient);
    EXPECT_EQ(1.0, filter.damping);
    EXPECT_EQ(1000.0, filter.cutoff);
}

// A decaying ring-out must reach exact zero instead of crawling through subnormal numbers.
TEST(StateVariableFilter, DecayingTailFlushesToZero)
{
    StateVariableFilter filter(50.0, 0.0, kRate, 4.0);
    filter.UpdateCoefficients();
    filter.Process(1.0);
    for (int n = 0; n < 20 * static_cast<int>(kRate); ++n) {
        filter.Process(0.0);
        ASSERT_TRUE(IsNormalOrZero(filter.Lowpass()) && IsNormalOrZero(filter.Highpass()) &&
                    IsNormalOrZero(filter.Bandpass()) && IsNormalOrZero(filter.Notch()) &&
                    IsNormalOrZero(filter.bandState) && IsNormalOrZero(filter.lowState)) << "sample " << n;
    }
    EXPECT_EQ(0.0, filter.lowState);
}

// Bad input or bad settings must not turn the state into NaN: later finite input gives finite output again.
struct BadCase { const char* what; double input; double cutoff; double resonance; double rate; };
const BadCase kBadCases[] = {{"NaN input", NAN, 1000.0, 1.0, kRate}, {"infinite input", INFINITY, 1000.0, 2.0, kRate},
    {"huge input", 1e308, 11000.0, 2.0, 8000.0}, {"NaN cutoff", 0.5, NAN, 0.0, kRate},
    {"NaN resonance", 0.5, 1000.0, NAN, kRate}, {"zero rate", 0.5, 1000.0, 0.0, 0.0}};

TEST(StateVariableFilter, StaysFiniteAfterBadInputOrSettings)
{
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.what);
        StateVariableFilter filter(1000.0, 0.0, kRate, 4.0);
        filter.SetCutoff(c.cutoff);
        filter.SetResonance(c.resonance);
        filter.SetSampleRate(c.rate);
        filter.UpdateCoefficients();
        filter.Process(c.input);
        for (int n = 0; n < 1000; ++n) {
            filter.Process(std::sin(0.05 * n));
            ASSERT_TRUE(std::isfinite(filter.Lowpass()) && std::isfinite(filter.Highpass()) &&
                        std::isfinite(filter.Bandpass()) && std::isfinite(filter.Notch())) << "sample " << n;
        }
    }
}

// Both channels stepped together give, for every mode, each channel's Process and output sample for sample,
// and leave both filters in the same state; loud input drives the band state through both halves of the tanh.
// Filters with different pass counts, "None" and unknown modes are covered as well.
TEST(StateVariableFilter, PairRunMatchesProcessForEveryMode)
{
    struct Case { const char* what; int mode; double leftPasses; double rightPasses; };
    const Case kCases[] = {
        {"Lpf", KelpaFilterMode::kLpf, 4.0, 4.0},          {"Hpf", KelpaFilterMode::kHpf, 4.0, 4.0},
        {"Bpf", KelpaFilterMode::kBpf, 4.0, 4.0},          {"Notch", KelpaFilterMode::kNotch, 4.0, 4.0},
        {"Lpf, 3 and 2.5 passes", KelpaFilterMode::kLpf, 3.0, 2.5}, {"None", KelpaFilterMode::kNone, 4.0, 4.0},
        {"unknown mode", 9, 4.0, 4.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        StateVariableFilter refLeft(700.0, 1.7, kRate, c.leftPasses), refRight(3000.0, 0.4, kRate, c.rightPasses);
        StateVariableFilter left = refLeft, right = refRight;
        for (StateVariableFilter* f : {&refLeft, &refRight, &left, &right}) f->UpdateCoefficients();
        const int frames = 3000;
        std::vector<double> xLeft(frames), xRight(frames), expectedLeft(frames), expectedRight(frames);
        for (int n = 0; n < frames; ++n) {
            xLeft[n] = 3.0 * std::sin(0.05 * n) + (n % 7 == 0 ? 1.5 : 0.0);
            xRight[n] = 0.2 * std::cos(0.31 * n);
        }
        auto pick = [&](StateVariableFilter& f, double x) {
            if (c.mode < KelpaFilterMode::kLpf || c.mode > KelpaFilterMode::kNotch) return x;
            f.Process(x);
            return Pick(f, static_cast<Output>(c.mode - KelpaFilterMode::kLpf));
        };
        for (int n = 0; n < frames; ++n) {
            expectedLeft[n] = pick(refLeft, xLeft[n]);
            expectedRight[n] = pick(refRight, xRight[n]);
        }
        RunFilterPair(left, right, c.mode, xLeft.data(), xRight.data(), frames);
        EXPECT_EQ(expectedLeft, xLeft);
        EXPECT_EQ(expectedRight, xRight);
        EXPECT_EQ(refLeft.bandState, left.bandState);
        EXPECT_EQ(refLeft.lowState, left.lowState);
        EXPECT_EQ(refRight.notch, right.notch);
        EXPECT_EQ(refRight.bandpass, right.bandpass);
    }
}
