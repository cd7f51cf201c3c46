#pragma once

#include "RecordingGraphics.h"
#include "editor/IImageCache.h"
#include "framework/FakeEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A plug-in base that writes what reaches the host, in order, into one log: "B<i>" for a
// gesture's begin, "A<i>" for a value, "E<i>" for its end.
class GestureLogEffect : public FakeEffect
{
public:
    using FakeEffect::FakeEffect;
    void BeginParamGesture(int index) override { hostLog.push_back("B" + std::to_string(index)); }
    void ReportParamValue(int index, double normalized) override
    {
        FakeEffect::ReportParamValue(index, normalized);
        hostLog.push_back("A" + std::to_string(index));
    }
    void EndParamGesture(int index) override { hostLog.push_back("E" + std::to_string(index)); }
    std::vector<std::string> hostLog;
};

// A plug-in with three parameters (0: a double, 1: an int 0 … 2 with texts, 2: a bool) and a
// recording graphics context with the test images. Every test starts with an empty image cache,
// so that load counts start at 0.
class EditorTest : public ::testing::Test
{
protected:
    EditorTest() : effect(3), graphics(&effect)
    {
        IImageCache::Process().Clear();
        effect.GetParam(0)->DefineDouble("Cutoff", 0.5, 0.0, 1.0, 0.001, "Hz");
        effect.GetParam(1)->DefineInt("Mode", 0, 0, 2);
        effect.GetParam(1)->AddDisplayText(0, "Low");
        effect.GetParam(1)->AddDisplayText(1, "High");
        effect.GetParam(1)->AddDisplayText(2, "Notch");
        effect.GetParam(2)->DefineBool("Freeze", false);
        graphics.images[kKnob60] = {60, 3600, 60};
        graphics.images[kSwitch3] = {20, 60, 3};
        graphics.images[kButton2] = {30, 40, 2};
    }
    ~EditorTest() override { IImageCache::Process().Clear(); }

    // Pushes every parameter as the plug-in does when it attaches an editor.
    void PushAllParameters()
    {
        for (int i = 0; i < effect.ParameterCount(); ++i)
            graphics.UpdateControlsForParameter(i, effect.GetParam(i)->CurrentNormalized(), true);
    }
    void Clear()
    {
        effect.hostLog.clear();
        effect.reported.clear();
    }

    static IMouseKeys Left() { return IMouseKeys(true, false, false, false, false); }
    static IMouseKeys Right() { return IMouseKeys(false, true, false, false, false); }
    static IMouseKeys Shift() { return IMouseKeys(true, false, true, false, false); }
    static IMouseKeys None() { return IMouseKeys(); }

    GestureLogEffect effect;
    RecordingGraphics graphics;
};
