#pragma once

#include "editor/IControl.h"

// A control that shows one frame of an image: frame 1 at value 0, the last frame at value 1.
// The background is one of these. Owned by the graphics context; editor thread.
class IBitmapControl : public IControl
{
public:
    // The rectangle is one frame of the image at (x, y); blend (blendMethod, 1.0).
    IBitmapControl(IEffectBase* plug, int x, int y, int paramIndex, const IImage& image, int blendMethod);
    bool Render(IGraphicsCore* graphics) override;
    const IImage& Image() const { return image; }
    int Frame() const;   // 1 … frames, for the current value

protected:
    IImage image;
};

// A switch: each press steps one frame and wraps after the last, so a two-frame switch toggles.
// A right-button press does not step but sends the value again.
class ISwitchControl : public IBitmapControl
{
public:
    using IBitmapControl::IBitmapControl;
    void MouseDown(int x, int y, IMouseKeys keys) override;
    void MouseDoubleClick(int x, int y, IMouseKeys keys) override;   // a second press

protected:
    void StepAndSend(IMouseKeys keys);
};

// A momentary button: pressed (1) while held, back to 0 on release.
class IContactControl : public ISwitchControl
{
public:
    using ISwitchControl::ISwitchControl;
    void MouseUp(int x, int y, IMouseKeys keys) override;
};
