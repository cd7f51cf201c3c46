/*
 * Checks Kelpa's editor acting as a controller: right-click menus arm MIDI learn or unlearn,
 * learned controllers move knobs, the program buttons step through presets, and controls redraw
 * only what changed. KelpaEditorBlocks adds audio blocks and control-change messages to the
 * fixture. Most tests follow one order: user events go through the recording graphics, Run lets
 * the audio side act on what was armed or sent, and Tick draws the dirty area so that controls
 * show the new values.
 */
#include "KelpaEditorFixture.h"
#include "editor/ITextControl.h"
#include "effect/KelpaControls.h"
#include "framework/IMidiEvent.h"
#include "framework/IParameter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace KelpaParam;

// Blocks of audio through Kelpa, as the host's audio thread runs them.
class KelpaEditorBlocks : public KelpaEditorTest
{
protected:
    // Both channels start as kFrames zeros, and the same buffers serve as input and output.
    KelpaEditorBlocks() : left(kFrames, 0.0), right(kFrames, 0.0)
    {
        // The engine is reset only after the rate and block size are set, so it starts from those
        // values.
        kelpa.SetSampleRate(44100.0);
        kelpa.SetBlockSize(kFrames);
        kelpa.ResetEngine();
    }
    void Run(int blocks = 1)
    {
        for (int b = 0; b < blocks; ++b) {
            // Input and output point at the same buffers, so each block is processed in place.
            double* in[2] = {left.data(), right.data()};
            double* out[2] = {left.data(), right.data()};
            kelpa.ProcessBlock(in, out, kFrames);
        }
    }
    void SendCc(int controller, int value)
    {
        // Status 0xB0 is a control change on the first MIDI channel; the casts keep only the low
        // byte of controller and value.
        IMidiEvent event = {0, 0xB0, static_cast<uint8_t>(controller), static_cast<uint8_t>(value)};
        kelpa.HandleMidiMessage(&event);
    }

    static constexpr int kFrames = 512;
    std::vector<double> left, right;
};

TEST_F(KelpaEditorTest, RightClickOnAKnobArmsLearnOrUnlearnOfItsParameter)
{
    const IBounds cutoff = ControlOf(kCutoff)->DrawRect();
    // Answer 0 picks the menu's first item, "Midi Learn".
    graphics->menuAnswers = {0};
    graphics->MouseDownAt(cutoff.left + 5, cutoff.top + 5, Right());
    graphics->MouseUpAt(cutoff.left + 5, cutoff.top + 5, Right());
    ASSERT_EQ(1u, graphics->shownMenus.size());
    const RecordingGraphics::MenuSnapshot expected = {{"Midi Learn", 0}, {"Unlearn", 0}};
    EXPECT_EQ(expected, graphics->shownMenus[0]);
    // The menu opens over the knob's own rectangle.
    EXPECT_EQ(cutoff, graphics->menuRects[0]);
    EXPECT_TRUE(kelpa.MidiLearn().IsLearnArmed(kCutoff));
    EXPECT_FALSE(kelpa.MidiLearn().IsUnlearnArmed(kCutoff));

    // Answer 1 picks "Unlearn"; a press alone is enough to show the menu and act on it.
    graphics->menuAnswers = {1};
    graphics->MouseDownAt(cutoff.left + 5, cutoff.top + 5, Right());
    EXPECT_TRUE(kelpa.MidiLearn().IsUnlearnArmed(kCutoff));
    // 11000 is the value cutoff starts with, so the right click changed nothing but the learn
    // state.
    EXPECT_EQ(11000.0, kelpa.GetParam(kCutoff)->Value());   // the knob itself did not move
}

TEST_F(KelpaEditorTest, MenusOfMenusAndMatrixResetHaveNoLearnItems)
{
    // Answer -1 dismisses the menu.
    graphics->menuAnswers = {-1};
    const IBounds window = ControlOf(kWindow)->DrawRect();
    graphics->MouseDownAt(window.left + 5, window.top + 5, Right());
    ASSERT_EQ(1u, graphics->shownMenus.size());
    EXPECT_EQ(3u, graphics->shownMenus[0].size());   // the three windows, no learn items
    EXPECT_NE("Midi Learn", graphics->shownMenus[0][0].first);
    // A right click on the reset button opens no menu, so the count stays at one.
    const IBounds reset = ControlOf(kMatrixReset)->DrawRect();
    graphics->MouseDownAt(reset.left + 5, reset.top + 5, Right());
    graphics->MouseUpAt(reset.left + 5, reset.top + 5, Right());
    EXPECT_EQ(1u, graphics->shownMenus.size());
}

TEST_F(KelpaEditorBlocks, LearnArmedFromTheMenuBindsTheNextControllerAndTheKnobFollows)
{
    IControl* size = ControlOf(kSize);
    graphics->menuAnswers = {0};
    graphics->MouseDownAt(size->DrawRect().left + 5, size->DrawRect().top + 5, Right());
    // The controller is sent before any block runs; the binding is made while the blocks are
    // processed.
    SendCc(20, 127);
    Run(4);
    EXPECT_FALSE(kelpa.MidiLearn().IsLearnArmed(kSize));   // taken by the audio thread
    EXPECT_EQ(20, kelpa.MidiLearn().Binding(kSize));
    // The knob follows only after a tick: 127 shows as 1.0, and later 0 shows as 0.0.
    Tick();
    EXPECT_EQ(1.0, size->Value());
    SendCc(20, 0);
    Run(4);
    Tick();
    EXPECT_EQ(0.0, size->Value());
}

TEST_F(KelpaEditorBlocks, LearnOnStoreAArmsItWithoutStoringASnapshot)
{
    // A's size is read before size is set to 1.0, so a stored snapshot would show up as a changed
    // value.
    const double sizeInA = kelpa.SnapshotA()[kSize];
    kelpa.SetParameterFromGUI(kSize, 1.0);
    IControl* storeA = ControlOf(kStoreA);
    graphics->menuAnswers = {0};
    graphics->MouseDownAt(storeA->DrawRect().left + 5, storeA->DrawRect().top + 5, Right());
    graphics->MouseUpAt(storeA->DrawRect().left + 5, storeA->DrawRect().top + 5, Right());
    Run(2);
    EXPECT_TRUE(kelpa.MidiLearn().IsLearnArmed(kStoreA));
    // The store button's own parameter stays at 0, so the button was not pressed.
    EXPECT_EQ(0.0, kelpa.GetParam(kStoreA)->Value());
    EXPECT_EQ(sizeInA, kelpa.SnapshotA()[kSize]);
}

TEST_F(KelpaEditorTest, DismissedMenuOnFreezeLeavesItAsItWas)
{
    IControl* freeze = ControlOf(kFreeze);
    graphics->menuAnswers = {-1};
    graphics->MouseDownAt(freeze->DrawRect().left + 5, freeze->DrawRect().top + 5, Right());
    graphics->MouseUpAt(freeze->DrawRect().left + 5, freeze->DrawRect().top + 5, Right());
    EXPECT_EQ(0.0, kelpa.GetParam(kFreeze)->Value());
    EXPECT_FALSE(kelpa.MidiLearn().IsLearnArmed(kFreeze));
    graphics->MouseDownAt(freeze->DrawRect().left + 5, freeze->DrawRect().top + 5, Left());
    EXPECT_EQ(1.0, kelpa.GetParam(kFreeze)->Value());   // a left click toggles
}

TEST_F(KelpaEditorTest, ProgramButtonsStepWithoutWrappingAround)
{
    // Controls 104 and 105 are the previous and next program buttons.
    IControl* previous = At(104);
    IControl* next = At(105);
    auto click = [&](IControl* c) {
        graphics->MouseDownAt(c->DrawRect().left + 2, c->DrawRect().top + 2, Left());
        graphics->MouseUpAt(c->DrawRect().left + 2, c->DrawRect().top + 2, Left());
    };
    ASSERT_EQ(0, kelpa.CurrentProgram());
    // At program 0, "previous" stays at 0 rather than wrapping around.
    click(previous);
    EXPECT_EQ(0, kelpa.CurrentProgram());
    click(next);
    EXPECT_EQ(1, kelpa.CurrentProgram());
    // At program 10, "next" stays at 10.
    kelpa.LoadPreset(10);
    click(next);
    EXPECT_EQ(10, kelpa.CurrentProgram());
    Tick();
    EXPECT_STREQ(kelpa.PresetName(10), static_cast<ITextControl*>(At(103))->Text());
}

// Whatever changes a parameter, its control shows it at the next tick, and only what changed is drawn.
TEST_F(KelpaEditorTest, ControlsFollowProgramChangesAtTheNextTick)
{
    // A full redraw and a tick leave nothing dirty, and clearing the record keeps only what the
    // program change draws.
    RedrawAll();
    Tick();
    graphics->presented.clear();
    kelpa.LoadPreset(3);
    Tick();
    ASSERT_FALSE(graphics->presented.empty());
    for (int p = 0; p < KelpaParam::kCount; ++p) {
        SCOPED_TRACE(p);
        // Controls hold normalized values, so they are compared with CurrentNormalized and not
        // with Value.
        EXPECT_DOUBLE_EQ(kelpa.GetParam(p)->CurrentNormalized(), ControlOf(p)->Value());
    }
    EXPECT_STREQ(kelpa.PresetName(3), static_cast<ITextControl*>(At(103))->Text());
}

TEST_F(KelpaEditorTest, AnIdleEditorDrawsNothing)
{
    RedrawAll();
    Tick();
    IBounds dirty;
    EXPECT_FALSE(graphics->CollectDirty(&dirty));
}

TEST_F(KelpaEditorTest, DraggingCutoffDownLowersItAndTheReadoutSaysSo)
{
    const IBounds cutoff = ControlOf(kCutoff)->DrawRect();
    // Dragging 30 pixels down while the left button is held lowers the knob.
    graphics->MouseDownAt(cutoff.left + 30, cutoff.top + 30, Left());
    graphics->MouseDragAt(cutoff.left + 30, cutoff.top + 60, Left());
    graphics->MouseUpAt(cutoff.left + 30, cutoff.top + 60, Left());
    EXPECT_LT(kelpa.GetParam(kCutoff)->Value(), 11000.0);
    Tick();
    // Control 102 is the status readout; its text must begin with the parameter's name.
    const std::string readout = static_cast<ITextControl*>(At(102))->Text();
    EXPECT_EQ(0u, readout.find("Cutoff : ")) << readout;
}

TEST_F(KelpaEditorBlocks, MatrixResetSetsEveryMatrixKnobToItsFirstFrame)
{
    // Every matrix knob starts at 0.7, away from the frame the reset should give.
    for (int p = kFirstMatrixParameter; p <= kLastMatrixParameter; ++p) kelpa.SetParameterFromGUI(p, 0.7);
    const IBounds reset = ControlOf(kMatrixReset)->DrawRect();
    // A block runs between press and release so that the audio side sees both.
    graphics->MouseDownAt(reset.left + 5, reset.top + 5, Left());
    Run(1);
    graphics->MouseUpAt(reset.left + 5, reset.top + 5, Left());
    Run(1);
    Tick();
    for (int p = kFirstMatrixParameter; p <= kLastMatrixParameter; ++p) {
        SCOPED_TRACE(p);
        // After the reset, each matrix knob is expected to show frame 1.
        EXPECT_EQ(1, static_cast<IKnobMultiControl*>(ControlOf(p))->Frame());
    }
}

}  // namespace
