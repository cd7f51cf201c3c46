/*
 * Checks the shared effect base through FakeEffect: how the channel configuration string becomes
 * input-output pairs and counts, the default parameter, preset and host values, legal I/O
 * matching, version formatting, GUI parameter changes, and editor attachment and release. Its last
 * test covers the IMidiEvent accessors. FakeEffect records what the base calls back in its
 * reported, changed and sent lists, and FakeEditor appends to a log. The tests compare those
 * records with the expected calls in their expected order. Table-driven tests use SCOPED_TRACE so
 * that a failure names its row.
 */
#include "framework/IEffectBase.h"

#include "framework/FakeEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row holds the configuration string given to FakeEffect, the (inputs, outputs) pairs expected
// in order, and the largest input and output counts expected.
struct ConfigCase
{
    const char* what;
    const char* config;
    std::vector<std::pair<int, int>> pairs;
    int inputs, outputs;
};
// "x-3 4-y 5" traces as follows: x fails, so that pair is (0, 0) and the 3 is not taken; 4-y gives
// (4, 0); a lone 5 gives (5, 0). Inputs is then 5 and outputs 0. A null string yields no pairs at
// all.
const ConfigCase kConfigCases[] = {
    {"mono and stereo", "1-1 2-2", {{1, 1}, {2, 2}}, 2, 2},
    {"stereo only", "2-2", {{2, 2}}, 2, 2},
    {"null gives nothing", nullptr, {}, 0, 0},
    {"what fails to parse counts as 0", "x-3 4-y 5", {{0, 0}, {4, 0}, {5, 0}}, 5, 0},
    {"counts are the largest of each side", "1-2 2-1", {{1, 2}, {2, 1}}, 2, 2},
};

// Reads every parsed pair back by index, so a whole configuration can be compared in one
// EXPECT_EQ.
std::vector<std::pair<int, int>> Pairs(const IEffectBase& effect)
{
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < effect.ChannelConfigCount(); ++i) {
        pairs.push_back({effect.ChannelConfig(i)->inputs, effect.ChannelConfig(i)->outputs});
    }
    return pairs;
}

} // namespace

TEST(IEffectBase, ParsesTheChannelConfiguration)
{
    for (const ConfigCase& c : kConfigCases) {
        SCOPED_TRACE(c.what);
        // Zero parameters, so only the channel configuration is under test.
        FakeEffect effect(0, c.config);
        EXPECT_EQ(c.pairs, Pairs(effect));
        EXPECT_EQ(c.inputs, effect.InputCount());
        EXPECT_EQ(c.outputs, effect.OutputCount());
    }
}

TEST(IEffectBase, StartsWithBlankParametersAndFreeSlots)
{
    // Three parameters and two program slots, so the valid indices are 0..2 and 0..1. GetParam
    // outside that range gives nullptr. An unused slot is named "empty", and PresetName past the
    // last slot gives an empty string.
    FakeEffect effect(3, "1-1 2-2", 2);
    ASSERT_EQ(3, effect.ParameterCount());
    EXPECT_EQ(IParameter::kUndefined, effect.GetParam(2)->Kind());
    EXPECT_EQ(nullptr, effect.GetParam(3));
    EXPECT_EQ(nullptr, effect.GetParam(-1));
    ASSERT_EQ(2, effect.ProgramCount());
    EXPECT_FALSE(effect.GetPreset(1)->inUse);
    EXPECT_STREQ("empty", effect.PresetName(1));
    EXPECT_STREQ("", effect.PresetName(2));
    EXPECT_EQ(0, effect.CurrentProgram());
    EXPECT_EQ(44100.0, effect.SampleRate());
    EXPECT_EQ(0, effect.BlockSize());
    EXPECT_EQ(-1, effect.HostKind());
    EXPECT_EQ(0, effect.HostVersion());
    EXPECT_STREQ("Fake Maker", effect.MakerName());
    EXPECT_FALSE(effect.IsInputConnected(0));
    // Zero programs is accepted and leaves no preset slots.
    EXPECT_EQ(0, FakeEffect(0, "1-1", 0).ProgramCount());
}

TEST(IEffectBase, LegalIOMatchesConfiguredPairs)
{
    // A count of -1 matches anything on its side, so 1,-1 is legal against "1-1" and -1,2 against
    // "2-2". 1,2 matches no single pair. A null configuration has no pair to match, even for
    // -1,-1.
    const struct { const char* config; int inputs, outputs; bool legal; } kCases[] = {
        {"1-1 2-2", 1, -1, true}, {"1-1 2-2", 2, 2, true}, {"1-1 2-2", 1, 2, false},
        {"1-1 2-2", -1, -1, true}, {"1-1 2-2", -1, 2, true}, {"2-2", 1, -1, false},
        {nullptr, -1, -1, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.config ? c.config : "null") + " " + std::to_string(c.inputs) + "-" +
                     std::to_string(c.outputs));
        FakeEffect effect(0, c.config);
        EXPECT_EQ(c.legal, effect.LegalIO(c.inputs, c.outputs));
    }
}

TEST(IEffectBase, EffectVersionAsStoredOrDecimal)
{
    FakeEffect effect(0);
    // The stored form 0x10203 holds the parts 1, 2 and 3 in its bytes. The decimal form gives two
    // digits to each lower part: 1*10000 + 2*100 + 3 = 10203.
    EXPECT_EQ(0x10203, effect.EffectVersion(false));
    EXPECT_EQ(10203, effect.EffectVersion(true));
}

TEST(IEffectBase, SetParameterFromGUIReportsTheValuePassedIn)
{
    FakeEffect effect(2);
    // An int on 0..3, so normalized 0.5 maps to 1.5 and is stored as 2.
    effect.GetParam(1)->DefineInt("Mode", 0, 0, 3);
    {
        IMutexLock held(effect.Mutex());   // the lock is re-entrant for its owner
        effect.SetParameterFromGUI(1, 0.5);
    }
    EXPECT_EQ(2.0, effect.GetParam(1)->Value());   // 1.5 rounded half up
    // The report carries the normalized 0.5 that came in, not 2/3 derived again from the stored 2.
    ASSERT_EQ(1u, effect.reported.size());
    EXPECT_EQ(1, effect.reported[0].index);
    EXPECT_EQ(0.5, effect.reported[0].normalized);
    EXPECT_EQ(std::vector<int>{1}, effect.changed);

    // Index 2 is past the two parameters and -1 is negative, so both are dropped without a report.
    effect.SetParameterFromGUI(2, 0.5);
    effect.SetParameterFromGUI(-1, 0.5);
    EXPECT_EQ(1u, effect.reported.size());
}

TEST(IEffectBase, NotifiesEveryParameterInOrder)
{
    FakeEffect effect(3);
    effect.NotifyAllParameters();
    EXPECT_EQ((std::vector<int>{0, 1, 2}), effect.changed);
}

TEST(IEffectBase, AttachEditorPushesNormalizedValuesThenCreatesSurfaces)
{
    std::vector<std::string> log;
    {
        FakeEffect effect(2);
        effect.GetParam(0)->DefineInt("Size", 105, 10, 200);
        effect.GetParam(1)->DefineDouble("Gain", 0.25, 0, 1, 0.01);
        // Attaching null leaves no editor in place.
        effect.AttachEditor(nullptr);
        EXPECT_EQ(nullptr, effect.Editor());
        effect.AttachEditor(new FakeEditor(&log));
        // On attach each value is sent normalized ("n"): Size 105 on 10..200 gives (105-10)/190 =
        // 0.5. Surfaces are created only after every update.
        EXPECT_EQ((std::vector<std::string>{"update 0 0.500000 n", "update 1 0.250000 n", "surfaces"}), log);

        log.clear();
        effect.RefreshAllControls();
        // RefreshAllControls sends plain values ("p") instead and creates no surfaces.
        EXPECT_EQ((std::vector<std::string>{"update 0 105.000000 p", "update 1 0.250000 p"}), log);
        log.clear();
    }
    EXPECT_EQ(std::vector<std::string>{"destroyed"}, log);   // the plug-in owns its editor
}

TEST(IEffectBase, ReattachingAnEditorReleasesTheOldOne)
{
    std::vector<std::string> first, second;
    FakeEffect effect(0);
    effect.AttachEditor(new FakeEditor(&first));
    effect.AttachEditor(new FakeEditor(&second));
    // Attaching the second editor destroys the first one, and the second gets its surfaces built.
    EXPECT_EQ("destroyed", first.back());
    EXPECT_EQ("surfaces", second.back());
}

TEST(IEffectBase, BaseHooksPassMidiOnAndNameNoKeys)
{
    FakeEffect effect(0);
    IMidiEvent message;
    message.offset = 3;
    message.status = 0xB0;
    message.data1 = 7;
    // The base hook passes the message on; it shows up in FakeEffect's sent list with its offset
    // kept.
    effect.HandleMidiMessage(&message);
    ASSERT_EQ(1u, effect.sent.size());
    EXPECT_EQ(3, effect.sent[0].offset);
    char name[8] = "x";
    // With no key names the base returns false and overwrites the "x" with an empty string.
    EXPECT_FALSE(effect.KeyNameForNote(60, name));
    EXPECT_STREQ("", name);
}

TEST(IEffectBase, SetLatencyAndSampleRateAreStored)
{
    FakeEffect effect(0);
    effect.SetLatency(128);
    effect.SetSampleRate(96000.0);
    EXPECT_EQ(128, effect.Latency());
    EXPECT_EQ(96000.0, effect.SampleRate());
}

TEST(IMidiEvent, AccessorsReadChannelMessages)
{
    // For a channel status the kind is the upper four bits (0xB3 gives 11, 0xC0 gives 12, 0x90
    // gives 9), and it is 0 for 0xF8 or a data byte such as 0x40. ProgramNumber is data1 only for
    // 0xC0. ControllerValue(7) is 127/127 = 1.0 only for a control change on controller 7, and -1
    // otherwise.
    const struct { uint8_t status, data1, data2; int kind, program; double cc7; } kCases[] = {
        {0xB3, 7, 127, 11, -1, 1.0},  {0xB0, 8, 127, 11, -1, -1.0}, {0xC0, 5, 0, 12, 5, -1.0},
        {0xF8, 7, 127, 0, -1, -1.0},  {0x40, 7, 127, 0, -1, -1.0},  {0x90, 60, 100, 9, -1, -1.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.status);
        IMidiEvent m;
        m.status = c.status;
        m.data1 = c.data1;
        m.data2 = c.data2;
        EXPECT_EQ(c.kind, m.StatusKind());
        EXPECT_EQ(c.program, m.ProgramNumber());
        EXPECT_EQ(c.data1, m.ControllerNumber());
        EXPECT_EQ(c.cc7, m.ControllerValue(7));
    }
}
