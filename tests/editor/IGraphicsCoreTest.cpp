/*
 * Tests the graphics core through RecordingGraphics, which records the rectangles presented and
 * the image loads. The tests cover dirty tracking and redraw, hit testing, mouse capture and drag
 * distances, key handling, and the choice of rows for a frame in an image strip. They also cover
 * clipping, the process-wide image cache, resizing and the background control. ProbeControl stands
 * in for a real control wherever a test must see which events or render calls a control receives.
 * The last test updates a knob from a second thread while the test thread keeps collecting and
 * redrawing dirty areas.
 */
#include "EditorTestFixture.h"
#include "editor/IBitmapControl.h"
#include "editor/IKnobControl.h"
#include "editor/ITextControl.h"
#include "raster/RasterBitmap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Log = std::vector<std::string>;

// A control that records the events it receives.
class ProbeControl : public IControl
{
public:
    // With no parameter index given, the probe is bound to none (−1).
    ProbeControl(IEffectBase* plug, IBounds rect, int param = -1) : IControl(plug, rect, param) {}
    // Each render only counts the call, so tests can tell which controls a redraw reached.
    bool Render(IGraphicsCore*) override
    {
        ++renders;
        return true;
    }
    void MouseDown(int x, int y, IMouseKeys) override { events.push_back("down " + Xy(x, y)); }
    void MouseUp(int x, int y, IMouseKeys) override { events.push_back("up " + Xy(x, y)); }
    // Only the distances are recorded, which makes visible how the core measures each drag from
    // the previous position.
    void MouseDrag(int, int, int dX, int dY, IMouseKeys) override { events.push_back("drag " + Xy(dX, dY)); }
    static std::string Xy(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }
    std::vector<std::string> events;
    int renders = 0;
};

// A frame rate of zero or below is replaced by 25; a positive rate is kept as given.
TEST_F(EditorTest, FrameRateAtOrBelowZeroBecomesTwentyFive)
{
    EXPECT_EQ(25, RecordingGraphics(&effect, 10, 10, 0).FrameRate());
    EXPECT_EQ(25, RecordingGraphics(&effect, 10, 10, -3).FrameRate());
    EXPECT_EQ(30, RecordingGraphics(&effect, 10, 10, 30).FrameRate());
}

TEST_F(EditorTest, RedrawRendersAndPresentsOnlyWhatIsDirty)
{
    ProbeControl* a = new ProbeControl(&effect, {0, 0, 10, 10}, 0);
    ProbeControl* b = new ProbeControl(&effect, {50, 50, 60, 60}, 1);
    ProbeControl* c = new ProbeControl(&effect, {100, 0, 120, 20}, 2);
    graphics.AttachControl(a);
    graphics.AttachControl(b);
    graphics.AttachControl(c);
    PushAllParameters();
    graphics.CreateSurfaces();
    IBounds all;
    ASSERT_TRUE(graphics.CollectDirty(&all));   // new controls start dirty
    graphics.Redraw(all);
    // b's count is taken after the first full redraw, so the check below sees exactly one more
    // render.
    const int rendersBefore = b->renders;

    IBounds idle;
    EXPECT_FALSE(graphics.CollectDirty(&idle));   // an idle editor has nothing to draw
    EXPECT_TRUE(idle.Empty());

    graphics.presented.clear();
    // The host update touches only parameter 1, so the dirty area is exactly b's rectangle and
    // that is the one rectangle presented.
    graphics.UpdateControlsForParameter(1, 1.0, true);
    IBounds dirty;
    ASSERT_TRUE(graphics.CollectDirty(&dirty));
    EXPECT_EQ(IBounds(50, 50, 60, 60), dirty);
    graphics.Redraw(dirty);
    ASSERT_EQ(1u, graphics.presented.size());
    EXPECT_EQ(IBounds(50, 50, 60, 60), graphics.presented[0]);
    EXPECT_EQ(rendersBefore + 1, b->renders);
    EXPECT_EQ(1, a->renders);   // untouched controls were drawn once, at the start
    EXPECT_EQ(1, c->renders);

    // A host value changed during a frame is drawn in that frame and the next one.
    IBounds again;
    EXPECT_TRUE(graphics.CollectDirty(&again));
    graphics.Redraw(again);
    IBounds after;
    EXPECT_FALSE(graphics.CollectDirty(&after));
}

// With no controls there is nothing to present, yet the redraw still reports success.
TEST_F(EditorTest, RedrawWithoutControlsPresentsNothing)
{
    EXPECT_TRUE(graphics.Redraw(IBounds(0, 0, 10, 10)));
    EXPECT_TRUE(graphics.presented.empty());
}

// Controls attached later lie on top. Hidden and grayed controls are passed over, so the hit falls
// through to the next control beneath, and a point outside all of them gives −1.
TEST_F(EditorTest, HitsTheTopmostVisibleEnabledControl)
{
    graphics.AttachControl(new ProbeControl(&effect, {0, 0, 100, 100}));   // 0: background
    graphics.AttachControl(new ProbeControl(&effect, {10, 10, 50, 50}));   // 1
    graphics.AttachControl(new ProbeControl(&effect, {20, 20, 60, 60}));   // 2, above 1
    EXPECT_EQ(2, graphics.ControlAt(30, 30));
    EXPECT_EQ(1, graphics.ControlAt(15, 15));
    graphics.GetControl(2)->SetHidden(true);
    EXPECT_EQ(1, graphics.ControlAt(30, 30));
    graphics.GetControl(1)->SetGrayed(true);
    EXPECT_EQ(0, graphics.ControlAt(30, 30));
    EXPECT_EQ(-1, graphics.ControlAt(200, 200));
}

// A drag before any press is dropped, and the press captures control 0. The first drag is measured
// from the press, (5, 5) to (8, 1), giving 3, −4. The next is measured from (8, 1) to (30, 4),
// giving 22, 3, and still goes to the captured control. The release clears both the capture and
// the last position.
TEST_F(EditorTest, DragGoesToTheCapturedControlWithDistancesFromTheLastPosition)
{
    ProbeControl* target = new ProbeControl(&effect, {0, 0, 20, 20});
    ProbeControl* other = new ProbeControl(&effect, {20, 0, 40, 20});
    graphics.AttachControl(target);
    graphics.AttachControl(other);
    graphics.MouseDragAt(5, 5, Left());   // nothing captured: dropped
    graphics.MouseDownAt(5, 5, Left());
    EXPECT_EQ(0, graphics.CapturedIndex());
    graphics.MouseDragAt(8, 1, Left());    // first drag: from the press
    graphics.MouseDragAt(8, 1, Left());    // same position: dropped
    graphics.MouseDragAt(30, 4, Left());   // over the other control: still the captured one
    graphics.MouseUpAt(30, 4, Left());
    EXPECT_EQ((std::vector<std::string>{"down 5,5", "drag 3,-4", "drag 22,3", "up 30,4"}), target->events);
    EXPECT_TRUE(other->events.empty());
    EXPECT_EQ(-1, graphics.CapturedIndex());
    EXPECT_EQ(-1, graphics.LastX());
}

// ProbeControl overrides no key handling, so the small control declines the key just as the
// background does.
TEST_F(EditorTest, KeysOverTheBackgroundOrNothingAreUnhandled)
{
    graphics.AttachControl(new ProbeControl(&effect, {0, 0, 100, 100}));
    graphics.AttachControl(new ProbeControl(&effect, {10, 10, 20, 20}));
    EXPECT_FALSE(graphics.KeyAt(50, 50, 0));     // background
    EXPECT_FALSE(graphics.KeyAt(500, 500, 0));   // no control
    EXPECT_FALSE(graphics.KeyAt(15, 15, 0));     // a control that declines keys
}

// Frame n of N starts at y = height × (n − 1) / N + 0.5, truncated; frame 1 and one-frame images at the top.
struct FrameCase
{
    const char* what;
    int height, frames, frame, expectedSourceY;
};
// Worked rows: 3600 × 59 / 60 = 3540 for the last frame, 100 × 1 / 3 + 0.5 = 33.8 truncated to 33,
// and 100 × 2 / 3 + 0.5 = 67.2 truncated to 67. A one-frame image reads row 0 whatever frame is
// asked for.
const FrameCase kFrameCases[] = {
    {"frame 1", 3600, 60, 1, 0},          {"frame 2", 3600, 60, 2, 60},
    {"last frame", 3600, 60, 60, 3540},   {"one-frame image", 50, 1, 5, 0},
    {"rounded row", 100, 3, 2, 33},       {"rounded up", 100, 3, 3, 67},
};

TEST_F(EditorTest, DrawImageFrameReadsTheFrameRows)
{
    graphics.CreateSurfaces();
    graphics.AttachControl(new ProbeControl(&effect, {0, 0, 1, 1}));
    graphics.Redraw(IBounds(0, 0, 1, 1));   // the drawing rectangle stays set after a redraw
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.what);
        RasterMemBitmap strip(1, c.height);   // each row holds its own number
        // Alpha is set to 0xFF, and the low 24 bits hold the row number that the check below
        // compares.
        for (int y = 0; y < c.height; ++y) strip.Row(y)[0] = 0xFF000000u | static_cast<uint32_t>(y);
        IImage image;
        image.bitmap = &strip;
        image.width = 1;
        image.height = c.height;
        image.frames = c.frames;
        graphics.DrawImageFrame(image, IBounds(0, 0, 1, 1), c.frame, nullptr);
        // The alpha byte is masked off, so only the copied row number is compared.
        EXPECT_EQ(static_cast<uint32_t>(c.expectedSourceY), graphics.Surface()->Row(0)[0] & 0xFFFFFF);
    }
}

// The surface is zeroed first. Pixels the redraw must not touch then stay 0, while those inside
// (10, 5)–(20, 8), right and bottom excluded, take frame 1's colour.
TEST_F(EditorTest, DrawingIsClippedToTheRedrawnArea)
{
    graphics.CreateSurfaces();
    const IImage image = graphics.LoadImageResource(kButton2, "button.png", 2);
    IBitmapControl* button = new IBitmapControl(&effect, 0, 0, -1, image, IDrawBlend::kCopy);
    graphics.AttachControl(button);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) graphics.Surface()->Row(y)[x] = 0;
    graphics.Redraw(IBounds(10, 5, 20, 8));
    EXPECT_EQ(0u, graphics.Surface()->Row(4)[15]);
    EXPECT_EQ(RecordingGraphics::FrameColour(1), graphics.Surface()->Row(5)[10]);
    EXPECT_EQ(RecordingGraphics::FrameColour(1), graphics.Surface()->Row(7)[19]);
    EXPECT_EQ(0u, graphics.Surface()->Row(7)[20]);
}

// The second editor gets the same table of image sizes. The process-wide cache hands it the bitmap
// the first editor decoded, so only one platform load happens between them.
TEST_F(EditorTest, TwoEditorsDecodeASharedImageOnce)
{
    RecordingGraphics second(&effect);
    second.images = graphics.images;
    const IImage first = graphics.LoadImageResource(kKnob60, "knob.png", 60);
    const IImage again = second.LoadImageResource(kKnob60, "knob.png", 60);
    EXPECT_EQ(first.bitmap, again.bitmap);
    EXPECT_EQ(1, graphics.loads[kKnob60] + second.loads[kKnob60]);
    EXPECT_EQ(60, again.width);
    // The image's height is that of the whole strip, 60 frames × 60 pixels.
    EXPECT_EQ(3600, again.height);
    EXPECT_EQ(60, again.frames);
}

// A failed load gives a null bitmap of zero size. It is not cached, so asking again calls the
// platform a second time and the cache stays empty.
TEST_F(EditorTest, AMissingImageGivesNothingAndIsAskedForAgain)
{
    const IImage missing = graphics.LoadImageResource(kMissing, "missing.png", 2);
    EXPECT_EQ(nullptr, missing.bitmap);
    EXPECT_EQ(0, missing.width);
    EXPECT_EQ(0, missing.height);
    graphics.LoadImageResource(kMissing, "missing.png", 2);
    EXPECT_EQ(2, graphics.loads[kMissing]);
    EXPECT_EQ(0, IImageCache::Process().Count());
}

TEST_F(EditorTest, AControlWithoutItsImageDrawsNothingAndStillTakesInput)
{
    const IImage missing = graphics.LoadImageResource(kMissing, "missing.png", 2);
    // The background is attached first, so the switch attached after it lies on top and takes the
    // press.
    IBitmapControl* background = new IBitmapControl(&effect, 0, 0, -1, graphics.LoadImageResource(kButton2, "b.png", 1),
                                                    IDrawBlend::kCopy);
    graphics.AttachControl(background);
    ISwitchControl* freeze = new ISwitchControl(&effect, 0, 0, 2, missing, IDrawBlend::kNone);
    // An image-less control has no area of its own; the layout gives it one to be clicked in.
    freeze->SetHitRect(IBounds(0, 0, 10, 10));
    graphics.AttachControl(freeze);
    graphics.CreateSurfaces();
    // The redraw covers the control that has no image, which must not stop the click that follows
    // from reaching it.
    graphics.Redraw(IBounds(0, 0, 200, 100));
    graphics.MouseDownAt(5, 5, Left());
    graphics.MouseUpAt(5, 5, Left());
    // The click on the image-less switch still steps it, setting parameter 2 to 1.
    EXPECT_EQ(1.0, effect.GetParam(2)->Value());
}

TEST_F(EditorTest, ResizeDropsControlsAndCaptureAndTellsThePlugIn)
{
    // The press captures the probe and opens a gesture on parameter 0, which the resize below must
    // close.
    graphics.AttachControl(new ProbeControl(&effect, {0, 0, 10, 10}, 0));
    graphics.MouseDownAt(1, 1, Left());
    Clear();
    graphics.Resize(300, 200);
    EXPECT_EQ(0, graphics.ControlCount());
    EXPECT_EQ(-1, graphics.CapturedIndex());
    EXPECT_EQ(300, graphics.Width());
    EXPECT_EQ(200, graphics.Height());
    EXPECT_EQ((Log{"E0"}), effect.hostLog);   // the press's gesture ends with the controls
}

// The size is set directly in the image table for resource 111, which the background image is
// loaded from.
TEST_F(EditorTest, BackgroundIsInsertedFirstAndFillsItsImage)
{
    graphics.images[111] = {200, 100, 1};
    graphics.AttachControl(new ProbeControl(&effect, {0, 0, 10, 10}));
    // The background goes in at index 0, below the probe attached before it. It is drawn with a
    // copy blend over the image's own size and has no parameter.
    EXPECT_EQ(0, graphics.AttachBackground(111, "background.png"));
    ASSERT_EQ(2, graphics.ControlCount());
    EXPECT_EQ(IBounds(0, 0, 200, 100), graphics.GetControl(0)->DrawRect());
    EXPECT_EQ(IDrawBlend::kCopy, graphics.GetControl(0)->Blend().method);
    EXPECT_EQ(-1, graphics.GetControl(0)->ParamIndex());
}

}  // namespace

namespace {

// The host's and the audio thread's updates land while the editor's thread draws: values and
// redraw flags are shared without a lock (a thread sanitizer run watches this test), and the last
// value is on screen after the next tick.
TEST_F(EditorTest, UpdatesFromAnotherThreadReachTheNextTick)
{
    // This test updates the knob's value from a second thread.
    IKnobMultiControl* knob = new IKnobMultiControl(&effect, 0, 0, 0, graphics.LoadImageResource(kKnob60, "k.png", 60));
    graphics.AttachControl(knob);
    PushAllParameters();
    graphics.CreateSurfaces();
    std::atomic<bool> done{false};
    std::thread host([&] {
        // The host thread sends 2001 values in turn, ending with 1.0.
        for (int i = 0; i <= 2000; ++i) graphics.UpdateControlsForParameter(0, i / 2000.0, true);
        done = true;
    });
    // The editor thread keeps collecting and redrawing dirty areas until the host thread is done.
    while (!done) {
        IBounds dirty;
        if (graphics.CollectDirty(&dirty)) graphics.Redraw(dirty);
    }
    host.join();
    IBounds dirty;
    // A final tick after the join draws whatever the last updates left dirty.
    if (graphics.CollectDirty(&dirty)) graphics.Redraw(dirty);
    EXPECT_EQ(1.0, knob->Value());
    // Frame 60 is the strip's last frame, which value 1.0 shows, read at the knob's centre.
    EXPECT_EQ(RecordingGraphics::FrameColour(60), graphics.Surface()->Row(30)[30]);
}

}  // namespace
