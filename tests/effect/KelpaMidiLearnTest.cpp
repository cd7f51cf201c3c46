/*
 * Drives a ControllerTestEffect with raw MIDI messages through Send(offset, status, data1, data2)
 * and advances it with Run(samples), then reads bindings, parameter values, the host-call log and
 * editor updates. Arming through midiLearn marks parameters, and the next control change on any
 * channel binds, unbinds or moves them. Bound values reach the engine at their sample offset, but
 * the host and editor only hear of them at a control tick. Program changes share the same
 * offset-ordered queue, and a loaded state restores bindings while keeping the stored value until
 * the controller sends again.
 */
#include "effect/ControllerTestEffect.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using namespace KelpaParam;

// MIDI status bytes carry the message type in the high nibble and the channel in the low one, so
// 0xB0 is a control change and 0xC0 a program change, both on the first channel; tests OR a
// channel into them or write the byte directly.
const int kControlChange = 0xB0;   // channel 1
const int kProgramChange = 0xC0;

// Binds `index` to `controller` the way the editor's "Midi Learn" does, with a first value.
void Learn(ControllerTestEffect& effect, int index, int controller, int value)
{
    // Run(1) after Send lets the queued message be consumed at offset 0, so on return the binding
    // exists and the parameter already sits at the value mapped from `value`.
    effect.midiLearn.ArmLearn(index);
    effect.Send(0, kControlChange, controller, value);
    effect.Run(1);
}

}  // namespace

TEST(KelpaMidiLearn, LearnBindsTheNextControllerOnAnyChannelAndTheParameterJumpsToIt)
{
    struct Case { int value; double expectedSize; };
    // Size spans 10 to 200, so a controller value v maps to 10 + 190 × v / 127: 127 gives 200, 0
    // gives 10, and 64 gives 105.75, which the expectation rounds to 106.
    const Case cases[] = {{127, 200.0}, {64, 106.0}, {0, 10.0}};   // 64 / 127 gives 105.7 before rounding
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ControllerTestEffect effect;
        effect.Run(1);   // past the first control tick
        effect.hostCalls.clear();
        effect.midiLearn.ArmLearn(kSize);
        // Status 0xB4 is a control change on channel 5, showing that learning is not tied to the
        // channel of kControlChange.
        effect.Send(0, 0xB4, 20, c.value);   // channel 5
        effect.Run(8);
        EXPECT_EQ(20, effect.midiLearn.Binding(kSize));
        EXPECT_FALSE(effect.midiLearn.IsLearnArmed(kSize));
        EXPECT_EQ(c.expectedSize, effect.Value(kSize));
        EXPECT_EQ(0, effect.CountHostCalls('A', kSize)) << "host and engine wait for the control tick";
    }
}

// Both controllers have sent a value since the last tick (and "Size" was moved besides): each
// parameter goes to the host as one gesture and to the editor; the tick after sends nothing.
TEST(KelpaMidiLearn, ControlTickPushesBoundParametersWithSomethingNewAndHoldsThemAtTheirControllers)
{
    ControllerTestEffect effect;
    std::vector<RecordingEditor::Update> updates;
    effect.AttachEditor(new RecordingEditor(&updates));
    Learn(effect, kSize, 20, 127);
    Learn(effect, kCutoff, 21, 0);
    // The GUI moves Size to its minimum after learning; because controller 20 has sent 127 since
    // the last tick, the tick puts Size back at 200.
    effect.SetParameterFromGUI(kSize, 0.0);   // automation between ticks lasts until the next sample
    effect.hostCalls.clear();
    updates.clear();
    effect.changed.clear();
    effect.Run(effect.ControlPeriod());

    std::string order;
    for (const ControllerTestEffect::HostCall& call : effect.hostCalls) {
        order += call.kind;
        order += std::to_string(call.index) + " ";
    }
    // Each parameter yields three calls in the order B, A, E, with Size (index 0) before Cutoff
    // (index 13), so the string pins both the grouping and the parameter order.
    EXPECT_EQ("B0 A0 E0 B13 A13 E13 ", order);
    ASSERT_EQ(6u, effect.hostCalls.size());
    // The host receives normalized values, 1.0 for Size at 200 and 0.0 for Cutoff at its minimum,
    // while the editor receives Size in plain units with normalized false.
    EXPECT_EQ(1.0, effect.hostCalls[1].value);
    EXPECT_EQ(0.0, effect.hostCalls[4].value);
    EXPECT_EQ(200.0, effect.Value(kSize));
    EXPECT_EQ(20.0, effect.Value(kCutoff));
    EXPECT_EQ((std::vector<int>{kSize, kCutoff}), effect.changed);
    ASSERT_EQ(2u, updates.size());
    EXPECT_EQ(kSize, updates[0].index);
    EXPECT_EQ(200.0, updates[0].value);
    EXPECT_FALSE(updates[0].normalized);

    // Three more control periods with no new controller values must add neither host calls nor
    // editor updates.
    effect.Run(3 * effect.ControlPeriod());
    EXPECT_EQ(6u, effect.hostCalls.size()) << "idle controllers send nothing";
    EXPECT_EQ(2u, updates.size());
}

TEST(KelpaMidiLearn, ControllerTakesEffectAtTheSampleOfItsOffsetInArrivalOrder)
{
    struct Case { const char* what; int firstValue; int secondValue; double expected; };
    // Both messages share offset 5, so arrival order decides the value from sample 5 on, while
    // sample 4 still holds 106 from the learning value 64.
    const Case cases[] = {{"0 then 127", 0, 127, 200.0}, {"127 then 0", 127, 0, 10.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerTestEffect effect;
        Learn(effect, kSize, 20, 64);
        effect.tracedIndex = kSize;
        effect.Send(5, kControlChange, 20, c.firstValue);
        effect.Send(5, kControlChange, 20, c.secondValue);
        effect.Run(64);
        ASSERT_EQ(64u, effect.trace.size());
        EXPECT_EQ(106.0, effect.trace[4]);
        EXPECT_EQ(c.expected, effect.trace[5]);
        EXPECT_EQ(c.expected, effect.trace[63]);
    }
}

TEST(KelpaMidiLearn, EventPastTheBlockFiresAtItsSampleInALaterBlockAndTheQueueDrains)
{
    ControllerTestEffect effect;
    Learn(effect, kSize, 20, 127);
    effect.tracedIndex = kSize;
    // Offset 70 lies past a 64-sample block; it fires at sample 70 counted across blocks, so the
    // first six samples of the second block still read 200.
    effect.Send(70, kControlChange, 20, 0);
    effect.Run(64);
    effect.Run(64);
    ASSERT_EQ(128u, effect.trace.size());
    EXPECT_EQ(200.0, effect.trace[69]);
    EXPECT_EQ(10.0, effect.trace[70]);
    EXPECT_EQ(0, effect.midiLearn.PendingEvents());

    effect.trace.clear();
    effect.Send(-3, kControlChange, 20, 127);   // a negative offset is due at once
    effect.Run(4);
    EXPECT_EQ(200.0, effect.trace[0]);

    // A host that keeps sending offsets far past its blocks cannot pile events up.
    for (int block = 0; block < 500; ++block) {
        // Every block adds four events due 640 to 643 samples ahead, ten blocks later, so only
        // recent batches are pending and the check caps them at twelve batches of four instead of
        // letting them grow over 500 blocks.
        for (int k = 0; k < 4; ++k) effect.Send(640 + k, kControlChange, 20, k);
        effect.Run(64);
        ASSERT_LE(effect.midiLearn.PendingEvents(), 4 * 12);
    }
    // Running 704 samples passes every remaining offset; the last event sent carries value 3,
    // which maps to 10 + 190 × 3 / 127 ≈ 14.49, read as 14.
    effect.Run(640 + 64);
    EXPECT_EQ(0, effect.midiLearn.PendingEvents());
    EXPECT_EQ(14.0, effect.Value(kSize)) << "the last event sent, value 3, came through";
}

// More messages than the queue first holds arrive between two blocks: none may be lost, so the
// last one sent decides the value and a program change queued after them still loads.
TEST(KelpaMidiLearn, EveryMessageOfALongBurstArrives)
{
    ControllerTestEffect effect;
    Learn(effect, kSize, 20, 127);
    // Three times the queue capacity, all at offsets 0 to 31, forces the queue past its first
    // size; every message but the last sends 127.
    const int burst = 3 * KelpaMidiLearn::kQueueCapacity;
    for (int k = 0; k < burst; ++k) effect.Send(k % 32, kControlChange, 20, k == burst - 1 ? 0 : 127);
    effect.Send(63, kProgramChange, 3, 0);
    // PendingEvents counting burst + 1 shows the queue grew instead of dropping messages.
    EXPECT_EQ(burst + 1, effect.midiLearn.PendingEvents());
    effect.tracedIndex = kSize;
    effect.Run(64);
    EXPECT_EQ(0, effect.midiLearn.PendingEvents());
    ASSERT_EQ(64u, effect.trace.size());
    EXPECT_EQ(200.0, effect.trace[30]);
    EXPECT_EQ(10.0, effect.trace[31]) << "the last message of the burst, at offset 31, sends 0";
    EXPECT_EQ(101.0, effect.trace[63]) << "\"Hipster Creeper\" loaded at offset 63";
    EXPECT_EQ(3, effect.CurrentProgram());
}

TEST(KelpaMidiLearn, UnlearnAndLearnWaitForTheNextControlChange)
{
    ControllerTestEffect effect;
    Learn(effect, kCutoff, 20, 127);
    // Arming unlearn changes nothing by itself; the binding holds through 32 samples until a
    // control change on any controller consumes the request.
    effect.midiLearn.ArmUnlearn(kCutoff);
    effect.Run(32);
    EXPECT_EQ(20, effect.midiLearn.Binding(kCutoff)) << "in force until a control change arrives";
    effect.Send(0, kControlChange, 20, 0);
    effect.Run(32);
    EXPECT_EQ(-1, effect.midiLearn.Binding(kCutoff));
    // Cutoff was learned at 127, its maximum 11000; the unbinding message carries 0 yet leaves it
    // there.
    EXPECT_EQ(11000.0, effect.Value(kCutoff)) << "the message that unbinds does not move it";

    // Armed both ways: ends unbound. Several armed: all take the same controller.
    effect.midiLearn.ArmLearn(kCutoff);
    effect.midiLearn.ArmUnlearn(kCutoff);
    effect.midiLearn.ArmLearn(kTime);
    effect.midiLearn.ArmLearn(kRatio);
    effect.Send(0, kControlChange, 7, 127);
    effect.Run(1);
    EXPECT_EQ(-1, effect.midiLearn.Binding(kCutoff));
    EXPECT_EQ(7, effect.midiLearn.Binding(kTime));
    EXPECT_EQ(7, effect.midiLearn.Binding(kRatio));
    // The learning message's value 127 moves Time to 1000 and Ratio to 2.0 in the same sample that
    // binds them.
    EXPECT_EQ(1000.0, effect.Value(kTime));
    EXPECT_EQ(2.0, effect.Value(kRatio));
}

// The editor's controls arm by parameter index: only indices of the table take, and a request
// stays until a control change consumes it.
TEST(KelpaMidiLearn, ArmingTakesIndicesOfTheTableAndLastsUntilTheNextControlChange)
{
    ControllerTestEffect effect;
    // -1 and kCount sit just outside the table, and INT_MIN and INT_MAX at the extremes; each is
    // refused by both arm calls and reports unarmed.
    for (int index : {-1, static_cast<int>(kCount), INT_MIN, INT_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(effect.midiLearn.ArmLearn(index));
        EXPECT_FALSE(effect.midiLearn.ArmUnlearn(index));
        EXPECT_FALSE(effect.midiLearn.IsLearnArmed(index));
        EXPECT_FALSE(effect.midiLearn.IsUnlearnArmed(index));
    }
    EXPECT_TRUE(effect.midiLearn.ArmLearn(0));
    EXPECT_TRUE(effect.midiLearn.ArmLearn(kCount - 1));
    EXPECT_TRUE(effect.midiLearn.ArmUnlearn(kCutoff));
    // Three control periods pass without a control change, so the requests must persist rather
    // than lapse.
    effect.Run(3 * effect.ControlPeriod());
    EXPECT_TRUE(effect.midiLearn.IsLearnArmed(0));
    EXPECT_TRUE(effect.midiLearn.IsLearnArmed(kCount - 1));
    EXPECT_TRUE(effect.midiLearn.IsUnlearnArmed(kCutoff));
    effect.Send(0, kControlChange, 9, 10);
    effect.Run(1);
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(effect.midiLearn.IsLearnArmed(i));
        EXPECT_FALSE(effect.midiLearn.IsUnlearnArmed(i));
        // The single control change on controller 9 binds indices 0 and kCount - 1 and clears the
        // unlearn request on Cutoff, which had no binding and stays at -1.
        EXPECT_EQ(i == 0 || i == kCount - 1 ? 9 : -1, effect.midiLearn.Binding(i));
    }
}

TEST(KelpaMidiLearn, ProgramChangeLoadsTheProgramAndAlwaysAsksTheHostToRefresh)
{
    struct Case { int program; int expectedCurrent; double expectedSize; };
    // Programs 3 and 10 load, setting Size to 101 and 180; 11 and 127 leave program 0 current with
    // Size at its default 20, yet each case still asks the host to refresh once.
    const Case cases[] = {{3, 3, 101.0}, {10, 10, 180.0}, {11, 0, 20.0}, {127, 0, 20.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        ControllerTestEffect effect;
        // kProgramChange | 9 is a program change on channel 10, with the program number in the
        // first data byte.
        effect.Send(2, kProgramChange | 9, c.program, 0);
        effect.Run(16);
        EXPECT_EQ(c.expectedCurrent, effect.CurrentProgram());
        EXPECT_EQ(c.expectedSize, effect.Value(kSize));
        EXPECT_EQ(1, effect.CountHostCalls('U', -1));
    }
}

TEST(KelpaMidiLearn, QueuesOnlyControlAndProgramChanges)
{
    ControllerTestEffect effect;
    // Note off, note on, polyphonic aftertouch, channel pressure, pitch bend, system messages and
    // a bare data byte 0x7F are all dropped before queueing.
    for (int status : {0x80, 0x90, 0xA0, 0xD0, 0xE0, 0xF0, 0xF8, 0x7F}) effect.Send(0, status, 20, 64);
    EXPECT_EQ(0, effect.midiLearn.PendingEvents());
    // A control change on channel 16 and a program change on channel 4 both queue, so no channel
    // is filtered out.
    effect.Send(0, 0xBF, 20, 64);
    effect.Send(0, 0xC3, 1, 0);
    EXPECT_EQ(2, effect.midiLearn.PendingEvents());
}

TEST(KelpaMidiLearn, LoadedBindingWaitsForItsControllerInsteadOfDroppingToTheMinimum)
{
    ControllerTestEffect saved;
    Learn(saved, kSize, 20, 127);
    Learn(saved, kCutoff, 21, 0);
    // Size moves to 150 after learning, so the saved record holds a bound value that differs from
    // the controller's last value.
    saved.GetParam(kSize)->SetValue(150.0);
    IStateChunk chunk;
    ASSERT_TRUE(saved.SaveState(&chunk));

    ControllerTestEffect fresh;
    fresh.LoadState(&chunk, 0);
    fresh.Run(3 * fresh.ControlPeriod());
    EXPECT_EQ(20, fresh.midiLearn.Binding(kSize));
    // After loading, the bound Size keeps its stored 150 for three periods rather than dropping to
    // its minimum 10, and Cutoff keeps 20, until their controllers send again.
    EXPECT_EQ(150.0, fresh.Value(kSize));
    EXPECT_EQ(20.0, fresh.Value(kCutoff));
    fresh.Send(0, kControlChange, 20, 0);
    fresh.Run(1);
    EXPECT_EQ(10.0, fresh.Value(kSize));

    // Loaded again over the same binding, already driven: it goes on following its controller.
    fresh.LoadState(&chunk, 0);
    EXPECT_EQ(150.0, fresh.Value(kSize));
    fresh.Run(1);
    EXPECT_EQ(10.0, fresh.Value(kSize));

    // A state that binds the parameter to another controller waits for that one.
    IStateChunk rebound;
    // The record's first kCount doubles are the bindings, so writing 22.0 at position kSize binds
    // Size to controller 22 while every other double is copied unchanged.
    for (int i = 0; i < KelpaState::kRecordBytes / 8; ++i) {
        double value = 0.0;
        chunk.ReadDouble(8 * i, &value);
        rebound.AppendDouble(i == kSize ? 22.0 : value);
    }
    fresh.LoadState(&rebound, 0);
    fresh.Run(fresh.ControlPeriod());
    EXPECT_EQ(22, fresh.midiLearn.Binding(kSize));
    // Controller 22 has sent nothing yet, so Size keeps the loaded 150.
    EXPECT_EQ(150.0, fresh.Value(kSize));
}
