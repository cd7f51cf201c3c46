#pragma once

#include "editor/IGraphicsTypes.h"

class IEffectBase;
class IGraphicsCore;
class ITextControl;
class KelpaMidiLearn;

// Kelpa's editor as data: its size, its twelve images and every control with its class,
// rectangle, parameter, image and text, in the order they are attached (which is drawing order,
// hit order and the control list's indices). One attach loop reads the table.
namespace KelpaEditorLayout
{
constexpr int kWidth = 910;    // pixels
constexpr int kHeight = 547;
constexpr int kControlCount = 106;   // the background included
constexpr int kStatusIndex = 102;
constexpr int kPresetNameIndex = 103;

enum ImageId
{
    kKnobImage = 101, kMiniKnobImage = 102, kCrossfaderImage = 103, kStoreAImage = 104, kStoreBImage = 105,
    kRandomAImage = 106, kRandomBImage = 107, kPreviousImage = 108, kNextImage = 109, kFreezeImage = 110,
    kBackgroundImage = 111, kResetImage = 112,
};

struct ImageEntry
{
    int id;
    const char* fileName;
    int frames;
};
// In loading order: the background, the nine of step 3, then previous and next.
extern const ImageEntry kImages[12];

enum Kind { kMenu, kKnob, kCaption, kButton, kSwitch, kContact, kStatus, kPresetName, kPrevious, kNext };
enum StyleId { kNoStyle, kCaptionStyle, kDisplay };

struct ControlEntry
{
    Kind kind;
    IBounds rect;        // image controls take only the top-left; their size is one frame
    int paramIndex;      // -1: none
    int imageId;         // 0: none
    const char* text;    // captions only
    StyleId style;
};
// Controls 1 … 105.
extern const ControlEntry kControls[kControlCount - 1];

// The two text styles: captions dark grey, the display cyan; "Helvetica" 14, centred.
ITextStyle CaptionStyle();
ITextStyle DisplayStyle();

// What the effect keeps of its editor.
struct Built
{
    ITextControl* statusText = nullptr;   // owned by the editor
    int presetNameIndex = -1;
};

// Attaches the background, loads the images and attaches every control to `graphics` in order
// (steps 2 to 9 of the construction; the caller makes the editor before and attaches it after).
Built Build(IGraphicsCore* graphics, IEffectBase* plug, KelpaMidiLearn* learn);
}
