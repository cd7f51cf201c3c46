#pragma once

#include "editor/IGraphicsTypes.h"

#include <atomic>

class IEffectBase;
class IGraphicsCore;

// One element of the editor: a rectangle on the surface, optionally bound to one parameter whose
// normalized value (0 … 1) it holds for display. It draws itself through the graphics context
// and turns mouse gestures into new values that it pushes to the plug-in. Owned by the graphics
// context from AttachControl on. Everything runs on the editor's thread except SetValueFromHost,
// which the plug-in calls from the host's and the audio thread.
//
// Shared between threads, each a relaxed atomic (a torn or late read would only affect one frame):
//   value, defaultValue - written by SetValueFromHost (any thread) and by gestures (editor thread),
//                         read by the editor thread;
//   needsRedraw, redrawPending - raised by SetValueFromHost and RequestRedraw (any thread), read
//                         and cleared by the redraw cycle (editor thread).
class IControl
{
public:
    IControl(IEffectBase* plug, IBounds rect, int paramIndex = -1, IDrawBlend blend = IDrawBlend());
    IControl(const IControl&) = delete;
    IControl& operator=(const IControl&) = delete;

    // ---- Virtual operations, in their fixed order ----
    virtual ~IControl() {}                                                    // 0
    virtual void MouseDown(int x, int y, IMouseKeys keys);                    // 1
    virtual void MouseUp(int x, int y, IMouseKeys keys);                      // 2
    virtual void MouseDrag(int x, int y, int dX, int dY, IMouseKeys keys);    // 3 pixels
    // Back to the first value the host pushed, if it pushed one.
    virtual void MouseDoubleClick(int x, int y, IMouseKeys keys);             // 4
    // delta notches: 0.01 each, 0.001 with Shift or Ctrl.
    virtual void MouseWheel(int x, int y, IMouseKeys keys, int delta);        // 5
    virtual bool KeyDown(int x, int y, int key);                              // 6 false: not used
    virtual void MouseOver(int x, int y, IMouseKeys keys);                    // 7
    virtual void MouseOut();                                                  // 8
    virtual bool Render(IGraphicsCore* graphics) = 0;                         // 9
    virtual void SetValueFromHost(double normalized);                         // 10 any thread
    virtual void AcceptText(const char* text);                                // 11
    virtual void SetHidden(bool hidden);                                      // 12
    virtual void SetGrayed(bool grayed);                                      // 13
    virtual bool HitTest(int x, int y);                                       // 14
    // Clamps the value; with push, sends it to the plug-in's parameter.
    virtual void MarkDirty(bool push);                                        // 15
    // A pending redraw carries over into one more frame.
    virtual void MarkClean();                                                 // 16
    virtual bool NeedsRedraw();                                               // 17
    virtual void Idle();                                                      // 18

    // A user edit: a changed value is stored, pushed and drawn again in the next frame too.
    void SetValueFromUser(double normalized);
    // Asks for this control to be drawn at the next timer tick. Any thread: the pending flag carries
    // a request that lands while the control is being drawn over into the next frame.
    void RequestRedraw()
    {
        redrawPending.store(true, std::memory_order_relaxed);
        needsRedraw.store(true, std::memory_order_relaxed);
    }

    int ParamIndex() const { return paramIndex; }
    double Value() const { return value.load(std::memory_order_relaxed); }
    void SetValue(double normalized) { value.store(normalized, std::memory_order_relaxed); }
    double DefaultValue() const { return defaultValue.load(std::memory_order_relaxed); }
    const IBounds& DrawRect() const { return drawRect; }
    const IBounds& HitRect() const { return hitRect; }
    void SetHitRect(const IBounds& rect) { hitRect = rect; }
    bool IsHidden() const { return hidden; }
    bool IsGrayed() const { return grayed; }
    const IDrawBlend& Blend() const { return blend; }
    ITextStyle& TextStyle() { return textStyle; }
    IEffectBase* Plug() const { return plug; }

    // Set by AttachControl: the context through which values reach the plug-in inside gestures.
    void SetGraphics(IGraphicsCore* owner) { graphics = owner; }
    IGraphicsCore* Graphics() const { return graphics; }

protected:
    // Sends a normalized value of this control's parameter to the plug-in (inside the user's
    // gesture when the control belongs to a graphics context).
    void PushValue(double normalized);

    ITextStyle textStyle;
    IEffectBase* plug;   // not owned
    IBounds drawRect;
    IBounds hitRect;
    int paramIndex;
    std::atomic<double> value{0.0};
    std::atomic<double> defaultValue{-1.0};   // -1: not known yet
    double lower = 0.0;
    double upper = 1.0;
    std::atomic<bool> needsRedraw{true};
    bool hidden = false;
    bool grayed = false;
    std::atomic<bool> redrawPending{false};
    IDrawBlend blend;
    IGraphicsCore* graphics = nullptr;   // not owned
};
