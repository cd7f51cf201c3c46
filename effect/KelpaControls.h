#pragma once

#include "editor/IBitmapControl.h"
#include "editor/IKnobControl.h"
#include "editor/ITextControl.h"

class KelpaMidiLearn;

// Kelpa's own controls on top of the standard family. The three MIDI-learn controls add a
// right-click menu with "Midi Learn" and "Unlearn" that arms the binding of their parameter for
// the audio thread (KelpaMidiLearn); the program controls show the current program's name and
// step to the previous or next program. All are owned by the editor and run on its thread.

// Shows the learn menu at `rect` and arms learning or unlearning of `paramIndex` as chosen.
void ShowLearnMenu(IGraphicsCore* graphics, const IBounds& rect, KelpaMidiLearn* learn, int paramIndex);

class IMidiLearnKnob : public IKnobMultiControl
{
public:
    IMidiLearnKnob(IEffectBase* plug, int x, int y, int paramIndex, const IImage& image, KelpaMidiLearn* learn);
    // Right button: the learn menu. Left: nothing here; the drag turns the knob.
    void MouseDown(int x, int y, IMouseKeys keys) override;

private:
    KelpaMidiLearn* learn;   // not owned
};

class IMidiLearnSwitch : public ISwitchControl
{
public:
    IMidiLearnSwitch(IEffectBase* plug, int x, int y, int paramIndex, const IImage& image, KelpaMidiLearn* learn);
    // Right button: the learn menu, then the value is sent again unchanged; left: the switch steps.
    void MouseDown(int x, int y, IMouseKeys keys) override;

private:
    KelpaMidiLearn* learn;
};

// A momentary button (1 while held, 0 after release) with the learn menu on its right button.
class IMidiLearnButton : public IContactControl
{
public:
    IMidiLearnButton(IEffectBase* plug, int x, int y, int paramIndex, const IImage& image, KelpaMidiLearn* learn);
    void MouseDown(int x, int y, IMouseKeys keys) override;

private:
    KelpaMidiLearn* learn;
};

// The current program's name, taken from the plug-in whenever it is drawn.
class IPresetNameControl : public ITextControl
{
public:
    IPresetNameControl(IEffectBase* plug, IBounds rect, const ITextStyle& style);
    bool Render(IGraphicsCore* graphics) override;
};

// Steps to the program before (step -1) or after (+1) the current one, without wrapping around,
// then asks the host to show the change.
class IProgramStepControl : public IContactControl
{
public:
    IProgramStepControl(IEffectBase* plug, int x, int y, const IImage& image, int step);
    void MouseDown(int x, int y, IMouseKeys keys) override;

private:
    int step;
};

class IPreviousPresetControl : public IProgramStepControl
{
public:
    IPreviousPresetControl(IEffectBase* plug, int x, int y, const IImage& image)
        : IProgramStepControl(plug, x, y, image, -1)
    {
    }
};

class INextPresetControl : public IProgramStepControl
{
public:
    INextPresetControl(IEffectBase* plug, int x, int y, const IImage& image) : IProgramStepControl(plug, x, y, image, 1)
    {
    }
};
