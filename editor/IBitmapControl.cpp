/*
 * Draws a control as the image frame its value selects; a switch steps and wraps that value on
 * each press, and a contact button drops it to 0 on release, with each change clamped and pushed
 * by MarkDirty(true).
 */
#include "editor/IBitmapControl.h"

#include "editor/IGraphicsCore.h"

IBitmapControl::IBitmapControl(IEffectBase* plug, int x, int y, int paramIndex, const IImage& image, int blendMethod)
    : IControl(plug, image.FrameRect(x, y), paramIndex, IDrawBlend(blendMethod, 1.0f)), image(image)
{
}

int IBitmapControl::Frame() const
{
    return image.FrameFor(Value());
}

bool IBitmapControl::Render(IGraphicsCore* graphics)
{
    return graphics->DrawImageFrame(image, drawRect, Frame(), &blend);
}

void ISwitchControl::MouseDown(int, int, IMouseKeys keys)
{
    StepAndSend(keys);
}

void ISwitchControl::StepAndSend(IMouseKeys keys)
{
    if (!keys.right) {
        const int frames = image.frames;
        // With 3 frames the step is 0.5, so the value goes 0, 0.5, 1, then 1.5 fails the test
        // below and wraps to 0. The 0.001 margin absorbs rounding in sums such as three thirds.
        double v = Value() + (frames < 2 ? 1.0 : 1.0 / (frames - 1));
        if (!(v <= 1.001)) v = 0.0;   // past the last frame: back to the first
        SetValue(v);
    }
    MarkDirty(true);
}

void ISwitchControl::MouseDoubleClick(int x, int y, IMouseKeys keys)
{
    MouseDown(x, y, keys);   // the control's own press, so derived presses apply too
}

void IContactControl::MouseUp(int, int, IMouseKeys)
{
    SetValue(0.0);
    MarkDirty(true);
}
