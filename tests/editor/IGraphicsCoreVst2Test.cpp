/*
 * Runs one knob drag through the VST2 adapter with a fake host and checks what the host callback
 * receives. It must see begin-edit, two automate calls with the drag's values and end-edit, all
 * for the knob's parameter. The image cache is process-wide, so it is cleared both before and
 * after the test.
 */
#include "RecordingGraphics.h"
#include "editor/IImageCache.h"
#include "editor/IKnobControl.h"
#include "framework/vst2/VstTestEffect.h"

#include <gtest/gtest.h>

namespace {

// Through the VST2 adapter: the editor's gestures arrive at the host callback in order.
TEST(IGraphicsCoreVst2, DragReachesTheHostAsBeginAutomateEnd)
{
    IImageCache::Process().Clear();
    FakeVstHost host;
    VstTestEffect effect(&FakeVstHost::Callback);
    RecordingGraphics* graphics = new RecordingGraphics(&effect);
    // The size entry lets the knob strip load; without it the knob would have no image.
    graphics->images[kKnob60] = {60, 3600, 60};
    graphics->AttachControl(
        new IKnobMultiControl(&effect, 0, 0, VstTestEffect::kWidth, graphics->LoadImageResource(kKnob60, "k.png", 60)));
    effect.AttachEditor(graphics);
    // Calls made while the editor was attached are dropped, so only calls caused by the drag are
    // compared.
    host.calls.clear();

    const IMouseKeys left(true, false, false, false, false);
    graphics->MouseDownAt(30, 30, left);
    // The full range takes four heights of 60, so 12 / 240 = 0.05, and the two moves take the
    // value from 0.5 to 0.55 and then 0.6.
    graphics->MouseDragAt(30, 18, left);   // 12 up: +0.05
    graphics->MouseDragAt(30, 6, left);
    graphics->MouseUpAt(30, 6, left);

    std::vector<int32_t> opcodes;
    std::vector<float> values;
    for (const FakeVstHost::Call& call : host.calls) {
        opcodes.push_back(call.opcode);
        EXPECT_EQ(VstTestEffect::kWidth, call.index);
        // Only automate calls carry a value in opt; begin and end calls are checked for their
        // index alone.
        if (call.opcode == audioMasterAutomate) values.push_back(call.opt);
    }
    EXPECT_EQ((std::vector<int32_t>{audioMasterBeginEdit, audioMasterAutomate, audioMasterAutomate, audioMasterEndEdit}),
              opcodes);
    ASSERT_EQ(2u, values.size());
    EXPECT_FLOAT_EQ(0.55f, values[0]);
    EXPECT_FLOAT_EQ(0.6f, values[1]);
    EXPECT_NEAR(0.6, effect.GetParam(VstTestEffect::kWidth)->Value(), 1e-9);
    IImageCache::Process().Clear();
}

}  // namespace
