/*
 * Builds a knob whose control rectangle is one image frame. A drag moves its normalized value in
 * proportion to the mouse movement over that rectangle, and drawing picks the image frame nearest
 * the value.
 */
#include "editor/IKnobControl.h"

#include "editor/IGraphicsCore.h"

IKnobControl::IKnobControl(IEffectBase* plug, IBounds rect, int paramIndex, int direction, double gearing,
                           IDrawBlend blend)
    : IControl(plug, rect, paramIndex, blend), direction(direction), gearing(gearing)
{
}

IKnobMultiControl::IKnobMultiControl(IEffectBase* plug, int x, int y, int paramIndex, const IImage& image,
                                     int direction, double gearing)
    : IKnobControl(plug, image.FrameRect(x, y), paramIndex, direction, gearing),
      image(image)
{
}

void IKnobMultiControl::MouseDrag(int, int, int dX, int dY, IMouseKeys keys)
{
    const double g = keys.shift || keys.ctrl ? gearing * 10.0 : gearing;
    // An empty rectangle has no size to gear by; the division would give infinities.
    if (direction == kVertical) {
        if (drawRect.Height() == 0) return;
        // The divisor is the negative height, so dragging down lowers the value. For example,
        // height 40, gearing 4 and dY 10 give 10 / -40 / 4 = -0.0625.
        SetValue(Value() + dY / static_cast<double>(drawRect.top - drawRect.bottom) / g);
    } else {
        if (drawRect.Width() == 0) return;
        // Dragging right raises the value. Width 50, gearing 4 and dX 20 add 20 / 50 / 4 = 0.1.
        SetValue(Value() + dX / static_cast<double>(drawRect.Width()) / g);
    }
    MarkDirty(true);
}

int IKnobMultiControl::Frame() const
{
    // Value() is normalized 0 … 1; FrameFor keeps out-of-range values on the end frames.
    return image.FrameFor(Value());
}

bool IKnobMultiControl::Render(IGraphicsCore* graphics)
{
    return graphics->DrawImageFrame(image, drawRect, Frame(), &blend);
}
