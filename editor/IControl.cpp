/*
 * Gives a control its default event handling: most hooks do nothing, while the wheel and double
 * click edit the value. Each change ends in MarkDirty, which clamps to lower…upper and raises the
 * redraw flag. When pushing, it also sends the value through the graphics context's gesture, or
 * straight to the plug-in.
 */
#include "editor/IControl.h"

#include "editor/IGraphicsCore.h"
#include "framework/IEffectBase.h"

IControl::IControl(IEffectBase* plug, IBounds rect, int paramIndex, IDrawBlend blend)
    : plug(plug), drawRect(rect), hitRect(rect), paramIndex(paramIndex), blend(blend)
{
}

void IControl::MouseDown(int, int, IMouseKeys) {}

void IControl::MouseUp(int, int, IMouseKeys) {}

void IControl::MouseDrag(int, int, int, int, IMouseKeys) {}

void IControl::MouseDoubleClick(int, int, IMouseKeys)
{
    const double reset = DefaultValue();
    if (reset < 0.0) return;   // the host never pushed a value: nothing to return to
    SetValue(reset);
    MarkDirty(true);
}

void IControl::MouseWheel(int, int, IMouseKeys keys, int delta)
{
    const double step = keys.shift || keys.ctrl ? 0.001 : 0.01;
    // Three notches without modifiers add 0.03, and MarkDirty then clamps, so turning past 1 stays
    // at 1.
    SetValue(Value() + delta * step);
    MarkDirty(true);
}

bool IControl::KeyDown(int, int, int)
{
    return false;
}

void IControl::MouseOver(int, int, IMouseKeys) {}

void IControl::MouseOut() {}

void IControl::SetValueFromHost(double normalized)
{
    if (DefaultValue() < 0.0) {   // the first value pushed, at attach time, is the double-click reset
        defaultValue.store(normalized, std::memory_order_relaxed);
        SetValue(normalized);
    }
    if (normalized == Value()) return;
    SetValue(normalized);
    MarkDirty(false);
    RequestRedraw();
}

void IControl::AcceptText(const char*) {}

void IControl::SetHidden(bool hide)
{
    hidden = hide;
    RequestRedraw();
    MarkDirty(false);
}

void IControl::SetGrayed(bool gray)
{
    grayed = gray;
    // The reduced weight dims the control wherever its blend is used to draw, and ControlAt skips
    // grayed controls.
    blend.weight = gray ? 0.25f : 1.0f;
    MarkDirty(false);
}

bool IControl::HitTest(int x, int y)
{
    return hitRect.Contains(x, y);
}

void IControl::MarkDirty(bool push)
{
    double v = Value();
    if (!(v >= lower)) v = lower;   // NaN too
    if (v > upper) v = upper;
    SetValue(v);
    needsRedraw.store(true, std::memory_order_relaxed);
    if (push) PushValue(v);
}

void IControl::MarkClean()
{
    // needsRedraw takes the pending flag's old value as that flag clears, so only a RequestRedraw
    // made since the last clean keeps the control dirty.
    needsRedraw.store(redrawPending.exchange(false, std::memory_order_relaxed), std::memory_order_relaxed);
}

bool IControl::NeedsRedraw()
{
    return needsRedraw.load(std::memory_order_relaxed);
}

void IControl::Idle() {}

void IControl::SetValueFromUser(double normalized)
{
    if (normalized == Value()) return;
    SetValue(normalized);
    MarkDirty(true);
    RequestRedraw();
}

void IControl::PushValue(double normalized)
{
    // An unbound control sends nothing. Inside a graphics context the value goes through
    // PushParameter, which opens a gesture for it if none is open.
    if (!plug || paramIndex < 0) return;
    if (graphics) graphics->PushParameter(paramIndex, normalized);
    else plug->SetParameterFromGUI(paramIndex, normalized);
}
