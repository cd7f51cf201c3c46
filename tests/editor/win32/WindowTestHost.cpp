/*
 * Builds the Windows test harness for the editor: a plug-in whose editor draws generated images,
 * host frame windows that log the key messages reaching them, and HostedEditor, which drives the
 * plug-in only through its VST2 dispatcher. Calls follow host order: effEditGetRect sizes a
 * HostWindow, effEditOpen opens the editor inside it, then effEditClose and effClose, each
 * followed by PumpMessages so the resulting window messages are handled before a test checks
 * anything. All host frames share one top-level parent, made on first use. Dialogs are answered
 * from a thread timer that AnswerNextDialog arms through two file-scope variables.
 */
#include "WindowTestHost.h"

#include "editor/IBitmapControl.h"
#include "editor/IKnobControl.h"
#include "editor/ITextControl.h"
#include "framework/vst2/HostGestureLog.h"
#include "raster/RasterMemBitmap.h"

#include <new>

// ---- The editor ----

bool TestEditorWindow::PresentRect(const IBounds& rect)
{
    // The rectangle is logged before the base class copies it, so a failed present is still
    // recorded.
    presented.push_back(rect);
    return IGraphicsWindow::PresentRect(rect);
}

namespace {

struct ImageSize
{
    // frames is how many equal horizontal bands the image is cut into, each filled with one
    // colour.
    int id, width, height, frames;
};
const ImageSize kImageSizes[] = {{kKnobImage, 60, 3600, 60},
                                 {kSwitchImage, 20, 40, 2},
                                 {kBackgroundImage, WindowTestEffect::kEditorWidth, WindowTestEffect::kEditorHeight, 1}};

}  // namespace

RasterBitmap* TestEditorWindow::LoadBitmapResource(int resourceId, const char* fileName)
{
    for (const ImageSize& size : kImageSizes) {
        if (size.id != resourceId) continue;
        // A failed allocation returns null, and a bitmap without pixels is returned unfilled;
        // neither falls through to the real loader.
        RasterMemBitmap* bitmap = new (std::nothrow) RasterMemBitmap(size.width, size.height);
        if (!bitmap || !bitmap->HasPixels()) return bitmap;
        for (int y = 0; y < size.height; ++y) {
            // Band numbers start at 1. For the knob (3600 rows, 60 frames), row 59 gives 59 × 60 /
            // 3600 + 1 = 1 and row 3599 gives 60. The switch's rows 0 to 19 get band 1 and rows 20
            // to 39 band 2. The background has a single frame, so every row gets band 1.
            const uint32_t colour = FrameColour(y * size.frames / size.height + 1);
            for (int x = 0; x < size.width; ++x) bitmap->Row(y)[x] = colour;
        }
        return bitmap;
    }
    // Ids not in the table, kMissingImage among them, go to the real resource loader.
    return IGraphicsWindow::LoadBitmapResource(resourceId, fileName);
}

// ---- The plug-in ----

const IBounds WindowTestEffect::kKnobRect(10, 10, 70, 70);
// Each rectangle lies inside the 240 × 120 editor. The switch's 20 × 20 matches one 20 × 20 frame
// of its 20 × 40, two-frame image.
const IBounds WindowTestEffect::kMenuRect(90, 20, 170, 40);
const IBounds WindowTestEffect::kSwitchRect(190, 20, 210, 40);
const IBounds WindowTestEffect::kKeyRect(10, 80, 70, 110);

// Controls are attached in this order before AttachEditor hands the window to the plug-in.
// keyControl keeps a pointer so tests can read its count.
WindowTestEffect::WindowTestEffect(VstHostCallback host, const WindowTestOptions& options) : VstTestEffect(host)
{
    TestEditorWindow* window = new TestEditorWindow(this, kEditorWidth, kEditorHeight, options.fps);
    // With options.background false the id is kMissingImage, which the in-memory loader passes on
    // to the real loader.
    window->AttachBackground(options.background ? kBackgroundImage : kMissingImage, "background.png");
    window->AttachControl(new IKnobMultiControl(this, kKnobRect.left, kKnobRect.top, kWidth,
                                                window->LoadImageResource(kKnobImage, "knob.png", 60)));
    window->AttachControl(new IMenuControl(this, kMenuRect, kMode, ITextStyle(), false));
    window->AttachControl(new ISwitchControl(this, kSwitchRect.left, kSwitchRect.top, kCount,
                                             window->LoadImageResource(kSwitchImage, "switch.png", 2),
                                             IDrawBlend::kNone));
    keyControl = new KeyTakingControl(this, kKeyRect);
    window->AttachControl(keyControl);
    AttachEditor(window);
}

// ---- The host window ----

namespace {

constexpr const char* kHostClass = "KelpaTestHostWindow";

// The flag is set only when registration succeeds, so a failed registration is tried again on the
// next call.
void RegisterHostClass()
{
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    // Windows of this class start with the default procedure. HostWindow swaps in its own
    // procedure per window.
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kHostClass;
    registered = RegisterClassExA(&windowClass) != 0;
}

// The process's one top-level window, standing for the host's main window. Host frames are its
// children: the window system unmaps a top-level window slowly (it waits for a window manager
// that the test display does not run), a child at once.
HWND TopLevel()
{
    // Made once, on the first call, from kHostClass, so RegisterHostClass must have run first.
    // HostWindow's constructor calls it before it asks for the parent. A failed creation leaves
    // the handle null and is retried on the next call.
    static HWND topLevel = nullptr;
    if (topLevel) return topLevel;
    topLevel = CreateWindowExA(0, kHostClass, "Test host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1000, 700,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    return topLevel;
}

}  // namespace

HostWindow::HostWindow(int clientWidth, int clientHeight)
{
    RegisterHostClass();
    // A child without border styles, so the window size given here is also its client size. It is
    // placed at (20, 20) in the shared top-level window.
    handle = CreateWindowExA(0, kHostClass, "Test host frame", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20,
                             clientWidth, clientHeight, TopLevel(), nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!handle) return;
    // The back-pointer is stored before the procedure is swapped, so Procedure always finds its
    // HostWindow. Messages sent before the swap go to DefWindowProcA and are not logged.
    SetWindowLongPtrA(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostWindow::Procedure));
    UpdateWindow(handle);
}

HostWindow::~HostWindow()
{
    Destroy();
}

// Destroying the frame also destroys any editor child inside it. The pump then handles the
// messages this causes. A second call only pumps, because the handle is already null.
void HostWindow::Destroy()
{
    if (handle) DestroyWindow(handle);
    handle = nullptr;
    PumpMessages();
}

LRESULT CALLBACK HostWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    HostWindow* host = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Only the keyboard message range is logged, with wParam as the key. Everything still gets
    // default handling.
    if (host && message >= WM_KEYFIRST && message <= WM_KEYLAST) host->keys.push_back({message, wParam});
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---- The hosted editor ----

HostedEditor::HostedEditor(const WindowTestOptions& options)
    : effect(new WindowTestEffect(&FakeVstHost::Callback, options)), record(effect->EffectRecord())
{
    VstEditorRect* rect = nullptr;
    // If the plug-in does not answer or gives no rectangle, width and height stay 0 and the host
    // window is made 0 × 0.
    if (Dispatch(record, effEditGetRect, 0, 0, &rect) && rect) {
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
    }
    host = new HostWindow(width, height);
    Open();
}

HostedEditor::~HostedEditor()
{
    // A null record means ClosePlugin already ran, and the editor went with the plug-in.
    if (record) Close();
    delete host;
    // Runs after the host window is gone. It does nothing if the plug-in was already closed.
    ClosePlugin();
}

intptr_t HostedEditor::Open()
{
    // GA_ROOT gives the shared top-level window that holds the frame.
    SetForegroundWindow(GetAncestor(host->Handle(), GA_ROOT));   // so that the editor can take the focus
    const intptr_t opened = Dispatch(record, effEditOpen, 0, 0, host->Handle());
    PumpMessages();   // the first paint
    return opened;
}

intptr_t HostedEditor::Close()
{
    const intptr_t closed = Dispatch(record, effEditClose);
    PumpMessages();
    return closed;
}

void HostedEditor::ClosePlugin()
{
    if (!record) return;
    Dispatch(record, effClose);
    // effClose deletes the effect, so both pointers are cleared. Window() then returns null.
    record = nullptr;
    effect = nullptr;
    PumpMessages();
}

HWND HostedEditor::Editor() const
{
    // Returns the first child of the editor's window class, or null once the frame has been
    // destroyed.
    return host->Handle() ? FindWindowExA(host->Handle(), nullptr, IGraphicsWindow::kClassName, nullptr) : nullptr;
}

void HostedEditor::ReplaceHostWindow()
{
    // Deleting the old frame destroys any editor still inside it, as Destroy does.
    delete host;
    host = new HostWindow(width, height);
}

// ---- Messages ----

int PumpMessages()
{
    MSG message;
    int count = 0;
    // With no window filter, PeekMessageA takes every message queued on this thread.
    while (count < kPumpLimit && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);   // untranslated: keys arrive as they were sent
        ++count;
    }
    return count;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        // The unsigned tick difference survives a counter wrap. After a timeout, done() is asked
        // once more so a late success still counts.
        if (static_cast<int>(GetTickCount() - start) > timeoutMs) return done();
        // Sleeps up to 10 ms, or until input arrives, before pumping again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        PumpMessages();
    }
    return true;
}

void SendButton(HWND window, UINT message, WPARAM keys, int x, int y)
{
    // MAKELPARAM puts x in the low word and y in the high word, in client pixels. SendMessageA
    // returns only after the window has handled the message.
    SendMessageA(window, message, keys, MAKELPARAM(x, y));
}

void SendWheel(HWND window, int delta, int x, int y)
{
    POINT p = {x, y};
    // WM_MOUSEWHEEL carries screen coordinates, unlike button messages.
    ClientToScreen(window, &p);
    // The delta goes in the high word of wParam, with no key flags. Passing it through short to
    // WORD keeps negative values: -120 becomes 0xFF88.
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                 MAKELPARAM(p.x, p.y));
}

std::string GestureLog(const FakeVstHost& host)
{
    return HostGestureLog(host.calls);
}

std::vector<float> AutomatedValues(const FakeVstHost& host)
{
    std::vector<float> values;
    for (const FakeVstHost::Call& call : host.calls)
        if (call.opcode == audioMasterAutomate) values.push_back(call.opt);
    return values;
}

bool EditorClassRegistered()
{
    WNDCLASSEXA found = {};
    found.cbSize = sizeof found;
    // The editor library is linked into this executable, so the class belongs to it.
    return GetClassInfoExA(GetModuleHandleA(nullptr), IGraphicsWindow::kClassName, &found) != 0;
}

// ---- Dialogs ----

namespace {

// This answer and its start time are shared between AnswerNextDialog and the timer callback.
DialogAnswer* pendingAnswer = nullptr;
DWORD answerStart = 0;

BOOL CALLBACK FindDialog(HWND window, LPARAM found)
{
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    // Returning TRUE keeps the enumeration going. The first visible window of the standard dialog
    // class is stored and stops it. Longer class names are cut to 15 characters and so never
    // match.
    if (std::string(className) != "#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

std::string WindowText(HWND window)
{
    char text[512] = {};
    // The text is cut at 511 characters. A null window gives an empty string.
    if (window) GetWindowTextA(window, text, sizeof text);
    return text;
}

void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    DialogAnswer* answer = pendingAnswer;
    HWND dialog = nullptr;
    if (answer) EnumThreadWindows(GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&dialog));
    // The timer fires every 50 ms and keeps waiting until a dialog shows or 5000 ms have passed.
    if (answer && !dialog && GetTickCount() - answerStart < 5000) return;   // not shown yet
    // From here on the callback runs once: the timer is killed and the pending answer cleared,
    // even after a timeout. In that case seen stays false.
    KillTimer(nullptr, id);
    pendingAnswer = nullptr;
    if (!answer || !dialog) return;
    answer->seen = true;
    answer->title = WindowText(dialog);
    answer->message = WindowText(GetDlgItem(dialog, 0xFFFF));
    if (answer->controlId) {
        HWND control = GetDlgItem(dialog, answer->controlId);
        // The text is read before anything is typed, so controlText is the dialog's own text.
        answer->controlText = WindowText(control);
        if (!answer->type.empty()) SetWindowTextA(control, answer->type.c_str());
    }
    if (answer->comboId) {
        HWND combo = GetDlgItem(dialog, answer->comboId);
        const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        char item[256] = {};
        // CB_GETCURSEL gives a negative value when nothing is selected. Items of 256 characters or
        // more are not copied. Either way comboItem is empty.
        if (selected >= 0 && SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0) < 256)
            SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(item));
        answer->comboItem = item;
    }
    // Posted rather than sent, so the dialog handles the click in its own loop after this callback
    // returns.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(answer->command, BN_CLICKED), 0);
}

}  // namespace

void AnswerNextDialog(DialogAnswer* answer)
{
    pendingAnswer = answer;
    answerStart = GetTickCount();
    // A thread timer with no window is dispatched by any message loop on this thread, including a
    // modal dialog's. Call this before the call that shows the dialog.
    SetTimer(nullptr, 0, 50, &AnswerDialog);
}
