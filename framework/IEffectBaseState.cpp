// Parameter serialization, the bank of program slots and the program operations of IEffectBase.
// The serializers take the plug-in's lock; the program operations rely on them for it.

#include "framework/IEffectBase.h"

#include "framework/TextBuffer.h"
#include "framework/TraceHook.h"

#include <cstdio>
#include <cstring>

namespace {

const char kUserPresetName[] = "user preset";

// Standard base64 alphabet; -1 for anything else, padding and the terminator included.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decodes up to size bytes into out, stopping at the first character outside the alphabet.
void DecodeBase64(const char* text, unsigned char* out, int size)
{
    unsigned int pending = 0;   // bits not yet emitted, the oldest highest
    int pendingBits = 0;
    int written = 0;
    for (const char* c = text; c && written < size; ++c) {
        const int v = Base64Value(*c);
        if (v < 0) break;
        pending = (pending << 6) | static_cast<unsigned int>(v);
        pendingBits += 6;
        if (pendingBits >= 8) {
            pendingBits -= 8;
            out[written++] = static_cast<unsigned char>(pending >> pendingBits);
            pending &= (1u << pendingBits) - 1;
        }
    }
}

} // namespace

// Every append is checked by the growth it made, so a failure is seen even in a chunk that
// already held a header.
bool IEffectBase::SerializeParams(IStateChunk* chunk)
{
    if (!chunk) return false;
    IMutexLock lock(mutex);
    for (int i = 0; i < ParameterCount(); ++i) {
        const IParameter* parameter = GetParam(i);
        TraceHook("IEffectBase::SerializeParams", __LINE__, "%d %s %f", i, parameter->Name(), parameter->Value());
        const int before = chunk->Size();
        if (chunk->AppendDouble(parameter->Value()) != before + 8) return false;
    }
    return true;
}

// A chunk that runs short sets the parameter at which it ends to 0.0 clamped and leaves the
// ones after it as they were.
int IEffectBase::UnserializeParams(IStateChunk* chunk, int position)
{
    if (!chunk) return -1;
    IMutexLock lock(mutex);
    for (int i = 0; i < ParameterCount() && position >= 0; ++i) {
        IParameter* parameter = GetParam(i);
        TraceHook("IEffectBase::UnserializeParams", __LINE__, "%d %s %f", i, parameter->Name(), parameter->Value());
        double value = 0.0;
        position = chunk->ReadDouble(position, &value);
        parameter->SetClamped(value);
    }
    NotifyAllParameters();
    return position;
}

bool IEffectBase::SerializePresets(IStateChunk* chunk)
{
    if (!chunk) return false;
    for (int i = 0; i < ProgramCount(); ++i) {
        const IPresetEntry* slot = GetPreset(i);
        const int before = chunk->Size();
        const int nameEnd = before + 4 + static_cast<int>(std::strlen(slot->Name()));
        if (chunk->AppendString(slot->Name()) != nameEnd) return false;
        TraceHook("IEffectBase::SerializePresets", __LINE__, "%d %s", i, slot->Name());
        if (chunk->AppendFlag(slot->inUse) != nameEnd + 1) return false;
        if (slot->inUse && chunk->AppendChunk(slot->state) != nameEnd + 1 + slot->state.Size()) return false;
    }
    return true;
}

// Every stored program passes through the effect's own reader and writer; the current program
// is loaded again at the end, however far the bank reached.
int IEffectBase::UnserializePresets(IStateChunk* chunk, int position)
{
    if (!chunk) return -1;
    TextBuffer name;   // a zero-length name leaves the one read for the slot before
    for (int i = 0; i < ProgramCount() && position >= 0; ++i) {
        IPresetEntry* slot = GetPreset(i);
        const int end = chunk->ReadString(position, &name, IPresetEntry::kNameCapacity - 1);
        slot->SetName(name.Get());
        TraceHook("IEffectBase::UnserializePresets", __LINE__, "%d %s", i, slot->Name());
        bool inUse = slot->inUse;
        position = chunk->ReadFlag(end, &inUse);
        slot->inUse = inUse;
        if (!slot->inUse) continue;
        position = UnserializeParams(chunk, position);
        if (position > 0) {
            slot->state.Clear();
            SerializeParams(&slot->state);
        }
    }
    LoadPreset(currentProgram);
    return position;
}

bool IEffectBase::LoadPreset(int index)
{
    IPresetEntry* slot = GetPreset(index);
    if (!slot) return false;
    bool loaded;
    if (!slot->inUse) {
        slot->inUse = true;
        char name[IPresetEntry::kNameCapacity];
        NextUserPresetName(name);
        slot->SetName(name);
        loaded = StoreLiveState(slot);
    } else {
        loaded = UnserializeParams(&slot->state, 0) > 0;
    }
    if (loaded) {
        currentProgram = index;
        PresetsChanged();
        RefreshAllControls();
    }
    return loaded;
}

bool IEffectBase::StoreLiveState(IPresetEntry* slot)
{
    slot->state.Clear();
    return SerializeParams(&slot->state);
}

void IEffectBase::ModifyCurrentPreset(const char* name)
{
    IPresetEntry* slot = GetPreset(currentProgram);
    if (!slot) return;
    slot->state.Clear();
    TraceHook("IEffectBase::ModifyCurrentPreset", __LINE__, "%d %s", currentProgram, slot->Name());
    SerializeParams(&slot->state);
    if (name && name[0]) slot->SetName(name);
}

const char* IEffectBase::PresetName(int index) const
{
    const IPresetEntry* slot = GetPreset(index);
    return slot ? slot->Name() : "";
}

void IEffectBase::FillEmptyPresets(const char* name, int count)
{
    for (int n = 0; n < count; ++n) {
        IPresetEntry* slot = nullptr;
        for (int i = 0; i < ProgramCount() && !slot; ++i) {
            if (!GetPreset(i)->inUse) slot = GetPreset(i);
        }
        if (!slot) return;
        slot->inUse = true;
        slot->SetName(name ? name : "Empty");
        StoreLiveState(slot);
    }
}

// The slot is taken only once its bytes are stored: a slot in use with no state would load as
// a short record and reset the live parameters.
void IEffectBase::AddPresetFromBase64(const char* name, const char* text, int size)
{
    if (size < 0) return;
    GrowBuffer bytes(4096);
    if (!bytes.Resize(size)) return;
    if (size > 0) {
        std::memset(bytes.Data(), 0, static_cast<size_t>(size));
        DecodeBase64(text, static_cast<unsigned char*>(bytes.Data()), size);
    }
    IPresetEntry* slot = nullptr;
    for (int i = 0; i < ProgramCount() && !slot; ++i) {
        if (!GetPreset(i)->inUse) slot = GetPreset(i);
    }
    if (!slot) return;
    const int before = slot->state.Size();
    if (slot->state.AppendBytes(bytes.Data(), size) != before + size) return;
    slot->inUse = true;
    slot->SetName(name);
}

void IEffectBase::NextUserPresetName(char* out) const
{
    if (!out) return;
    int count = 0;
    for (int i = 0; i < ProgramCount(); ++i) {
        if (std::strstr(GetPreset(i)->Name(), kUserPresetName)) ++count;
    }
    std::snprintf(out, 32, "%s %d", kUserPresetName, count + 1);
}
