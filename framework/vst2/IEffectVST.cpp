/*
 * Turns the host's C-style callbacks into calls on the plug-in object and carries the plug-in's
 * requests back to the host. The constructor fills the effect record whose object field lets each
 * static callback find its plug-in through PluginOf, and the destructor clears that field. Process
 * and parameter callbacks take the plug-in's lock, then hand off to the base's processing frame or
 * parameter store. Transport readers go through AskTime and copy a field only when the host marks
 * it valid and its value is in range. Host identification is asked once and kept in hostKind.
 */
#include "framework/vst2/IEffectVST.h"

#include "framework/HostIdentification.h"
#include "framework/IEffectEditor.h"
#include "framework/IMutex.h"
#include "framework/TraceHook.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// A null record, or one whose object field the destructor has cleared, maps to null, and every
// callback then returns without doing anything.
IEffectVST* PluginOf(VstEffectRecord* effect)
{
    return effect ? static_cast<IEffectVST*>(effect->object) : nullptr;
}

}  // namespace

IEffectVST::IEffectVST(VstHostCallback host, int parameterCount, const char* channelConfig, int programCount,
                       const char* effectName, const char* productName, const char* makerName, int vendorVersion,
                       int uniqueId, int makerId, int latency, bool receivesMidi, bool stateAsChunk,
                       bool isInstrument)
    : IEffectBase(parameterCount, channelConfig, programCount, effectName, productName, makerName, vendorVersion,
                  uniqueId, makerId, latency, receivesMidi, stateAsChunk, isInstrument),
      host(host), receivesMidi(receivesMidi)
{
    TraceHook("IEffectVST::IEffectVST", __LINE__, "%s", effectName);
    FillEffectRecord(latency, programCount);
    ResetArrangement(&inputArrangement, InputCount());
    ResetArrangement(&outputArrangement, OutputCount());
    // Every channel starts connected; ApplyHostQuirks and effSetSpeakerArrangement may disconnect
    // some later.
    SetInputConnections(0, InputCount(), true);
    SetOutputConnections(0, OutputCount(), true);
    // A working block size until the host sends effSetBlockSize.
    SetBlockSize(1024);
}

IEffectVST::~IEffectVST()
{
    // A host that closes the plug-in with its editor still open: the window goes now, while the
    // end of a gesture it was in can still reach the host. Later, from the base's destructor, the
    // editor's closing would call the host slots of an object that is no longer there.
    if (Editor()) Editor()->CloseWindow();
    // From here PluginOf maps this record to null, so a callback that reaches it while the base
    // part is torn down does nothing.
    effectRecord.object = nullptr;
}

void IEffectVST::FillEffectRecord(int latency, int programCount)
{
    // Zeroing first leaves every field not set below at 0.
    std::memset(&effectRecord, 0, sizeof effectRecord);
    effectRecord.magic = kVstEffectMagic;
    effectRecord.dispatcher = &IEffectVST::VSTDispatcher;
    effectRecord.process = &IEffectVST::VSTProcess;
    effectRecord.setParameter = &IEffectVST::VSTSetParameter;
    effectRecord.getParameter = &IEffectVST::VSTGetParameter;
    effectRecord.numPrograms = programCount;
    effectRecord.numParams = ParameterCount();
    effectRecord.numInputs = InputCount();
    effectRecord.numOutputs = OutputCount();
    // Both replacing callbacks are always advertised; the accumulating process callback is filled
    // in as well.
    effectRecord.flags = kVstFlagReplacing | kVstFlagDoubleReplacing;
    if (StateAsChunk()) effectRecord.flags |= kVstFlagChunks;
    if (LegalIO(1, -1)) effectRecord.flags |= kVstFlagCanMono;
    if (IsInstrument()) effectRecord.flags |= kVstFlagInstrument;
    effectRecord.initialDelay = latency;
    effectRecord.ioRatio = 1.0f;
    effectRecord.object = this;
    effectRecord.uniqueID = UniqueId();
    effectRecord.version = EffectVersion(true);
    effectRecord.processReplacing = &IEffectVST::VSTProcessReplacing;
    effectRecord.processDoubleReplacing = &IEffectVST::VSTProcessDoubleReplacing;
}

// Empty for no channels, mono for one, stereo for two, user-defined beyond.
void IEffectVST::ResetArrangement(VstSpeakerLayout* layout, int channels)
{
    std::memset(layout, 0, sizeof *layout);
    layout->numChannels = channels;
    layout->type = channels == 0   ? kVstLayoutEmpty
                   : channels == 1 ? kVstLayoutMono
                   : channels == 2 ? kVstLayoutStereo
                                   : kVstLayoutUserDefined;
}

// ---- Host identification and set-up ----

int IEffectVST::HostKind()
{
    // hostKind still at -1 means the host has not been asked yet.
    if (hostKind != -1) return hostKind;
    char product[256];
    product[0] = '\0';
    Host(audioMasterGetProductString, 0, 0, product);
    // A host may fill all 256 bytes without a terminator; forcing one keeps the string bounded.
    product[sizeof product - 1] = '\0';   // a host that fills the whole buffer still gives a text
    int packed = 0;
    if (product[0] != '\0') {
        const intptr_t version = Host(audioMasterGetVendorVersion);
        // The version is asked for only when a product string came back, and a value beyond int,
        // such as 5000000000 on a 64-bit host, is packed as 0.
        packed = PackHostVersion(version < INT_MIN || version > INT_MAX ? 0 : static_cast<int>(version));
    }
    SetHost(product, packed);
    return hostKind;
}

// Some hosts want the channels beyond the first stereo pair handled this way.
void IEffectVST::ApplyHostQuirks()
{
    if (hostQuirksApplied) return;
    hostQuirksApplied = true;
    const int kind = HostKind();
    if (kind == KnownHost::kForte || kind == KnownHost::kAudition || kind == KnownHost::kOrion ||
        kind == KnownHost::kSawStudio) {
        // For these hosts, inputs past the first pair are disconnected while outputs past it stay
        // connected.
        SetInputConnections(2, InputCount() - 2, false);
        SetOutputConnections(2, OutputCount() - 2, true);
    }
    // The arrangements and the record take the counts again, so the host sees whatever the
    // connection calls left.
    inputArrangement.numChannels = InputCount();
    outputArrangement.numChannels = OutputCount();
    effectRecord.numInputs = InputCount();
    effectRecord.numOutputs = OutputCount();
}

void IEffectVST::AttachEditor(IEffectEditor* editor)
{
    IEffectBase::AttachEditor(editor);
    if (!Editor()) return;
    effectRecord.flags |= kVstFlagHasEditor;
    // Sizing the rectangle at attach time gives effEditGetRect an answer before any window is
    // opened.
    EditorSizeChanged(Editor()->Width(), Editor()->Height());
}

// The editor has stored its new size already; the rectangle follows what it reports.
void IEffectVST::EditorSizeChanged(int, int)
{
    if (!Editor()) return;
    editorRect.top = 0;
    editorRect.left = 0;
    // Sizes are narrowed to int16_t, so a width or height above 32767 does not survive.
    editorRect.bottom = static_cast<int16_t>(Editor()->Height());
    editorRect.right = static_cast<int16_t>(Editor()->Width());
}

void IEffectVST::SetLatency(int samples)
{
    IEffectBase::SetLatency(samples);
    effectRecord.initialDelay = samples;
}

// ---- Calls to the host ----

intptr_t IEffectVST::Host(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Without a host callback every request answers 0, which each reader below treats as no
    // answer.
    return host ? host(&effectRecord, opcode, index, value, ptr, opt) : 0;
}

void IEffectVST::BeginParamGesture(int index)
{
    Host(audioMasterBeginEdit, index);
}

void IEffectVST::ReportParamValue(int index, double normalized)
{
    Host(audioMasterAutomate, index, 0, nullptr, static_cast<float>(normalized));
}

void IEffectVST::EndParamGesture(int index)
{
    Host(audioMasterEndEdit, index);
}

void IEffectVST::ReportProgramChange()
{
    Host(audioMasterUpdateDisplay);
}

const VstTransportRecord* IEffectVST::AskTime(int32_t flags)
{
    // The host answers with the address of its transport record, or 0; the flags name the fields
    // the plug-in wants filled.
    return reinterpret_cast<const VstTransportRecord*>(Host(audioMasterGetTime, 0, flags));
}

int IEffectVST::HostSamplePosition()
{
    const VstTransportRecord* time = AskTime(0);
    // A negative or NaN position fails the comparison and gives 0.
    if (!time || !(time->samplePosition >= 0.0)) return 0;
    // Rounds to nearest, e.g. 1234.6 becomes 1235.1 and truncates to 1235.
    const double rounded = time->samplePosition + 0.5;
    return rounded >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(rounded);   // no overflow
}

double IEffectVST::HostTempo()
{
    if (!host) return 0.0;
    const VstTransportRecord* time = AskTime(kVstTimeTempoValid);
    // NaN fails the comparison too, so only a valid, non-negative tempo is returned.
    if (!time || !(time->flags & kVstTimeTempoValid) || !(time->tempoBpm >= 0.0)) return 0.0;
    return time->tempoBpm;
}

void IEffectVST::HostTimeSignature(int* numerator, int* denominator)
{
    *numerator = 0;
    *denominator = 0;
    const VstTransportRecord* time = AskTime(kVstTimeSignatureValid);
    if (!time || !(time->flags & kVstTimeSignatureValid)) return;
    // Zero passes this check, unlike HostTransport, which keeps its own values unless both parts
    // are positive.
    if (time->numerator < 0 || time->denominator < 0) return;
    *numerator = time->numerator;
    *denominator = time->denominator;
}

void IEffectVST::HostTransport(TransportInfo* info)
{
    const int32_t wanted = kVstTimeQuartersValid | kVstTimeTempoValid | kVstTimeBarValid | kVstTimeCycleValid |
                           kVstTimeSignatureValid;
    const VstTransportRecord* time = AskTime(wanted);
    // When the host reports none of the wanted fields, info keeps everything the caller put in,
    // including position and running state.
    if (!time || !(time->flags & wanted)) return;
    const int32_t flags = time->flags;
    // The sample position is taken without a validity or range check.
    info->samplePosition = time->samplePosition;
    if ((flags & kVstTimeQuartersValid) && time->positionQuarters >= 0.0) info->positionQuarters = time->positionQuarters;
    if ((flags & kVstTimeTempoValid) && time->tempoBpm > 0.0) info->tempo = time->tempoBpm;
    if ((flags & kVstTimeBarValid) && time->lastBarQuarters >= 0.0) info->lastBarQuarters = time->lastBarQuarters;
    if ((flags & kVstTimeCycleValid) && time->cycleStartQuarters >= 0.0 && time->cycleEndQuarters >= 0.0) {
        info->cycleStartQuarters = time->cycleStartQuarters;
        info->cycleEndQuarters = time->cycleEndQuarters;
    }
    if ((flags & kVstTimeSignatureValid) && time->numerator > 0 && time->denominator > 0) {
        info->numerator = time->numerator;
        info->denominator = time->denominator;
    }
    // The two states are overwritten whenever the record passes the check above, so false is a
    // host answer and not a leftover.
    info->running = (flags & kVstTimePlaying) != 0;
    info->cycleActive = (flags & kVstTimeCycleActive) != 0;
}

bool IEffectVST::SendMidiMessage(IMidiEvent* message)
{
    if (!message) return false;
    // The event and the list live on the stack, so the host must consume them within this call.
    VstMidiMessageEvent event;
    std::memset(&event, 0, sizeof event);
    event.type = kVstEventMidi;
    event.byteSize = static_cast<int32_t>(sizeof event);
    event.deltaFrames = message->offset;
    event.midiData[0] = static_cast<char>(message->status);
    event.midiData[1] = static_cast<char>(message->data1);
    event.midiData[2] = static_cast<char>(message->data2);
    VstEventList list;
    std::memset(&list, 0, sizeof list);
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEventHeader*>(&event);
    // Only an answer of exactly 1 counts as sent.
    return Host(audioMasterProcessEvents, 0, 0, &list) == 1;
}

// Every message is sent even after a failure; true only when all went through.
bool IEffectVST::SendMidiMessages(const IMidiEvent* messages, int count)
{
    bool allSent = true;
    for (int i = 0; messages && i < count; ++i) {
        // SendMidiMessage takes a non-const pointer, so each message is copied before sending.
        IMidiEvent message = messages[i];
        if (!SendMidiMessage(&message)) allSent = false;
    }
    return allSent;
}

// ---- Process and parameter callbacks ----

void IEffectVST::VSTProcess(VstEffectRecord* effect, float** inputs, float** outputs, int32_t frames)
{
    // The plain process callback adds into the outputs; the replacing one below overwrites them.
    if (IEffectVST* plugin = PluginOf(effect)) plugin->RunProcess(inputs, outputs, frames, true);
}

void IEffectVST::VSTProcessReplacing(VstEffectRecord* effect, float** inputs, float** outputs, int32_t frames)
{
    if (IEffectVST* plugin = PluginOf(effect)) plugin->RunProcess(inputs, outputs, frames, false);
}

void IEffectVST::VSTProcessDoubleReplacing(VstEffectRecord* effect, double** inputs, double** outputs,
                                           int32_t frames)
{
    if (IEffectVST* plugin = PluginOf(effect)) plugin->RunProcessDouble(inputs, outputs, frames);
}

// The processing frame cuts the call to the block size and runs it; the adapter only hands over
// the host's buffers.
void IEffectVST::RunProcess(float** inputs, float** outputs, int32_t frames, bool accumulate)
{
    IMutexLock lock(Mutex());
    // MIDI interest is announced to the host on every block, not once.
    if (receivesMidi) Host(audioMasterWantMidi);
    // The host may pass different buffer pointers on each call, so they are attached anew before
    // processing.
    AttachInputBuffers(inputs);
    AttachOutputBuffers(outputs);
    if (accumulate) ProcessBuffersAccumulating(frames);
    else ProcessBuffersReplacing(frames);
}

void IEffectVST::RunProcessDouble(double** inputs, double** outputs, int32_t frames)
{
    IMutexLock lock(Mutex());
    if (receivesMidi) Host(audioMasterWantMidi);
    AttachInputBuffers(inputs);
    AttachOutputBuffers(outputs);
    ProcessBuffers(frames);
}

float IEffectVST::VSTGetParameter(VstEffectRecord* effect, int32_t index)
{
    TraceHook("IEffectVST::VSTGetParameter", __LINE__, "%d", index);
    IEffectVST* plugin = PluginOf(effect);
    if (!plugin) return 0.0f;
    // The lock is taken before the index check and the read, so the value cannot change between
    // them.
    IMutexLock lock(plugin->Mutex());
    if (!plugin->ValidParam(index)) return 0.0f;
    return static_cast<float>(plugin->GetParam(index)->CurrentNormalized());
}

void IEffectVST::VSTSetParameter(VstEffectRecord* effect, int32_t index, float value)
{
    TraceHook("IEffectVST::VSTSetParameter", __LINE__, "%d:%f", index, value);
    IEffectVST* plugin = PluginOf(effect);
    if (!plugin) return;
    IMutexLock lock(plugin->Mutex());
    plugin->SetParameterFromHost(index, value);
}

// Normalized values outside 0 … 1 are clamped into it; NaN is ignored, so the parameter keeps its
// value. The host is not called back.
void IEffectVST::SetParameterFromHost(int32_t index, float value)
{
    if (!ValidParam(index) || std::isnan(value)) return;
    // Out-of-range values are pinned: 1.3 becomes 1.0 and -0.2 becomes 0.0.
    const double normalized = value < 0.0f ? 0.0 : value > 1.0f ? 1.0 : static_cast<double>(value);
    // The editor's controls are updated before the parameter takes the new value.
    if (Editor()) Editor()->UpdateControlsForParameter(index, normalized, true);
    GetParam(index)->SetFromNormalized(normalized);
    // Called after the value is stored, so the effect reads the new value.
    ParameterChanged(index);
}
