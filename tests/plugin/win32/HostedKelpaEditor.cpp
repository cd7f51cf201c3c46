#include "HostedKelpaEditor.h"

#include "editor/win32/IGraphicsWindow.h"
#include "framework/vst2/HostGestureLog.h"
#include "tools/win32/WindowCapture.h"

#include <cstring>

namespace {

const char kFrameClass[] = "KelpaEditorTestFrame";
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr int kBlockFrames = 512;

// A top-level window of a client area clientWidth × clientHeight with its top-left at (x, y) on
// screen, shown; `frame` holds it for the whole test run and is fitted to each editor: without a
// window manager the window system takes seconds to let a destroyed top-level window go.
HWND FitFrame(HWND* frame, int x, int y, DWORD style, int clientWidth, int clientHeight)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    RECT outer = {0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&outer, style, FALSE);
    if (*frame && IsWindow(*frame)) {
        SetWindowPos(*frame, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return *frame;
    }
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kFrameClass;
    RegisterClassExA(&windowClass);   // fails harmlessly once registered
    *frame = CreateWindowExA(0, kFrameClass, "Kelpa editor test", style, x, y, outer.right - outer.left,
                             outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
    if (*frame) {
        ShowWindow(*frame, SW_SHOWNORMAL);
        UpdateWindow(*frame);
    }
    return *frame;
}

// At the screen's top left: the virtual display clips whatever lies beyond its edges.
HWND FrameFor(int clientWidth, int clientHeight)
{
    static HWND frame = nullptr;
    return FitFrame(&frame, 0, 0, kFrameStyle, clientWidth, clientHeight);
}

// Dispatches what waits on this thread; counts the editor's frame-timer messages among them.
int PumpCountingTicks(HWND editor)
{
    constexpr int kLimit = 10000;   // a window that never validates would keep this busy for ever
    MSG message;
    int ticks = 0;
    for (int i = 0; i < kLimit && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (message.message == WM_TIMER && message.hwnd == editor && message.wParam == IGraphicsWindow::kTimerId)
            ++ticks;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return ticks;
}

void Send(HWND window, UINT message, WPARAM keys, int x, int y)
{
    SendMessageA(window, message, keys, MAKELPARAM(x, y));
}

// Answers the popup menu that a press is about to open, from the keyboard. A thread timer (menus
// run their own message loop, which still dispatches timers) waits for the menu's window to be on
// screen and posts each key's press and release to it as a keyboard delivers them; the menu's loop
// translates them as it would a typed key. A menu still open long after its keys is ended, so
// that a failing test fails instead of hanging.
class MenuAnswer
{
public:
    explicit MenuAnswer(const std::vector<UINT>& keys) : keys(keys)
    {
        active = this;
        timer = SetTimer(nullptr, 0, kPollMs, &MenuAnswer::OnTimer);
    }
    ~MenuAnswer()
    {
        if (timer) KillTimer(nullptr, timer);
        active = nullptr;
    }
    MenuAnswer(const MenuAnswer&) = delete;
    MenuAnswer& operator=(const MenuAnswer&) = delete;

    bool Answered() const { return delivered && !forced; }

private:
    static constexpr UINT kPollMs = 20;
    static constexpr int kGiveUpPolls = 250;   // 5 s

    static HWND OpenMenu()
    {
        HWND menu = FindWindowA(MAKEINTATOM(0x8000), nullptr);   // the popup menu class, "#32768"
        return menu && IsWindowVisible(menu) ? menu : nullptr;
    }

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        MenuAnswer* self = active;
        if (self) self->Poll();
    }

    void Poll()
    {
        ++polls;
        HWND menu = OpenMenu();
        if (menu && !delivered) {
            for (UINT key : keys) PostKey(menu, key);
            delivered = true;
        } else if (menu && polls > kGiveUpPolls) {
            forced = true;
            EndMenu();
        }
        if ((delivered && !menu) || polls > 2 * kGiveUpPolls) {
            KillTimer(nullptr, timer);
            timer = 0;
        }
    }

    static void PostKey(HWND menu, UINT key)
    {
        const UINT scan = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
        const LPARAM down = 1 | static_cast<LPARAM>(scan) << 16;
        PostMessageA(menu, WM_KEYDOWN, key, down);
        PostMessageA(menu, WM_KEYUP, key, down | static_cast<LPARAM>(3u << 30));
    }

    static inline MenuAnswer* active = nullptr;
    std::vector<UINT> keys;
    UINT_PTR timer = 0;
    int polls = 0;
    bool delivered = false;
    bool forced = false;
};

// Counts WM_PAINT on the way to one window's own procedure; one at a time.
class PaintCounter
{
public:
    explicit PaintCounter(HWND window) : window(window)
    {
        active = this;
        original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintCounter::Procedure)));
    }
    ~PaintCounter()
    {
        if (original && IsWindow(window)) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        active = nullptr;
    }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int Count() const { return paints; }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        PaintCounter* self = active;
        if (message == WM_PAINT) ++self->paints;
        return CallWindowProcA(self->original, hwnd, message, wParam, lParam);
    }

    static inline PaintCounter* active = nullptr;
    HWND window;
    WNDPROC original = nullptr;
    int paints = 0;
};

// The double at byte `position`; -2, which no test expects, when the chunk is shorter.
double ChunkDouble(const std::vector<unsigned char>& chunk, int position)
{
    double value = 0.0;
    if (position < 0 || static_cast<size_t>(position) + 8 > chunk.size()) return -2.0;
    std::memcpy(&value, chunk.data() + position, 8);
    return value;
}

}  // namespace

HostedKelpaEditor::HostedKelpaEditor()
{
    if (!plugin.record) return;
    plugin.recording = true;
    plugin.Start();
    VstEditorRect* rect = nullptr;
    if (!plugin.Dispatch(effEditGetRect, 0, 0, &rect) || !rect) return;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    frame = FrameFor(width, height);
    OpenEditor();
}

HostedKelpaEditor::~HostedKelpaEditor()
{
    if (plugin.record) CloseEditor();
}

bool HostedKelpaEditor::WaitForTicks(int ticks, int timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    int seen = 0;
    while (seen < ticks) {
        if (GetTickCount64() > end || !editor) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        seen += PumpCountingTicks(editor);
        plugin.Dispatch(effEditIdle);
    }
    return true;
}

EditorImage HostedKelpaEditor::Screenshot() const
{
    return CaptureWindow(editor, width, height);
}

int HostedKelpaEditor::PaintsWhile(const std::function<void()>& work)
{
    PaintCounter counter(editor);
    work();
    return counter.Count();
}

void HostedKelpaEditor::LeftClick(int x, int y)
{
    Send(editor, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    Send(editor, WM_LBUTTONUP, 0, x, y);
}

void HostedKelpaEditor::RightClick(int x, int y)
{
    Send(editor, WM_RBUTTONDOWN, MK_RBUTTON, x, y);
    Send(editor, WM_RBUTTONUP, 0, x, y);
}

void HostedKelpaEditor::LeftDrag(int x, int y, int stepY, int steps)
{
    Send(editor, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    for (int i = 1; i <= steps; ++i) Send(editor, WM_MOUSEMOVE, MK_LBUTTON, x, y + i * stepY);
    Send(editor, WM_LBUTTONUP, 0, x, y + steps * stepY);
}

// The menu takes the button's release, so no release reaches the editor.
void HostedKelpaEditor::LeftDoubleClick(int x, int y)
{
    Send(editor, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    Send(editor, WM_LBUTTONUP, 0, x, y);
    Send(editor, WM_LBUTTONDBLCLK, MK_LBUTTON, x, y);
    Send(editor, WM_LBUTTONUP, 0, x, y);
}

// The wheel's position comes in screen pixels.
void HostedKelpaEditor::Wheel(int x, int y, int delta)
{
    POINT p = {x, y};
    ClientToScreen(editor, &p);
    SendMessageA(editor, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                 MAKELPARAM(p.x, p.y));
}

bool HostedKelpaEditor::PressAndAnswer(UINT buttonDown, int x, int y, const std::vector<UINT>& keys)
{
    MenuAnswer answer(keys);
    Send(editor, buttonDown, buttonDown == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, x, y);
    return answer.Answered();
}

bool HostedKelpaEditor::CloseEditor()
{
    if (!editor) return false;
    plugin.Dispatch(effEditClose);
    PumpCountingTicks(nullptr);
    const bool gone = !IsWindow(editor);
    editor = nullptr;
    return gone;
}

bool HostedKelpaEditor::OpenEditor()
{
    if (!frame || editor) return false;
    if (plugin.Dispatch(effEditOpen, 0, 0, frame))
        editor = FindWindowExA(frame, nullptr, IGraphicsWindow::kClassName, nullptr);
    WaitForTicks(2);
    return editor != nullptr;
}

void HostedKelpaEditor::SendMidi(int status, int data1, int data2)
{
    VstMidiMessageEvent event = {};
    event.type = kVstEventMidi;
    event.byteSize = sizeof event;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    VstEventList list = {};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEventHeader*>(&event);
    plugin.Dispatch(effProcessEvents, 0, 0, &list);
}

void HostedKelpaEditor::RunBlocks(int count)
{
    for (int i = 0; i < count; ++i) {
        StereoBlock<float> block(kBlockFrames, 0.0f, 7u + static_cast<unsigned>(i));
        Record()->processReplacing(Record(), block.inputs, block.outputs, kBlockFrames);
    }
}

std::vector<unsigned char> HostedKelpaEditor::Chunk(int index)
{
    void* bytes = nullptr;
    const intptr_t size = plugin.Dispatch(effGetChunk, index, 0, &bytes);
    if (size <= 0 || !bytes) return {};
    const unsigned char* first = static_cast<const unsigned char*>(bytes);
    return std::vector<unsigned char>(first, first + size);
}

std::string HostedKelpaEditor::GestureLog() const
{
    return HostGestureLog(plugin.calls);
}

std::vector<float> HostedKelpaEditor::AutomatedValues(int index) const
{
    std::vector<float> values;
    for (const PluginHarness::HostCall& call : plugin.calls)
        if (call.opcode == audioMasterAutomate && call.index == index) values.push_back(call.opt);
    return values;
}

HWND SecondFrameFor(int clientWidth, int clientHeight)
{
    static HWND frame = nullptr;
    return FitFrame(&frame, 0, 580, WS_POPUP | WS_CLIPCHILDREN, clientWidth, clientHeight);
}

EditorImage CaptureWindow(HWND window, int width, int height)
{
    EditorImage image;
    if (!window || !CaptureClientArea(window, width, height, &image.pixels)) return image;
    image.width = width;
    image.height = height;
    for (uint32_t& pixel : image.pixels) pixel &= 0xFFFFFF;   // the fourth byte means nothing
    return image;
}

// The record after its 8-byte header: 74 bindings, then snapshot A, then snapshot B (doubles).
int ChunkBinding(const std::vector<unsigned char>& chunk, int index)
{
    return static_cast<int>(ChunkDouble(chunk, 8 + 8 * index));
}

double ChunkSnapshotA(const std::vector<unsigned char>& chunk, int index)
{
    return ChunkDouble(chunk, 8 + 8 * (74 + index));
}
