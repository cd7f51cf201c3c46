// IEffectVST's dispatcher: the requests the host sends by number, each answered under the
// plug-in's lock. Requests not handled here answer 0.

#include "framework/vst2/IEffectVST.h"

#include "framework/IEffectEditor.h"
#include "framework/IMutex.h"
#include "framework/TraceHook.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Copies text into a host buffer of `capacity` bytes, cut so that the terminator fits.
void CopyOut(void* destination, const char* text, int capacity)
{
    char* out = static_cast<char*>(destination);
    int length = 0;
    while (text && text[length] != '\0' && length < capacity - 1) ++length;
    if (length > 0) std::memcpy(out, text, static_cast<size_t>(length));
    out[length] = '\0';
}

// A host value as an index; values outside the int range can match no index.
int32_t IndexFromValue(intptr_t value)
{
    return value < 0 || value > INT_MAX ? -1 : static_cast<int32_t>(value);
}

// A host's channel count held within 0 … count.
int ChannelsWithin(int32_t requested, int count)
{
    return requested < 0 ? 0 : requested > count ? count : requested;
}

// The published chunk header: 'pfft' then the format version.
constexpr int32_t kChunkMagic = 0x70666674;
constexpr int32_t kChunkVersion = 0x00010000;

}  // namespace

intptr_t IEffectVST::VSTDispatcher(VstEffectRecord* effect, int32_t opcode, int32_t index, intptr_t value,
                                   void* ptr, float opt)
{
    IEffectVST* plugin = effect ? static_cast<IEffectVST*>(effect->object) : nullptr;
    if (!plugin) return 0;
    plugin->Mutex().Lock();
    if (opcode == effEditIdle || opcode == effIdle) {
        plugin->Mutex().Unlock();
        return 0;
    }
    TraceHook("IEffectVST::VSTDispatcher", __LINE__, "%d(%s):%d:%d", opcode, "", index, value);
    if (opcode == effClose) {
        plugin->Mutex().Unlock();   // the lock goes with the object
        delete plugin;
        return 0;
    }
    const intptr_t result = plugin->Dispatch(opcode, index, value, ptr, opt);
    plugin->Mutex().Unlock();
    return result;
}

intptr_t IEffectVST::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    switch (opcode) {
    case effOpen:
        ApplyHostQuirks();
        NotifyAllParameters();
        return 0;
    case effSetProgram: case effGetProgram: case effSetProgramName: case effGetProgramName:
    case effGetProgramNameIndexed:
        return DispatchProgram(opcode, index, value, ptr);
    case effGetParamLabel: case effGetParamDisplay: case effGetParamName: case effCanBeAutomated:
        return DispatchParameter(opcode, index, ptr);
    case effString2Parameter:
        return ptr ? StringToParameter(index, static_cast<const char*>(ptr)) : (ValidParam(index) ? 1 : 0);
    case effSetSampleRate: case effSetBlockSize: case effMainsChanged:
        return DispatchEngine(opcode, value, opt);
    case effEditGetRect: case effEditOpen: case effEditClose:
        return DispatchEditor(opcode, ptr);
    case effIdentify: case effGetPlugCategory: case effGetEffectName: case effGetVendorString:
    case effGetProductString: case effGetVstVersion:
        return DispatchIdentity(opcode, ptr);
    case effGetChunk:
        return GetChunk(index, ptr);
    case effSetChunk:
        return SetChunk(index, value, ptr);
    case effProcessEvents:
        return ProcessEvents(static_cast<const VstEventList*>(ptr));
    case effGetInputProperties: case effGetOutputProperties: case effSetSpeakerArrangement:
    case effGetSpeakerArrangement:
        return DispatchChannels(opcode, index, value, ptr);
    case effVendorSpecific:
        return VendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return CanDo(static_cast<const char*>(ptr));
    case effGetMidiKeyName:
        return MidiKeyName(static_cast<VstKeyNameRecord*>(ptr));
    default:
        return 0;
    }
}

// Program names travel in the published 24-byte buffers, so longer names are cut on the way out.
intptr_t IEffectVST::DispatchProgram(int32_t opcode, int32_t index, intptr_t value, void* ptr)
{
    switch (opcode) {
    case effSetProgram:
        if (!StateAsChunk()) ModifyCurrentPreset(nullptr);
        LoadPreset(IndexFromValue(value));
        return 0;
    case effGetProgram:
        return CurrentProgram();
    case effSetProgramName:
        if (!ptr) return 0;
        ModifyCurrentPreset(static_cast<const char*>(ptr));
        PresetsChanged();
        return 0;
    case effGetProgramName:
        if (ptr) CopyOut(ptr, PresetName(CurrentProgram()), kVstProgramNameBytes);
        return 0;
    default:   // effGetProgramNameIndexed
        if (!ptr) return 0;
        CopyOut(ptr, PresetName(index), kVstProgramNameBytes);
        return static_cast<const char*>(ptr)[0] != '\0' ? 1 : 0;
    }
}

intptr_t IEffectVST::DispatchParameter(int32_t opcode, int32_t index, void* ptr)
{
    if (opcode == effCanBeAutomated) return 1;
    if (!ValidParam(index) || !ptr) return 0;
    const IParameter* parameter = GetParam(index);
    if (opcode == effGetParamLabel) {
        CopyOut(ptr, parameter->Label(), kVstParamTextBytes);
    } else if (opcode == effGetParamName) {
        CopyOut(ptr, parameter->Name(), kVstParamTextBytes);
    } else {
        char text[kVstParamTextBytes] = {};
        parameter->FormatForHost(parameter->Value(), false, text, true);
        CopyOut(ptr, text, kVstParamTextBytes);
    }
    return 0;
}

// A sample rate that is not a finite rate a host could run at, and a block size beyond any a host
// uses, are ignored rather than handed to the engine. A block size of 0 or less empties the
// scratch buffers and the process callbacks then give silence.
intptr_t IEffectVST::DispatchEngine(int32_t opcode, intptr_t value, float opt)
{
    if (opcode == effSetSampleRate) {
        if (!(opt >= kMinSampleRate && opt <= kMaxSampleRate)) return 0;
        SetSampleRate(opt);
        ResetEngine();
    } else if (opcode == effSetBlockSize) {
        if (value > kMaxBlockSize) return 0;
        SetBlockSize(value < 0 ? 0 : static_cast<int>(value));
        ResetEngine();
    } else if (value == 0) {   // effMainsChanged: off
        Activate(false);
        ResetEngine();
    } else {
        Activate(true);
    }
    return 0;
}

intptr_t IEffectVST::DispatchEditor(int32_t opcode, void* ptr)
{
    IEffectEditor* editor = Editor();
    if (!editor) return 0;
    if (opcode == effEditGetRect) {
        if (!ptr) return 0;
        *static_cast<VstEditorRect**>(ptr) = &editorRect;
        return 1;
    }
    if (opcode == effEditOpen) {
        if (!editor->OpenWindow(ptr)) return 0;
        EditorOpened();
        return 1;
    }
    EditorClosing();
    editor->CloseWindow();
    return 1;
}

intptr_t IEffectVST::DispatchIdentity(int32_t opcode, void* ptr)
{
    switch (opcode) {
    case effIdentify: return kVstIdentifyAnswer;
    case effGetPlugCategory: return IsInstrument() ? kVstCategorySynth : kVstCategoryEffect;
    case effGetVstVersion: return 2400;
    default: break;
    }
    if (!ptr) return 0;
    if (opcode == effGetEffectName) CopyOut(ptr, EffectName(), kVstEffectNameBytes);
    else if (opcode == effGetVendorString) CopyOut(ptr, MakerName(), kVstVendorTextBytes);
    else CopyOut(ptr, ProductName(), kVstVendorTextBytes);
    return 1;
}

intptr_t IEffectVST::DispatchChannels(int32_t opcode, int32_t index, intptr_t value, void* ptr)
{
    switch (opcode) {
    case effGetInputProperties:
        return PinProperties(true, index, static_cast<VstPinInfo*>(ptr));
    case effGetOutputProperties:
        return PinProperties(false, index, static_cast<VstPinInfo*>(ptr));
    case effSetSpeakerArrangement:
        return SetSpeakerArrangement(reinterpret_cast<const VstSpeakerLayout*>(value),
                                     static_cast<const VstSpeakerLayout*>(ptr));
    default:   // effGetSpeakerArrangement
        if (value) *reinterpret_cast<VstSpeakerLayout**>(value) = &inputArrangement;
        if (ptr) *static_cast<VstSpeakerLayout**>(ptr) = &outputArrangement;
        return 1;
    }
}

// Index 0 is the bank, any other the current program. The bytes stay ours, valid until the next
// chunk request of the same kind.
intptr_t IEffectVST::GetChunk(int32_t index, void* ptr)
{
    if (!ptr) return 0;
    const bool bank = index == 0;
    IStateChunk& chunk = bank ? bankChunk : programChunk;
    chunk.Clear();
    bool written = chunk.AppendInt(kChunkMagic) > 0 && chunk.AppendInt(kChunkVersion) > 0;
    if (written && bank) {
        ModifyCurrentPreset(nullptr);   // the live state goes into the current program first
        written = SerializePresets(&chunk);
    } else if (written) {
        written = SaveState(&chunk);
    }
    if (!written || chunk.Size() == 0) return 0;
    *static_cast<void**>(ptr) = chunk.Bytes();
    return chunk.Size();
}

// Hosts may hand back the very bytes effGetChunk gave them, which live in `chunk` itself: those are
// moved to the front before the resize, which could otherwise free them mid-copy.
bool IEffectVST::TakeHostBytes(IStateChunk* chunk, const unsigned char* bytes, int size)
{
    unsigned char* own = chunk->Bytes();
    const bool inside = own && bytes >= own && bytes < own + chunk->Size();
    if (!inside) {
        if (!chunk->Resize(size)) return false;
        if (size > 0) std::memcpy(chunk->Bytes(), bytes, static_cast<size_t>(size));
        return true;
    }
    if (size > own + chunk->Size() - bytes) return false;   // would run past our own buffer
    std::memmove(own, bytes, static_cast<size_t>(size));
    return chunk->Resize(size);
}

// A chunk without the header is read from its first byte; a header cut short fails every read.
intptr_t IEffectVST::SetChunk(int32_t index, intptr_t byteCount, void* ptr)
{
    if (!ptr || byteCount < 0 || byteCount > INT_MAX) return 0;
    const bool bank = index == 0;
    IStateChunk& chunk = bank ? bankChunk : programChunk;
    if (!TakeHostBytes(&chunk, static_cast<const unsigned char*>(ptr), static_cast<int>(byteCount))) return 0;
    int position = 0;
    int32_t version = 0;
    int32_t magic = 0;
    if (chunk.ReadInt(0, &magic) == 4 && magic == kChunkMagic)
        position = chunk.ReadInt(4, &version) == 8 ? 8 : -1;
    int result;
    if (bank && version >= kChunkVersion) {
        result = UnserializePresets(&chunk, position);
    } else {
        result = LoadState(&chunk, position);
        ModifyCurrentPreset(nullptr);
    }
    if (result < 0) return 0;
    RefreshAllControls();
    return 1;
}

// Display texts must match exactly; other parameters take the text as a decimal number. The
// value is clamped into the range, not rounded to the step, and the host is not told.
intptr_t IEffectVST::StringToParameter(int32_t index, const char* text)
{
    if (!ValidParam(index)) return 0;
    IParameter* parameter = GetParam(index);
    double plain;
    if (parameter->DisplayTextCount() > 0) {
        int matched = 0;
        if (!parameter->ValueForDisplayText(text, &matched)) return 0;
        plain = matched;
    } else {
        plain = std::strtod(text, nullptr);
    }
    if (Editor()) Editor()->UpdateControlsForParameter(index, plain, false);
    parameter->SetClamped(plain);
    ParameterChanged(index);
    return 1;
}

// MIDI goes to HandleMidiMessage in list order; every other event goes back to the host.
intptr_t IEffectVST::ProcessEvents(const VstEventList* events)
{
    if (!events) return 0;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        VstEventHeader* event = events->events[i];
        if (!event) continue;
        if (event->type == kVstEventMidi) {
            const VstMidiMessageEvent* midi = reinterpret_cast<const VstMidiMessageEvent*>(event);
            IMidiEvent message;
            message.offset = midi->deltaFrames;
            message.status = static_cast<uint8_t>(midi->midiData[0]);
            message.data1 = static_cast<uint8_t>(midi->midiData[1]);
            message.data2 = static_cast<uint8_t>(midi->midiData[2]);
            HandleMidiMessage(&message);
        } else {
            VstEventList single;
            std::memset(&single, 0, sizeof single);
            single.numEvents = 1;
            single.events[0] = event;
            Host(audioMasterProcessEvents, 0, 0, &single);
        }
    }
    return 1;
}

// Pins come in stereo pairs from the first; the host's other fields stay as it gave them.
intptr_t IEffectVST::PinProperties(bool input, int32_t index, VstPinInfo* pin)
{
    const int count = input ? InputCount() : OutputCount();
    if (!pin || index < 0 || index >= count) return 0;
    pin->flags = kVstPinActive;
    if (index % 2 == 0 && index < count - 1) pin->flags |= kVstPinStereoPair;
    std::snprintf(pin->label, sizeof pin->label, input ? "Input %d" : "Output %d", index + 1);
    return 1;
}

// The first n channels of each given direction are connected, the rest not.
intptr_t IEffectVST::SetSpeakerArrangement(const VstSpeakerLayout* inputs, const VstSpeakerLayout* outputs)
{
    if (inputs) {
        const int n = ChannelsWithin(inputs->numChannels, InputCount());
        SetInputConnections(0, n, true);
        SetInputConnections(n, InputCount() - n, false);
    }
    if (outputs) {
        const int n = ChannelsWithin(outputs->numChannels, OutputCount());
        SetOutputConnections(0, n, true);
        SetOutputConnections(n, OutputCount() - n, false);
    }
    return 1;
}

// Index 7: the display text for a normalized value of parameter `value`. 0xBEEF tells the host
// that the request is understood, even when the parameter does not exist.
intptr_t IEffectVST::VendorSpecific(int32_t index, intptr_t value, void* ptr, float opt)
{
    if (index != 7 || !ptr) return 0;
    if (value >= 0 && value < ParameterCount()) {
        char text[kVstParamTextBytes] = {};
        GetParam(static_cast<int>(value))->FormatForHost(opt, true, text, true);
        CopyOut(ptr, text, kVstParamTextBytes);
    }
    return 0xBEEF;
}

// Exact, case-sensitive comparisons; no host-specific capability is claimed.
intptr_t IEffectVST::CanDo(const char* capability)
{
    if (!capability) return 0;
    TraceHook("IEffectVST::VSTDispatcher", __LINE__, "VSTCanDo(%s)", capability);
    if (!std::strcmp(capability, "receiveVstTimeInfo")) return 1;
    if (!receivesMidi) return 0;
    static const char* const kMidiCapabilities[] = {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents",
                                                    "receiveVstMidiEvent"};
    for (const char* known : kMidiCapabilities)
        if (!std::strcmp(capability, known)) return 1;
    return 0;
}

intptr_t IEffectVST::MidiKeyName(VstKeyNameRecord* record)
{
    if (!record) return 0;
    std::memset(record->name, 0, sizeof record->name);
    char name[256] = {};   // room for whatever the effect writes; cut to the record's 64 bytes
    const bool named = KeyNameForNote(record->key, name);
    name[sizeof name - 1] = '\0';
    CopyOut(record->name, name, kVstKeyNameBytes);
    return named ? 1 : 0;
}
