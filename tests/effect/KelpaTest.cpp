/*
 * Tests the Kelpa plug-in class from the host's side: its identity, its 74 parameter definitions
 * checked against a separately typed table, the host text and readout shown for values, and how
 * changes reach the engine's settings through ParameterChanged or SetParameterFromGUI. The
 * processing tests push random, non-finite and subnormal input, odd sample rates and odd
 * normalized values through the buffers. The helpers Change and HostText work on the effect's own
 * parameter objects, so every test drives the effect through the same calls a host uses.
 */
#include "effect/Kelpa.h"

#include "framework/IParameter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The table as the host and the editor see it, typed out on its own so that a slip in the effect's
// table shows up here.
struct Expected {
    const char* name;
    int kind;
    double defaultValue, min, max, step;
    const char* label;
    // Compared with Shape(); the normalized tests fit normalized = ((value - min) / (max -
    // min))^(1 / shape). For example, "Repeats" 4 in 1 … 128 with shape 4 gives (3 / 127)^(1/4) ≈
    // 0.392.
    double shape;
};
// Short aliases keep each table row on one line.
const int B = IParameter::kBool, I = IParameter::kInt, D = IParameter::kDouble;
// A modulation-matrix amount row: a double from 0 to 1 in steps of 0.001, with no label and a
// linear shape.
#define AMOUNT(n) {n, D, 0, 0, 1, 0.001, "", 1}
// Five rows per target: one amount for each of the four LFOs, then a depth. The eight targets fill
// indices 26 … 65, so index 44 is "CutoffMod4".
#define TARGET(t) AMOUNT(t "Mod1"), AMOUNT(t "Mod2"), AMOUNT(t "Mod3"), AMOUNT(t "Mod4"), AMOUNT(t "ModDepth")
// The fixed size of 74 makes a surplus initializer a compile error. The four LFOs repeat the same
// "Wave" and "Rate" names at indices 18 … 25.
const Expected kExpected[74] = {
    {"Size", I, 20, 10, 200, 1, "ms", 1}, {"Ratio", D, 1, 0, 2, 0.001, "", 2}, {"Window", I, 2, 0, 2, 1, "", 1},
    {"Repeats", I, 4, 1, 128, 1, "", 4}, {"Freeze", B, 0, 0, 1, 1, "", 1},
    {"Level Jitter", D, 0, 0, 1, 0.001, "", 1}, {"Size Jitter", D, 0.05, 0, 1, 0.001, "", 1},
    {"Ratio Jitter", D, 0, 0, 1, 0.001, "", 1}, {"Jitter Rate", D, 10, 0.0001, 440, 0.001, "Hz", 3},
    {"Density", I, 0, 0, 2, 1, "", 1}, {"Frequency", I, 440, 1, 3000, 1, "Hz", 2},
    {"Ring Amount", D, 0, 0, 1, 0.001, "", 1}, {"Filter", I, 0, 0, 4, 1, "", 1},
    {"Cutoff", D, 11000, 20, 11000, 1, "Hz", 2}, {"Resonance", D, 0, 0, 1.9, 0.001, "", 1},
    {"Time", I, 120, 1, 1000, 1, "ms", 3}, {"Feedback", D, 0.5, 0, 0.99, 0.001, "", 1},
    {"Delay Mix", D, 0.5, 0, 1, 0.001, "", 1},
    {"Wave", I, 0, 0, 5, 1, "", 1}, {"Rate", D, 1, 0, 40, 0.001, "Hz", 2},
    {"Wave", I, 0, 0, 5, 1, "", 1}, {"Rate", D, 1, 0, 40, 0.001, "Hz", 2},
    {"Wave", I, 0, 0, 5, 1, "", 1}, {"Rate", D, 1, 0, 40, 0.001, "Hz", 2},
    {"Wave", I, 0, 0, 5, 1, "", 1}, {"Rate", D, 1, 0, 40, 0.001, "Hz", 2},
    TARGET("Size"), TARGET("Ratio"), TARGET("Ringmod"), TARGET("Cutoff"),
    TARGET("Rate1"), TARGET("Rate2"), TARGET("Rate3"), TARGET("Rate4"),
    {"Gain", D, 0, -70, 6, 0.1, "dB", 2}, {"Dry/Wet", D, 1, 0, 1, 0.001, "", 1},
    {"Store A", B, 0, 0, 1, 1, "", 1}, {"Store B", B, 0, 0, 1, 1, "", 1}, {"Morph", D, 0, 0, 1, 0.001, "", 1},
    {"Random A", B, 0, 0, 1, 1, "", 1}, {"Random B", B, 0, 0, 1, 1, "", 1},
    {"Matrix Reset", B, 0, 0, 1, 1, "", 1},
};
#undef AMOUNT
#undef TARGET

// Sets a plain value the way the host's text entry does, then tells the effect.
void Change(Kelpa& effect, int index, double plain)
{
    // The value is stored first, because the effect reads it back from the parameter when it is
    // notified.
    effect.GetParam(index)->SetValue(plain);
    effect.ParameterChanged(index);
}

std::string HostText(Kelpa& effect, int index, double plain)
{
    // Zero-initialized, so the text is terminated even when FormatForHost writes nothing.
    char text[32] = {};
    effect.GetParam(index)->FormatForHost(plain, false, text, true);
    return text;
}

}   // namespace

TEST(Kelpa, GivesItsIdentityToThePlugInBase)
{
    Kelpa effect(nullptr);
    EXPECT_STREQ("Kelpa", effect.EffectName());
    EXPECT_STREQ("", effect.ProductName());
    EXPECT_STREQ("Bramo_Display", effect.MakerName());
    // The version number that is expected when false is passed; the test does not decode it.
    EXPECT_EQ(0x10000, effect.EffectVersion(false));
    EXPECT_EQ(0x4B656C70, effect.UniqueId());   // 'Kelp'
    EXPECT_EQ(0x42724B70, effect.MakerId());    // 'BrKp'
    EXPECT_EQ(0, effect.Latency());
    EXPECT_EQ(74, effect.ParameterCount());
    EXPECT_EQ(11, effect.ProgramCount());
    EXPECT_EQ(2, effect.InputCount());
    EXPECT_EQ(2, effect.OutputCount());
    // Mono in with mono out and stereo in with stereo out are accepted; mixed channel counts are
    // rejected.
    EXPECT_TRUE(effect.LegalIO(1, 1));
    EXPECT_TRUE(effect.LegalIO(2, 2));
    EXPECT_FALSE(effect.LegalIO(1, 2));
    EXPECT_TRUE(effect.ReceivesMidi());
    EXPECT_TRUE(effect.StateAsChunk());
    EXPECT_FALSE(effect.IsInstrument());
}

TEST(Kelpa, DefinesAllParametersAsTheTableGivesThem)
{
    Kelpa effect(nullptr);
    for (int i = 0; i < 74; ++i) {
        const Expected& e = kExpected[i];
        const IParameter& p = *effect.GetParam(i);
        SCOPED_TRACE(std::to_string(i) + " " + e.name);
        EXPECT_STREQ(e.name, p.Name());
        EXPECT_EQ(e.kind, p.Kind());
        // Both the declared default and the current value must match, so construction leaves every
        // parameter at its default.
        EXPECT_EQ(e.defaultValue, p.Default());
        EXPECT_EQ(e.defaultValue, p.Value());
        EXPECT_EQ(e.min, p.Min());
        EXPECT_EQ(e.max, p.Max());
        EXPECT_EQ(e.step, p.Step());
        EXPECT_STREQ(e.label, p.Label());
        EXPECT_EQ(e.shape, p.Shape());
        // Both snapshots start as copies of the defaults.
        EXPECT_EQ(e.defaultValue, effect.SnapshotA()[i]);
        EXPECT_EQ(e.defaultValue, effect.SnapshotB()[i]);
    }
}

TEST(Kelpa, ShowsChoicesAsWordsAndNumbersWithTheirStepsDecimals)
{
    struct Case { int index; double plain; const char* text; };
    // The decimals follow the step: 0.001 gives three ("0.500"), 0.1 gives one ("-1.8") and 1
    // gives none ("2202" from 2202.4). Choice parameters give words, and booleans give "on" or
    // "off".
    const Case kCases[] = {
        {2, 0, "None"}, {2, 1, "Tri"}, {2, 2, "Hann"}, {4, 1, "on"}, {4, 0, "off"},
        {9, 0, "2 x 8"}, {9, 1, "2 x 16"}, {9, 2, "2 x 32"},
        {12, 0, "None"}, {12, 1, "Lpf"}, {12, 2, "Hpf"}, {12, 3, "Bpf"}, {12, 4, "Notch"},
        {18, 0, "Sin"}, {20, 1, "Sqr"}, {22, 2, "Sup"}, {24, 3, "Sdn"}, {18, 4, "Tri"}, {24, 5, "SaH"},
        {68, 1, "on"}, {73, 0, "off"},
        {1, 0.5, "0.500"}, {66, -1.81159, "-1.8"}, {13, 2202.4, "2202"}, {0, 57, "57"}, {15, 250, "250"},
    };
    Kelpa effect(nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.text);
        EXPECT_EQ(c.text, HostText(effect, c.index, c.plain));
    }
}

TEST(Kelpa, NormalizedDefaultsFollowFromRangesAndShapes)
{
    struct Case { int index; double normalized; };
    // Each value follows from the shape rule. For example, "Ratio" 1 of 0 … 2 with shape 2 gives
    // sqrt(0.5) ≈ 0.7071, and "Gain" 0 of -70 … 6 with shape 2 gives sqrt(70 / 76) ≈ 0.9597.
    const Case kCases[] = {{0, 0.0526}, {1, 0.7071}, {2, 1.0}, {3, 0.392}, {8, 0.2833}, {10, 0.3826},
                           {13, 1.0}, {15, 0.492}, {16, 0.5051}, {19, 0.1581}, {21, 0.1581}, {23, 0.1581},
                           {25, 0.1581}, {66, 0.9597}, {6, 0.05}, {17, 0.5}, {67, 1.0}, {70, 0.0}};
    Kelpa effect(nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.index);
        EXPECT_NEAR(c.normalized, effect.GetParam(c.index)->CurrentNormalized(), 0.0005);
    }
    // Normalized 0 maps to the range's minimum, whatever the shape.
    effect.GetParam(66)->SetFromNormalized(0.0);
    EXPECT_EQ(-70.0, effect.GetParam(66)->Value());
}

TEST(Kelpa, ReadoutShowsTheLastParameterWithAReadout)
{
    struct Case { const char* what; int index; double plain; const char* readout; };
    // Int parameters show a whole number and doubles show two decimals. Choices, "Freeze", "Morph"
    // and the snapshot controls do not touch the readout, so the earlier "CutoffMod4" text stays.
    const Case kCases[] = {
        {"int readout truncates", 0, 57.0, "Size : 57"},
        {"two decimals", 13, 2202.4, "Cutoff : 2202.40"},
        {"negative gain", 66, -1.8, "Gain : -1.80"},
        {"Time", 15, 250.0, "Time : 250"},
        {"Repeats at the top", 3, 128.0, "Repeats : 128"},
        {"an LFO rate uses the shared name", 23, 12.345, "Rate : 12.35"},
        {"a matrix amount", 44, 0.5, "CutoffMod4 : 0.50"},
        {"a choice leaves the text", 2, 1.0, "CutoffMod4 : 0.50"},
        {"Freeze leaves the text", 4, 1.0, "CutoffMod4 : 0.50"},
        {"Morph leaves the text", 70, 0.3, "CutoffMod4 : 0.50"},
        {"a snapshot control leaves the text", 71, 1.0, "CutoffMod4 : 0.50"},
        {"Dry/Wet", 67, 0.25, "Dry/Wet : 0.25"},
    };
    Kelpa effect(nullptr);
    EXPECT_STREQ("", effect.ReadoutText());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Change(effect, c.index, c.plain);
        EXPECT_STREQ(c.readout, effect.ReadoutText());
    }
    // Only indices 0 … 73 are handled; anything else leaves the readout as it was.
    effect.ParameterChanged(-1);   // outside the list: nothing happens
    effect.ParameterChanged(74);
    EXPECT_STREQ("Dry/Wet : 0.25", effect.ReadoutText());
}

// Every parameter's readout at its maximum: 'd' a whole number, 'f' two decimals, '-' no readout (the
// text before stays). Typed out apart from the effect's table.
TEST(Kelpa, ReadoutFormatOfEveryParameter)
{
    // The pieces cover indices 0–17, the LFO pairs 18–25, the 40 matrix rows 26–65, "Gain" and
    // "Dry/Wet", the two Store buttons, "Morph", and the last three buttons.
    const std::string kFormats = std::string("df-d-ffff-df-ffdff") + "-f-f-f-f" + std::string(40, 'f') + "ff" +
                                 "--" + "-" + "---";
    ASSERT_EQ(74u, kFormats.size());
    Kelpa effect(nullptr);
    char expected[64];
    for (int i = 0; i < 74; ++i) {
        const IParameter& p = *effect.GetParam(i);
        SCOPED_TRACE(std::to_string(i) + " " + p.Name());
        // Sets a known readout before each parameter, so a '-' entry can be checked against an
        // unchanged text.
        Change(effect, 5, 0.25);   // "Level Jitter : 0.25"
        const std::string before = effect.ReadoutText();
        Change(effect, i, p.Max());
        // Truncated the same way the effect's whole-number readout is expected to be.
        const int whole = static_cast<int>(p.Max());
        if (kFormats[i] == 'd') std::snprintf(expected, sizeof expected, "%s : %d", p.Name(), whole);
        else if (kFormats[i] == 'f') std::snprintf(expected, sizeof expected, "%s : %1.2f", p.Name(), p.Max());
        else std::snprintf(expected, sizeof expected, "%s", before.c_str());
        EXPECT_STREQ(expected, effect.ReadoutText());
    }
}

TEST(Kelpa, ParameterChangesReachTheEngineSettings)
{
    Kelpa effect(nullptr);
    // Pushes every parameter's default into the engine, replacing the engine's own initial
    // settings.
    effect.NotifyAllParameters();
    const KelpaSettings& s = effect.Engine().settings;
    EXPECT_EQ(20, s.sizeMs);   // the defaults replaced the engine's initial values
    EXPECT_EQ(4, s.repeats);
    EXPECT_EQ(0.0, s.gainDb);

    // The integer setting takes the truncated value: 19.9 becomes 19.
    Change(effect, 0, 19.9);
    EXPECT_EQ(19, s.sizeMs);
    // Index 25 is the fourth LFO's "Rate", so only lfoRate[3] changes.
    Change(effect, 25, 33.0);
    EXPECT_EQ(33.0, s.lfoRate[3]);
    EXPECT_EQ(1.0, s.lfoRate[0]);
    // Normalized 0.75 on the linear 0 … 4 range gives 3.
    effect.SetParameterFromGUI(12, 0.75);   // "Filter" 3 "Bpf"
    EXPECT_EQ(3, s.filterMode);

    // Values a parameter cannot hold (an out-of-range normalized value from a host) reach the engine
    // held to the range; NaN leaves the setting.
    effect.GetParam(67)->SetFromNormalized(-4.0);
    // The engine receives the value clamped to "Dry/Wet"'s range of 0 … 1, so dryWet becomes 0.
    effect.ParameterChanged(67);
    EXPECT_EQ(0.0, s.dryWet);
    Change(effect, 16, -INFINITY);
    EXPECT_EQ(0.0, s.feedback);
    // NaN is ignored, and cutoff keeps its default of 11000.
    Change(effect, 13, NAN);
    EXPECT_EQ(11000.0, s.cutoff);
}

TEST(Kelpa, ResetEngineTakesTheFrameworksRate)
{
    Kelpa effect(nullptr);
    effect.SetSampleRate(96000.0);
    effect.ResetEngine();
    EXPECT_EQ(96000.0, effect.Engine().SampleRate());
    // The control period is rate × 0.02: 96000 × 0.02 = 1920 samples.
    EXPECT_EQ(1920, effect.Engine().ControlPeriod());
    // A NaN rate is ignored; the engine keeps 96 kHz.
    effect.SetSampleRate(NAN);
    effect.ResetEngine();
    EXPECT_EQ(96000.0, effect.Engine().SampleRate());
}

// Through the 32-bit processing frame: with "Dry/Wet" 0 the signal passes, and a sample too small to be a
// normal float comes out as 0 rather than as a subnormal float.
TEST(Kelpa, FloatPathPassesTheDrySignalAndNeverDeliversSubnormals)
{
    Kelpa effect(nullptr);
    effect.NotifyAllParameters();
    Change(effect, 67, 0.0);
    // Reset after the parameter change, so the engine starts clean with "Dry/Wet" at 0.
    effect.ResetEngine();
    const int frames = 512;
    // The outputs are prefilled with 9, so any sample the effect fails to write shows up.
    std::vector<float> inL(frames), inR(frames), outL(frames, 9.0f), outR(frames, 9.0f);
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (int n = 0; n < frames; ++n) {
        inL[n] = uniform(generator);
        // The right channel holds only subnormal values. The negative one must also come out as
        // +0, which the signbit check below verifies.
        inR[n] = (n % 2) ? 1e-39f : -3e-42f;   // subnormal floats
    }
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    effect.AttachInputBuffers(in);
    effect.AttachOutputBuffers(out);
    effect.ProcessBuffersReplacing(frames);
    for (int n = 0; n < frames; ++n) {
        ASSERT_EQ(inL[n], outL[n]) << n;
        ASSERT_EQ(0.0f, outR[n]) << n;
        ASSERT_FALSE(std::signbit(outR[n])) << n;
    }
}

// Whatever the host sends (normalized values inside and outside 0 … 1, NaN, infinities), at any rate
// and block size, the plug-in's output stays finite.
TEST(Kelpa, HostAutomationOfAnyValueKeepsTheOutputFinite)
{
    Kelpa effect(nullptr);
    effect.NotifyAllParameters();
    std::mt19937 generator(12);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(generator); };
    auto whole = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(generator); };
    // Non-finite values, values outside 0 … 1 and a huge value, sent as if they were normalized.
    const double kOdd[] = {NAN, INFINITY, -INFINITY, -3.0, 7.5, 1e300};
    // Includes the invalid rates 0 and NaN, which ResetEngine must survive.
    const double kRates[] = {8000.0, 44100.0, 96000.0, 384000.0, 0.0, NAN};
    const int frames = 1024;
    std::vector<double> left(frames), right(frames);
    for (int round = 0; round < 60; ++round) {
        for (int changes = whole(1, 20); changes > 0; --changes) {
            const int index = whole(0, 73);
            // About one change in ten uses an odd value.
            effect.SetParameterFromGUI(index, whole(0, 9) == 0 ? kOdd[whole(0, 5)] : uniform(0.0, 1.0));
        }
        if (round % 7 == 0) {
            effect.SetSampleRate(kRates[whole(0, 5)]);
            effect.ResetEngine();
        }
        for (int n = 0; n < frames; ++n) {
            left[n] = uniform(-1.0, 1.0);
            right[n] = uniform(-1.0, 1.0);
        }
        double* channels[2] = {left.data(), right.data()};
        // A random block length, so blocks rarely line up with the control period.
        const int blockFrames = whole(1, frames);
        effect.AttachInputBuffers(channels);
        effect.AttachOutputBuffers(channels);   // in place, as hosts may do
        effect.ProcessBuffers(blockFrames);
        for (int n = 0; n < blockFrames; ++n) {
            ASSERT_TRUE(std::isfinite(left[n]) && std::isfinite(right[n])) << round << ":" << n;
        }
    }
}
