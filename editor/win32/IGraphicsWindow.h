#pragma once

#include "editor/IGraphicsCore.h"

#include <cstdint>

// The editor on Windows: a child window inside the host's editor frame, a timer that drives the
// redraw cycle, window messages turned into the core's events, the paint path that copies the
// drawing surface to the screen, native popup menus, the file and colour choosers, links, and
// PNG images from the plug-in module's resources. Created and owned like the core (the plug-in
// owns it once attached); the window may open and close many times over the object's life.
// Everything runs on the thread that owns the window (the host's user-interface thread); the
// open-window count and the class registration are process-wide and touched only there.
//
// Keys that no control uses are posted to the host's window (the parent), so the host's own
// shortcuts keep working while the editor has the keyboard focus. Whatever ends the window (a
// close request or the host destroying its own window) kills the timer, releases the mouse and
// ends an open gesture, and the class goes when the last editor window has gone.
class IGraphicsWindow : public IGraphicsCore
{
public:
    static constexpr int kTimerId = 2;
    static constexpr const char* kClassName = "IEffectWndClass";
    static constexpr const char* kTitle = "IEffect";

    // fps <= 0 gives the core's default.
    IGraphicsWindow(IEffectBase* plug, int width, int height, int fps);
    ~IGraphicsWindow() override;

    // ---- Platform slots ----
    // Copies rect from the surface to the window inside BeginPaint/EndPaint; false when closed.
    bool PresentRect(const IBounds& rect) override;
    void CancelTextEntry() override;   // no control of this program opens a text box
    // The core's resize, the surface, then the window and its non-MDI parents (two at most)
    // grow or shrink by the same amount.
    void Resize(int width, int height) override;
    IPopupMenu* ShowPopupMenu(IPopupMenu* menu, const IBounds& rect) override;
    void ShowTextEntry(IControl* control, const ITextStyle& style, const IBounds& rect, const char* text,
                       int paramIndex) override;   // no control of this program asks for one
    void HostPath(TextBuffer* path) override;      // folder of the host's executable, ending in '\'
    void PluginPath(TextBuffer* path) override;    // folder of the plug-in module, ending in '\'
    void ChooseFile(TextBuffer* fileName, int action, TextBuffer* directory, const char* extensions) override;
    bool ChooseColour(IRgba* colour, const char* prompt) override;
    bool OpenLink(const char* url, const char* caption, const char* question, const char* failureMessage) override;
    // parent: the host's HWND. Returns the editor's HWND, or null (no parent, or creation failed).
    void* OpenWindow(void* parent) override;
    void CloseWindow() override;
    void* GetWindowHandle() override { return window; }
    // Names ending in "png" load the PNG resource `resourceId` of the plug-in module.
    RasterBitmap* LoadBitmapResource(int resourceId, const char* fileName) override;
    RasterBitmap* MakeSurface(int width, int height) override;   // a DIB section with a drawing context

    // ---- Queries ----
    void* Module() const { return module; }              // HINSTANCE of the plug-in module
    int TimerPeriodMs() const { return timerPeriodMs; }  // the running timer's period; 0: none
    static int OpenWindowCount();                         // editor windows open in this process

    // The window procedure's work for this object's window; other windows never reach it.
    intptr_t HandleMessage(void* hwnd, unsigned message, uintptr_t wParam, intptr_t lParam);

private:
    void Adopt(void* hwnd);
    void StopWindowWork();
    void Forget();
    void OnPaint();
    void OnTimer();
    void OnButtonDown(uintptr_t wParam, intptr_t lParam);
    void OnButtonUp(uintptr_t wParam, intptr_t lParam);
    void OnMouseMove(uintptr_t wParam, intptr_t lParam);
    void OnWheel(uintptr_t wParam, intptr_t lParam);
    intptr_t OnKey(unsigned message, uintptr_t wParam, intptr_t lParam);
    void ForwardToHost(unsigned message, uintptr_t wParam, intptr_t lParam);

    void* module = nullptr;               // HINSTANCE, not owned
    void* window = nullptr;               // HWND while open
    void* parent = nullptr;               // HWND the host gave
    unsigned long* customColours = nullptr;   // 16 COLORREF of the colour chooser, owned, made on first use
    int timerPeriodMs = 0;
    int swallowedKey = -1;                // virtual key a control used: its release and characters stay here
};
