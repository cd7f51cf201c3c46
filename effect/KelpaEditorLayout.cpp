/*
 * Builds Kelpa's editor from two constant tables: an image table keyed by image id, and a control
 * table read in order by one attach loop. Build attaches the background first and loads the image
 * strips, then turns each control entry into a control through MakeControl and attaches it to the
 * graphics core. The position of an entry in kControls, plus one for the background, is the
 * control's index in the editor's list. Build returns the status readout's pointer and the
 * preset-name control's index so the effect can reach them later.
 */
#include "effect/KelpaEditorLayout.h"

#include "editor/IGraphicsCore.h"
#include "editor/ITextControl.h"
#include "effect/KelpaControls.h"

#include <new>

namespace KelpaEditorLayout
{

// Lookup goes by id through ImageFor, so order does not matter there, but Build relies on it:
// position 0 is attached as the background, positions 1 to 9 are loaded by position, and previous
// and next at 10 and 11 are loaded later by id. The last field is the frame count of the strip: 60
// for the knobs and crossfader, 2 for the two-state buttons.
const ImageEntry kImages[12] = {
    {kBackgroundImage, "resources/img/background.png", 1}, {kKnobImage, "resources/img/knob.png", 60},
    {kMiniKnobImage, "resources/img/mini_knob.png", 60},   {kCrossfaderImage, "resources/img/crossfader.png", 60},
    {kStoreAImage, "resources/img/storeA.png", 2},         {kStoreBImage, "resources/img/storeB.png", 2},
    {kRandomAImage, "resources/img/randomA.png", 2},       {kRandomBImage, "resources/img/randomB.png", 2},
    {kFreezeImage, "resources/img/freeze.png", 2},         {kResetImage, "resources/img/reset.png", 2},
    {kPreviousImage, "resources/img/previous.png", 2},     {kNextImage, "resources/img/next.png", 2},
};

// The top bar, the memory row, the ring/delay/filter row, the snapshot row with "Freeze", the
// LFO row, and the modulation matrix on the right (rows Size, Ratio, Ringmod, Cutoff, Rate1 …
// Rate4; columns LFO 1 … 4 and depth).
const ControlEntry kControls[kControlCount - 1] = {
    {kMenu, {580, 14, 640, 34}, 9, 0, nullptr, kDisplay},   // 1
    {kKnob, {20, 50, 80, 110}, 0, 101, nullptr, kNoStyle},   // 2
    {kCaption, {20, 120, 80, 130}, -1, 0, "Size", kCaptionStyle},   // 3
    {kKnob, {100, 50, 160, 110}, 1, 101, nullptr, kNoStyle},   // 4
    {kCaption, {100, 120, 160, 130}, -1, 0, "Ratio", kCaptionStyle},   // 5
    {kKnob, {180, 50, 240, 110}, 3, 101, nullptr, kNoStyle},   // 6
    {kCaption, {180, 120, 240, 130}, -1, 0, "Repeats", kCaptionStyle},   // 7
    {kKnob, {260, 50, 320, 110}, 5, 101, nullptr, kNoStyle},   // 8
    {kCaption, {260, 120, 320, 130}, -1, 0, "Level Jitter", kCaptionStyle},   // 9
    {kKnob, {340, 50, 400, 110}, 6, 101, nullptr, kNoStyle},   // 10
    {kCaption, {340, 120, 400, 130}, -1, 0, "Size Jitter", kCaptionStyle},   // 11
    {kKnob, {420, 50, 480, 110}, 7, 101, nullptr, kNoStyle},   // 12
    {kCaption, {420, 120, 480, 130}, -1, 0, "Ratio Jitter", kCaptionStyle},   // 13
    {kKnob, {500, 50, 560, 110}, 8, 101, nullptr, kNoStyle},   // 14
    {kCaption, {500, 120, 560, 130}, -1, 0, "Jitter Rate", kCaptionStyle},   // 15
    {kMenu, {580, 72, 640, 102}, 2, 0, nullptr, kCaptionStyle},   // 16
    {kCaption, {580, 120, 640, 130}, -1, 0, "Window", kCaptionStyle},   // 17
    {kKnob, {20, 140, 80, 200}, 10, 101, nullptr, kNoStyle},   // 18
    {kCaption, {20, 210, 80, 220}, -1, 0, "Frequency", kCaptionStyle},   // 19
    {kKnob, {100, 140, 160, 200}, 11, 101, nullptr, kNoStyle},   // 20
    {kCaption, {100, 210, 160, 220}, -1, 0, "Ring Amount", kCaptionStyle},   // 21
    {kKnob, {180, 140, 240, 200}, 15, 101, nullptr, kNoStyle},   // 22
    {kCaption, {180, 210, 240, 220}, -1, 0, "Time", kCaptionStyle},   // 23
    {kKnob, {260, 140, 320, 200}, 16, 101, nullptr, kNoStyle},   // 24
    {kCaption, {260, 210, 320, 220}, -1, 0, "Feedback", kCaptionStyle},   // 25
    {kKnob, {340, 140, 400, 200}, 17, 101, nullptr, kNoStyle},   // 26
    {kCaption, {340, 210, 400, 220}, -1, 0, "Delay Mix", kCaptionStyle},   // 27
    {kKnob, {420, 140, 480, 200}, 13, 101, nullptr, kNoStyle},   // 28
    {kCaption, {420, 210, 480, 220}, -1, 0, "Cutoff", kCaptionStyle},   // 29
    {kKnob, {500, 140, 560, 200}, 14, 101, nullptr, kNoStyle},   // 30
    {kCaption, {500, 210, 560, 220}, -1, 0, "Resonance", kCaptionStyle},   // 31
    {kMenu, {580, 162, 640, 192}, 12, 0, nullptr, kCaptionStyle},   // 32
    {kCaption, {580, 210, 640, 220}, -1, 0, "Filter", kCaptionStyle},   // 33
    {kKnob, {270, 240, 390, 360}, 70, 103, nullptr, kNoStyle},   // 34
    {kCaption, {270, 370, 390, 380}, -1, 0, "Morph", kCaptionStyle},   // 35
    {kButton, {100, 270, 160, 330}, 71, 106, nullptr, kNoStyle},   // 36
    {kButton, {500, 270, 560, 330}, 72, 107, nullptr, kNoStyle},   // 37
    {kButton, {180, 270, 240, 330}, 68, 104, nullptr, kNoStyle},   // 38
    {kButton, {420, 270, 480, 330}, 69, 105, nullptr, kNoStyle},   // 39
    {kKnob, {20, 270, 80, 330}, 66, 101, nullptr, kNoStyle},   // 40
    {kCaption, {20, 340, 80, 350}, -1, 0, "Gain", kCaptionStyle},   // 41
    {kKnob, {580, 270, 640, 330}, 67, 101, nullptr, kNoStyle},   // 42
    {kCaption, {580, 340, 640, 350}, -1, 0, "Dry/Wet", kCaptionStyle},   // 43
    {kSwitch, {210, 395, 450, 425}, 4, 110, nullptr, kNoStyle},   // 44
    {kMenu, {20, 472, 80, 502}, 18, 0, nullptr, kCaptionStyle},   // 45
    {kCaption, {20, 520, 80, 530}, -1, 0, "LFO1 Wave", kCaptionStyle},   // 46
    {kKnob, {100, 450, 160, 510}, 19, 101, nullptr, kNoStyle},   // 47
    {kCaption, {100, 520, 160, 530}, -1, 0, "LFO1 Rate", kCaptionStyle},   // 48
    {kMenu, {180, 472, 240, 502}, 20, 0, nullptr, kCaptionStyle},   // 49
    {kCaption, {180, 520, 240, 530}, -1, 0, "LFO2 Wave", kCaptionStyle},   // 50
    {kKnob, {260, 450, 320, 510}, 21, 101, nullptr, kNoStyle},   // 51
    {kCaption, {260, 520, 320, 530}, -1, 0, "LFO2 Rate", kCaptionStyle},   // 52
    {kMenu, {340, 472, 400, 502}, 22, 0, nullptr, kCaptionStyle},   // 53
    {kCaption, {340, 520, 400, 530}, -1, 0, "LFO3 Wave", kCaptionStyle},   // 54
    {kKnob, {420, 450, 480, 510}, 23, 101, nullptr, kNoStyle},   // 55
    {kCaption, {420, 520, 480, 530}, -1, 0, "LFO3 Rate", kCaptionStyle},   // 56
    {kMenu, {500, 472, 560, 502}, 24, 0, nullptr, kCaptionStyle},   // 57
    {kCaption, {500, 520, 560, 530}, -1, 0, "LFO4 Wave", kCaptionStyle},   // 58
    {kKnob, {580, 450, 640, 510}, 25, 101, nullptr, kNoStyle},   // 59
    {kCaption, {580, 520, 640, 530}, -1, 0, "LFO4 Rate", kCaptionStyle},   // 60
    {kKnob, {700, 145, 730, 175}, 26, 102, nullptr, kNoStyle},   // 61
    {kKnob, {740, 145, 770, 175}, 27, 102, nullptr, kNoStyle},   // 62
    {kKnob, {780, 145, 810, 175}, 28, 102, nullptr, kNoStyle},   // 63
    {kKnob, {820, 145, 850, 175}, 29, 102, nullptr, kNoStyle},   // 64
    {kKnob, {860, 145, 890, 175}, 30, 102, nullptr, kNoStyle},   // 65
    {kKnob, {700, 185, 730, 215}, 31, 102, nullptr, kNoStyle},   // 66
    {kKnob, {740, 185, 770, 215}, 32, 102, nullptr, kNoStyle},   // 67
    {kKnob, {780, 185, 810, 215}, 33, 102, nullptr, kNoStyle},   // 68
    {kKnob, {820, 185, 850, 215}, 34, 102, nullptr, kNoStyle},   // 69
    {kKnob, {860, 185, 890, 215}, 35, 102, nullptr, kNoStyle},   // 70
    {kKnob, {700, 225, 730, 255}, 36, 102, nullptr, kNoStyle},   // 71
    {kKnob, {740, 225, 770, 255}, 37, 102, nullptr, kNoStyle},   // 72
    {kKnob, {780, 225, 810, 255}, 38, 102, nullptr, kNoStyle},   // 73
    {kKnob, {820, 225, 850, 255}, 39, 102, nullptr, kNoStyle},   // 74
    {kKnob, {860, 225, 890, 255}, 40, 102, nullptr, kNoStyle},   // 75
    {kKnob, {700, 265, 730, 295}, 41, 102, nullptr, kNoStyle},   // 76
    {kKnob, {740, 265, 770, 295}, 42, 102, nullptr, kNoStyle},   // 77
    {kKnob, {780, 265, 810, 295}, 43, 102, nullptr, kNoStyle},   // 78
    {kKnob, {820, 265, 850, 295}, 44, 102, nullptr, kNoStyle},   // 79
    {kKnob, {860, 265, 890, 295}, 45, 102, nullptr, kNoStyle},   // 80
    {kKnob, {700, 305, 730, 335}, 46, 102, nullptr, kNoStyle},   // 81
    {kKnob, {740, 305, 770, 335}, 47, 102, nullptr, kNoStyle},   // 82
    {kKnob, {780, 305, 810, 335}, 48, 102, nullptr, kNoStyle},   // 83
    {kKnob, {820, 305, 850, 335}, 49, 102, nullptr, kNoStyle},   // 84
    {kKnob, {860, 305, 890, 335}, 50, 102, nullptr, kNoStyle},   // 85
    {kKnob, {700, 345, 730, 375}, 51, 102, nullptr, kNoStyle},   // 86
    {kKnob, {740, 345, 770, 375}, 52, 102, nullptr, kNoStyle},   // 87
    {kKnob, {780, 345, 810, 375}, 53, 102, nullptr, kNoStyle},   // 88
    {kKnob, {820, 345, 850, 375}, 54, 102, nullptr, kNoStyle},   // 89
    {kKnob, {860, 345, 890, 375}, 55, 102, nullptr, kNoStyle},   // 90
    {kKnob, {700, 385, 730, 415}, 56, 102, nullptr, kNoStyle},   // 91
    {kKnob, {740, 385, 770, 415}, 57, 102, nullptr, kNoStyle},   // 92
    {kKnob, {780, 385, 810, 415}, 58, 102, nullptr, kNoStyle},   // 93
    {kKnob, {820, 385, 850, 415}, 59, 102, nullptr, kNoStyle},   // 94
    {kKnob, {860, 385, 890, 415}, 60, 102, nullptr, kNoStyle},   // 95
    {kKnob, {700, 425, 730, 455}, 61, 102, nullptr, kNoStyle},   // 96
    {kKnob, {740, 425, 770, 455}, 62, 102, nullptr, kNoStyle},   // 97
    {kKnob, {780, 425, 810, 455}, 63, 102, nullptr, kNoStyle},   // 98
    {kKnob, {820, 425, 850, 455}, 64, 102, nullptr, kNoStyle},   // 99
    {kKnob, {860, 425, 890, 455}, 65, 102, nullptr, kNoStyle},   // 100
    {kContact, {755, 60, 835, 80}, 73, 112, nullptr, kNoStyle},   // 101
    {kStatus, {320, 14, 520, 34}, -1, 0, nullptr, kDisplay},   // 102
    {kPresetName, {50, 14, 250, 34}, -1, 0, nullptr, kDisplay},   // 103
    {kPrevious, {20, 10, 40, 30}, -1, 108, nullptr, kNoStyle},   // 104
    {kNext, {260, 10, 280, 30}, -1, 109, nullptr, kNoStyle},   // 105
};

// Used by every caption and by the window, filter and LFO wave menus.
ITextStyle CaptionStyle()
{
    return ITextStyle("Helvetica", 14, IRgba(255, 51, 51, 51));
}

// Used by the menu of parameter 9 in the top bar, the status readout and the preset name, the
// three entries marked kDisplay.
ITextStyle DisplayStyle()
{
    return ITextStyle("Helvetica", 14, IRgba(255, 0, 255, 255));
}

namespace
{

// A linear search over the twelve entries that returns the first with a matching id, or null for
// an id not in the table.
const ImageEntry* ImageFor(int id)
{
    for (const ImageEntry& entry : kImages)
        if (entry.id == id) return &entry;
    return nullptr;
}

IImage LoadImage(IGraphicsCore* graphics, int id)
{
    const ImageEntry* entry = ImageFor(id);
    // An id that is not in kImages gives a default IImage instead of a load.
    if (!entry) return IImage();
    // Passes the id, file and frame count from the table, so a control's frame size follows from
    // the strip's frame count.
    return graphics->LoadImageResource(entry->id, entry->fileName, entry->frames);
}

// The control a table entry describes; `style` is the entry's style, copied into the control.
IControl* MakeControl(const ControlEntry& e, IGraphicsCore* graphics, IEffectBase* plug, KelpaMidiLearn* learn,
                      const ITextStyle& style)
{
    // Image controls are placed by their top-left corner only; their size comes from one frame of
    // the image, and the rest of e.rect is used only by the hit-rect fallback below.
    const int x = e.rect.left;
    const int y = e.rect.top;
    // imageId 0 skips loading. Menus, captions, the status readout and the preset name all have 0,
    // and all build from their rectangle instead.
    const IImage image = e.imageId ? LoadImage(graphics, e.imageId) : IImage();
    IControl* control = nullptr;
    // Kinds that take a rectangle and a style return at once. Image kinds break out to the
    // hit-rect check below. A kind outside the enum matches no case and returns nullptr.
    switch (e.kind) {
    case kMenu: return new (std::nothrow) IMenuControl(plug, e.rect, e.paramIndex, style, true);
    case kKnob: control = new (std::nothrow) IMidiLearnKnob(plug, x, y, e.paramIndex, image, learn); break;
    // The caption text comes from the entry. Only caption entries carry text; every other entry
    // has nullptr.
    case kCaption: return new (std::nothrow) ITextControl(plug, e.rect, style, e.text);
    case kButton: control = new (std::nothrow) IMidiLearnButton(plug, x, y, e.paramIndex, image, learn); break;
    case kSwitch: control = new (std::nothrow) IMidiLearnSwitch(plug, x, y, e.paramIndex, image, learn); break;
    // The only image control without the learn menu. It is built on parameter 73, which is "Matrix
    // Reset" in kKelpaParameters, and drawn from the reset image.
    case kContact: control = new (std::nothrow) IContactControl(plug, x, y, e.paramIndex, image, IDrawBlend::kNone); break;
    // The status readout starts empty. Build keeps a pointer to it in statusText.
    case kStatus: return new (std::nothrow) ITextControl(plug, e.rect, style, "");
    case kPresetName: return new (std::nothrow) IPresetNameControl(plug, e.rect, style);
    // Previous and next bind no parameter. The subclass fixes the step at -1 or +1.
    case kPrevious: control = new (std::nothrow) IPreviousPresetControl(plug, x, y, image); break;
    case kNext: control = new (std::nothrow) INextPresetControl(plug, x, y, image); break;
    }
    // An image that failed to load leaves the control without a size: it keeps its place in the
    // table, so that it still takes clicks where the layout put it.
    if (control && !image.bitmap) control->SetHitRect(e.rect);
    // nullptr if the nothrow allocation failed or the kind was unknown.
    return control;
}

}  // namespace

// The steps run in a fixed order: background, images 1 to 9, then each control in table order,
// with previous and next loaded just after the status readout. Changing an entry's position
// changes its drawing order, its hit order and its index.
Built Build(IGraphicsCore* graphics, IEffectBase* plug, KelpaMidiLearn* learn)
{
    Built built;
    // Without a graphics core nothing is attached, and the result keeps statusText null and
    // presetNameIndex -1.
    if (!graphics) return built;
    // The background is attached here rather than through the control table, which is why control
    // indices start at 1.
    graphics->AttachBackground(kBackgroundImage, kImages[0].fileName);
    // Positions 1 to 9 are knob, mini knob, crossfader, store A and B, random A and B, freeze and
    // reset.
    for (int i = 1; i <= 9; ++i) LoadImage(graphics, kImages[i].id);   // decoded now, in this order
    // This array is indexed by StyleId, so its order must match the enum: kNoStyle gets a default
    // style, kCaptionStyle the captions' style and kDisplay the display style.
    const ITextStyle styles[] = {ITextStyle(), CaptionStyle(), DisplayStyle()};
    for (int i = 0; i < kControlCount - 1; ++i) {
        const ControlEntry& entry = kControls[i];
        // The control's index in the editor's list. For example, i = 101 is the kStatus entry at
        // index 102, which equals kStatusIndex.
        const int index = i + 1;
        // kStatusIndex + 1 is 103, the preset name entry. The two step images load after the
        // readout is attached and before the preset name is made.
        if (index == kStatusIndex + 1) {   // steps 7 to 9 come after the readout
            LoadImage(graphics, kPreviousImage);
            LoadImage(graphics, kNextImage);
        }
        IControl* control = MakeControl(entry, graphics, plug, learn, styles[entry.style]);
        // A negative result is taken to mean the control was not attached, so statusText stays
        // null then.
        const int attached = graphics->AttachControl(control);
        // The cast holds only because the entry at index 102 is the kStatus kind, which
        // MakeControl builds as an ITextControl. If that entry moves, kStatusIndex must move with
        // it.
        if (index == kStatusIndex && attached >= 0) built.statusText = static_cast<ITextControl*>(control);
        // Stored even when negative, so the caller must treat any negative value as no preset-name
        // control.
        if (index == kPresetNameIndex) built.presetNameIndex = attached;
    }
    return built;
}

}  // namespace KelpaEditorLayout
