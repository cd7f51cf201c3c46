#pragma once

#include "editor/IControl.h"
#include "framework/TextBuffer.h"

// A text drawn in its own style over its rectangle; no parameter. Captions, the value readout
// and the program name are of this kind. Owned by the graphics context; editor thread.
class ITextControl : public IControl
{
public:
    // The style is copied whole, its cached font with it.
    ITextControl(IEffectBase* plug, IBounds rect, const ITextStyle& style, const char* text = "");
    ~ITextControl() override;
    bool Render(IGraphicsCore* graphics) override;
    // A different text replaces the current one and is drawn at the next redraw.
    void SetText(const char* text);
    const char* Text() const { return text.Get(); }
    // Shows `source` (zero-terminated, not owned), a text that other threads write under the
    // plug-in's lock: it is copied under that lock whenever the control is drawn. Whoever writes
    // it calls RequestRedraw afterwards.
    void SetLockedSource(const char* source) { lockedSource = source; }

protected:
    TextBuffer text;

private:
    void CopyLockedSource();
    const char* lockedSource = nullptr;
};

// A parameter's display text for its current value (with its label when showLabel is set); a
// press lists every value in a popup menu and the chosen one becomes the parameter's value.
class IMenuControl : public ITextControl
{
public:
    IMenuControl(IEffectBase* plug, IBounds rect, int paramIndex, const ITextStyle& style, bool showLabel);
    ~IMenuControl() override;
    void MouseDown(int x, int y, IMouseKeys keys) override;
    void MouseDoubleClick(int x, int y, IMouseKeys keys) override;   // no reset for menus
    bool Render(IGraphicsCore* graphics) override;

private:
    void BuildItems(class IPopupMenu* menu);
    void Choose(int position);

    bool showLabel;
    TextBuffer itemText;
};
