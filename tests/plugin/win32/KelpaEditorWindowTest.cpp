// Kelpa's editor as a Windows host meets it: the built library loaded by path, its editor opened
// in a window of ours through the published interface, mouse and keys sent to it, and what
// reaches the host recorded.

#include "tools/PluginLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

namespace {

constexpr char kEditorClass[] = "IEffectWndClass";
constexpr char kFrameClass[] = "KelpaEditorTestFrame";

// Where the layout puts what the tests touch (client pixels) and the parameters behind them.
constexpr POINT kSizeKnob = {50, 80};     // "Size", parameter 0, 60 × 60
constexpr POINT kRatioKnob = {130, 80};   // "Ratio", parameter 1
constexpr POINT kWindowMenu = {610, 87};  // "Window", parameter 2

// A host: a frame window that records the keys reaching it, and a callback that records the
// gesture calls as "B<i>", "A<i>", "E<i>". One at a time.
class EditorHost
{
public:
    EditorHost()
    {
        current = this;
        std::string error;
        if (library.Open(KELPA_PLUGIN_PATH, &error)) record = library.Entry()(&Callback);
        else ADD_FAILURE() << error;
        if (!record) return;
        Dispatch(effOpen);
        VstEditorRect* rect = nullptr;
        if (Dispatch(effEditGetRect, 0, 0, &rect) && rect) {
            width = rect->right - rect->left;
            height = rect->bottom - rect->top;
        }
        frame = MakeFrame(width, height);
    }
    ~EditorHost()
    {
        if (record) {
            Dispatch(effEditClose);
            Dispatch(effClose);
        }
        if (frame) DestroyWindow(frame);
        Pump();
        current = nullptr;
    }

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }
    HWND Open()
    {
        if (Dispatch(effEditOpen, 0, 0, frame) != 1) return nullptr;
        Pump();
        return FindWindowExA(frame, nullptr, kEditorClass, nullptr);
    }
    static void Pump()
    {
        MSG message;
        for (int i = 0; i < 10000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&message);
    }
    static bool ClassRegistered()
    {
        WNDCLASSEXA found = {};
        found.cbSize = sizeof found;
        HMODULE plugin = GetModuleHandleA("Kelpa.dll");
        return plugin && GetClassInfoExA(plugin, kEditorClass, &found);
    }
    float Param(int index) { return record->getParameter(record, index); }

    VstEffectRecord* record = nullptr;
    HWND frame = nullptr;
    int width = 0, height = 0;
    std::string gestures;
    std::vector<float> automated;
    std::vector<WPARAM> keysDown;   // WM_KEYDOWN reaching the frame

private:
    static intptr_t Callback(VstEffectRecord*, int32_t opcode, int32_t index, intptr_t, void*, float opt)
    {
        EditorHost* host = current;
        if (opcode == audioMasterVersion) return 2400;
        if (!host) return 0;
        const char* kind = opcode == audioMasterBeginEdit ? "B"
                           : opcode == audioMasterAutomate ? "A"
                           : opcode == audioMasterEndEdit  ? "E"
                                                           : nullptr;
        if (kind) host->gestures += (host->gestures.empty() ? "" : " ") + std::string(kind) + std::to_string(index);
        if (opcode == audioMasterAutomate) host->automated.push_back(opt);
        return 0;
    }
    static LRESULT CALLBACK FrameProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_KEYDOWN && current) current->keysDown.push_back(wParam);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    // A frame without a caption: the test display runs no window manager to wait for.
    static HWND MakeFrame(int w, int h)
    {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &FrameProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kFrameClass;
        RegisterClassExA(&windowClass);   // a second host finds it registered
        return CreateWindowExA(0, kFrameClass, "Kelpa test host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, w, h,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }

    PluginLibrary library;
    static inline EditorHost* current = nullptr;
};

void Send(HWND window, UINT message, WPARAM keys, POINT at)
{
    SendMessageA(window, message, keys, MAKELPARAM(at.x, at.y));
}

TEST(KelpaEditorWindow, OpensAtItsSizeAndSendsEveryEditInsideAGesture)
{
    EditorHost host;
    ASSERT_NE(nullptr, host.record);
    HWND editor = host.Open();
    ASSERT_NE(nullptr, editor);
    RECT client;
    GetClientRect(editor, &client);
    EXPECT_EQ(910, client.right);
    EXPECT_EQ(547, client.bottom);

    // A drag up the "Size" knob.
    Send(editor, WM_LBUTTONDOWN, MK_LBUTTON, kSizeKnob);
    Send(editor, WM_MOUSEMOVE, MK_LBUTTON, {kSizeKnob.x, kSizeKnob.y - 12});
    Send(editor, WM_MOUSEMOVE, MK_LBUTTON, {kSizeKnob.x, kSizeKnob.y - 24});
    Send(editor, WM_LBUTTONUP, 0, {kSizeKnob.x, kSizeKnob.y - 24});
    EXPECT_EQ("B0 A0 A0 E0", host.gestures);
    ASSERT_EQ(2u, host.automated.size());
    EXPECT_GT(host.automated[1], host.automated[0]);
    EXPECT_FLOAT_EQ(host.automated[1], host.Param(0));

    // A wheel notch over "Ratio".
    host.gestures.clear();
    POINT screen = kRatioKnob;
    ClientToScreen(editor, &screen);
    SendMessageA(editor, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ("B1 A1 E1", host.gestures);

    // The "Window" menu, its second value chosen with the keyboard.
    host.gestures.clear();
    host.automated.clear();
    for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageA(editor, WM_KEYDOWN, key, 0);
    Send(editor, WM_RBUTTONDOWN, MK_RBUTTON, kWindowMenu);
    EXPECT_EQ("B2 A2 E2", host.gestures);
    ASSERT_EQ(1u, host.automated.size());
    EXPECT_FLOAT_EQ(host.automated[0], host.Param(2));
    EXPECT_EQ(nullptr, GetCapture());

    // The space bar is the host's.
    host.keysDown.clear();
    SendMessageA(editor, WM_KEYDOWN, VK_SPACE, 1);
    for (int i = 0; i < 100 && host.keysDown.empty(); ++i) {   // posted: it arrives through the loop
        EditorHost::Pump();
        Sleep(10);
    }
    ASSERT_EQ(1u, host.keysDown.size());
    EXPECT_EQ(static_cast<WPARAM>(VK_SPACE), host.keysDown[0]);
}

TEST(KelpaEditorWindow, FiftyOpeningsClosedMidDragLeaveNoWindowClassOrOpenGesture)
{
    EditorHost host;
    ASSERT_NE(nullptr, host.record);
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        HWND editor = host.Open();
        ASSERT_NE(nullptr, editor);
        EXPECT_TRUE(EditorHost::ClassRegistered());
        Send(editor, WM_LBUTTONDOWN, MK_LBUTTON, kSizeKnob);
        Send(editor, WM_MOUSEMOVE, MK_LBUTTON, {kSizeKnob.x, kSizeKnob.y - 1 - i % 7});
        ASSERT_EQ(1, host.Dispatch(effEditClose));
        EditorHost::Pump();
        EXPECT_FALSE(IsWindow(editor));
        EXPECT_EQ(nullptr, FindWindowExA(host.frame, nullptr, nullptr, nullptr));
        EXPECT_EQ(nullptr, GetCapture());
        EXPECT_FALSE(EditorHost::ClassRegistered());
    }
    std::string expected;
    for (int i = 0; i < 50; ++i) expected += std::string(i ? " " : "") + "B0 A0 E0";
    EXPECT_EQ(expected, host.gestures);
}

}  // namespace
