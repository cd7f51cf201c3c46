/*
 * Checks the editor's layout as Kelpa builds it on the fixture's graphics: how many controls there
 * are and where the fixed ones sit, that each parameter has exactly one control of the right kind,
 * that controls stay inside the editor without overlapping, the rectangles of the knobs and
 * matrix, the captions under the knobs, and the text styles of the menus and displays.
 */
#include "KelpaEditorFixture.h"
#include "editor/IBitmapControl.h"
#include "editor/ITextControl.h"
#include "effect/KelpaControls.h"
#include "framework/IParameter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace KelpaEditorLayout;

TEST_F(KelpaEditorTest, HoldsEveryControlWithTheBackgroundFirst)
{
    // Of the 106 controls, 0 is the background, 102 the readout, 103 the program name, and 104 and
    // 105 the 20 × 20 previous and next buttons.
    ASSERT_EQ(106, graphics->ControlCount());
    EXPECT_EQ(103, kelpa.PresetNameIndex());
    EXPECT_EQ(IBounds(0, 0, 910, 547), At(0)->DrawRect());
    EXPECT_EQ(-1, At(0)->ParamIndex());
    EXPECT_EQ(At(102), kelpa.StatusText());
    EXPECT_NE(nullptr, dynamic_cast<IPresetNameControl*>(At(103)));
    EXPECT_NE(nullptr, dynamic_cast<IPreviousPresetControl*>(At(104)));
    EXPECT_NE(nullptr, dynamic_cast<INextPresetControl*>(At(105)));
    EXPECT_EQ(IBounds(20, 10, 40, 30), At(104)->DrawRect());
    EXPECT_EQ(IBounds(260, 10, 280, 30), At(105)->DrawRect());
}

// Every parameter has exactly one control, of the kind its values call for.
TEST_F(KelpaEditorTest, BindsEachParameterToOneControl)
{
    for (int p = 0; p < KelpaParam::kCount; ++p) {
        SCOPED_TRACE(p);
        IControl* control = ControlOf(p);
        ASSERT_NE(nullptr, control);
        // Exactly these seven parameters get menus; any other parameter with a menu, or any of
        // these without one, fails.
        const bool isMenu = dynamic_cast<IMenuControl*>(control) != nullptr;
        const bool isMenuParameter = p == KelpaParam::kWindow || p == KelpaParam::kDensity || p == KelpaParam::kFilter ||
                                     p == KelpaParam::kLfo1Wave || p == KelpaParam::kLfo2Wave ||
                                     p == KelpaParam::kLfo3Wave || p == KelpaParam::kLfo4Wave;
        EXPECT_EQ(isMenuParameter, isMenu);
        // This relies on parameter order: every parameter from kStoreA on is a button, except
        // kMorph.
        const bool isButton = p >= KelpaParam::kStoreA && p != KelpaParam::kMorph;
        EXPECT_EQ(isButton, dynamic_cast<IContactControl*>(control) != nullptr);
    }
    EXPECT_NE(nullptr, dynamic_cast<IMidiLearnSwitch*>(ControlOf(KelpaParam::kFreeze)));
    EXPECT_EQ(nullptr, dynamic_cast<IMidiLearnButton*>(ControlOf(KelpaParam::kMatrixReset)));   // no learn menu
}

// Controls sit inside the editor and never on top of one another (the background aside).
TEST_F(KelpaEditorTest, ControlsDoNotOverlap)
{
    const IBounds editor(0, 0, 910, 547);
    // The loop starts at 1 to skip the background, and j > i checks each pair once.
    for (int i = 1; i < graphics->ControlCount(); ++i) {
        const IBounds& a = At(i)->DrawRect();
        // A rectangle lies inside the editor only if clipping it to the editor leaves it
        // unchanged.
        EXPECT_EQ(a, a.Intersect(editor)) << "control " << i;
        for (int j = i + 1; j < graphics->ControlCount(); ++j) {
            const IBounds& b = At(j)->DrawRect();
            // Edges that touch count as apart: a right edge at 40 and a left edge at 40 do not
            // overlap.
            const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
            EXPECT_TRUE(apart) << "controls " << i << " and " << j;
        }
    }
}

// Knobs and their sizes: 60 × 60 in the rows, 30 × 30 in the matrix, 120 × 120 for "Morph".
TEST_F(KelpaEditorTest, KnobsTakeTheSizeOfOneFrame)
{
    EXPECT_EQ(IBounds(20, 50, 80, 110), ControlOf(KelpaParam::kSize)->DrawRect());
    EXPECT_EQ(IBounds(420, 140, 480, 200), ControlOf(KelpaParam::kCutoff)->DrawRect());
    EXPECT_EQ(IBounds(270, 240, 390, 360), ControlOf(KelpaParam::kMorph)->DrawRect());
    // For example, t = 7 and c = 4 give 860, 425, 890, 455, which is kLastMatrixParameter at
    // kFirstMatrixParameter + 39.
    EXPECT_EQ(IBounds(700, 145, 730, 175), ControlOf(KelpaParam::kFirstMatrixParameter)->DrawRect());
    EXPECT_EQ(IBounds(860, 425, 890, 455), ControlOf(KelpaParam::kLastMatrixParameter)->DrawRect());
    EXPECT_EQ(IBounds(210, 395, 450, 425), ControlOf(KelpaParam::kFreeze)->DrawRect());
    EXPECT_EQ(IBounds(755, 60, 835, 80), ControlOf(KelpaParam::kMatrixReset)->DrawRect());
    // The matrix: target t, column c (LFO 1 … 4, depth) at x 700 + 40 c, y 145 + 40 t.
    for (int t = 0; t < 8; ++t)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(IBounds(700 + 40 * c, 145 + 40 * t, 730 + 40 * c, 175 + 40 * t),
                      ControlOf(KelpaParam::kFirstMatrixParameter + 5 * t + c)->DrawRect());
}

// Each main knob has its parameter's name as a caption 10 pixels under it; the LFO rows are
// told apart by theirs.
TEST_F(KelpaEditorTest, CaptionsNameTheKnobsAboveThem)
{
    const int named[] = {KelpaParam::kSize, KelpaParam::kRatio, KelpaParam::kRepeats, KelpaParam::kLevelJitter,
                         KelpaParam::kSizeJitter, KelpaParam::kRatioJitter, KelpaParam::kJitterRate,
                         KelpaParam::kFrequency, KelpaParam::kRingAmount, KelpaParam::kTime, KelpaParam::kFeedback,
                         KelpaParam::kDelayMix, KelpaParam::kCutoff, KelpaParam::kResonance, KelpaParam::kMorph,
                         KelpaParam::kGain, KelpaParam::kDryWet};
    // A caption is a text control bound to no parameter whose rectangle matches exactly; "(none)"
    // makes a missing caption show up in the failure message.
    auto captionAt = [&](IBounds rect) -> std::string {
        for (int i = 0; i < graphics->ControlCount(); ++i) {
            ITextControl* text = dynamic_cast<ITextControl*>(At(i));
            if (text && At(i)->ParamIndex() < 0 && text->DrawRect() == rect) return text->Text();
        }
        return "(none)";
    };
    for (int p : named) {
        const IBounds& knob = ControlOf(p)->DrawRect();
        // For size at 20, 50, 80, 110, the caption must sit at 20, 120, 80, 130.
        EXPECT_EQ(kelpa.GetParam(p)->Name(), captionAt(IBounds(knob.left, knob.bottom + 10, knob.right, knob.bottom + 20)));
    }
    // The LFO rows share their knob names, so these captions are looked up by position.
    EXPECT_EQ("LFO3 Rate", captionAt(IBounds(420, 520, 480, 530)));
    EXPECT_EQ("LFO4 Wave", captionAt(IBounds(500, 520, 560, 530)));
    EXPECT_EQ("Window", captionAt(IBounds(580, 120, 640, 130)));
    EXPECT_EQ("Filter", captionAt(IBounds(580, 210, 640, 220)));
}

TEST_F(KelpaEditorTest, MenusShowValueAndLabelInTheirStyles)
{
    // The texts and styles are checked after one full redraw.
    RedrawAll();
    IMenuControl* window = dynamic_cast<IMenuControl*>(ControlOf(KelpaParam::kWindow));
    IMenuControl* density = dynamic_cast<IMenuControl*>(ControlOf(KelpaParam::kDensity));
    ASSERT_NE(nullptr, window);
    ASSERT_NE(nullptr, density);
    // The menus show value and label, so even without a label the text ends in a space.
    EXPECT_STREQ("Hann ", window->Text());
    EXPECT_STREQ("2 x 8 ", density->Text());
    EXPECT_EQ(0xFF00FFFFu, density->TextStyle().colour.Packed());   // the display's cyan
    EXPECT_EQ(0xFF333333u, window->TextStyle().colour.Packed());    // captions' dark grey
    EXPECT_STREQ("Helvetica", window->TextStyle().face);
    EXPECT_EQ(14, window->TextStyle().size);
    // The readout and the program name each have their own copy of the display style.
    EXPECT_NE(&At(102)->TextStyle(), &At(103)->TextStyle());
    EXPECT_EQ(0xFF00FFFFu, At(102)->TextStyle().colour.Packed());
}

}  // namespace
