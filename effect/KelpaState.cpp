#include "effect/KelpaState.h"

#include "effect/KelpaMidiLearn.h"
#include "effect/KelpaSnapshots.h"
#include "framework/IEffectBase.h"
#include "framework/IStateChunk.h"
#include "framework/TraceHook.h"

#include <cmath>

namespace {

// Reads one double; a read that fails leaves 0.0 and turns the position to -1, so that every
// read after it fails too.
int ReadOrZero(const IStateChunk* chunk, int position, double* out)
{
    *out = 0.0;
    const int next = chunk->ReadDouble(position, out);
    if (next < 0) *out = 0.0;
    return next;
}

// A stored binding truncated toward zero; anything that is not a controller number is none
// (also NaN and huge values, whose conversion to int would be undefined).
int BindingFromDouble(double stored)
{
    if (!std::isfinite(stored)) return -1;
    const double whole = std::trunc(stored);
    return whole >= 0.0 && whole <= 127.0 ? static_cast<int>(whole) : -1;
}

// A chunk that cannot grow keeps its old size, which is only 0 when it was empty: compare
// with the size the append should have given.
bool AppendChecked(IStateChunk* chunk, double value)
{
    const int before = chunk->Size();
    return chunk->AppendDouble(value) == before + 8;
}

bool AppendDoubles(IStateChunk* chunk, const double* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!AppendChecked(chunk, values[i])) return false;
    }
    return true;
}

}  // namespace

KelpaState::KelpaState(IEffectBase* effect, KelpaSnapshots* snapshots, KelpaMidiLearn* midiLearn)
    : effect(effect), snapshots(snapshots), midiLearn(midiLearn)
{
}

bool KelpaState::Save(IStateChunk* chunk)
{
    IMutexLock lock(effect->Mutex());
    return WriteHead(chunk) && effect->IEffectBase::SerializeParams(chunk);
}

int KelpaState::Load(IStateChunk* chunk, int position)
{
    IMutexLock lock(effect->Mutex());
    position = ReadHead(chunk, position);
    return effect->IEffectBase::UnserializeParams(chunk, position);
}

bool KelpaState::Serialize(IStateChunk* chunk)
{
    IMutexLock lock(effect->Mutex());
    return WriteHead(chunk) && WriteValues(chunk);
}

int KelpaState::Unserialize(IStateChunk* chunk, int position)
{
    IMutexLock lock(effect->Mutex());
    position = ReadHead(chunk, position);
    position = ReadValues(chunk, position);
    effect->NotifyAllParameters();
    return position;
}

bool KelpaState::WriteHead(IStateChunk* chunk) const
{
    if (!chunk) return false;
    for (int i = 0; i < KelpaParam::kCount; ++i) {
        if (!AppendChecked(chunk, static_cast<double>(midiLearn->Binding(i)))) return false;
    }
    return AppendDoubles(chunk, snapshots->SnapshotA(), KelpaParam::kCount) &&
           AppendDoubles(chunk, snapshots->SnapshotB(), KelpaParam::kCount);
}

bool KelpaState::WriteValues(IStateChunk* chunk) const
{
    if (!chunk) return false;
    for (int i = 0; i < KelpaParam::kCount; ++i) {
        const IParameter* parameter = effect->GetParam(i);
        if (!AppendChecked(chunk, parameter ? parameter->Value() : 0.0)) return false;
    }
    return true;
}

int KelpaState::ReadHead(const IStateChunk* chunk, int position)
{
    if (!chunk) return -1;
    double value = 0.0;
    for (int i = 0; i < KelpaParam::kCount; ++i) {
        position = ReadOrZero(chunk, position, &value);
        midiLearn->SetLoadedBinding(i, position < 0 ? -1 : BindingFromDouble(value));
    }
    double* sections[2] = {snapshots->SnapshotA(), snapshots->SnapshotB()};
    for (double* snapshot : sections) {
        for (int i = 0; i < KelpaParam::kCount; ++i) position = ReadOrZero(chunk, position, &snapshot[i]);
    }
    return position;
}

int KelpaState::ReadValues(const IStateChunk* chunk, int position)
{
    if (!chunk) return -1;
    for (int i = 0; i < KelpaParam::kCount && position >= 0; ++i) {
        IParameter* parameter = effect->GetParam(i);
        if (!parameter) continue;
        TraceHook("Kelpa::UnserializeParams", __LINE__, "%d %s", i, parameter->Name());
        double value = 0.0;
        position = ReadOrZero(chunk, position, &value);
        parameter->SetClamped(value);
    }
    return position;
}
