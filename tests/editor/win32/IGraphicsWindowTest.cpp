// The Windows editor as a host meets it through the VST2 interface: the window it opens, the
// timer-driven repaint, the class and object lifecycle over many openings, resizing, resources.

#include "WindowTestHost.h"

#include "editor/IImageCache.h"
#include "editor/IPopupMenu.h"
#include "editor/win32/WindowObjectCount.h"
#include "raster/RasterBitmap.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Like the dialog fixture, this clears the process-wide image cache around each test.
class GraphicsWindowTest : public ::testing::Test
{
protected:
    GraphicsWindowTest() { IImageCache::Process().Clear(); }
    ~GraphicsWindowTest() override { IImageCache::Process().Clear(); }

    FakeVstHost host;
};

// GetPixel returns a COLORREF with red in the low byte. This repacks it so red is in the high
// byte: red 0x12, green 0x34 and blue 0x56 give 0x123456. That format compares directly with
// FrameColour masked to 24 bits.
uint32_t ScreenColour(HWND window, int x, int y)   // 0x00RRGGBB as shown
{
    HDC screen = GetDC(window);
    const COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(window, screen);
    return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

TEST_F(GraphicsWindowTest, OpensAChildOfTheHostWindowAtTheEditorsSize)
{
    HostedEditor hosted;
    HWND editor = hosted.Editor();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(editor, hosted.Window()->GetWindowHandle());
    EXPECT_TRUE(hosted.Record()->flags & kVstFlagHasEditor);
    char title[32] = {};
    GetWindowTextA(editor, title, sizeof title);
    EXPECT_STREQ("IEffect", title);
    // The style is masked to three bits, so the editor must be a visible child window and never a
    // popup.
    const LONG kinds = WS_CHILD | WS_VISIBLE | WS_POPUP;
    EXPECT_EQ(static_cast<LONG>(WS_CHILD | WS_VISIBLE), GetWindowLongA(editor, GWL_STYLE) & kinds);
    RECT client;
    GetClientRect(editor, &client);
    EXPECT_EQ(WindowTestEffect::kEditorWidth, client.right);
    EXPECT_EQ(WindowTestEffect::kEditorHeight, client.bottom);
    // The host window's client area must be exactly as wide as the editor.
    GetClientRect(hosted.Host().Handle(), &client);
    EXPECT_EQ(WindowTestEffect::kEditorWidth, client.right);
    EXPECT_EQ(editor, GetFocus());

    // The first paint draws and presents the whole editor, and the surface reaches the screen.
    const std::vector<IBounds>& presented = hosted.Window()->presented;
    ASSERT_FALSE(presented.empty());
    EXPECT_EQ(IBounds(0, 0, WindowTestEffect::kEditorWidth, WindowTestEffect::kEditorHeight), presented.front());
    EXPECT_EQ(TestEditorWindow::FrameColour(31) & 0xFFFFFF, ScreenColour(editor, 40, 40));   // knob at 0.5
    EXPECT_EQ(TestEditorWindow::FrameColour(1) & 0xFFFFFF, ScreenColour(editor, 5, 5));      // background

    // The host's idle call is no close request.
    EXPECT_EQ(0, Dispatch(hosted.Record(), effEditIdle));
    PumpMessages();
    EXPECT_TRUE(IsWindow(editor));
    EXPECT_EQ(editor, hosted.Editor());
}

TEST_F(GraphicsWindowTest, TimerRepaintsOnlyWhatChanged)
{
    HostedEditor hosted;
    HWND editor = hosted.Editor();
    ASSERT_NE(nullptr, editor);
    TestEditorWindow* window = hosted.Window();
    // Sending WM_TIMER directly with the window's timer id runs one tick at once, without waiting
    // for the real timer.
    auto tick = [&] { SendMessageA(editor, WM_TIMER, IGraphicsWindow::kTimerId, 0); };

    window->presented.clear();
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_TRUE(window->presented.empty()) << "an idle editor presents nothing";

    // After a host-side change, every rectangle presented is exactly the knob's rectangle and
    // never the whole editor.
    hosted.Record()->setParameter(hosted.Record(), VstTestEffect::kWidth, 0.9f);
    for (int i = 0; i < 4; ++i) tick();
    ASSERT_FALSE(window->presented.empty());
    EXPECT_LE(window->presented.size(), 2u);   // the change, and the one frame a host value carries over into
    for (const IBounds& r : window->presented) EXPECT_EQ(WindowTestEffect::kKnobRect, r);
    EXPECT_EQ(TestEditorWindow::FrameColour(54), window->Surface()->Row(40)[40]);   // 59 × 0.9 + 0.5 → frame 54
    EXPECT_EQ(TestEditorWindow::FrameColour(54) & 0xFFFFFF, ScreenColour(editor, 40, 40));

    // The window's own timer does the same without help.
    window->presented.clear();
    // No manual ticks here: PumpUntil waits up to 3000 ms for the window's own timer to present
    // the change.
    hosted.Record()->setParameter(hosted.Record(), VstTestEffect::kWidth, 0.1f);
    ASSERT_TRUE(PumpUntil([&] { return !window->presented.empty(); }, 3000));
    EXPECT_EQ(WindowTestEffect::kKnobRect, window->presented.front());
}

// An fps of 30 gives 1000/30 = 33.3, truncated to 33 ms, and 60 gives 16 ms. Zero and negative
// rates both fall back to 40 ms, the same period as 25 fps.
struct FrameRateCase
{
    int fps;
    int periodMs;
};
const FrameRateCase kFrameRates[] = {{30, 33}, {25, 40}, {0, 40}, {-5, 40}, {60, 16}};

TEST_F(GraphicsWindowTest, TimerPeriodIsOneFrameTruncatedToMilliseconds)
{
    for (const FrameRateCase& c : kFrameRates) {
        SCOPED_TRACE(c.fps);
        WindowTestOptions options;
        options.fps = c.fps;
        HostedEditor hosted(options);
        ASSERT_NE(nullptr, hosted.Editor());
        EXPECT_EQ(c.periodMs, hosted.Window()->TimerPeriodMs());
        hosted.Close();
        // Once the editor is closed, the reported timer period reads 0.
        EXPECT_EQ(0, hosted.Window()->TimerPeriodMs());
    }
}

// The live count of tracked window objects taken before the block must come back unchanged after
// fifty open and close cycles.
TEST_F(GraphicsWindowTest, OpeningAndClosingFiftyTimesLeavesNothingBehind)
{
    const int before = WindowObjectCount::LiveTotal();
    {
        HostedEditor hosted;
        // Closing the editor the fixture opened means every iteration begins from a closed editor.
        ASSERT_EQ(1, hosted.Close());
        for (int i = 0; i < 50; ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(1, hosted.Open());
            HWND editor = hosted.Editor();
            ASSERT_NE(nullptr, editor);
            EXPECT_EQ(1, IGraphicsWindow::OpenWindowCount());
            EXPECT_EQ(1, WindowObjectCount::Live(WindowObjectCount::kWindow));
            EXPECT_EQ(1, WindowObjectCount::Live(WindowObjectCount::kTimer));
            // Close in the middle of a drag, with the timer due.
            SendButton(editor, WM_LBUTTONDOWN, MK_LBUTTON, 40, 40);
            // The move target cycles from 38 down to 34, so successive drags differ slightly.
            SendButton(editor, WM_MOUSEMOVE, MK_LBUTTON, 40, 38 - i % 5);
            // Iterations 0, 10, 20, 30 and 40 sleep 45 ms first, so in five of the fifty closes
            // the timer is already due.
            Sleep(i % 10 == 0 ? 45 : 0);
            ASSERT_EQ(1, hosted.Close());
            EXPECT_FALSE(IsWindow(editor));
            EXPECT_EQ(nullptr, GetCapture());
            // With only this editor open, each close must unregister the window class.
            EXPECT_FALSE(EditorClassRegistered());
        }
        EXPECT_EQ(0, IGraphicsWindow::OpenWindowCount());
    }
    // Every kind of tracked object must be back to zero, not just the total.
    for (int k = 0; k < WindowObjectCount::kKindCount; ++k) {
        EXPECT_EQ(0, WindowObjectCount::Live(static_cast<WindowObjectCount::Kind>(k))) << "kind " << k;
    }
    EXPECT_EQ(before, WindowObjectCount::LiveTotal());
    EXPECT_FALSE(EditorClassRegistered());
}

// The window class is registered once and stays registered until the last editor closes. The
// surviving editor must still take input: a click with no movement gives just "B3 E3".
TEST_F(GraphicsWindowTest, TwoEditorsShareOneClassUntilBothClose)
{
    {
        HostedEditor first;
        EXPECT_TRUE(EditorClassRegistered());
        {
            HostedEditor second;
            ASSERT_NE(nullptr, second.Editor());
            EXPECT_NE(first.Editor(), second.Editor());
            EXPECT_EQ(2, IGraphicsWindow::OpenWindowCount());
            EXPECT_EQ(1, WindowObjectCount::Live(WindowObjectCount::kWindowClass));
        }
        EXPECT_TRUE(EditorClassRegistered());
        EXPECT_EQ(1, IGraphicsWindow::OpenWindowCount());
        host.calls.clear();
        SendButton(first.Editor(), WM_LBUTTONDOWN, MK_LBUTTON, 40, 40);
        SendButton(first.Editor(), WM_LBUTTONUP, 0, 40, 40);
        EXPECT_EQ("B3 E3", GestureLog(host));
    }
    EXPECT_FALSE(EditorClassRegistered());
    EXPECT_EQ(0, WindowObjectCount::Live(WindowObjectCount::kWindowClass));
}

// effEditOpen with a null parent must return 0, create no window and register no class.
TEST_F(GraphicsWindowTest, OpenRequestsWithoutAParentWindowFail)
{
    HostedEditor hosted;
    hosted.Close();
    EXPECT_EQ(0, Dispatch(hosted.Record(), effEditOpen, 0, 0, nullptr));
    EXPECT_EQ(nullptr, hosted.Window()->GetWindowHandle());
    EXPECT_EQ(0, IGraphicsWindow::OpenWindowCount());
    EXPECT_FALSE(EditorClassRegistered());
    EXPECT_EQ(1, hosted.Open());   // and a proper request still works
}

// The old window is moved to (5, 6) and sized 200 by 100. The replacement must take that place,
// giving (5, 6, 205, 106) in the host's client coordinates. There must still be only one window
// and one timer.
TEST_F(GraphicsWindowTest, ASecondOpenRequestReplacesTheWindowInItsPlace)
{
    HostedEditor hosted;
    ASSERT_NE(nullptr, hosted.Editor());
    MoveWindow(hosted.Editor(), 5, 6, 200, 100, TRUE);
    ASSERT_EQ(1, hosted.Open());
    EXPECT_EQ(1, IGraphicsWindow::OpenWindowCount());
    EXPECT_EQ(1, WindowObjectCount::Live(WindowObjectCount::kWindow));
    EXPECT_EQ(1, WindowObjectCount::Live(WindowObjectCount::kTimer));
    HWND editor = hosted.Editor();
    ASSERT_NE(nullptr, editor);
    RECT r;
    GetWindowRect(editor, &r);
    // MapWindowPoints converts the rectangle's two corners from screen coordinates to the host's
    // client coordinates.
    MapWindowPoints(HWND_DESKTOP, hosted.Host().Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(5, r.left);
    EXPECT_EQ(6, r.top);
    EXPECT_EQ(205, r.right);
    EXPECT_EQ(106, r.bottom);
}

// Without a background, the knob must still be drawn at frame 31 under (40, 40). A 12-pixel drag
// must still produce a complete gesture.
TEST_F(GraphicsWindowTest, AnEditorWithoutItsBackgroundStillOpensDrawsAndTakesInput)
{
    WindowTestOptions options;
    options.background = false;
    HostedEditor hosted(options);
    HWND editor = hosted.Editor();
    ASSERT_NE(nullptr, editor);
    ASSERT_FALSE(hosted.Window()->presented.empty());
    EXPECT_EQ(TestEditorWindow::FrameColour(31), hosted.Window()->Surface()->Row(40)[40]);

    host.calls.clear();
    SendButton(editor, WM_LBUTTONDOWN, MK_LBUTTON, 40, 40);
    SendButton(editor, WM_MOUSEMOVE, MK_LBUTTON, 40, 28);
    SendButton(editor, WM_LBUTTONUP, 0, 40, 28);
    EXPECT_EQ("B3 A3 E3", GestureLog(host));
}

TEST_F(GraphicsWindowTest, ResizeGrowsTheEditorAndTheHostWindowAlike)
{
    HostedEditor hosted;
    HWND editor = hosted.Editor();
    ASSERT_NE(nullptr, editor);
    // The host frame is a child, so its own parent grows too.
    HWND frames[2] = {hosted.Host().Handle(), GetParent(hosted.Host().Handle())};
    RECT before[2];
    for (int i = 0; i < 2; ++i) GetWindowRect(frames[i], &before[i]);

    hosted.Window()->Resize(WindowTestEffect::kEditorWidth + 20, WindowTestEffect::kEditorHeight + 30);
    // The new size has no controls yet: painting it must still come to rest.
    EXPECT_LT(PumpMessages(), kPumpLimit);

    RECT client;
    GetClientRect(editor, &client);
    EXPECT_EQ(WindowTestEffect::kEditorWidth + 20, client.right);
    EXPECT_EQ(WindowTestEffect::kEditorHeight + 30, client.bottom);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        RECT after;
        GetWindowRect(frames[i], &after);
        EXPECT_EQ(before[i].right - before[i].left + 20, after.right - after.left);
        EXPECT_EQ(before[i].bottom - before[i].top + 30, after.bottom - after.top);
        // Only the size changes; the left edge of each frame stays where it was.
        EXPECT_EQ(before[i].left, after.left);   // not moved
    }
    // effEditGetRect must report the new size, so the host sees the size the window now has.
    VstEditorRect* rect = nullptr;
    ASSERT_EQ(1, Dispatch(hosted.Record(), effEditGetRect, 0, 0, &rect));
    EXPECT_EQ(WindowTestEffect::kEditorWidth + 20, rect->right);
    EXPECT_EQ(WindowTestEffect::kEditorHeight + 30, rect->bottom);
}

struct ResourceCase
{
    const char* what;
    int id;
    const char* fileName;
    bool loads;
};
// The cases show that a resource loads only when its id exists and the given name is "knob.png",
// in any letter case. A null name and "knob.bmp" load nothing.
const ResourceCase kResources[] = {{"a png resource", kPngResource, "knob.png", true},
                                   {"the name's case does not matter", kPngResource, "KNOB.PNG", true},
                                   {"other names load nothing", kPngResource, "knob.bmp", false},
                                   {"no name loads nothing", kPngResource, nullptr, false},
                                   {"a missing resource", kMissingImage, "knob.png", false}};

TEST(IGraphicsWindow, LoadsPngResourcesOfThePluginModule)
{
    // The window is built with a null parent and is never opened; resource loading and paths must
    // work without an open editor.
    IGraphicsWindow window(nullptr, 10, 10, 25);
    for (const ResourceCase& c : kResources) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RasterBitmap> bitmap(window.LoadBitmapResource(c.id, c.fileName));
        EXPECT_EQ(c.loads, bitmap != nullptr);
        if (bitmap) {
            // The loaded image must be 3 by 2 pixels, and its first pixel must hold exactly the
            // expected 32-bit value.
            EXPECT_EQ(3, bitmap->Width());
            EXPECT_EQ(2, bitmap->Height());
            EXPECT_EQ(0x44112233u, bitmap->Row(0)[0]);
        }
    }
}

TEST(IGraphicsWindow, PathsEndInTheFolderOfTheirModule)
{
    IGraphicsWindow window(nullptr, 10, 10, 25);
    TextBuffer hostPath, pluginPath;
    window.HostPath(&hostPath);
    window.PluginPath(&pluginPath);
    char executable[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, executable, MAX_PATH);
    // Each path must end in a backslash and be a leading part of the test executable's full path.
    // The test module therefore serves as both host and plugin here.
    for (const TextBuffer* path : {&hostPath, &pluginPath}) {
        ASSERT_GT(path->Length(), 0);
        EXPECT_EQ('\\', path->Get()[path->Length() - 1]);
        EXPECT_EQ(0, std::string(executable).compare(0, static_cast<size_t>(path->Length()), path->Get()));
    }
}

// With no open window, ChooseFile empties the name instead of keeping it. ChooseColour returns
// false and leaves red at 1. ShowPopupMenu returns null even when given a null menu.
TEST(IGraphicsWindow, ChoosersNeedAnOpenWindow)
{
    IGraphicsWindow window(nullptr, 10, 10, 25);
    TextBuffer fileName, directory;
    fileName.Set("C:\\kept.txt");
    window.ChooseFile(&fileName, 0, &directory, "txt");
    EXPECT_STREQ("", fileName.Get());
    IRgba colour(255, 1, 2, 3);
    EXPECT_FALSE(window.ChooseColour(&colour, "Colour"));
    EXPECT_EQ(1, colour.r);
    EXPECT_EQ(nullptr, window.ShowPopupMenu(nullptr, IBounds()));
}

}  // namespace
