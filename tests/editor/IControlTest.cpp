/*
 * Tests the knob, switch, contact, menu and text controls and the popup menu by sending mouse,
 * wheel and double-click events to a RecordingGraphics context. Each test then checks the
 * controls' values and frames against the effect's parameters. KnobTest builds one knob and pushes
 * the parameters once; the other tests build their own controls on EditorTest, attach them and
 * usually call PushAllParameters before acting. The first pushed host value is what a double-click
 * later returns to. effect.reported and effect.GetParam show what reached the plug-in, and
 * graphics.menuAnswers queues the item each recorded popup menu answers with.
 */
#include "EditorTestFixture.h"
#include "editor/IBitmapControl.h"
#include "editor/IKnobControl.h"
#include "editor/IPopupMenu.h"
#include "editor/ITextControl.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A knob of 60 frames of 60 × 60 at (0, 0) bound to parameter 0, attached and pushed once.
class KnobTest : public EditorTest
{
protected:
    KnobTest()
    {
        // The knob sits at (0, 0) on parameter 0, and its strip has 60 frames of 60 pixels. The
        // drag distances and the pixel checked at (30, 30) below depend on that size.
        knob = new IKnobMultiControl(&effect, 0, 0, 0, graphics.LoadImageResource(kKnob60, "knob.png", 60));
        graphics.AttachControl(knob);
        PushAllParameters();   // value 0.5, which becomes the double-click reset
    }
    IKnobMultiControl* knob;
};

// One wheel case: a label for the trace, the modifier keys, the notch count (negative is down) and
// the value expected afterwards.
struct WheelCase
{
    const char* what;
    IMouseKeys keys;
    int delta;
    double expected;
};

// Each case starts from 0.5. A notch moves the value by 0.01, or by 0.001 with shift or ctrl, so
// two notches down give 0.5 − 2 × 0.01 = 0.48. The control and the parameter are both checked,
// which shows the wheel writes through to the effect.
TEST_F(KnobTest, WheelStepsByAHundredthOrAThousandthWithShiftOrCtrl)
{
    const WheelCase cases[] = {
        {"one notch", None(), 1, 0.51},
        {"shift", IMouseKeys(false, false, true, false, false), 1, 0.501},
        {"ctrl", IMouseKeys(false, false, false, true, false), 1, 0.501},
        {"two notches down", None(), -2, 0.48},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The value is reset for each case, so the cases do not add up.
        knob->SetValue(0.5);
        graphics.WheelAt(10, 10, c.keys, c.delta);
        // A tolerance is used because sums such as 0.5 + 0.01 are not exact in binary floating
        // point.
        EXPECT_NEAR(c.expected, knob->Value(), 1e-12);
        EXPECT_NEAR(c.expected, effect.GetParam(0)->Value(), 1e-12);
    }
}

// The full range takes four knob heights, 4 × 60 = 240 pixels. Each drag is measured from the
// previous mouse position, not from the press, and the value is clamped to [0, 1] after every
// step.
TEST_F(KnobTest, VerticalDragSweepsTheRangeOverFourHeights)
{
    knob->SetValue(0.0);
    graphics.MouseDownAt(30, 30, Left());
    graphics.MouseDragAt(30, -90, Left());    // 120 pixels up: half of 60 × 4
    EXPECT_NEAR(0.5, knob->Value(), 1e-12);
    graphics.MouseDragAt(30, -210, Left());   // 240 in all
    EXPECT_NEAR(1.0, knob->Value(), 1e-12);
    graphics.MouseDragAt(30, -300, Left());   // beyond the top stays at 1
    EXPECT_EQ(1.0, knob->Value());
    // The move from −300 to −276 counts as 24 pixels even though the value was already clamped at
    // 1. On the fine scale of 2400 pixels per range, that takes 0.01 off.
    graphics.MouseDragAt(30, -276, Shift());  // 24 down with the fine modifier: 24 / 2400
    EXPECT_NEAR(0.99, knob->Value(), 1e-12);
    // 2276 pixels down is far more than the 0.99 that is left, so the value stops at 0.
    graphics.MouseDragAt(30, 2000, Left());  // far below: never under 0
    EXPECT_EQ(0.0, knob->Value());
    graphics.MouseUpAt(30, 2000, Left());
}

TEST_F(KnobTest, ShowsTheFrameOfItsValue)
{
    // Frames are numbered from 1. A value below 0 shows the first frame, and values near or at 1
    // show the last; 0.5 lands on frame 31 of 60.
    const struct { double value; int frame; } cases[] = {{0.0, 1}, {0.5, 31}, {0.999, 60}, {1.0, 60}, {-0.5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        knob->SetValue(c.value);
        EXPECT_EQ(c.frame, knob->Frame());
    }
    // After a real redraw, the knob's centre pixel must hold frame 31's fill colour, because
    // RecordingGraphics fills each frame of a loaded strip with its own colour.
    graphics.CreateSurfaces();
    knob->SetValue(0.5);
    graphics.Redraw(IBounds(0, 0, 60, 60));
    EXPECT_EQ(RecordingGraphics::FrameColour(31), graphics.Surface()->Row(30)[30]);
}

// The reset value is taken from the push in the constructor (0.5), not from the 0.9 that arrives
// afterwards.
TEST_F(KnobTest, DoubleClickReturnsToTheFirstHostValue)
{
    graphics.UpdateControlsForParameter(0, 0.9, true);   // later host values do not move the reset
    graphics.DoubleClickAt(10, 10, Left());
    EXPECT_EQ(0.5, knob->Value());
    EXPECT_EQ(0.5, effect.GetParam(0)->Value());
}

// With no pushed host value there is no reset value, so the double-click leaves 0.25 and nothing
// is reported to the effect.
TEST_F(EditorTest, DoubleClickIsIgnoredBeforeAnyHostValue)
{
    IKnobMultiControl* knob = new IKnobMultiControl(&effect, 0, 0, 0, graphics.LoadImageResource(kKnob60, "k.png", 60));
    graphics.AttachControl(knob);
    knob->SetValue(0.25);
    graphics.DoubleClickAt(10, 10, Left());
    EXPECT_EQ(0.25, knob->Value());
    EXPECT_TRUE(effect.reported.empty());
}

// The switch (parameter 1, three frames) starts on frame 1, and each click steps one frame,
// wrapping after the third. Four clicks give 2, 3, 1, 2, and frame 2 is plain value 1. The contact
// (parameter 2) shows frame 2 and sends 1 while pressed, then returns to frame 1 and 0 on release.
TEST_F(EditorTest, SwitchCyclesThroughItsFramesAndContactReturnsOnRelease)
{
    ISwitchControl* mode = new ISwitchControl(&effect, 0, 0, 1, graphics.LoadImageResource(kSwitch3, "s.png", 3), 0);
    IContactControl* freeze = new IContactControl(&effect, 50, 0, 2, graphics.LoadImageResource(kButton2, "b.png", 2), 0);
    graphics.AttachControl(mode);
    graphics.AttachControl(freeze);
    PushAllParameters();
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        graphics.MouseDownAt(5, 5, Left());
        graphics.MouseUpAt(5, 5, Left());
        frames.push_back(mode->Frame());
    }
    EXPECT_EQ((std::vector<int>{2, 3, 1, 2}), frames);
    EXPECT_EQ(1.0, effect.GetParam(1)->Value());

    graphics.MouseDownAt(55, 5, Left());
    EXPECT_EQ(2, freeze->Frame());
    EXPECT_EQ(1.0, effect.GetParam(2)->Value());
    graphics.MouseUpAt(55, 5, Left());
    EXPECT_EQ(1, freeze->Frame());
    EXPECT_EQ(0.0, effect.GetParam(2)->Value());
}

// A right press re-sends the current value once, so the host sees 0 again, while the frame and
// value stay where they were.
TEST_F(EditorTest, RightPressOnASwitchSendsItsValueAgainWithoutStepping)
{
    ISwitchControl* freeze = new ISwitchControl(&effect, 0, 0, 2, graphics.LoadImageResource(kButton2, "b.png", 2), 0);
    graphics.AttachControl(freeze);
    PushAllParameters();
    graphics.MouseDownAt(5, 5, Right());
    graphics.MouseUpAt(5, 5, Right());
    EXPECT_EQ(0.0, freeze->Value());
    ASSERT_EQ(1u, effect.reported.size());
    EXPECT_EQ(0.0, effect.reported[0].normalized);
}

// A grayed control is blended at weight 0.25 and its presses reach nothing. Clearing the flag
// brings the weight back to 1.
TEST_F(EditorTest, GrayedControlDrawsAtAQuarterAndTakesNoClicks)
{
    ISwitchControl* freeze = new ISwitchControl(&effect, 0, 0, 2, graphics.LoadImageResource(kButton2, "b.png", 2), 0);
    graphics.AttachControl(freeze);
    freeze->SetGrayed(true);
    EXPECT_EQ(0.25f, freeze->Blend().weight);
    graphics.MouseDownAt(5, 5, Left());
    EXPECT_TRUE(effect.reported.empty());
    freeze->SetGrayed(false);
    EXPECT_EQ(1.0f, freeze->Blend().weight);
}

// The menu and the switch share parameter 1, which has three values. The queued answer 2 picks
// "Notch", plain 2, and that is normalized 1.0 for both controls.
TEST_F(EditorTest, MenuListsEveryValueChecksTheCurrentAndTakesTheChoice)
{
    ITextStyle style;
    IMenuControl* menu = new IMenuControl(&effect, IBounds(0, 0, 60, 20), 1, style, true);
    ISwitchControl* twin = new ISwitchControl(&effect, 100, 0, 1, graphics.LoadImageResource(kSwitch3, "s.png", 3), 0);
    graphics.AttachControl(menu);
    graphics.AttachControl(twin);
    PushAllParameters();
    graphics.UpdateControlsForParameter(1, 1.0, false);   // plain 1: "High"
    graphics.menuAnswers = {2};
    graphics.MouseDownAt(10, 12, Left());
    graphics.MouseUpAt(10, 12, Left());   // a real menu takes the release; a late one changes nothing

    ASSERT_EQ(1u, graphics.shownMenus.size());
    const RecordingGraphics::MenuSnapshot expected = {{"Low", 0}, {"High", IPopupMenu::Item::kChecked}, {"Notch", 0}};
    EXPECT_EQ(expected, graphics.shownMenus[0]);
    // The menu is placed at the press point as a rectangle of no size.
    EXPECT_EQ(IBounds(10, 12, 10, 12), graphics.menuRects[0]);
    EXPECT_EQ(2.0, effect.GetParam(1)->Value());
    EXPECT_EQ(1.0, twin->Value());   // every control of the parameter follows
    EXPECT_EQ(1.0, menu->Value());
}

// The queued −1 makes the menu a dismissed one. The right press opens it, yet neither the
// parameter nor the report log changes.
TEST_F(EditorTest, DismissedMenuChangesNothing)
{
    ITextStyle style;
    IMenuControl* menu = new IMenuControl(&effect, IBounds(0, 0, 60, 20), 1, style, true);
    graphics.AttachControl(menu);
    PushAllParameters();
    graphics.menuAnswers = {-1};
    graphics.MouseDownAt(10, 10, Right());
    EXPECT_EQ(0.0, effect.GetParam(1)->Value());
    EXPECT_TRUE(effect.reported.empty());
    graphics.DoubleClickAt(10, 10, Left());   // menus have no double-click reset
    EXPECT_TRUE(effect.reported.empty());
}

// Parameter 0 is redefined as an integer from 0 to 2 with default 1, and each value gets its own
// display text. The menu's text is read after a redraw of its area.
TEST_F(EditorTest, MenuTextIsTheValueTextAndLabel)
{
    ITextStyle style;
    effect.GetParam(0)->DefineInt("Density", 1, 0, 2, "");
    effect.GetParam(0)->AddDisplayText(0, "2 x 4");
    effect.GetParam(0)->AddDisplayText(1, "2 x 8");
    effect.GetParam(0)->AddDisplayText(2, "2 x 16");
    IMenuControl* menu = new IMenuControl(&effect, IBounds(0, 0, 60, 20), 0, style, true);
    graphics.AttachControl(menu);
    PushAllParameters();
    graphics.CreateSurfaces();
    graphics.Redraw(IBounds(0, 0, 60, 20));
    EXPECT_STREQ("2 x 8 ", menu->Text());   // the label is empty: its separator stays
}

// Setting the text it already shows does not mark the control for redraw; only a different text
// does.
TEST_F(EditorTest, SetTextWithTheSameTextLeavesTheControlClean)
{
    ITextStyle style;
    ITextControl* text = new ITextControl(&effect, IBounds(0, 0, 60, 20), style, "Size");
    graphics.AttachControl(text);
    text->MarkClean();
    text->SetText("Size");
    EXPECT_FALSE(text->NeedsRedraw());
    text->SetText("Ratio");
    EXPECT_TRUE(text->NeedsRedraw());
    EXPECT_STREQ("Ratio", text->Text());
}

// Prefix numbers follow positions, counting separators. After the separator is inserted at 0,
// index 8 holds "item 8" and its two-digit prefix is 8 + 1 = 09.
TEST(IPopupMenu, PrefixesNumberItemsFromOne)
{
    IPopupMenu menu(IPopupMenu::kPrefix2);
    for (int i = 0; i < 9; ++i) menu.AddItemText(("item " + std::to_string(i + 1)).c_str());
    menu.AddSeparator(0);   // inserted first: the ninth item moves to the tenth place
    char label[32];
    menu.ItemLabel(8, label, sizeof label);
    EXPECT_STREQ("09: item 8", label);
    EXPECT_EQ(IPopupMenu::Item::kSeparator, menu.GetItem(0)->Flags());
    // No item has been chosen yet, which reads as −1.
    EXPECT_EQ(-1, menu.ChosenIndex());

    IPopupMenu plain;
    // The middle argument places the item, so "First", inserted at 0, ends up before the two items
    // added earlier. A menu built without a prefix mode shows the label alone.
    plain.AddItemText("Midi Learn", 0, 0);
    plain.AddItemText("Unlearn", 1, 0);
    plain.AddItemText("First", 0, IPopupMenu::Item::kGrayed);
    plain.ItemLabel(0, label, sizeof label);
    EXPECT_STREQ("First", label);
    // kPrefix3 pads the number to three digits, starting from 001.
    IPopupMenu three(IPopupMenu::kPrefix3);
    three.AddItemText("x");
    three.ItemLabel(0, label, sizeof label);
    EXPECT_STREQ("001: x", label);
}

}  // namespace
