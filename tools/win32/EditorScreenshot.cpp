// The editor screenshot on Windows: a top-level window of our own as the editor's parent, and a
// copy of its client area taken with BitBlt from the window's device context. (PrintWindow asks
// the window to paint itself into a bitmap; under wine that gives black for a window that paints
// only on WM_PAINT, while the window DC holds what is on screen.)

#include "tools/EditorScreenshot.h"

#include "tools/OfflineHost.h"
#include "tools/PngWrite.h"
#include "tools/win32/WindowCapture.h"

#include <windows.h>

#include <vector>

namespace {

const wchar_t kFrameClass[] = L"KelpaHostEditorFrame";
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// The outer size (pixels) of a frame whose client area is width × height.
SIZE FrameSizeFor(int width, int height)
{
    RECT r = {0, 0, width, height};
    AdjustWindowRect(&r, kFrameStyle, FALSE);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// At the screen's top left, so that all of it is on screen (an X server without a window manager
// clips what lies beyond its edges).
HWND CreateFrame(int width, int height)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));   // the arrow
    windowClass.lpszClassName = kFrameClass;
    RegisterClassExW(&windowClass);   // a second screenshot in the process finds it registered
    const SIZE outer = FrameSizeFor(width, height);
    return CreateWindowExW(0, kFrameClass, L"kelpa-host", kFrameStyle, 0, 0, outer.cx, outer.cy, nullptr, nullptr,
                           instance, nullptr);
}

// An editor may settle its size only once it is open; the frame follows it.
void FitFrameToEditor(OfflineHost& host, HWND frame, int* width, int* height)
{
    int w = 0, h = 0;
    if (!host.EditorSize(&w, &h) || (w == *width && h == *height)) return;
    *width = w;
    *height = h;
    const SIZE outer = FrameSizeFor(w, h);
    SetWindowPos(frame, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DispatchWaitingMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Runs the window's messages (timers, paints) and the editor's idle call for waitMs ms, then
// has every pending paint done.
void LetEditorDraw(OfflineHost& host, HWND frame, int waitMs)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(waitMs);
    for (;;) {
        DispatchWaitingMessages();
        host.EditorIdle();
        const ULONGLONG now = GetTickCount64();
        if (now >= end) break;
        const ULONGLONG left = end - now;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left < 10 ? left : 10), QS_ALLINPUT);
    }
    RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    DispatchWaitingMessages();
    GdiFlush();
}

// With the frame shown: opens the editor in it, lets it draw, captures it and closes it again.
bool CaptureEditor(OfflineHost& host, HWND frame, int waitMs, int* width, int* height, std::vector<uint32_t>* pixels,
                   std::string* error)
{
    if (!host.OpenEditor(frame)) return *error = "the plug-in did not open its editor (effEditOpen answered 0)", false;
    FitFrameToEditor(host, frame, width, height);
    LetEditorDraw(host, frame, waitMs);
    const bool captured = CaptureClientArea(frame, *width, *height, pixels);
    host.CloseEditor();
    if (!captured) *error = "cannot copy the editor's window";
    return captured;
}

}  // namespace

bool SaveEditorScreenshot(OfflineHost& host, const std::string& file, int waitMs, std::string* error)
{
    int width = 0, height = 0;
    if (!host.HasEditor()) return *error = "the plug-in has no editor (flag 0x01 clear): no screenshot", false;
    if (!host.EditorSize(&width, &height))
        return *error = "the plug-in gives no editor size (effEditGetRect answered 0): no screenshot", false;
    HWND frame = CreateFrame(width, height);
    if (!frame)
        return *error = "cannot create a window for the editor (no display? under wine run it with xvfb-run -a)", false;
    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);
    std::vector<uint32_t> pixels;
    const bool captured = CaptureEditor(host, frame, waitMs, &width, &height, &pixels, error);
    DestroyWindow(frame);
    DispatchWaitingMessages();
    return captured && WritePngFile(file, pixels.data(), width, height, width, false, error);
}
