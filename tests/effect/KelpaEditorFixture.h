#pragma once

#include "editor/IControl.h"
#include "editor/IImageCache.h"
#include "editor/RecordingGraphics.h"
#include "effect/Kelpa.h"
#include "effect/KelpaEditorLayout.h"

#include <gtest/gtest.h>

// A recording graphics context of the editor's size for `kelpa` that serves the twelve images at
// their sizes and frame counts, in the order of KelpaEditorLayout::kImages.
inline RecordingGraphics* NewKelpaTestGraphics(Kelpa* kelpa)
{
    RecordingGraphics* graphics =
        new RecordingGraphics(kelpa, KelpaEditorLayout::kWidth, KelpaEditorLayout::kHeight, 0);
    const RecordingGraphics::ImageSize sizes[12] = {{910, 547, 1}, {60, 3600, 60}, {30, 1800, 60}, {120, 7200, 60},
                                                    {60, 120, 2},  {60, 120, 2},   {60, 120, 2},   {60, 120, 2},
                                                    {240, 60, 2},  {80, 40, 2},    {20, 40, 2},    {20, 40, 2}};
    for (int i = 0; i < 12; ++i) graphics->images[KelpaEditorLayout::kImages[i].id] = sizes[i];
    return graphics;
}

// Kelpa with its layout built on a recording graphics context that serves the twelve images at
// their sizes, attached as the platform's editor would be.
class KelpaEditorTest : public ::testing::Test
{
protected:
    KelpaEditorTest() : kelpa(nullptr)
    {
        IImageCache::Process().Clear();
        graphics = NewKelpaTestGraphics(&kelpa);
        kelpa.BuildEditor(graphics);   // the plug-in owns it from here on
    }
    ~KelpaEditorTest() override { IImageCache::Process().Clear(); }

    IControl* At(int index) { return graphics->GetControl(index); }
    // The one control bound to a parameter (null for none; fails for several).
    IControl* ControlOf(int param)
    {
        IControl* found = nullptr;
        for (int i = 0; i < graphics->ControlCount(); ++i) {
            if (At(i)->ParamIndex() != param) continue;
            EXPECT_EQ(nullptr, found) << "parameter " << param << " has two controls";
            found = At(i);
        }
        return found;
    }
    // Draws whatever is dirty, as a timer tick does.
    void Tick()
    {
        IBounds dirty;
        if (graphics->CollectDirty(&dirty)) graphics->Redraw(dirty);
    }
    void RedrawAll() { graphics->Redraw(IBounds(0, 0, KelpaEditorLayout::kWidth, KelpaEditorLayout::kHeight)); }

    static IMouseKeys Left() { return IMouseKeys(true, false, false, false, false); }
    static IMouseKeys Right() { return IMouseKeys(false, true, false, false, false); }

    Kelpa kelpa;
    RecordingGraphics* graphics;   // owned by kelpa
};
