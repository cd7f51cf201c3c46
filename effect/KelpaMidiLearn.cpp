#include "effect/KelpaMidiLearn.h"

#include "framework/IEffectBase.h"
#include "framework/IEffectEditor.h"
#include "framework/IMidiEvent.h"

#include <climits>
#include <cmath>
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
        pushOwed[j] = false;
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
        if (parameter) HoldBoundParameter(j, parameter);
    }
}

// The hold runs before the push, so a parameter the morph has just moved is owed one too; an
// idle controller whose parameter nothing has touched sends nothing.
void KelpaMidiLearn::ControlTickStep()
{
    for (int j = 0; j < KelpaParam::kCount; ++j) {
        IParameter* parameter = effect->GetParam(j);
        if (learnedCc[j] < 0 || !ccHeard[j] || !parameter) continue;
        HoldBoundParameter(j, parameter);
        if (pushOwed[j]) PushBoundParameter(j, parameter);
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

bool KelpaMidiLearn::ArmLearn(int paramIndex)
{
    if (paramIndex < 0 || paramIndex >= KelpaParam::kCount) return false;
    learnArmed[paramIndex].store(1, std::memory_order_relaxed);
    return true;
}

bool KelpaMidiLearn::ArmUnlearn(int paramIndex)
{
    if (paramIndex < 0 || paramIndex >= KelpaParam::kCount) return false;
    unlearnArmed[paramIndex].store(1, std::memory_order_relaxed);
    return true;
}

bool KelpaMidiLearn::IsLearnArmed(int paramIndex) const
{
    return paramIndex >= 0 && paramIndex < KelpaParam::kCount &&
           learnArmed[paramIndex].load(std::memory_order_relaxed);
}

bool KelpaMidiLearn::IsUnlearnArmed(int paramIndex) const
{
    return paramIndex >= 0 && paramIndex < KelpaParam::kCount &&
           unlearnArmed[paramIndex].load(std::memory_order_relaxed);
}

// An exchange, so that an arm made between the read and the clear is not lost.
bool KelpaMidiLearn::TakeLearnRequest(int index)
{
    return learnArmed[index].exchange(0, std::memory_order_relaxed) != 0;
}

bool KelpaMidiLearn::TakeUnlearnRequest(int index)
{
    return unlearnArmed[index].exchange(0, std::memory_order_relaxed) != 0;
}

void KelpaMidiLearn::HandleControlChange(const IMidiEvent& event)
{
    const int controller = event.ControllerNumber();
    for (int j = 0; j < KelpaParam::kCount; ++j) {
        if (TakeLearnRequest(j)) learnedCc[j] = controller;
        if (TakeUnlearnRequest(j)) {
            learnedCc[j] = -1;
            ccHeard[j] = false;
        }
        if (learnedCc[j] == controller) {
            ccValue[j] = event.ControllerValue(controller);
            ccHeard[j] = true;
            pushOwed[j] = true;
        }
    }
}

void KelpaMidiLearn::HandleProgramChange(const IMidiEvent& event)
{
    effect->LoadPreset(event.ProgramNumber());   // a number without a program loads nothing
    effect->ReportProgramChange();
}

// A parameter that the hold has to move was moved by something else since the last push. Less
// than a billionth of the range is rounding, not a move: the host refresh passes every parameter
// through its normalized value, which shifts a shaped one by a few units in the last place.
void KelpaMidiLearn::HoldBoundParameter(int index, IParameter* parameter)
{
    const double before = parameter->Value();
    parameter->SetFromNormalized(ccValue[index]);
    const double rounding = 1e-9 * (parameter->Max() - parameter->Min());
    if (!(std::fabs(parameter->Value() - before) <= rounding)) pushOwed[index] = true;   // NaN moved too
}

// The controller's own normalized value goes to the host and through SetParameterFromGUI, so the
// parameter ends exactly where the hold keeps it and the next hold finds nothing to undo.
void KelpaMidiLearn::PushBoundParameter(int index, IParameter* parameter)
{
    pushOwed[index] = false;
    effect->BeginParamGesture(index);
    effect->SetParameterFromGUI(index, ccValue[index]);   // stores, tells the host, updates the engine
    effect->EndParamGesture(index);
    IEffectEditor* editor = effect->Editor();
    if (editor) editor->UpdateControlsForParameter(index, parameter->Value(), false);
}
