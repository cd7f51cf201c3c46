/*
 * Pins how IEffectBase saves and restores state. A parameter record holds each parameter's plain
 * value as a little-endian double, in index order. A bank holds, slot by slot, a four-byte name
 * length, the name, an in-use flag and, for used slots only, that slot's parameter record. Readers
 * clamp values, return -1 where the chunk runs out and report every parameter as changed; bank
 * reading ends by loading the current program again. The preset operations are checked for which
 * slots they touch and what stays when input is short or an allocation fails.
 */
#include "framework/IEffectBase.h"

#include "framework/AllocationLimit.h"
#include "framework/FakeEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> BytesOf(const IStateChunk& chunk)
{
    // An empty chunk gives an empty vector without touching Bytes().
    return chunk.Size() ? std::vector<unsigned char>(chunk.Bytes(), chunk.Bytes() + chunk.Size())
                        : std::vector<unsigned char>();
}

// Expectations are built with the chunk's own double encoding rather than hand-written bytes.
std::vector<unsigned char> DoubleBytes(double v)
{
    IStateChunk chunk;
    chunk.AppendDouble(v);
    return BytesOf(chunk);
}

void Append(std::vector<unsigned char>& to, const std::vector<unsigned char>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// Two parameters: "Gain" 0 … 10 (step 0.1) and "Mode" 1 … 5 (int).
void DefineTwo(IEffectBase& effect, double gain, double mode)
{
    effect.GetParam(0)->DefineDouble("Gain", gain, 0, 10, 0.1);
    effect.GetParam(1)->DefineInt("Mode", static_cast<int>(mode), 1, 5);
}

void SetLive(IEffectBase& effect, double gain, double mode)
{
    effect.GetParam(0)->SetValue(gain);
    effect.GetParam(1)->SetValue(mode);
}

// Sixteen bytes, gain then mode: the record SerializeParams writes for DefineTwo's two parameters.
std::vector<unsigned char> StateOf(double gain, double mode)
{
    std::vector<unsigned char> bytes = DoubleBytes(gain);
    Append(bytes, DoubleBytes(mode));
    return bytes;
}

} // namespace

TEST(IEffectBase, SerializeParamsWritesPlainValuesInIndexOrder)
{
    FakeEffect effect(3);
    effect.GetParam(0)->DefineDouble("a", 1, 0, 10, 0.1);
    effect.GetParam(1)->DefineDouble("b", 0.5, 0, 10, 0.1);
    effect.GetParam(2)->DefineDouble("c", 440, 20, 20000, 1);
    IStateChunk chunk;
    ASSERT_TRUE(effect.SerializeParams(&chunk));
    // These are 1.0, 0.5 and 440 as IEEE doubles, low byte first; 440 appears unscaled, so the
    // values written are plain rather than normalized.
    const std::vector<unsigned char> expected = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F,
                                                 0, 0, 0, 0, 0, 0x80, 0x7B, 0x40};
    EXPECT_EQ(expected, BytesOf(chunk));
    chunk.Clear();
    ASSERT_TRUE(effect.SaveState(&chunk));
    EXPECT_EQ(expected, BytesOf(chunk));
}

// A failed append must be reported even when the chunk already held a header.
TEST(IEffectBase, SerializeParamsReportsAFailedAppend)
{
    FakeEffect effect(600);   // 4800 bytes: beyond the first allocation
    IStateChunk chunk;
    // An eight-byte header is written before the limit, so the chunk is not empty when growth
    // fails.
    chunk.AppendInt(0x70666674);
    chunk.AppendInt(0x00010000);
    AllocationLimit limit(0);
    EXPECT_FALSE(effect.SerializeParams(&chunk));
}

TEST(IEffectBase, SerializePresetsReportsAFailedAppend)
{
    FakeEffect effect(0, "1-1", 2);
    effect.GetPreset(1)->inUse = true;
    // A 5000-byte state in a used slot makes the bank outgrow what is already allocated.
    effect.GetPreset(1)->state.AppendBytes(std::string(5000, 's').data(), 5000);
    IStateChunk chunk;
    chunk.AppendInt(0x70666674);
    AllocationLimit limit(0);
    EXPECT_FALSE(effect.SerializePresets(&chunk));
}

TEST(IEffectBase, UnserializeParamsStopsWhereTheChunkEnds)
{
    FakeEffect effect(3);
    effect.GetParam(0)->DefineDouble("a", 1, 0, 10, 0.1);
    effect.GetParam(1)->DefineInt("b", 3, 1, 5);
    effect.GetParam(2)->DefineDouble("c", 440, 20, 20000, 1);
    IStateChunk chunk;
    chunk.AppendDouble(12.5);   // clamped to 10
    chunk.AppendDouble(2.4);    // stored as it is: no rounding to the step
    // Two doubles for three parameters: the third read finds nothing, so the call returns -1 and
    // the third parameter gets 0.0, then clamped.
    EXPECT_EQ(-1, effect.UnserializeParams(&chunk, 0));
    EXPECT_EQ(10.0, effect.GetParam(0)->Value());
    EXPECT_EQ(2.4, effect.GetParam(1)->Value());
    EXPECT_EQ(20.0, effect.GetParam(2)->Value());   // 0.0 clamped to its min
    // All three parameters are reported changed, including the one the record never reached.
    EXPECT_EQ((std::vector<int>{0, 1, 2}), effect.changed);

    // A NaN in the record would reach the engine: it reads as the parameter's min.
    IStateChunk nan;
    nan.AppendDouble(std::nan(""));
    effect.UnserializeParams(&nan, 0);
    EXPECT_EQ(0.0, effect.GetParam(0)->Value());

    effect.changed.clear();
    effect.GetParam(0)->SetValue(4);
    EXPECT_EQ(-1, effect.LoadState(&chunk, -1));   // nothing read, every parameter still told
    EXPECT_EQ(4.0, effect.GetParam(0)->Value());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), effect.changed);
}

TEST(IEffectBase, BankLayoutIsNameFlagAndStateBySlot)
{
    FakeEffect effect(1, "1-1", 2);
    effect.GetParam(0)->DefineDouble("Gain", 0.5, 0, 10, 0.1);
    effect.GetPreset(0)->inUse = true;
    effect.GetPreset(0)->SetName("A");
    effect.GetPreset(0)->state.AppendDouble(0.5);
    effect.GetPreset(1)->SetName("B");
    IStateChunk chunk;
    ASSERT_TRUE(effect.SerializePresets(&chunk));
    // Slot A is the length 1 as four little-endian bytes, then 'A', flag 1 and its 8-byte state;
    // slot B has flag 0 and no state. Names carry no terminator.
    std::vector<unsigned char> expected = {1, 0, 0, 0, 'A', 1};
    Append(expected, DoubleBytes(0.5));
    Append(expected, {1, 0, 0, 0, 'B', 0});
    EXPECT_EQ(expected, BytesOf(chunk));

    FakeEffect none(1, "1-1", 0);
    chunk.Clear();
    // With no slots the bank is empty and writing it still succeeds.
    EXPECT_TRUE(none.SerializePresets(&chunk));
    EXPECT_EQ(0, chunk.Size());
}

TEST(IEffectBase, BankRoundTripsThroughTheEffectsReader)
{
    FakeEffect source(2, "1-1", 3);
    DefineTwo(source, 1, 1);
    SetLive(source, 2.5, 4);
    source.LoadPreset(0);   // "user preset 1" with 2.5, 4
    SetLive(source, 7.5, 2);
    source.LoadPreset(2);   // "user preset 2" with 7.5, 2
    IStateChunk bank;
    ASSERT_TRUE(source.SerializePresets(&bank));

    FakeEffect target(2, "1-1", 3);
    DefineTwo(target, 1, 1);
    // The whole bank is consumed, so the returned position equals its size.
    EXPECT_EQ(bank.Size(), target.UnserializePresets(&bank, 0));
    EXPECT_STREQ("user preset 1", target.PresetName(0));
    EXPECT_STREQ("empty", target.PresetName(1));
    EXPECT_FALSE(target.GetPreset(1)->inUse);
    EXPECT_STREQ("user preset 2", target.PresetName(2));
    EXPECT_EQ(StateOf(7.5, 2), BytesOf(target.GetPreset(2)->state));
    // The bank has no current-program field, so the target stays on slot 0 although the source
    // ended on slot 2.
    EXPECT_EQ(0, target.CurrentProgram());
    EXPECT_EQ(2.5, target.GetParam(0)->Value());   // the current program is loaded at the end
}

namespace {

// A three-slot bank: slot 0 "first" in use (1.5, 2), slot 1 "" in use (3.5, 3), slot 2 "third" free.
std::vector<unsigned char> SampleBank()
{
    // Slot 0 takes 4 + 5 + 1 + 16 = 26 bytes, slot 1 takes 4 + 0 + 1 + 16 = 21 and free slot 2
    // takes 4 + 5 + 1 = 10, 57 in all.
    std::vector<unsigned char> bank = {5, 0, 0, 0, 'f', 'i', 'r', 's', 't', 1};
    Append(bank, StateOf(1.5, 2));
    Append(bank, {0, 0, 0, 0, 1});
    Append(bank, StateOf(3.5, 3));
    Append(bank, {5, 0, 0, 0, 't', 'h', 'i', 'r', 'd', 0});
    return bank;
}

struct BankCase
{
    const char* what;
    int length;   // bytes of SampleBank() given
    std::vector<std::string> names;
    std::vector<bool> inUse;
    int expectedPosition;
};
// Length 7 stops 3 bytes into "first", so slot 0's name comes out empty; 9 ends after the name but
// before the flag; 20 stops 10 bytes into slot 0's state. 31 = 26 + 4 + 1 ends on slot 1's flag,
// so slot 1 is in use with the name taken from slot 0. Slots never reached keep their prepared
// flag and name.
const BankCase kBankCases[] = {
    {"whole bank; a zero-length name takes the slot before's", 57, {"first", "first", "third"}, {true, true, false}, 57},
    {"ends inside the first name", 7, {"", "empty", "empty"}, {true, false, true}, -1},
    {"ends right after the first name", 9, {"first", "empty", "empty"}, {true, false, true}, -1},
    {"ends inside the first state", 20, {"first", "empty", "empty"}, {true, false, true}, -1},
    {"ends after the second flag", 31, {"first", "first", "empty"}, {true, true, true}, -1},
};

} // namespace

// Slots are prepared as: 0 in use "empty", 1 free "empty", 2 in use "empty" holding (9, 5).
TEST(IEffectBase, UnserializePresetsReadsShortBanksSafely)
{
    const std::vector<unsigned char> bank = SampleBank();
    ASSERT_EQ(57u, bank.size());
    for (const BankCase& c : kBankCases) {
        SCOPED_TRACE(c.what);
        FakeEffect effect(2, "1-1", 3);
        DefineTwo(effect, 1, 1);
        effect.GetPreset(0)->inUse = true;
        // Sixteen bytes: the whole two-double record.
        effect.GetPreset(0)->state.AppendBytes(StateOf(6, 4).data(), 16);
        effect.GetPreset(2)->inUse = true;
        effect.GetPreset(2)->state.AppendBytes(StateOf(9, 5).data(), 16);
        IStateChunk chunk;
        chunk.AppendBytes(bank.data(), c.length);

        EXPECT_EQ(c.expectedPosition, effect.UnserializePresets(&chunk, 0));
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(c.names[i], effect.PresetName(i));
            EXPECT_EQ(c.inUse[i], effect.GetPreset(i)->inUse);
        }
        // In the whole-bank case slot 2 is read as free and, carrying no state in the bank, keeps
        // its stored bytes too.
        EXPECT_EQ(StateOf(9, 5), BytesOf(effect.GetPreset(2)->state));   // later slots untouched
        // The current program is loaded again at the end: slot 0's stored state is live.
        IStateChunk live;
        effect.SerializeParams(&live);
        EXPECT_EQ(BytesOf(effect.GetPreset(0)->state), BytesOf(live));
    }
}

TEST(IEffectBase, BankNamesAreCutToTheSlot)
{
    FakeEffect effect(0, "1-1", 1);
    const std::string longName(300, 'n');
    IStateChunk chunk;
    chunk.AppendString(longName.c_str());
    chunk.AppendFlag(true);   // in use, with an empty state: no parameters
    // The flag is true with no state bytes; with no parameters an empty state is complete, so the
    // whole chunk is consumed.
    EXPECT_EQ(chunk.Size(), effect.UnserializePresets(&chunk, 0));
    EXPECT_EQ(std::string(255, 'n'), effect.PresetName(0));
}

TEST(IEffectBase, LoadPresetOfAFreeSlotStoresTheLiveStateUnderAUserName)
{
    FakeEffect effect(2, "1-1", 4);
    DefineTwo(effect, 1, 1);
    effect.GetPreset(0)->SetName("user preset 1");
    effect.GetPreset(1)->SetName("my user preset 2");
    SetLive(effect, 4.5, 3);
    // Slot 3 is free, so the live values 4.5 and 3 are stored there and it becomes current;
    // presetsChanged counts one call.
    EXPECT_TRUE(effect.LoadPreset(3));
    EXPECT_TRUE(effect.GetPreset(3)->inUse);
    EXPECT_STREQ("user preset 3", effect.PresetName(3));
    EXPECT_EQ(StateOf(4.5, 3), BytesOf(effect.GetPreset(3)->state));
    EXPECT_EQ(3, effect.CurrentProgram());
    EXPECT_EQ(1, effect.presetsChanged);

    // With four slots, 4 is past the end; neither out-of-range index changes the current program.
    EXPECT_FALSE(effect.LoadPreset(4));
    EXPECT_FALSE(effect.LoadPreset(-1));
    EXPECT_EQ(3, effect.CurrentProgram());
}

TEST(IEffectBase, LoadPresetOfAUsedSlotLoadsItsState)
{
    std::vector<std::string> log;
    FakeEffect effect(2, "1-1", 2);
    DefineTwo(effect, 1, 1);
    effect.AttachEditor(new FakeEditor(&log));
    effect.GetPreset(1)->inUse = true;
    effect.GetPreset(1)->state.AppendBytes(StateOf(8, 5).data(), 16);
    // Clearing after the attach leaves only LoadPreset's editor updates: one plain value per
    // parameter, in index order.
    log.clear();
    EXPECT_TRUE(effect.LoadPreset(1));
    EXPECT_EQ(8.0, effect.GetParam(0)->Value());
    EXPECT_EQ(5.0, effect.GetParam(1)->Value());
    EXPECT_EQ(1, effect.CurrentProgram());
    EXPECT_EQ((std::vector<std::string>{"update 0 8.000000 p", "update 1 5.000000 p"}), log);

    // A slot in use whose state runs short does not become current.
    effect.GetPreset(0)->inUse = true;
    // Slot 0's state is empty, shorter than the 16 bytes that two parameters need.
    EXPECT_FALSE(effect.LoadPreset(0));
    EXPECT_EQ(1, effect.CurrentProgram());
}

TEST(IEffectBase, ModifyCurrentPresetStoresTheLiveStateAndRenamesOnlyWithAName)
{
    const struct { const char* name; const char* expected; } kCases[] = {
        {nullptr, "kept"}, {"", "kept"}, {"renamed", "renamed"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        FakeEffect effect(2, "1-1", 2);
        DefineTwo(effect, 1, 1);
        effect.GetPreset(0)->SetName("kept");
        SetLive(effect, 6.5, 2);
        effect.ModifyCurrentPreset(c.name);
        EXPECT_STREQ(c.expected, effect.PresetName(0));
        EXPECT_FALSE(effect.GetPreset(0)->inUse);   // the flag is not changed
        EXPECT_EQ(StateOf(6.5, 2), BytesOf(effect.GetPreset(0)->state));
    }
}

TEST(IEffectBase, FillEmptyPresetsTakesFreeSlotsOnly)
{
    FakeEffect effect(2, "1-1", 3);
    DefineTwo(effect, 2, 3);
    effect.GetPreset(1)->inUse = true;
    effect.GetPreset(1)->SetName("factory");
    // Free slots 0 and 2 take the live values (2, 3) and the name "Empty" when none is given; used
    // slot 1 keeps its name and its empty state.
    effect.FillEmptyPresets(nullptr, 5);
    EXPECT_STREQ("Empty", effect.PresetName(0));
    EXPECT_STREQ("factory", effect.PresetName(1));
    EXPECT_STREQ("Empty", effect.PresetName(2));
    EXPECT_EQ(StateOf(2, 3), BytesOf(effect.GetPreset(2)->state));
    EXPECT_EQ(0, effect.GetPreset(1)->state.Size());

    SetLive(effect, 9, 9);
    effect.FillEmptyPresets("Other", 3);   // all in use: nothing changes
    EXPECT_STREQ("Empty", effect.PresetName(0));
    EXPECT_EQ(StateOf(2, 3), BytesOf(effect.GetPreset(0)->state));
}

struct Base64Case
{
    const char* what;
    const char* text;
    int size;
    std::vector<unsigned char> expected;
};
// size is the stored state's length: decoded bytes fill it from the front and the rest is zeros.
// Decoding stops at '=' or any character outside the alphabet, and input beyond size is dropped.
// "AQID" decodes to 1, 2, 3, so size 4 ends with one zero.
const Base64Case kBase64Cases[] = {
    {"three bytes and a zero tail", "AQID", 4, {1, 2, 3, 0}},
    {"stops at the padding", "AQI=", 4, {1, 2, 0, 0}},
    {"stops at a character outside the alphabet", "AQ*D", 3, {1, 0, 0}},
    {"excess input has no effect", "AQIDBAUG", 2, {1, 2}},
    {"whole alphabet", "+/9zAZaz", 6, {0xFB, 0xFF, 0x73, 0x01, 0x96, 0xB3}},
    {"null text gives zeros", nullptr, 2, {0, 0}},
    {"size 0 stores an empty state", "AQID", 0, {}},
};

TEST(IEffectBase, AddPresetFromBase64DecodesIntoTheFirstFreeSlot)
{
    for (const Base64Case& c : kBase64Cases) {
        SCOPED_TRACE(c.what);
        FakeEffect effect(0, "1-1", 3);
        effect.GetPreset(0)->inUse = true;
        // Slot 0 is in use, so the first free slot, 1, takes the preset and slot 2 stays free.
        effect.AddPresetFromBase64("Factory", c.text, c.size);
        EXPECT_TRUE(effect.GetPreset(1)->inUse);
        EXPECT_STREQ("Factory", effect.PresetName(1));
        EXPECT_EQ(c.expected, BytesOf(effect.GetPreset(1)->state));
        EXPECT_FALSE(effect.GetPreset(2)->inUse);
    }
}

TEST(IEffectBase, AddPresetFromBase64WithoutAFreeSlotDoesNothing)
{
    FakeEffect effect(0, "1-1", 1);
    effect.GetPreset(0)->inUse = true;
    effect.AddPresetFromBase64("Factory", "AQID", 3);
    // Slot 0 keeps its default name "empty" and its empty state.
    EXPECT_STREQ("empty", effect.PresetName(0));
    EXPECT_EQ(0, effect.GetPreset(0)->state.Size());
}

// A slot whose bytes could not be stored stays free: loading it would reset the live state.
TEST(IEffectBase, AddPresetFromBase64KeepsTheSlotFreeWhenStorageFails)
{
    FakeEffect effect(0, "1-1", 1);
    effect.GetPreset(0)->state.AppendBytes(std::string(3000, 's').data(), 3000);
    AllocationLimit limit(5000);   // the decoding buffer fits, the grown state does not
    effect.AddPresetFromBase64("Factory", "AQID", 3000);
    EXPECT_FALSE(effect.GetPreset(0)->inUse);
    EXPECT_STREQ("empty", effect.PresetName(0));
}
