/*
 * Draws a control's text in its own style, first refreshing it from a source that other threads
 * write under the plug-in's lock when one is set. A menu control built on it turns its parameter's
 * normalized value into a rounded plain value and formats that as text. On a press, the menu
 * control lists every whole value in a popup; the chosen position is clamped to the parameter's
 * range, shown in that parameter's controls and then pushed as the new value.
 */
#include "editor/ITextControl.h"

#include "editor/IGraphicsCore.h"
#include "editor/IPopupMenu.h"
#include "framework/IEffectBase.h"
#include "framework/IMutex.h"
#include "framework/IParameter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

ITextControl::ITextControl(IEffectBase* plug, IBounds rect, const ITextStyle& style, const char* initial)
    : IControl(plug, rect)
{
    textStyle = style;
    text.Set(initial ? initial : "");
}

ITextControl::~ITextControl() {}

bool ITextControl::Render(IGraphicsCore* graphics)
{
    if (lockedSource) CopyLockedSource();
    // Empty text draws nothing and still counts as drawn.
    if (!text.Get()[0]) return true;
    return graphics->RenderText(&textStyle, text.Get(), drawRect);
}

void ITextControl::CopyLockedSource()
{
    // Sources longer than 255 characters are cut to 255.
    char copy[256];
    if (plug) {
        // Without a plug-in there is no lock, so the copy runs unguarded.
        IMutexLock lock(plug->Mutex());
        std::strncpy(copy, lockedSource, sizeof copy - 1);
    } else {
        std::strncpy(copy, lockedSource, sizeof copy - 1);
    }
    // strncpy leaves no terminator when the source fills the buffer, so one is written here.
    copy[sizeof copy - 1] = '\0';
    text.Set(copy);
}

void ITextControl::SetText(const char* newText)
{
    if (!newText) newText = "";
    // The same text marks nothing dirty, which avoids a needless redraw.
    if (std::strcmp(newText, text.Get()) == 0) return;
    MarkDirty(false);
    text.Set(newText);
}

namespace {

// The parameter's plain value for a normalized one, rounded to a whole value: menus list whole values.
int WholeValue(const IParameter* parameter, double normalized)
{
    // plain = min + normalized^shape * (max - min). For example, min 0, max 4, shape 1 and
    // normalized 0.6 give 2.4, which rounds to 2.
    const double plain = parameter->Min() + std::pow(normalized, parameter->Shape()) * (parameter->Max() - parameter->Min());
    // Adding 0.5 before floor rounds halves upward: 2.5 gives 3 and -2.5 gives -2.
    return static_cast<int>(std::floor(plain + 0.5));
}

void ValueText(const IParameter* parameter, int value, char* out)   // out: 32 bytes
{
    parameter->FormatForHost(value, false, out, true);
}

}  // namespace

IMenuControl::IMenuControl(IEffectBase* plug, IBounds rect, int index, const ITextStyle& style, bool label)
    : ITextControl(plug, rect, style, ""), showLabel(label)
{
    // The base constructor takes no parameter index, so it is set here.
    paramIndex = index;
}

IMenuControl::~IMenuControl() {}

bool IMenuControl::Render(IGraphicsCore* graphics)
{
    // Without a plug-in or parameter the text keeps its last value.
    const IParameter* parameter = plug ? plug->GetParam(paramIndex) : nullptr;
    if (parameter) {
        char value[32];
        ValueText(parameter, WholeValue(parameter, Value()), value);
        itemText.Set(value);
        if (showLabel) {
            itemText.Append(" ");
            itemText.Append(parameter->Label());
        }
        // The formatted value, with its label when showLabel is set, replaces the text before the
        // base class draws it.
        text.Set(itemText.Get());
    }
    return ITextControl::Render(graphics);
}

void IMenuControl::MouseDown(int x, int y, IMouseKeys keys)
{
    // Only a left or right press opens the menu.
    if (!keys.left && !keys.right) return;
    IGraphicsCore* owner = Graphics();
    const IParameter* parameter = plug ? plug->GetParam(paramIndex) : nullptr;
    if (!owner || !parameter) return;
    IPopupMenu menu;
    BuildItems(&menu);
    // A zero-size rectangle at the press point anchors the menu there.
    IPopupMenu* shown = owner->ShowPopupMenu(&menu, IBounds(x, y, x, y));
    if (shown && shown->ChosenIndex() >= 0) Choose(shown->ChosenIndex());
}

void IMenuControl::BuildItems(IPopupMenu* menu)
{
    // The parameter is not checked here; MouseDown checks it before calling.
    const IParameter* parameter = plug->GetParam(paramIndex);
    const int current = WholeValue(parameter, Value());
    // Each whole number from the truncated Min to the truncated Max becomes one item, and the item
    // equal to the rounded current value is checked.
    for (int v = static_cast<int>(parameter->Min()); v <= static_cast<int>(parameter->Max()); ++v) {
        char value[32];
        ValueText(parameter, v, value);
        menu->AddItemText(value, -1, v == current ? IPopupMenu::Item::kChecked : 0);
    }
}

// The chosen position, counted from 0, is the new plain value (the menus of this program start at 0).
void IMenuControl::Choose(int position)
{
    const IParameter* parameter = plug->GetParam(paramIndex);
    double plain = position;
    // Clamping keeps a position past the range on its end. Position 7 for a 0 … 4 parameter sets
    // 4.
    if (plain < parameter->Min()) plain = parameter->Min();
    if (plain > parameter->Max()) plain = parameter->Max();
    const double normalized = parameter->ToNormalized(plain);
    // The parameter's controls show the new plain value before it is pushed to the plug-in.
    if (Graphics()) Graphics()->UpdateControlsForParameter(paramIndex, plain, false);
    PushValue(normalized);
}

// Overridden empty so that a double click does nothing.
void IMenuControl::MouseDoubleClick(int, int, IMouseKeys) {}
