/*
 * Editor controls of the effect: a knob, a switch and a button whose right-click menu arms MIDI
 * learn or unlearn for their parameter, a text control showing the current program's name, and a
 * button that steps through programs. All three learn controls pass their draw rectangle,
 * parameter index and the shared KelpaMidiLearn to ShowLearnMenu, which only arms a request on
 * that object. The name control copies the program name under the plug-in's lock each time it
 * renders. The step control loads the program at its offset under the lock, then reports the
 * change outside it.
 */
#include "effect/KelpaControls.h"

#include "editor/IGraphicsCore.h"
#include "editor/IPopupMenu.h"
#include "effect/KelpaMidiLearn.h"
#include "framework/IEffectBase.h"
#include "framework/IMutex.h"
#include "framework/IPresetEntry.h"

#include <cstring>

namespace {

// The items are added in this order with these numbers, so ChosenIndex maps straight onto
// LearnItem.
enum LearnItem { kLearn = 0, kUnlearn = 1 };

}  // namespace

void ShowLearnMenu(IGraphicsCore* graphics, const IBounds& rect, KelpaMidiLearn* learn, int paramIndex)
{
    if (!graphics || !learn) return;
    IPopupMenu menu;
    menu.AddItemText("Midi Learn", kLearn, 0);
    menu.AddItemText("Unlearn", kUnlearn, 0);
    const IPopupMenu* chosen = graphics->ShowPopupMenu(&menu, rect);
    // A null result means no choice was made, so nothing is armed.
    if (!chosen) return;
    if (chosen->ChosenIndex() == kLearn) learn->ArmLearn(paramIndex);
    if (chosen->ChosenIndex() == kUnlearn) learn->ArmUnlearn(paramIndex);
}

IMidiLearnKnob::IMidiLearnKnob(IEffectBase* plug, int x, int y, int paramIndex, const IImage& image,
                               KelpaMidiLearn* learn)
    : IKnobMultiControl(plug, x, y, paramIndex, image, kVertical, 4.0), learn(learn)
{
}

void IMidiLearnKnob::MouseDown(int, int, IMouseKeys keys)
{
    // This method reacts only to the right button; a left press does nothing here.
    if (keys.right) ShowLearnMenu(Graphics(), drawRect, learn, paramIndex);
}

IMidiLearnSwitch::IMidiLearnSwitch(IEffectBase* plug, int x, int y, int paramIndex, const IImage& image,
                                   KelpaMidiLearn* learn)
    : ISwitchControl(plug, x, y, paramIndex, image, IDrawBlend::kNone), learn(learn)
{
}

void IMidiLearnSwitch::MouseDown(int, int, IMouseKeys keys)
{
    if (keys.right) ShowLearnMenu(Graphics(), drawRect, learn, paramIndex);
    StepAndSend(keys);   // the right button does not step: the value goes out again as it was
}

IMidiLearnButton::IMidiLearnButton(IEffectBase* plug, int x, int y, int paramIndex, const IImage& image,
                                   KelpaMidiLearn* learn)
    : IContactControl(plug, x, y, paramIndex, image, IDrawBlend::kNone), learn(learn)
{
}

void IMidiLearnButton::MouseDown(int x, int y, IMouseKeys keys)
{
    if (keys.right) ShowLearnMenu(Graphics(), drawRect, learn, paramIndex);
    // After any menu, the base switch press runs for either button.
    ISwitchControl::MouseDown(x, y, keys);
}

IPresetNameControl::IPresetNameControl(IEffectBase* plug, IBounds rect, const ITextStyle& style)
    : ITextControl(plug, rect, style, "")
{
}

// The name is copied under the plug-in's lock: the host may rename or switch programs meanwhile.
bool IPresetNameControl::Render(IGraphicsCore* graphics)
{
    if (plug) {
        char name[IPresetEntry::kNameCapacity];
        {
            IMutexLock lock(plug->Mutex());
            // The copy is cut at capacity minus one so that room remains for the terminator
            // written below.
            std::strncpy(name, plug->PresetName(plug->CurrentProgram()), sizeof name - 1);
        }
        name[sizeof name - 1] = '\0';
        // The text is set from the local copy, outside the lock.
        text.Set(name);
    }
    return ITextControl::Render(graphics);
}

IProgramStepControl::IProgramStepControl(IEffectBase* plug, int x, int y, const IImage& image, int step)
    : IContactControl(plug, x, y, -1, image, IDrawBlend::kNone), step(step)
{
}

void IProgramStepControl::MouseDown(int x, int y, IMouseKeys keys)
{
    ISwitchControl::MouseDown(x, y, keys);   // shows the pressed frame; there is no parameter to send
    if (!plug) return;
    {
        IMutexLock lock(plug->Mutex());
        plug->LoadPreset(plug->CurrentProgram() + step);   // nothing beyond the first or the last
    }
    plug->ReportProgramChange();   // also when nothing changed
}
