/*
 * Checks that each value the editor sends for a parameter falls between one begin and one end of
 * that parameter. The cases cover drags, presses, menus, the wheel, double-clicks, lost capture
 * and overlapping presses. Each case is a function that drives RecordingGraphics, and
 * effect.hostLog records B and E for a gesture's begin and end and A for a value inside it, each
 * followed by the parameter index. The fixture attaches a knob, a menu and a momentary button
 * once. Each case clears the logs and the queued menu answers, then checks that no gesture is left
 * open.
 */
#include "EditorTestFixture.h"
#include "editor/IBitmapControl.h"
#include "editor/IKnobControl.h"
#include "editor/ITextControl.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// A knob on parameter 0 at (0, 0, 60, 60), a menu on parameter 1 at (100, 0, 160, 20) and a
// momentary button on parameter 2 at (200, 0, 230, 20), pushed once as at attach time.
class GestureTest : public EditorTest
{
protected:
    // The controls are attached in this order, so the button at x 200 and the menu at x 100 do not
    // overlap the knob.
    GestureTest()
    {
        graphics.AttachControl(new IKnobMultiControl(&effect, 0, 0, 0, graphics.LoadImageResource(kKnob60, "k.png", 60)));
        graphics.AttachControl(new IMenuControl(&effect, IBounds(100, 0, 160, 20), 1, ITextStyle(), true));
        graphics.AttachControl(new IContactControl(&effect, 200, 0, 2, graphics.LoadImageResource(kButton2, "b.png", 2), 0));
        PushAllParameters();
    }
};

// One gesture case: a label for the trace, the events to send, and the begin/value/end log
// expected from them.
struct GestureCase
{
    const char* what;
    std::function<void(RecordingGraphics&)> act;
    Log expected;
};

// Every value a gesture sends lies between one begin and one end of its parameter.
TEST_F(GestureTest, EveryUserValueReachesTheHostInsideOneGesture)
{
    const IMouseKeys l(true, false, false, false, false), r(false, true, false, false, false), none;
    const GestureCase cases[] = {
        {"drag", [&](RecordingGraphics& g) { g.MouseDownAt(30, 30, l); g.MouseDragAt(30, 20, l);
                                             // Two moves send two values inside a single gesture;
                                             // a press with no movement opens and closes a gesture
                                             // that holds no value.
                                             g.MouseDragAt(30, 10, l); g.MouseUpAt(30, 10, l); },
         {"B0", "A0", "A0", "E0"}},
        {"press without moving", [&](RecordingGraphics& g) { g.MouseDownAt(30, 30, l); g.MouseUpAt(30, 30, l); },
         {"B0", "E0"}},
        {"button: the press's value comes after the begin",
         [&](RecordingGraphics& g) { g.MouseDownAt(210, 10, l); g.MouseUpAt(210, 10, l); }, {"B2", "A2", "A2", "E2"}},
        {"menu chosen; the menu takes the release",
         [&](RecordingGraphics& g) { g.menuAnswers = {2}; g.MouseDownAt(110, 10, r); g.MouseUpAt(110, 10, r); },
         {"B1", "A1", "E1"}},
        {"menu dismissed", [&](RecordingGraphics& g) { g.menuAnswers = {-1}; g.MouseDownAt(110, 10, l); },
         {"B1", "E1"}},
        {"wheel", [&](RecordingGraphics& g) { g.WheelAt(30, 30, none, 1); }, {"B0", "A0", "E0"}},
        {"part of a wheel notch sends nothing", [&](RecordingGraphics& g) { g.WheelAt(30, 30, none, 0); }, {}},
        {"wheel during a drag stays in the drag's gesture",
         [&](RecordingGraphics& g) { g.MouseDownAt(30, 30, l); g.WheelAt(30, 30, none, 1); g.MouseUpAt(30, 30, l); },
         {"B0", "A0", "E0"}},
        {"double click on a knob, then its second release",
         [&](RecordingGraphics& g) { g.MouseDownAt(30, 30, l); g.MouseUpAt(30, 30, l); g.DoubleClickAt(30, 30, l);
                                     // The first click sends no value. The double-click resets the
                                     // knob to its pushed value in a gesture of its own, and the
                                     // second release adds nothing.
                                     g.MouseUpAt(30, 30, l); },
         {"B0", "E0", "B0", "A0", "E0"}},
        {"double click on a button: the second release sends 0 in a gesture of its own",
         [&](RecordingGraphics& g) { g.MouseDownAt(210, 10, l); g.MouseUpAt(210, 10, l); g.DoubleClickAt(210, 10, l);
                                     // A click on the button sends press and release values (A2
                                     // A2). The double-click sends the press value in a new
                                     // gesture, and the second release sends 0 in a third one.
                                     g.MouseUpAt(210, 10, l); },
         {"B2", "A2", "A2", "E2", "B2", "A2", "E2", "B2", "A2", "E2"}},
        {"capture lost in a drag", [&](RecordingGraphics& g) { g.MouseDownAt(30, 30, l); g.MouseDragAt(30, 20, l);
                                                               // Losing capture ends the open gesture. The later
                                                               // drag and the release far outside the controls then
                                                               // send nothing.
                                                               g.CancelCapture(); g.MouseDragAt(30, 10, l);
                                                               g.MouseUpAt(300, 300, l); },
         {"B0", "A0", "E0"}},
        {"a press while another gesture is open ends that one first",
         [&](RecordingGraphics& g) { g.MouseDownAt(30, 30, l); g.MouseDownAt(210, 10, l); g.MouseUpAt(210, 10, l); },
         {"B0", "E0", "B2", "A2", "A2", "E2"}},
    };
    // The cases run one after another on the same controls, so each one starts from whatever
    // values the earlier cases left behind.
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the logs lets each case's log start empty.
        Clear();
        // Clearing the answers stops one left over from an earlier case from answering this case's
        // menu.
        graphics.menuAnswers.clear();
        c.act(graphics);
        EXPECT_EQ(c.expected, effect.hostLog);
        // −1 means no gesture is still open once the case's events are done.
        EXPECT_EQ(-1, graphics.GestureParam());
    }
}

}  // namespace
