// Mouse and keyboard through the Windows editor, as a host records them: every value inside one
// gesture, native popup menus, the wheel, keys for the host, and a window that goes away or
// loses the mouse in the middle of a drag.

#include "WindowTestHost.h"

#include "editor/IImageCache.h"
#include "editor/IPopupMenu.h"
#include "editor/win32/WindowObjectCount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kKnobX = 40, kKnobY = 40;   // inside the knob, client pixels
constexpr int kMenuX = 100, kMenuY = 30;

class GraphicsWindowInputTest : public ::testing::Test
{
protected:
    GraphicsWindowInputTest() { IImageCache::Process().Clear(); }
    ~GraphicsWindowInputTest() override { IImageCache::Process().Clear(); }

    double Param(const HostedEditor& hosted, int index) const
    {
        return hosted.Record()->getParameter(hosted.Record(), index);
    }

    FakeVstHost host;
};

TEST_F(GraphicsWindowInputTest, LeftDragTurnsTheKnobInsideOneGesture)
{
    HostedEditor hosted;
    HWND editor = hosted.Editor();
    ASSERT_NE(nullptr, editor);
    host.calls.clear();

    SendButton(editor, WM_LBUTTONDOWN, MK_LBUTTON, kKnobX, kKnobY);
    EXPECT_EQ(editor, GetCapture());
    for (int y = kKnobY - 12; y >= kKnobY - 36; y -= 12) SendButton(editor, WM_MOUSEMOVE, MK_LBUTTON, kKnobX, y);
    SendButton(editor, WM_LBUTTONUP, 0, kKnobX, kKnobY - 36);

    EXPECT_EQ("B3 A3 A3 A3 E3", GestureLog(host));
    const std::vector<float> values = AutomatedValues(host);
    ASSERT_EQ(3u, values.size());
    EXPECT_FLOAT_EQ(0.55f, values[0]);   // 12 pixels of a 60-pixel knob geared by 4
    EXPECT_FLOAT_EQ(0.6f, values[1]);
    EXPECT_FLOAT_EQ(0.65f, values[2]);
    EXPECT_NEAR(0.65, Param(hosted, VstTestEffect::kWidth), 1e-6);
    EXPECT_EQ(nullptr, GetCapture());

    // Moving the mouse with no button held changes nothing.
    host.calls.clear();
    SendButton(editor, WM_MOUSEMOVE, 0, kKnobX, kKnobY + 20);
    SendButton(editor, WM_MOUSEMOVE, MK_LBUTTON, kKnobX, kKnobY + 30);   // a button, but no capture
    EXPECT_EQ("", GestureLog(host));
}

struct ClickCase
{
    const char* what;
    std::vector<UINT> messages;   // each at `at`, with its button held on the presses
    POINT at;
    const char* gestures;
    int param;
    double after;                 // the parameter's normalized value afterwards
};
const ClickCase kClicks[] = {
    {"a click steps the switch", {WM_LBUTTONDOWN, WM_LBUTTONUP}, {200, 30}, "B2 A2 E2", VstTestEffect::kCount, 1.0},
    {"a right click sends the switch's value again", {WM_RBUTTONDOWN, WM_RBUTTONUP}, {200, 30}, "B2 A2 E2",
     VstTestEffect::kCount, 0.0},
    {"a double click returns the knob to the host's first value",
     {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}, {kKnobX, kKnobY}, "B3 E3 B3 A3 E3",
     VstTestEffect::kWidth, 0.5},
};

TEST_F(GraphicsWindowInputTest, ClicksSendTheirValuesInsideGestures)
{
    for (const ClickCase& c : kClicks) {
        SCOPED_TRACE(c.what);
        HostedEditor hosted;
        HWND editor = hosted.Editor();
        ASSERT_NE(nullptr, editor);
        hosted.Record()->setParameter(hosted.Record(), VstTestEffect::kWidth, 0.8f);
        host.calls.clear();
        for (UINT message : c.messages) {
            const WPARAM held = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ? MK_LBUTTON
                                : message == WM_RBUTTONDOWN                              ? MK_RBUTTON
                                                                                         : 0;
            SendButton(editor, message, held, c.at.x, c.at.y);
        }
        EXPECT_EQ(c.gestures, GestureLog(host));
        EXPECT_NEAR(c.after, Param(hosted, c.param), 1e-6);
        EXPECT_EQ(nullptr, GetCapture());
    }
}

// A closed editor, three ways, in the middle of a drag with the timer due.
enum CloseKind { kCloseRequest, kHostDestroysItsWindow, kPluginClosed };
struct CloseCase
{
    const char* what;
    CloseKind kind;
};
const CloseCase kCloses[] = {{"effEditClose", kCloseRequest},
                             {"the host destroys its window", kHostDestroysItsWindow},
                             {"effClose with the editor open", kPluginClosed}};

TEST_F(GraphicsWindowInputTest, ClosingInTheMiddleOfADragEndsItsGestureOnceAndLeavesNothing)
{
    for (const CloseCase& c : kCloses) {
        SCOPED_TRACE(c.what);
        const int before = WindowObjectCount::LiveTotal();
        {
            HostedEditor hosted;
            HWND editor = hosted.Editor();
            ASSERT_NE(nullptr, editor);
            host.calls.clear();
            SendButton(editor, WM_LBUTTONDOWN, MK_LBUTTON, kKnobX, kKnobY);
            SendButton(editor, WM_MOUSEMOVE, MK_LBUTTON, kKnobX, kKnobY - 12);
            Sleep(50);   // the 40 ms timer is due

            if (c.kind == kCloseRequest) hosted.Close();
            if (c.kind == kHostDestroysItsWindow) hosted.Host().Destroy();
            if (c.kind == kPluginClosed) hosted.ClosePlugin();
            PumpMessages();
            EXPECT_EQ("B3 A3 E3", GestureLog(host));
            EXPECT_FALSE(IsWindow(editor));
            EXPECT_EQ(nullptr, GetCapture());
            EXPECT_EQ(0, IGraphicsWindow::OpenWindowCount());
            if (c.kind == kPluginClosed) continue;

            // The host's close request after its window went finds nothing to do but the class.
            hosted.Close();
            EXPECT_FALSE(EditorClassRegistered());
            EXPECT_EQ(host.Count(audioMasterEndEdit), 1);

            // A later opening works as the first did.
            if (c.kind == kHostDestroysItsWindow) hosted.ReplaceHostWindow();
            host.calls.clear();
            ASSERT_EQ(1, hosted.Open());
            ASSERT_NE(nullptr, hosted.Editor());
            SendButton(hosted.Editor(), WM_LBUTTONDOWN, MK_LBUTTON, kKnobX, kKnobY);
            SendButton(hosted.Editor(), WM_MOUSEMOVE, MK_LBUTTON, kKnobX, kKnobY - 12);
            SendButton(hosted.Editor(), WM_LBUTTONUP, 0, kKnobX, kKnobY - 12);
            EXPECT_EQ("B3 A3 E3", GestureLog(host));
        }
        EXPECT_EQ(before, WindowObjectCount::LiveTotal());
        EXPECT_FALSE(EditorClassRegistered());
    }
}

TEST_F(GraphicsWindowInputTest, LosingTheMouseInTheMiddleOfADragEndsItsGesture)
{
    HostedEditor hosted;
    HWND editor = hosted.Editor();
    ASSERT_NE(nullptr, editor);
    host.calls.clear();
    SendButton(editor, WM_LBUTTONDOWN, MK_LBUTTON, kKnobX, kKnobY);
    SendButton(editor, WM_MOUSEMOVE, MK_LBUTTON, kKnobX, kKnobY - 12);
    SetCapture(hosted.Host().Handle());   // another window takes the mouse
    EXPECT_EQ("B3 A3 E3", GestureLog(host));

    // The rest of the drag no longer reaches the knob, and its release ends nothing more.
    SendButton(editor, WM_MOUSEMOVE, MK_LBUTTON, kKnobX, kKnobY - 24);
    SendButton(editor, WM_LBUTTONUP, 0, kKnobX, kKnobY - 24);
    ReleaseCapture();
    EXPECT_EQ("B3 A3 E3", GestureLog(host));
    EXPECT_NEAR(0.55, Param(hosted, VstTestEffect::kWidth), 1e-6);
}

TEST_F(GraphicsWindowInputTest, MiddleButtonReleaseLetsTheMouseGo)
{
    HostedEditor hosted;
    HWND editor = hosted.Editor();
    ASSERT_NE(nullptr, editor);
    host.calls.clear();
    SendButton(editor, WM_MBUTTONDOWN, MK_MBUTTON, kKnobX, kKnobY);
    SendButton(editor, WM_MBUTTONUP, 0, kKnobX, kKnobY);
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ("B3 E3", GestureLog(host));
}

// While TrackPopupMenu runs its own loop, this thread timer reads the shown menu and dismisses it.
struct ShownMenu
{
    std::vector<std::string> labels;
    std::vector<UINT> states;
};
ShownMenu shownMenu;

void CALLBACK ReadAndDismissMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    HWND popup = FindWindowA("#32768", nullptr);
    HMENU menu = popup ? reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0)) : nullptr;
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
        char label[64] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), label, sizeof label, MF_BYPOSITION);
        shownMenu.labels.push_back(label);
        shownMenu.states.push_back(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION));
    }
    EndMenu();
}

// Ends a menu that the keys meant for it did not reach, so that a failing test does not hang.
void CALLBACK DismissMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    EndMenu();
}

TEST_F(GraphicsWindowInputTest, NativeMenuShowsNumberedItemsWithTheirStates)
{
    HostedEditor hosted;
    ASSERT_NE(nullptr, hosted.Editor());
    IPopupMenu menu(IPopupMenu::kPrefix2);
    for (int i = 1; i <= 10; ++i) {
        const int flags = i == 3 ? IPopupMenu::Item::kChecked : i == 4 ? IPopupMenu::Item::kGrayed : 0;
        menu.AddItemText(("item " + std::to_string(i)).c_str(), -1, flags);
    }
    menu.AddSeparator(5);   // the sixth entry; numbers count entries, separators too

    shownMenu = ShownMenu();
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, &ReadAndDismissMenu);
    EXPECT_EQ(nullptr, hosted.Window()->ShowPopupMenu(&menu, IBounds(kMenuX, kMenuY, kMenuX, kMenuY)));
    KillTimer(nullptr, timer);
    EXPECT_EQ(-1, menu.ChosenIndex());
    ASSERT_EQ(11u, shownMenu.labels.size());
    EXPECT_EQ("01: item 1", shownMenu.labels[0]);
    EXPECT_EQ("", shownMenu.labels[5]);
    EXPECT_TRUE(shownMenu.states[5] & MF_SEPARATOR);
    EXPECT_EQ("09: item 8", shownMenu.labels[8]);
    EXPECT_TRUE(shownMenu.states[2] & MF_CHECKED);
    EXPECT_TRUE(shownMenu.states[3] & MF_GRAYED);
    EXPECT_EQ(0u, shownMenu.states[0] & (MF_CHECKED | MF_GRAYED));
    EXPECT_EQ(0, WindowObjectCount::Live(WindowObjectCount::kMenu));
}

struct MenuKeysCase
{
    const char* what;
    std::vector<WPARAM> keys;   // posted to the menu's thread before the right-button press
    const char* gestures;
    double mode;                // normalized value of kMode afterwards
};
const MenuKeysCase kMenuKeys[] = {{"down twice and return choose the second value", {VK_DOWN, VK_DOWN, VK_RETURN},
                                   "B1 A1 E1", 0.5},
                                  {"down three times and return choose the third", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN},
                                   "B1 A1 E1", 1.0},
                                  {"escape dismisses", {VK_ESCAPE}, "B1 E1", 0.0}};

TEST_F(GraphicsWindowInputTest, RightClickMenuChoiceArrivesInsideAGesture)
{
    for (const MenuKeysCase& c : kMenuKeys) {
        SCOPED_TRACE(c.what);
        HostedEditor hosted;
        HWND editor = hosted.Editor();
        ASSERT_NE(nullptr, editor);
        host.calls.clear();
        for (WPARAM key : c.keys) PostMessageA(editor, WM_KEYDOWN, key, 0);
        const UINT_PTR timer = SetTimer(nullptr, 0, 3000, &DismissMenu);
        SendButton(editor, WM_RBUTTONDOWN, MK_RBUTTON, kMenuX, kMenuY);
        KillTimer(nullptr, timer);
        PumpMessages();
        EXPECT_EQ(c.gestures, GestureLog(host));
        EXPECT_NEAR(c.mode, Param(hosted, VstTestEffect::kMode), 1e-6);
        EXPECT_EQ(nullptr, GetCapture());
        EXPECT_TRUE(hosted.Host().keys.empty()) << "the menu took its keys";
        // The release the menu did not take ends nothing more.
        SendButton(editor, WM_RBUTTONUP, 0, kMenuX, kMenuY);
        EXPECT_EQ(c.gestures, GestureLog(host));
    }
}

struct WheelCase
{
    int delta;          // the message's wheel amount; 120 is one notch
    double expected;    // kWidth afterwards, from 0.5
};
const WheelCase kWheels[] = {{120, 0.51}, {60, 0.5}, {-240, 0.48}, {-119, 0.5}, {360, 0.53}};

TEST_F(GraphicsWindowInputTest, WheelTurnsWholeNotchesInsideAGesture)
{
    HostedEditor hosted;
    HWND editor = hosted.Editor();
    ASSERT_NE(nullptr, editor);
    for (const WheelCase& c : kWheels) {
        SCOPED_TRACE(c.delta);
        hosted.Record()->setParameter(hosted.Record(), VstTestEffect::kWidth, 0.5f);
        host.calls.clear();
        SendWheel(editor, c.delta, kKnobX, kKnobY);
        EXPECT_NEAR(c.expected, Param(hosted, VstTestEffect::kWidth), 1e-6);
        // A turn of no whole notch leaves the value; any gesture it sends is closed.
        EXPECT_EQ(host.Count(audioMasterBeginEdit), host.Count(audioMasterEndEdit));
        if (c.expected != 0.5) {
            EXPECT_EQ("B3 A3 E3", GestureLog(host));
        }
    }
}

struct KeyCase
{
    UINT message;
    WPARAM key;
};
const KeyCase kHostKeys[] = {{WM_KEYDOWN, VK_SPACE}, {WM_CHAR, ' '},     {WM_KEYUP, VK_SPACE},
                             {WM_KEYDOWN, 'P'},      {WM_KEYUP, 'P'},    {WM_SYSKEYDOWN, VK_F4},
                             {WM_SYSKEYUP, VK_F4},   {WM_KEYDOWN, VK_F5}, {WM_KEYDOWN, VK_DELETE}};

TEST_F(GraphicsWindowInputTest, KeysTheEditorDoesNotUseReachTheHostWindow)
{
    HostedEditor hosted;
    HWND editor = hosted.Editor();
    ASSERT_NE(nullptr, editor);
    SendButton(editor, WM_LBUTTONDOWN, MK_LBUTTON, kKnobX, kKnobY);   // a click: the editor has the focus
    SendButton(editor, WM_LBUTTONUP, 0, kKnobX, kKnobY);
    ASSERT_EQ(editor, GetFocus());
    for (const KeyCase& k : kHostKeys) SendMessageA(editor, k.message, k.key, 1);
    PumpMessages();

    const std::vector<HostWindow::Key>& arrived = hosted.Host().keys;
    ASSERT_EQ(sizeof kHostKeys / sizeof kHostKeys[0], arrived.size());
    for (size_t i = 0; i < arrived.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kHostKeys[i].message, arrived[i].message);
        EXPECT_EQ(kHostKeys[i].key, arrived[i].virtualKey);
    }
}

// A key a control takes stays in the editor with its characters and release; the next key goes on.
TEST_F(GraphicsWindowInputTest, AKeyAControlTakesStaysInTheEditor)
{
    HostedEditor hosted;
    HWND editor = hosted.Editor();
    ASSERT_NE(nullptr, editor);
    POINT over = {WindowTestEffect::kKeyRect.left + 5, WindowTestEffect::kKeyRect.top + 5};
    ClientToScreen(editor, &over);
    ASSERT_TRUE(SetCursorPos(over.x, over.y));
    const KeyCase keys[] = {{WM_KEYDOWN, 'K'}, {WM_CHAR, 'k'}, {WM_KEYUP, 'K'},
                            {WM_KEYDOWN, 'L'}, {WM_CHAR, 'l'}, {WM_KEYUP, 'L'}};
    for (const KeyCase& k : keys) SendMessageA(editor, k.message, k.key, 1);
    PumpMessages();
    EXPECT_EQ(1, hosted.Effect()->KeyControl()->taken);
    const std::vector<HostWindow::Key>& arrived = hosted.Host().keys;
    ASSERT_EQ(3u, arrived.size());
    for (size_t i = 0; i < arrived.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[3 + i].message, arrived[i].message);
        EXPECT_EQ(keys[3 + i].key, arrived[i].virtualKey);
    }
}

// The space bar on the keyboard, through the system's input queue, while the editor has the focus.
TEST_F(GraphicsWindowInputTest, SpaceBarPressedOverTheEditorReachesTheHostWindow)
{
    HostedEditor hosted;
    HWND editor = hosted.Editor();
    ASSERT_NE(nullptr, editor);
    SetForegroundWindow(GetAncestor(editor, GA_ROOT));
    SendButton(editor, WM_LBUTTONDOWN, MK_LBUTTON, kKnobX, kKnobY);
    SendButton(editor, WM_LBUTTONUP, 0, kKnobX, kKnobY);
    ASSERT_EQ(editor, GetFocus());

    INPUT press[2] = {};
    press[0].type = INPUT_KEYBOARD;
    press[0].ki.wVk = VK_SPACE;
    press[1] = press[0];
    press[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(2u, SendInput(2, press, sizeof(INPUT)));
    const std::vector<HostWindow::Key>& arrived = hosted.Host().keys;
    ASSERT_TRUE(PumpUntil([&] { return arrived.size() >= 2; }, 3000));
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), arrived[0].message);
    EXPECT_EQ(static_cast<WPARAM>(VK_SPACE), arrived[0].virtualKey);
    EXPECT_EQ(static_cast<UINT>(WM_KEYUP), arrived[1].message);
    EXPECT_EQ(static_cast<WPARAM>(VK_SPACE), arrived[1].virtualKey);
}

}  // namespace
