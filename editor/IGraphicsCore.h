#pragma once

#include "editor/IGraphicsTypes.h"
#include "framework/IEffectEditor.h"
#include "framework/PtrList.h"

class IControl;
class IEffectBase;
class IPopupMenu;
class RasterFontPlatform;
class TextBuffer;

// The platform-neutral half of the editor: it owns the controls (index 0 is the background) and
// the drawing surface, runs the redraw cycle, routes mouse and keyboard events to controls, binds
// parameter values to controls and reaches the process-wide image and font caches. Everything
// that needs a window system is a virtual platform slot, filled by the Windows window and, in
// tests, by a recording fake. Created by the plug-in, which owns it once attached. Runs on the
// editor's (host's user-interface) thread, except UpdateControlsForParameter, which any thread
// may call: it only stores values and raises redraw flags. Allocates when controls are attached,
// when the surface is made and when images and fonts are first loaded; a redraw allocates nothing.
//
// Gestures: every value a user gesture sends reaches the host between BeginParamGesture and
// EndParamGesture of its parameter, each begin matched by exactly one end. A press on a bound
// control opens its gesture; a drag continues it; the release (or a popup menu taking the release,
// or the loss of the mouse capture, or the window closing) ends it. Wheel turns, double clicks,
// key presses and releases without a press open a gesture at their first value and end it when
// the event is done.
class IGraphicsCore : public IEffectEditor
{
public:
    static constexpr int kDefaultFrameRate = 25;   // frames per second

    // fps <= 0 gives kDefaultFrameRate.
    IGraphicsCore(IEffectBase* plug, int width, int height, int fps);
    IGraphicsCore(const IGraphicsCore&) = delete;
    IGraphicsCore& operator=(const IGraphicsCore&) = delete;

    // ---- Platform slots, in their fixed order ----
    virtual bool PresentRect(const IBounds& rect) = 0;                                   // 0
    virtual void CancelTextEntry() = 0;                                                  // 1
    // Stores the size, drops capture and every control, and tells the plug-in. The caller
    // attaches a new layout.
    virtual void Resize(int width, int height);                                          // 2 pixels
    virtual bool WindowIsOpen() { return GetWindowHandle() != nullptr; }                 // 3
    virtual const char* Description() { return ""; }                                    // 4
    // Shows the menu at rect's bottom-left; the menu with its chosen index, or null.
    virtual IPopupMenu* ShowPopupMenu(IPopupMenu* menu, const IBounds& rect) = 0;        // 5
    virtual void ShowTextEntry(IControl* control, const ITextStyle& style, const IBounds& rect, const char* text,
                               int paramIndex) = 0;                                      // 6
    virtual void HostPath(TextBuffer* path) = 0;                                         // 7
    virtual void PluginPath(TextBuffer* path) = 0;                                       // 8
    // action 1: save, else open. extensions: space-separated, without dots.
    virtual void ChooseFile(TextBuffer* fileName, int action, TextBuffer* directory, const char* extensions) = 0; // 9
    virtual bool ChooseColour(IRgba* colour, const char* prompt) = 0;                    // 10
    virtual bool OpenLink(const char* url, const char* caption, const char* question,
                          const char* failureMessage) = 0;                               // 11
    virtual bool ReservedQuery() { return false; }                                       // 12
    void* OpenWindow(void* parent) override = 0;                                         // 13
    virtual void Reserved14() {}                                                         // 14
    virtual void Reserved15() {}                                                         // 15
    void CloseWindow() override = 0;                                                     // 16
    virtual void* GetWindowHandle() = 0;                                                 // 17
    ~IGraphicsCore() override;                                                           // 18
    // The bitmap of an image resource (a new bitmap the caller owns), or null.
    virtual RasterBitmap* LoadBitmapResource(int resourceId, const char* fileName) = 0;  // 19

    // The drawing surface's bitmap for this platform: one the window can copy to the screen.
    virtual RasterBitmap* MakeSurface(int width, int height);

    // ---- Set-up ----
    void CreateSurfaces() override;
    int AttachControl(IControl* control);   // the index; -1 (and the control deleted) on failure
    int AttachBackground(int resourceId, const char* fileName);
    IImage LoadImageResource(int resourceId, const char* fileName, int frames);
    void UpdateControlsForParameter(int index, double value, bool normalized) override;
    void MarkAllDirty();
    // Fonts come from this platform (null: the system's). Tests give a fake.
    void SetFontPlatform(RasterFontPlatform* platform);

    // ---- Drawing, used by controls while they render ----
    bool DrawImage(const IImage& image, const IBounds& dest, int srcX, int srcY, const IDrawBlend* blend);
    // frame: 1 … image.frames, from the top.
    bool DrawImageFrame(const IImage& image, const IBounds& dest, int frame, const IDrawBlend* blend);
    bool RenderText(ITextStyle* style, const char* text, const IBounds& rect);
    RasterFont* CacheFont(ITextStyle* style);

    // ---- Events, in client pixels ----
    void MouseDownAt(int x, int y, IMouseKeys keys);
    void MouseUpAt(int x, int y, IMouseKeys keys);
    void MouseDragAt(int x, int y, IMouseKeys keys);
    void DoubleClickAt(int x, int y, IMouseKeys keys);
    void WheelAt(int x, int y, IMouseKeys keys, int delta);   // delta: notches
    bool KeyAt(int x, int y, int key);                        // false: unhandled
    // The mouse left the editor's hands (capture lost, window closing): ends the drag's gesture.
    void CancelCapture();

    // ---- Redraw ----
    // Grows rect by every dirty control's rectangle; true if any was dirty.
    bool CollectDirty(IBounds* rect);
    // Renders the controls that overlap rect, marks all clean, presents rect.
    bool Redraw(const IBounds& rect);

    // ---- Gestures ----
    // A control's value for the plug-in: inside the open gesture, or in one of its own.
    void PushParameter(int paramIndex, double normalized);

    // ---- Queries ----
    int Width() const override { return width; }
    int Height() const override { return height; }
    int FrameRate() const { return frameRate; }
    int ControlCount() const { return controls.Count(); }
    IControl* GetControl(int index) const { return controls.Get(index); }
    int ControlAt(int x, int y) const;   // topmost hit, -1 none
    int CapturedIndex() const { return capturedIndex; }
    int LastX() const { return lastX; }
    int LastY() const { return lastY; }
    RasterBitmap* Surface() const { return surface; }
    IEffectBase* Plug() const { return plug; }
    const IBounds& DrawingRect() const { return drawingRect; }
    int GestureParam() const { return gestureParam; }   // -1: none open

protected:
    void ClearCapture();

private:
    void BeginGesture(int paramIndex);
    void EndGesture();
    void EndLooseGesture();   // after an event: ends a gesture that no captured control holds
    void DeleteControls();

    IEffectBase* plug;   // not owned
    OwnedPtrList<IControl> controls;
    IBounds drawingRect;
    RasterBitmap* surface = nullptr;   // owned
    int width;
    int height;
    int frameRate;
    int capturedIndex = -1;
    int lastX = -1;
    int lastY = -1;
    int gestureParam = -1;
    RasterFontPlatform* fontPlatform = nullptr;   // not owned; null: the system's
};
