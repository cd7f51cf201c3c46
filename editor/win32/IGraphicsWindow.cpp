#include "editor/win32/IGraphicsWindow.h"

#include "editor/IPopupMenu.h"
#include "editor/win32/WindowObjectCount.h"
#include "raster/DecodePngMemory.h"
#include "raster/RasterBitmap.h"
#include "raster/win32/LoadPngResource.h"
#include "raster/win32/RasterSysBitmap.h"

#include <new>

#include <windows.h>

namespace {

// Editor windows open in this process, and whether this module's window class is registered.
// The class is registered for the first window and unregistered once none is left; a window the
// host destroyed with its own leaves the unregistering to the next close request or destructor,
// because a class cannot go while its window is still being torn down.
int openWindows = 0;
bool classRegistered = false;

LRESULT CALLBACK EditorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    IGraphicsWindow* editor = reinterpret_cast<IGraphicsWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!editor) return DefWindowProcA(hwnd, message, wParam, lParam);
    return editor->HandleMessage(hwnd, message, wParam, lParam);
}

// The module this code was linked into: the plug-in library, or a test executable.
HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&EditorWindowProc), &module);
    return module;
}

bool RegisterEditorClass(HINSTANCE module)
{
    if (classRegistered) return true;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &EditorWindowProc;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = IGraphicsWindow::kClassName;
    if (!RegisterClassExA(&windowClass)) return false;
    classRegistered = true;
    WindowObjectCount::Made(WindowObjectCount::kWindowClass);
    return true;
}

void UnregisterUnusedClass(HINSTANCE module)
{
    if (openWindows > 0 || !classRegistered) return;
    if (!UnregisterClassA(IGraphicsWindow::kClassName, module)) return;
    classRegistered = false;
    WindowObjectCount::Released(WindowObjectCount::kWindowClass);
}

// Mouse positions are the signed 16-bit halves of the message's position word.
int LowX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int HighY(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

IMouseKeys KeysOf(WPARAM wParam)
{
    const WORD held = LOWORD(wParam);
    return IMouseKeys((held & MK_LBUTTON) != 0, (held & MK_RBUTTON) != 0, (held & MK_SHIFT) != 0,
                      (held & MK_CONTROL) != 0, GetKeyState(VK_MENU) < 0);
}

// The editor's key code for a virtual key: 0 space, 1 … 4 up, down, left, right, 5 … 14 the
// digits, 15 … 40 the letters (and 97 … 122 mapped onto the letters too); -1 for any other key.
int EditorKeyCode(WPARAM virtualKey)
{
    switch (virtualKey) {
    case VK_SPACE: return 0;
    case VK_UP: return 1;
    case VK_DOWN: return 2;
    case VK_LEFT: return 3;
    case VK_RIGHT: return 4;
    default: break;
    }
    if (virtualKey >= '0' && virtualKey <= '9') return static_cast<int>(virtualKey - '0') + 5;
    if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<int>(virtualKey - 'A') + 15;
    if (virtualKey >= 97 && virtualKey <= 122) return static_cast<int>(virtualKey) - 82;
    return -1;
}

bool IsKeyMessage(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

}  // namespace

IGraphicsWindow::IGraphicsWindow(IEffectBase* plug, int width, int height, int fps)
    : IGraphicsCore(plug, width, height, fps), module(ThisModule())
{
}

IGraphicsWindow::~IGraphicsWindow()
{
    CloseWindow();
    // A window that would not go (destroyed from a foreign thread) must not reach a deleted object.
    if (window) SetWindowLongPtrA(static_cast<HWND>(window), GWLP_USERDATA, 0);
    delete[] customColours;
}

int IGraphicsWindow::OpenWindowCount()
{
    return openWindows;
}

// ---- Opening and closing ----

void* IGraphicsWindow::OpenWindow(void* parentWindow)
{
    int x = 0, y = 0, w = Width(), h = Height();
    if (window) {   // an open window keeps its place and size across the reopening
        RECT r;
        HWND current = static_cast<HWND>(window);
        GetWindowRect(current, &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(current), reinterpret_cast<POINT*>(&r), 2);
        x = r.left;
        y = r.top;
        w = r.right - r.left;
        h = r.bottom - r.top;
        CloseWindow();
    }
    parent = parentWindow;
    HINSTANCE instance = static_cast<HINSTANCE>(module);
    if (!parentWindow || !RegisterEditorClass(instance)) return nullptr;
    HWND created = CreateWindowExA(0, kClassName, kTitle, WS_CHILD | WS_VISIBLE, x, y, w, h,
                                   static_cast<HWND>(parentWindow), nullptr, instance, this);
    if (!created) {
        UnregisterUnusedClass(instance);
        return nullptr;
    }
    MarkAllDirty();
    return created;
}

void IGraphicsWindow::CloseWindow()
{
    if (window) DestroyWindow(static_cast<HWND>(window));   // WM_DESTROY and WM_NCDESTROY clean up
    UnregisterUnusedClass(static_cast<HINSTANCE>(module));
}

// WM_CREATE: the window becomes this object's; its timer starts and it takes the keyboard focus.
void IGraphicsWindow::Adopt(void* hwnd)
{
    window = hwnd;
    ++openWindows;
    WindowObjectCount::Made(WindowObjectCount::kWindow);
    timerPeriodMs = 1000 / FrameRate();   // truncated: 40 ms at 25 frames per second
    if (SetTimer(static_cast<HWND>(hwnd), kTimerId, static_cast<UINT>(timerPeriodMs), nullptr)) {
        WindowObjectCount::Made(WindowObjectCount::kTimer);
    } else {
        timerPeriodMs = 0;
    }
    SetFocus(static_cast<HWND>(hwnd));
}

// WM_DESTROY, whoever destroys the window: no timer, no mouse capture, no open gesture remain.
void IGraphicsWindow::StopWindowWork()
{
    HWND hwnd = static_cast<HWND>(window);
    if (timerPeriodMs > 0 && KillTimer(hwnd, kTimerId)) WindowObjectCount::Released(WindowObjectCount::kTimer);
    timerPeriodMs = 0;
    CancelCapture();
    if (GetCapture() == hwnd) ReleaseCapture();
    swallowedKey = -1;
}

// WM_NCDESTROY, the window's last message: the object lets go of it.
void IGraphicsWindow::Forget()
{
    SetWindowLongPtrA(static_cast<HWND>(window), GWLP_USERDATA, 0);
    window = nullptr;
    parent = nullptr;
    --openWindows;
    WindowObjectCount::Released(WindowObjectCount::kWindow);
}

// ---- Messages ----

intptr_t IGraphicsWindow::HandleMessage(void* hwnd, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    HWND handle = static_cast<HWND>(hwnd);
    if (message == WM_CREATE && !window) {
        Adopt(hwnd);
        return 0;
    }
    if (hwnd != window) return DefWindowProcA(handle, message, wParam, lParam);
    if (IsKeyMessage(message)) return OnKey(message, wParam, lParam);
    switch (message) {
    case WM_SETFOCUS: case WM_KILLFOCUS: return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_CLOSE: CloseWindow(); return 0;
    case WM_TIMER:
        if (wParam != kTimerId) break;
        OnTimer();
        return 0;
    case WM_MOUSEMOVE: OnMouseMove(wParam, lParam); return 0;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: OnButtonDown(wParam, lParam); return 0;
    // The middle button's release ends its press too, or the window would keep the mouse.
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: OnButtonUp(wParam, lParam); return 0;
    case WM_LBUTTONDBLCLK: DoubleClickAt(LowX(lParam), HighY(lParam), KeysOf(wParam)); return 0;
    case WM_MOUSEWHEEL: OnWheel(wParam, lParam); return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse in the middle of a drag: the drag and its gesture end here.
        if (reinterpret_cast<HWND>(lParam) != handle && CapturedIndex() >= 0) CancelCapture();
        return 0;
    case WM_DESTROY: StopWindowWork(); return 0;
    case WM_NCDESTROY: Forget(); break;
    default: break;
    }
    return DefWindowProcA(handle, message, wParam, lParam);
}

void IGraphicsWindow::OnPaint()
{
    HWND hwnd = static_cast<HWND>(window);
    RECT r;
    if (GetUpdateRect(hwnd, &r, FALSE)) Redraw(IBounds(r.left, r.top, r.right, r.bottom));
    // Redraw presents through BeginPaint, which validates; with nothing to draw (no controls)
    // it presents nothing, and an area left invalid would bring WM_PAINT back at once, forever.
    ValidateRect(hwnd, nullptr);
}

void IGraphicsWindow::OnTimer()
{
    IBounds dirty;
    if (!CollectDirty(&dirty)) return;
    HWND hwnd = static_cast<HWND>(window);
    const RECT r = {dirty.left, dirty.top, dirty.right, dirty.bottom};
    InvalidateRect(hwnd, &r, FALSE);
    UpdateWindow(hwnd);   // WM_PAINT at once: redraws and presents just that area
}

void IGraphicsWindow::OnButtonDown(uintptr_t wParam, intptr_t lParam)
{
    HWND hwnd = static_cast<HWND>(window);
    SetFocus(hwnd);
    SetCapture(hwnd);
    MouseDownAt(LowX(lParam), HighY(lParam), KeysOf(wParam));
}

// The control hears the release before the mouse is let go, so that the capture change that
// follows finds no drag to cancel.
void IGraphicsWindow::OnButtonUp(uintptr_t wParam, intptr_t lParam)
{
    MouseUpAt(LowX(lParam), HighY(lParam), KeysOf(wParam));
    HWND hwnd = static_cast<HWND>(window);
    if (hwnd && GetCapture() == hwnd) ReleaseCapture();
}

void IGraphicsWindow::OnMouseMove(uintptr_t wParam, intptr_t lParam)
{
    if (!(wParam & (MK_LBUTTON | MK_RBUTTON)) || GetCapture() != static_cast<HWND>(window)) return;
    MouseDragAt(LowX(lParam), HighY(lParam), KeysOf(wParam));
}

void IGraphicsWindow::OnWheel(uintptr_t wParam, intptr_t lParam)
{
    POINT p = {LowX(lParam), HighY(lParam)};   // screen pixels
    ScreenToClient(static_cast<HWND>(window), &p);
    const int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;   // toward zero: +60 is 0
    WheelAt(p.x, p.y, KeysOf(wParam), notches);
}

// A key down that a control uses stays here with its release and characters; every other key
// message goes to the host's window.
intptr_t IGraphicsWindow::OnKey(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    if (message == WM_KEYDOWN) {
        const int code = EditorKeyCode(wParam);
        POINT p = {0, 0};
        GetCursorPos(&p);
        ScreenToClient(static_cast<HWND>(window), &p);
        if (code >= 0 && KeyAt(p.x, p.y, code)) {
            swallowedKey = static_cast<int>(wParam);
            return 0;
        }
    } else if (swallowedKey >= 0 && message == WM_KEYUP && static_cast<int>(wParam) == swallowedKey) {
        swallowedKey = -1;
        return 0;
    } else if (swallowedKey >= 0 && message == WM_CHAR) {
        return 0;
    }
    ForwardToHost(message, wParam, lParam);
    return 0;
}

// Posted rather than sent, so the key passes through the host's message loop (its accelerators
// and shortcut filters) as well as its window procedure, in the order the keys came.
void IGraphicsWindow::ForwardToHost(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    HWND hwnd = static_cast<HWND>(window);
    HWND host = GetParent(hwnd);
    if (host) PostMessageA(host, message, wParam, lParam);
    else DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---- Drawing ----

RasterBitmap* IGraphicsWindow::MakeSurface(int w, int h)
{
    return new (std::nothrow) RasterSysBitmap(w, h);
}

bool IGraphicsWindow::PresentRect(const IBounds& rect)
{
    HWND hwnd = static_cast<HWND>(window);
    if (!hwnd) return false;
    PAINTSTRUCT paint;
    HDC screen = BeginPaint(hwnd, &paint);
    if (!screen) return false;
    WindowObjectCount::Made(WindowObjectCount::kPaintContext);
    HDC source = Surface() ? static_cast<HDC>(Surface()->SystemContext()) : nullptr;
    if (source) BitBlt(screen, rect.left, rect.top, rect.Width(), rect.Height(), source, rect.left, rect.top, SRCCOPY);
    EndPaint(hwnd, &paint);
    WindowObjectCount::Released(WindowObjectCount::kPaintContext);
    return true;
}

RasterBitmap* IGraphicsWindow::LoadBitmapResource(int resourceId, const char* fileName)
{
    if (!IsPngFileName(fileName)) return nullptr;
    return LoadPngResource(module, resourceId, nullptr);
}

void IGraphicsWindow::CancelTextEntry() {}

void IGraphicsWindow::ShowTextEntry(IControl*, const ITextStyle&, const IBounds&, const char*, int) {}

// ---- Popup menus ----

namespace {

// The native menu's items: separators, and each text item with command identifier position + 1.
// Items with a submenu are left out. Returns how many items went in.
int AppendItems(HMENU native, const IPopupMenu& menu)
{
    int appended = 0;
    for (int i = 0; i < menu.ItemCount(); ++i) {
        const IPopupMenu::Item* item = menu.GetItem(i);
        if (item->Flags() & IPopupMenu::Item::kSeparator) {
            appended += AppendMenuA(native, MF_SEPARATOR, 0, nullptr) ? 1 : 0;
            continue;
        }
        if (item->Submenu()) continue;
        char label[256];
        menu.ItemLabel(i, label, sizeof label);
        UINT flags = MF_STRING;
        if (item->Flags() & IPopupMenu::Item::kGrayed) flags |= MF_GRAYED;
        if (item->Flags() & IPopupMenu::Item::kDisabled) flags |= MF_DISABLED;
        if (item->Flags() & IPopupMenu::Item::kChecked) flags |= MF_CHECKED;
        appended += AppendMenuA(native, flags, static_cast<UINT_PTR>(i) + 1, label) ? 1 : 0;
    }
    return appended;
}

}  // namespace

// The menu takes the button's release, so the press ends here: the core forgets its captured
// control (MouseDownAt then ends the gesture once the choice is in) and the mouse goes free.
IPopupMenu* IGraphicsWindow::ShowPopupMenu(IPopupMenu* menu, const IBounds& rect)
{
    HWND hwnd = static_cast<HWND>(window);
    ClearCapture();
    if (hwnd && GetCapture() == hwnd) ReleaseCapture();
    if (!menu || !hwnd || menu->ItemCount() == 0) return nullptr;
    POINT at = {rect.left, rect.bottom};
    ClientToScreen(hwnd, &at);
    HMENU native = CreatePopupMenu();
    if (!native) return nullptr;
    WindowObjectCount::Made(WindowObjectCount::kMenu);
    int result = 0;
    if (AppendItems(native, *menu) > 0) {
        result = static_cast<int>(TrackPopupMenu(native, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y,
                                                 0, hwnd, nullptr));
    }
    DestroyMenu(native);
    WindowObjectCount::Released(WindowObjectCount::kMenu);
    if (result <= 0) return nullptr;
    menu->SetChosenIndex(result - 1);
    return menu;
}

// ---- Size ----

void IGraphicsWindow::Resize(int newWidth, int newHeight)
{
    const int grow = newWidth - Width();
    const int growDown = newHeight - Height();
    IGraphicsCore::Resize(newWidth, newHeight);
    CreateSurfaces();
    if (!window) return;
    HWND measured[3] = {static_cast<HWND>(window), nullptr, nullptr};
    int count = 1;
    while (count < 3) {
        HWND child = measured[count - 1];
        const LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
        const LONG_PTR extended = GetWindowLongPtrA(child, GWL_EXSTYLE);
        HWND up = GetParent(child);
        if (!(style & WS_CHILD) || (extended & WS_EX_MDICHILD) || !up) break;
        measured[count++] = up;
    }
    for (int i = 0; i < count; ++i) {
        RECT r;
        if (!GetWindowRect(measured[i], &r)) continue;
        SetWindowPos(measured[i], nullptr, 0, 0, r.right - r.left + grow, r.bottom - r.top + growDown,
                     SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
    }
    InvalidateRect(static_cast<HWND>(window), nullptr, FALSE);
}
