/*
 * Holds the editor's owned controls, drawn first to last and hit-tested last to first, together
 * with one surface bitmap and the state of the current press. Platform events arrive through the
 * *At methods, which pick a control and forward the event. They also open or close the host
 * gesture around the values that control pushes back through PushParameter. Redraw renders the
 * controls overlapping a rectangle into the surface, marks every control clean and hands the
 * rectangle to PresentRect. Images come from the process-wide image cache through
 * LoadBitmapResource, and fonts come from the process-wide font cache.
 */
#include "editor/IGraphicsCore.h"

#include "editor/IBitmapControl.h"
#include "editor/IControl.h"
#include "editor/IFontCache.h"
#include "editor/IImageCache.h"
#include "framework/IEffectBase.h"
#include "framework/IParameter.h"
#include "raster/Blit.h"
#include "raster/RasterFont.h"
#include "raster/RasterFontFlags.h"
#include "raster/RasterFontPlatform.h"
#include "raster/RasterMemBitmap.h"

#include <new>

namespace {

// The raster mode for a blend method: copy mixes without alpha, add and dodge use the source's
// alpha, anything else composes over.
uint32_t BlitMode(const IDrawBlend* blend)
{
    // No blend draws as plain alpha-over.
    if (!blend) return RasterBlendMode::kAlphaOver;
    switch (blend->method) {
    case IDrawBlend::kCopy: return RasterBlendMode::kMix;
    case IDrawBlend::kAdd: return RasterBlendMode::kUseSourceAlpha | RasterBlendMode::kAdd;
    case IDrawBlend::kDodge: return RasterBlendMode::kUseSourceAlpha | RasterBlendMode::kDodge;
    default: return RasterBlendMode::kAlphaOver;
    }
}

struct LoadRequest
{
    IGraphicsCore* graphics;
    const char* fileName;
};

RasterBitmap* LoadThroughPlatform(void* context, int resourceId)
{
    // The context is the LoadRequest that LoadImageResource passed along with this function.
    const LoadRequest* request = static_cast<const LoadRequest*>(context);
    return request->graphics->LoadBitmapResource(resourceId, request->fileName);
}

}  // namespace

IGraphicsCore::IGraphicsCore(IEffectBase* plug, int width, int height, int fps)
    : plug(plug), width(width), height(height), frameRate(fps <= 0 ? kDefaultFrameRate : fps)
{
}

IGraphicsCore::~IGraphicsCore()
{
    DeleteControls();
    delete surface;
}

RasterBitmap* IGraphicsCore::MakeSurface(int w, int h)
{
    return new (std::nothrow) RasterMemBitmap(w, h);
}

void IGraphicsCore::CreateSurfaces()
{
    if (surface) {
        surface->Resize(width, height);
        return;
    }
    surface = MakeSurface(width, height);
}

void IGraphicsCore::DeleteControls()
{
    controls.DeleteAll();
}

// ---- Set-up ----

int IGraphicsCore::AttachControl(IControl* control)
{
    if (!control) return -1;
    // A failed add deletes the control, so the caller must not use the pointer after getting -1.
    if (!controls.Add(control)) {
        delete control;
        return -1;
    }
    // Only attached controls get the context, so their pushes go through PushParameter's gestures.
    control->SetGraphics(this);
    return controls.Count() - 1;
}

int IGraphicsCore::AttachBackground(int resourceId, const char* fileName)
{
    const IImage image = LoadImageResource(resourceId, fileName, 1);
    IBitmapControl* background = new (std::nothrow) IBitmapControl(plug, 0, 0, -1, image, IDrawBlend::kCopy);
    if (!background) return -1;
    // Index 0 is drawn first and hit-tested last, and every index AttachControl returned earlier
    // shifts up by one.
    if (!controls.Insert(0, background)) {
        delete background;
        return -1;
    }
    background->SetGraphics(this);
    return 0;
}

IImage IGraphicsCore::LoadImageResource(int resourceId, const char* fileName, int frames)
{
    LoadRequest request = {this, fileName};
    IImage image;
    image.bitmap = IImageCache::Process().FindOrLoad(resourceId, &LoadThroughPlatform, &request);
    // A frame count below 1 becomes 1, so the whole image is one frame.
    image.frames = frames < 1 ? 1 : frames;
    if (image.bitmap) {
        image.width = image.bitmap->Width();
        image.height = image.bitmap->Height();
    }
    return image;
}

void IGraphicsCore::UpdateControlsForParameter(int index, double value, bool normalized)
{
    // A plain value is normalized through its parameter, and an unknown index drops the update.
    if (!normalized) {
        IParameter* parameter = plug ? plug->GetParam(index) : nullptr;
        if (!parameter) return;
        value = parameter->ToNormalized(value);
    }
    for (int i = 0; i < controls.Count(); ++i) {
        IControl* control = controls.Get(i);
        if (control->ParamIndex() == index) control->SetValueFromHost(value);
    }
}

void IGraphicsCore::MarkAllDirty()
{
    for (int i = 0; i < controls.Count(); ++i) controls.Get(i)->MarkDirty(false);
}

void IGraphicsCore::SetFontPlatform(RasterFontPlatform* platform)
{
    fontPlatform = platform;
}

// ---- Drawing ----

bool IGraphicsCore::DrawImage(const IImage& image, const IBounds& dest, int srcX, int srcY, const IDrawBlend* blend)
{
    // drawingRect is the rectangle Redraw last set, so drawing outside it is cut off.
    const IBounds clipped = dest.Intersect(drawingRect);
    if (clipped.Empty() || !image.bitmap || !surface) return true;
    const float weight = blend ? blend->weight : 1.0f;
    // The source moves with the clip: with dest.left 10 clipped to 15 and srcX 0, reading starts
    // at source x 5.
    BlitRegion(surface, image.bitmap, clipped.left, clipped.top, srcX + clipped.left - dest.left,
               srcY + clipped.top - dest.top, clipped.Width(), clipped.Height(), weight, BlitMode(blend));
    return true;
}

bool IGraphicsCore::DrawImageFrame(const IImage& image, const IBounds& dest, int frame, const IDrawBlend* blend)
{
    int srcY = 0;
    if (image.frames >= 2 && frame >= 2) {
        // Frames stack top to bottom. A 300-pixel image of 3 frames puts frame 2 at 100 and frame
        // 3 at 200, rounded to nearest, while frame 1 and single-frame images start at 0.
        srcY = static_cast<int>(static_cast<double>(image.height) * (frame - 1) / image.frames + 0.5);
    }
    return DrawImage(image, dest, 0, srcY, blend);
}

bool IGraphicsCore::RenderText(ITextStyle* style, const char* text, const IBounds& rect)
{
    // Empty text counts as drawn, while a missing style fails.
    if (!text || !text[0]) return true;
    if (!style) return false;
    RasterFont* font = style->font ? style->font : CacheFont(style);
    if (!font || !surface) return false;
    // Cached fonts are shared by styles of any colour, so each call sets its own.
    font->SetColour(style->colour.Packed());
    uint32_t flags = RasterTextFlag::kNoClip;
    // Any alpha below 255 selects the translucent blend.
    if ((style->colour.a & 0xFF) != 255) flags |= RasterTextFlag::kTranslucent;
    if (style->align == ITextStyle::kCentre) flags |= RasterTextFlag::kCentre;
    if (style->align == ITextStyle::kRight) flags |= RasterTextFlag::kRight;
    RasterRect area = {rect.left, rect.top, rect.right, rect.bottom};
    font->DrawTextInto(surface, text, -1, &area, flags);
    return true;
}

RasterFont* IGraphicsCore::CacheFont(ITextStyle* style)
{
    if (!style) return nullptr;
    RasterFontPlatform* platform = fontPlatform ? fontPlatform : RasterFontPlatform::System();
    // A null result is stored too, so the next call tries again.
    style->font = IFontCache::Process().FindOrCreate(*style, platform);
    return style->font;
}

// ---- Events ----

int IGraphicsCore::ControlAt(int x, int y) const
{
    // Scanning from the last control finds the topmost, and hidden or grayed controls let the
    // click through to those beneath.
    for (int i = controls.Count() - 1; i >= 0; --i) {
        IControl* control = controls.Get(i);
        if (!control->IsHidden() && !control->IsGrayed() && control->HitTest(x, y)) return i;
    }
    return -1;
}

void IGraphicsCore::ClearCapture()
{
    capturedIndex = -1;
    lastX = -1;
    lastY = -1;
}

void IGraphicsCore::MouseDownAt(int x, int y, IMouseKeys keys)
{
    ClearCapture();
    EndGesture();   // a press without the last release (the platform lost it) still closes that gesture
    const int index = ControlAt(x, y);
    if (index < 0) return;
    IControl* control = controls.Get(index);
    capturedIndex = index;
    lastX = x;
    lastY = y;
    // The gesture opens before the press acts, so a switch's new value arrives inside it.
    if (control->ParamIndex() >= 0) BeginGesture(control->ParamIndex());
    control->MouseDown(x, y, keys);
    EndLooseGesture();   // a popup menu took the release: nothing more will come for this press
}

void IGraphicsCore::MouseUpAt(int x, int y, IMouseKeys keys)
{
    // A release with no captured press goes to the control under the pointer.
    const int index = capturedIndex >= 0 ? capturedIndex : ControlAt(x, y);
    ClearCapture();
    IControl* control = controls.Get(index);
    if (control) control->MouseUp(x, y, keys);
    // The gesture ends after MouseUp, so a contact button's return to 0 is still sent inside it.
    EndGesture();
}

void IGraphicsCore::MouseDragAt(int x, int y, IMouseKeys keys)
{
    IControl* control = controls.Get(capturedIndex);
    // With no captured control, or no movement since the last event, the drag is dropped.
    if (!control || (x == lastX && y == lastY)) return;
    // Moving from (10, 10) to (13, 8) gives dX 3 and dY -2.
    const int dX = x - lastX;
    const int dY = y - lastY;
    lastX = x;
    lastY = y;
    control->MouseDrag(x, y, dX, dY, keys);
}

void IGraphicsCore::DoubleClickAt(int x, int y, IMouseKeys keys)
{
    // A double click starts clean, and the value its handler pushes opens a gesture that
    // EndLooseGesture closes below.
    ClearCapture();
    EndGesture();
    IControl* control = controls.Get(ControlAt(x, y));
    if (control) control->MouseDoubleClick(x, y, keys);
    EndLooseGesture();
}

void IGraphicsCore::WheelAt(int x, int y, IMouseKeys keys, int delta)
{
    if (delta == 0) return;   // a fine wheel's part of a notch: no step, so nothing to send
    // During a drag the wheel goes to the captured control, and that drag's gesture stays open
    // afterward.
    IControl* control = controls.Get(capturedIndex >= 0 ? capturedIndex : ControlAt(x, y));
    if (control) control->MouseWheel(x, y, keys, delta);
    EndLooseGesture();
}

bool IGraphicsCore::KeyAt(int x, int y, int key)
{
    const int index = capturedIndex >= 0 ? capturedIndex : ControlAt(x, y);
    if (index <= 0) return false;   // none, or the background
    const bool handled = controls.Get(index)->KeyDown(x, y, key);
    EndLooseGesture();
    return handled;
}

void IGraphicsCore::CancelCapture()
{
    ClearCapture();
    EndGesture();
}

// ---- Gestures ----

void IGraphicsCore::BeginGesture(int paramIndex)
{
    // Pushes to the parameter already open reuse its gesture, so a drag's many values share one.
    if (gestureParam == paramIndex) return;
    // Switching parameters closes the old gesture first, so at most one is open.
    EndGesture();
    if (!plug || !plug->GetParam(paramIndex)) return;
    gestureParam = paramIndex;
    plug->BeginParamGesture(paramIndex);
}

void IGraphicsCore::EndGesture()
{
    if (gestureParam < 0) return;
    const int paramIndex = gestureParam;
    // Cleared before calling the host, so an EndGesture reached from inside that call finds
    // nothing open.
    gestureParam = -1;
    if (plug) plug->EndParamGesture(paramIndex);
}

void IGraphicsCore::EndLooseGesture()
{
    // While a press holds the capture, its gesture lasts until the release.
    if (capturedIndex < 0) EndGesture();
}

void IGraphicsCore::PushParameter(int paramIndex, double normalized)
{
    if (!plug || !plug->GetParam(paramIndex)) return;
    BeginGesture(paramIndex);
    plug->SetParameterFromGUI(paramIndex, normalized);
}

// ---- Redraw ----

bool IGraphicsCore::CollectDirty(IBounds* rect)
{
    bool any = false;
    for (int i = 0; i < controls.Count(); ++i) {
        IControl* control = controls.Get(i);
        if (!control->NeedsRedraw()) continue;
        *rect = rect->Union(control->DrawRect());
        any = true;
    }
    return any;
}

bool IGraphicsCore::Redraw(const IBounds& rect)
{
    if (controls.Count() == 0) return true;
    // Set before rendering so DrawImage clips every control to this rectangle.
    drawingRect = rect;
    for (int i = 0; i < controls.Count(); ++i) {
        IControl* control = controls.Get(i);
        const IBounds& area = control->DrawRect();
        if (!control->IsHidden() && !rect.Empty() && !area.Empty() && rect.Overlaps(area)) control->Render(this);
        // Every control is marked clean whether drawn or not, so a dirty control outside rect
        // loses its flag without being drawn; the rect from CollectDirty covers them all.
        control->MarkClean();
    }
    return PresentRect(rect);
}

// ---- Size ----

void IGraphicsCore::Resize(int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
    // Capture and gesture are dropped before the controls, so no index points at a deleted
    // control.
    CancelCapture();
    DeleteControls();
    if (plug) plug->EditorSizeChanged(newWidth, newHeight);
}
