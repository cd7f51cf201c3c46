#pragma once

#include "editor/IControl.h"

// A knob turned by dragging: moving by the control's own size times `gearing` sweeps the whole
// range (ten times that with Shift or Ctrl held). Owned by the graphics context; editor thread.
class IKnobControl : public IControl
{
public:
    enum Direction { kVertical = 0, kHorizontal = 1 };

    IKnobControl(IEffectBase* plug, IBounds rect, int paramIndex, int direction, double gearing,
                 IDrawBlend blend = IDrawBlend());

protected:
    int direction;
    double gearing;
};

// A knob drawn as one of the image's frames, frame 1 at value 0 and the last at value 1.
class IKnobMultiControl : public IKnobControl
{
public:
    IKnobMultiControl(IEffectBase* plug, int x, int y, int paramIndex, const IImage& image, int direction = kVertical,
                      double gearing = 4.0);
    void MouseDrag(int x, int y, int dX, int dY, IMouseKeys keys) override;
    bool Render(IGraphicsCore* graphics) override;
    int Frame() const;   // 1 … frames, for the current value

protected:
    IImage image;
};
