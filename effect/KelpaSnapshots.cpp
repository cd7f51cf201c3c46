#include "effect/KelpaSnapshots.h"

#include "effect/dsp/RandomSource.h"
#include "framework/IEffectBase.h"
#include "framework/IEffectEditor.h"

namespace {

// Parameters that the randomizer leaves alone: "Freeze", "Density", "Gain", "Dry/Wet" and the
// six snapshot controls, so a random snapshot never freezes, changes the voice count or level.
bool IsNeverRandomized(int index)
{
    return index == KelpaParam::kFreeze || index == KelpaParam::kDensity || index >= KelpaParam::kGain;
}

// The five controls that neither the morph nor the host refresh touch: they would re-raise
// their own requests or move the morph position from under itself. "Matrix Reset" takes part.
bool IsMorphExempt(int index)
{
    return index >= KelpaParam::kStoreA && index <= KelpaParam::kRandomB;
}

// Store A and Store B copy everything but their own buttons and "Morph".
bool IsNeverStored(int index)
{
    return index >= KelpaParam::kStoreA && index <= KelpaParam::kMorph;
}

}  // namespace

KelpaSnapshots::KelpaSnapshots(IEffectBase* effect, RandomSource* random) : effect(effect), random(random)
{
    for (std::atomic<bool>& request : requests) request.store(false, std::memory_order_relaxed);
    for (int i = 0; i < KelpaParam::kCount; ++i) snapshotA[i] = snapshotB[i] = 0.0;
}

void KelpaSnapshots::CaptureDefaults()
{
    for (int i = 0; i < KelpaParam::kCount; ++i) {
        const IParameter* parameter = effect->GetParam(i);
        snapshotA[i] = snapshotB[i] = parameter ? parameter->Default() : 0.0;
    }
}

bool KelpaSnapshots::ParameterChanged(int index)
{
    if (index < KelpaParam::kStoreA || index > KelpaParam::kMatrixReset) return false;
    const IParameter* parameter = effect->GetParam(index);
    if (!parameter) return true;
    if (index == KelpaParam::kMorph) {
        morphPosition.store(parameter->Value(), std::memory_order_relaxed);
        return true;
    }
    if (parameter->Value() == 0.0) return true;   // released: a pending request stays
    switch (index) {
    case KelpaParam::kStoreA: RequestStoreA(); break;
    case KelpaParam::kStoreB: RequestStoreB(); break;
    case KelpaParam::kRandomA: RequestRandomA(); break;
    case KelpaParam::kRandomB: RequestRandomB(); break;
    case KelpaParam::kMatrixReset: RequestMatrixReset(); break;
    }
    return true;
}

void KelpaSnapshots::RunRequests()
{
    if (Take(kRandomARequest)) {
        Randomize(snapshotA);
        morphPending = true;
    }
    if (Take(kRandomBRequest)) {
        Randomize(snapshotB);
        morphPending = true;
    }
    if (Take(kMatrixResetRequest)) ResetMatrix();
    if (Take(kStoreARequest)) Store(snapshotA);
    if (Take(kStoreBRequest)) Store(snapshotB);
}

void KelpaSnapshots::RefreshHost()
{
    for (int i = 0; i < KelpaParam::kCount; ++i) {
        const IParameter* parameter = effect->GetParam(i);
        if (IsMorphExempt(i) || !parameter) continue;
        // Quantizes int and bool parameters that the crossfade left fractional.
        effect->SetParameterFromGUI(i, parameter->CurrentNormalized());
    }
}

bool KelpaSnapshots::MorphStep()
{
    // Written so that a NaN on either side also counts as a move.
    const double m = MorphPosition();
    if (m == appliedMorph && !morphPending) return false;
    IEffectEditor* editor = effect->Editor();
    for (int i = 0; i < KelpaParam::kCount; ++i) {
        IParameter* parameter = effect->GetParam(i);
        if (IsMorphExempt(i) || !parameter) continue;
        // A straight line between plain values whatever the shape; int and bool parameters keep
        // the fractional result until the next host refresh quantizes them.
        parameter->SetClamped((1.0 - m) * snapshotA[i] + m * snapshotB[i]);
        if (editor) editor->UpdateControlsForParameter(i, parameter->Value(), false);
    }
    morphPending = false;
    appliedMorph = m;
    return true;
}

void KelpaSnapshots::Randomize(double* snapshot)
{
    for (int i = 0; i < KelpaParam::kCount; ++i) {
        const IParameter* parameter = effect->GetParam(i);
        if (IsNeverRandomized(i) || !parameter) continue;
        const int r = random->Next() % 1000;
        // The fraction is single precision on purpose; results lie in [min, min + 0.999 · range].
        const double fraction = static_cast<float>(r) / 1000.0f;
        snapshot[i] = parameter->Min() + fraction * (parameter->Max() - parameter->Min());
    }
}

void KelpaSnapshots::ResetMatrix()
{
    IEffectEditor* editor = effect->Editor();
    for (int i = KelpaParam::kFirstMatrixParameter; i <= KelpaParam::kLastMatrixParameter; ++i) {
        if (editor) editor->UpdateControlsForParameter(i, 0.0, true);
        effect->SetParameterFromGUI(i, 0.0);
    }
}

void KelpaSnapshots::Store(double* snapshot)
{
    for (int i = 0; i < KelpaParam::kCount; ++i) {
        const IParameter* parameter = effect->GetParam(i);
        if (IsNeverStored(i) || !parameter) continue;
        snapshot[i] = parameter->Value();
    }
}
