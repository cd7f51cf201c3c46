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
    const bool pressed = parameter->Value() != 0.0;
    switch (index) {
    case KelpaParam::kStoreA: storeARequest = storeARequest || pressed; break;
    case KelpaParam::kStoreB: storeBRequest = storeBRequest || pressed; break;
    case KelpaParam::kMorph: morphPosition = parameter->Value(); break;
    case KelpaParam::kRandomA: randomARequest = randomARequest || pressed; break;
    case KelpaParam::kRandomB: randomBRequest = randomBRequest || pressed; break;
    case KelpaParam::kMatrixReset: matrixResetRequest = matrixResetRequest || pressed; break;
    }
    return true;
}

void KelpaSnapshots::RunRequests()
{
    if (randomARequest) {
        Randomize(snapshotA);
        randomARequest = false;
        morphPending = true;
    }
    if (randomBRequest) {
        Randomize(snapshotB);
        randomBRequest = false;
        morphPending = true;
    }
    if (matrixResetRequest) {
        ResetMatrix();
        matrixResetRequest = false;
    }
    if (storeARequest) {
        Store(snapshotA);
        storeARequest = false;
    }
    if (storeBRequest) {
        Store(snapshotB);
        storeBRequest = false;
    }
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
    if (morphPosition == appliedMorph && !morphPending) return false;
    const double m = morphPosition;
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
