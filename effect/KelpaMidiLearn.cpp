#include "effect/KelpaMidiLearn.h"

#include "editor/IGraphicsCore.h"
#include "framework/IEffectBase.h"
#include "framework/IMidiEvent.h"

#include <climits>
#include <cstdint>

namespace {

int SaturatingSum(int64_t a, int64_t b)
{
    const int64_t sum = a + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

}  // namespace

KelpaMidiLearn::KelpaMidiLearn(IEffectBase* effect) : effect(effect), queue(kQueueCapacity)
{
    for (int j = 0; j < KelpaParam::kCount; ++j) {
        learnArmed[j].store(0, std::memory_order_relaxed);
        unlearnArmed[j].store(0, std::memory_order_relaxed);
        learnedCc[j] = -1;
        ccValue[j] = 0.0;
        ccHeard[j] = false;
    }
}

void KelpaMidiLearn::Queue(const IMidiEvent& event)
{
    const int kind = event.StatusKind();
    if (kind != IMidiEvent::kControlChange && kind != IMidiEvent::kProgramChange) return;
    IMidiEvent queued = event;
    queued.offset = SaturatingSum(event.offset, elapsedSamples);
    queue.Add(queued);
}

void KelpaMidiLearn::HandleDueEvents(int sample)
{
    const int64_t now = static_cast<int64_t>(elapsedSamples) + sample;
    for (const IMidiEvent* event = queue.Peek(); event && event->offset <= now; event = queue.Peek()) {
        const IMidiEvent due = *event;
        queue.Pop();   // before handling: a program change reloads the whole state
        if (due.StatusKind() == IMidiEvent::kControlChange) HandleControlChange(due);
        else HandleProgramChange(due);
    }
}

void KelpaMidiLearn::HoldBoundParameters()
{
    for (int j = 0; j < KelpaParam::kCount; ++j) {
        if (learnedCc[j] < 0 || !ccHeard[j]) continue;
        IParameter* parameter = effect->GetParam(j);
        if (parameter) parameter->SetFromNormalized(ccValue[j]);
    }
}

void KelpaMidiLearn::ControlTickStep()
{
    for (int j = 0; j < KelpaParam::kCount; ++j) {
        IParameter* parameter = effect->GetParam(j);
        if (learnedCc[j] < 0 || !parameter) continue;
        effect->BeginParamGesture(j);
        effect->ReportParamValue(j, parameter->CurrentNormalized());
        effect->EndParamGesture(j);
        effect->SetParameterFromGUI(j, parameter->CurrentNormalized());
        IGraphicsCore* editor = effect->Editor();
        if (editor) editor->UpdateControlsForParameter(j, parameter->Value(), false);
    }
}

void KelpaMidiLearn::EndBlock(int frames)
{
    if (frames < 1) return;
    elapsedSamples = queue.Empty() ? 0 : SaturatingSum(elapsedSamples, frames);
}

void KelpaMidiLearn::SetLoadedBinding(int index, int controller)
{
    if (index < 0 || index >= KelpaParam::kCount) return;
    const int binding = controller >= 0 && controller <= 127 ? controller : -1;
    // A parameter keeps following a controller it was already bound to and has heard from, at
    // that controller's last value. A new binding waits for its controller to speak: until then
    // ccValue holds no value of that controller (only the initial 0 or another one's), and taking
    // it would throw away the loaded value.
    if (binding != learnedCc[index]) ccHeard[index] = false;
    learnedCc[index] = binding;
}

bool KelpaMidiLearn::HasEventDue(int frames) const
{
    const IMidiEvent* front = queue.Peek();
    return front && frames > 0 && front->offset < static_cast<int64_t>(elapsedSamples) + frames;
}

int KelpaMidiLearn::Binding(int index) const
{
    return index >= 0 && index < KelpaParam::kCount ? learnedCc[index] : -1;
}

void KelpaMidiLearn::HandleControlChange(const IMidiEvent& event)
{
    const int controller = event.ControllerNumber();
    for (int j = 0; j < KelpaParam::kCount; ++j) {
        if (learnArmed[j].load(std::memory_order_relaxed)) {
            learnedCc[j] = controller;
            learnArmed[j].store(0, std::memory_order_relaxed);
        }
        if (unlearnArmed[j].load(std::memory_order_relaxed)) {
            learnedCc[j] = -1;
            ccHeard[j] = false;
            unlearnArmed[j].store(0, std::memory_order_relaxed);
        }
        if (learnedCc[j] == controller) {
            ccValue[j] = event.ControllerValue(controller);
            ccHeard[j] = true;
        }
    }
}

void KelpaMidiLearn::HandleProgramChange(const IMidiEvent& event)
{
    effect->LoadPreset(event.ProgramNumber());   // a number without a program loads nothing
    effect->ReportProgramChange();
}
