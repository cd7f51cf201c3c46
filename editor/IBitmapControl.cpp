#include "editor/IBitmapControl.h"

#include "editor/IGraphicsCore.h"

namespace {

IBounds FrameRect(int x, int y, const IImage& image)
{
    const int frames = image.frames < 1 ? 1 : image.frames;
    return IBounds(x, y, x + image.width, y + image.height / frames);
}

}  // namespace

IBitmapControl::IBitmapControl(IEffectBase* plug, int x, int y, int paramIndex, const IImage& image, int blendMethod)
    : IControl(plug, FrameRect(x, y, image), paramIndex, IDrawBlend(blendMethod, 1.0f)), image(image)
{
}

int IBitmapControl::Frame() const
{
    const int frames = image.frames;
    if (frames < 2) return 1;
    const int frame = static_cast<int>((frames - 1) * Value() + 0.5) + 1;
    return frame < 1 ? 1 : frame > frames ? frames : frame;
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
