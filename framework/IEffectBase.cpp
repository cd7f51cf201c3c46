/*
 * Builds the plug-in core from its constructor arguments: parameter objects, program slots,
 * channel pairs parsed from the configuration text, and one input and output record per channel.
 * Each record's slot lives in an array that is never resized after construction, so the pointers
 * to it stay valid. Scratch buffers are sized later by SetBlockSize, connections are switched by
 * SetConnections, and the processing frame reads both. The effect-side virtual slots get base
 * bodies here: pass-through processing, lock-only hooks and state through SerializeParams.
 */
#include "framework/IEffectBase.h"

#include "framework/HostIdentification.h"
#include "framework/IEffectEditor.h"
#include "framework/TraceHook.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Every name field holds 128 bytes, so longer text is cut to 127 characters; null becomes "".
void CopyName(char* out, const char* text)
{
    std::snprintf(out, 128, "%s", text ? text : "");
}

// One "%d" of a channel pair: leading white space, a sign, digits (saturating). false when no
// digit follows, as a scan would fail.
bool ScanInt(const char*& text, int* out)
{
    // text moves past the number only on success, so a failed scan leaves the caller's position
    // alone.
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return false;
    long long v = 0;
    // Saturates at INT_MAX, so "99999999999" reads as 2147483647 and a minus sign gives
    // -2147483647.
    for (; *p >= '0' && *p <= '9'; ++p) v = std::min(v * 10 + (*p - '0'), static_cast<long long>(INT_MAX));
    *out = static_cast<int>(negative ? -v : v);
    text = p;
    return true;
}

} // namespace

IEffectBase::IEffectBase(int parameterCount, const char* channelConfig, int programCount, const char* effectName,
                         const char* productName, const char* makerName, int vendorVersion, int uniqueId,
                         int makerId, int latency, bool /*receivesMidi*/, bool stateAsChunk, bool isInstrument)
    : uniqueId(uniqueId), makerId(makerId), vendorVersion(vendorVersion), stateAsChunk(stateAsChunk),
      isInstrument(isInstrument), latency(latency), inputSlots(4096), outputSlots(4096)
{
    TraceHook("IEffectBase::IEffectBase", __LINE__, "%s:%s", effectName ? effectName : "", BuildStamp());
    // An allocation failure stops the list short; ParameterCount then reports only the parameters
    // that were built.
    for (int i = 0; i < parameterCount; ++i) {
        IParameter* parameter = new (std::nothrow) IParameter();
        if (!parameter || !parameters.Add(parameter)) {
            delete parameter;
            break;
        }
    }
    for (int i = 0; i < programCount; ++i) {
        IPresetEntry* slot = new (std::nothrow) IPresetEntry();
        if (!slot || !programs.Add(slot)) {
            delete slot;
            break;
        }
    }
    CopyName(this->effectName, effectName);
    CopyName(this->productName, productName);
    CopyName(this->makerName, makerName);
    // Parsing must come first, because CreateChannels sizes everything from the input and output
    // counts it leaves.
    ParseChannelConfig(channelConfig);
    CreateChannels();
}

// Pairs "%d-%d" separated by spaces; what fails to parse counts as 0.
void IEffectBase::ParseChannelConfig(const char* channelConfig)
{
    // A null configuration skips the loop, leaving no pairs and both counts at 0.
    for (const char* p = channelConfig; p;) {
        ChannelIoPair* pair = new (std::nothrow) ChannelIoPair();
        if (!pair) break;
        const char* scan = p;
        if (ScanInt(scan, &pair->inputs) && *scan == '-') {
            ++scan;
            ScanInt(scan, &pair->outputs);
        }
        if (!channelConfigs.Add(pair)) {
            delete pair;
            break;
        }
        // The counts are maxima over all pairs, so "1-2 2-1" gives 2 inputs and 2 outputs;
        // negative values leave them at 0.
        inputCount = std::max(inputCount, pair->inputs);
        outputCount = std::max(outputCount, pair->outputs);
        // The next pair starts after the next space; with none, p becomes null and the loop ends.
        p = std::strchr(p, ' ');
        if (p) ++p;
    }
}

// One record per channel, unconnected, each pointing at its own slot; the slot arrays never
// move afterwards. A count whose storage cannot be had falls to what could be built.
void IEffectBase::CreateChannels()
{
    const long long slotBytes = static_cast<long long>(sizeof(double*));
    // Resize takes an int, so a byte count above INT_MAX is refused up front; either failure sets
    // the count to 0 so that no channel points into missing storage.
    if (inputCount * slotBytes > INT_MAX || !inputSlots.Resize(static_cast<int>(inputCount * slotBytes))) inputCount = 0;
    if (outputCount * slotBytes > INT_MAX || !outputSlots.Resize(static_cast<int>(outputCount * slotBytes))) outputCount = 0;
    for (int i = 0; i < inputCount; ++i) {
        InputChannel* channel = new (std::nothrow) InputChannel();
        if (!channel || !inputChannels.Add(channel)) {
            delete channel;
            // Channels from i on were never built, so the count drops to those that exist.
            inputCount = i;
            break;
        }
        channel->slot = InputSlots() + i;
        *channel->slot = nullptr;
    }
    for (int i = 0; i < outputCount; ++i) {
        OutputChannel* channel = new (std::nothrow) OutputChannel();
        if (!channel || !outputChannels.Add(channel)) {
            delete channel;
            outputCount = i;
            break;
        }
        channel->slot = OutputSlots() + i;
        *channel->slot = nullptr;
    }
}

IEffectBase::~IEffectBase()
{
    // The editor is owned here (see AttachEditor), as are all list entries.
    delete editor;
    editor = nullptr;
    parameters.DeleteAll();
    programs.DeleteAll();
    inputChannels.DeleteAll();
    outputChannels.DeleteAll();
    channelConfigs.DeleteAll();
}

void IEffectBase::ResetEngine()
{
    // The base only takes and releases the recursive lock; callers such as SetParameterFromGUI may
    // already hold it.
    IMutexLock lock(mutex);
}

void IEffectBase::ParameterChanged(int /*index*/)
{
    IMutexLock lock(mutex);
}

void IEffectBase::ProcessBlock(double** inputs, double** outputs, int frames)
{
    if (frames <= 0 || !outputs) return;
    // Computed in size_t, so the byte count cannot overflow int for large frames.
    const size_t bytes = sizeof(double) * static_cast<size_t>(frames);
    for (int c = 0; c < outputCount; ++c) {
        if (!outputs[c]) continue;
        // With 2 inputs and 3 outputs, outputs 0 and 1 copy their inputs and output 2 is zeroed.
        if (c < inputCount && inputs && inputs[c]) {
            std::memmove(outputs[c], inputs[c], bytes);   // host buffers may alias
        } else {
            std::memset(outputs[c], 0, bytes);
        }
    }
}

void IEffectBase::ProcessBlockFloat(float** inputs, float** outputs, int frames)
{
    if (frames <= 0 || !outputs) return;
    const size_t bytes = sizeof(float) * static_cast<size_t>(frames);
    for (int c = 0; c < outputCount; ++c) {
        if (!outputs[c]) continue;
        if (c < inputCount && inputs && inputs[c]) {
            std::memmove(outputs[c], inputs[c], bytes);
        } else {
            std::memset(outputs[c], 0, bytes);
        }
    }
}

void IEffectBase::Activate(bool /*on*/)
{
    IMutexLock lock(mutex);
}

void IEffectBase::HandleMidiMessage(IMidiEvent* message)
{
    // A null message is dropped instead of being forwarded.
    if (message) SendMidiMessage(message);
}

bool IEffectBase::KeyNameForNote(int /*note*/, char* name)
{
    if (name) name[0] = '\0';
    return false;
}

bool IEffectBase::SaveState(IStateChunk* chunk)
{
    IMutexLock lock(mutex);
    // Held across serialization, so the parameters cannot change mid-write.
    return SerializeParams(chunk);
}

int IEffectBase::LoadState(IStateChunk* chunk, int position)
{
    IMutexLock lock(mutex);
    return UnserializeParams(chunk, position);
}

int IEffectBase::HostKind()
{
    return hostKind;
}

void IEffectBase::AttachEditor(IEffectEditor* editor)
{
    if (!editor) return;
    IMutexLock lock(mutex);
    for (int i = 0; i < ParameterCount(); ++i) {
        // Passes the normalized value with true, unlike RefreshAllControls, which passes plain
        // values with false.
        editor->UpdateControlsForParameter(i, GetParam(i)->CurrentNormalized(), true);
    }
    editor->CreateSurfaces();
    // Re-attaching the same editor must not delete it; any other previous editor is deleted here.
    if (this->editor != editor) delete this->editor;   // the plug-in owns its editor
    this->editor = editor;
}

void IEffectBase::SetBlockSize(int frames)
{
    if (frames == blockSize) return;
    // Each scratch buffer holds frames doubles; one that cannot grow keeps its old length and
    // the processing frame runs within it.
    const long long bytes = static_cast<long long>(std::max(frames, 0)) * static_cast<long long>(sizeof(double));
    // A negative size makes Resize fail and leave the buffer unchanged; for example frames 512
    // gives 4096 bytes.
    const int size = bytes > INT_MAX ? -1 : static_cast<int>(bytes);
    for (int i = 0; i < inputCount; ++i) {
        InputChannel* channel = inputChannels.Get(i);
        channel->scratch.Resize(size, true);
        if (channel->scratch.Size() > 0) std::memset(channel->scratch.Data(), 0, channel->scratch.Size());
        // Reallocation may move the scratch storage, so unconnected slots are re-pointed;
        // connected ones are set per piece by the frame.
        if (!channel->connected) *channel->slot = channel->Scratch();
    }
    for (int i = 0; i < outputCount; ++i) {
        OutputChannel* channel = outputChannels.Get(i);
        channel->scratch.Resize(size, true);
        if (channel->scratch.Size() > 0) std::memset(channel->scratch.Data(), 0, channel->scratch.Size());
        if (!channel->connected) *channel->slot = channel->Scratch();
    }
    // Updated even when a buffer could not grow; the frame then limits pieces to each scratch
    // buffer's length.
    blockSize = frames;
}

void IEffectBase::SetLatency(int samples)
{
    latency = samples;
}

void IEffectBase::RefreshAllControls()
{
    if (!editor) return;
    // Runs without taking the lock, as the header requires callers to hold it.
    for (int i = 0; i < ParameterCount(); ++i) editor->UpdateControlsForParameter(i, GetParam(i)->Value(), false);
}

void IEffectBase::SetParameterFromGUI(int index, double normalized)
{
    // Traced before locking, so every call is logged, including one with an index outside the
    // list.
    TraceHook("IEffectBase::SetParameterFromGUI", __LINE__, "%d:%f", index, normalized);
    IMutexLock lock(mutex);
    IParameter* parameter = GetParam(index);
    if (!parameter) return;
    parameter->SetFromNormalized(normalized);
    ReportParamValue(index, normalized);   // what was passed in, not re-normalized after rounding
    // Runs under the held lock, which works because the lock is recursive.
    ParameterChanged(index);
}

void IEffectBase::NotifyAllParameters()
{
    for (int i = 0; i < ParameterCount(); ++i) ParameterChanged(i);
}

bool IEffectBase::LegalIO(int inputs, int outputs) const
{
    bool legal = false;
    // Stops at the first match; with "1-1 2-2", LegalIO(2, -1) is legal and LegalIO(1, 2) is
    // illegal; with no pairs, nothing is legal.
    for (int i = 0; i < channelConfigs.Count() && !legal; ++i) {
        const ChannelIoPair* pair = channelConfigs.Get(i);
        legal = (inputs < 0 || inputs == pair->inputs) && (outputs < 0 || outputs == pair->outputs);
    }
    TraceHook("IEffectBase::LegalIO", __LINE__, "%d:%d:%s", inputs, outputs, legal ? "legal" : "illegal");
    return legal;
}

void IEffectBase::SetInputConnections(int first, int count, bool connected)
{
    SetConnections(true, first, count, connected);
}

void IEffectBase::SetOutputConnections(int first, int count, bool connected)
{
    SetConnections(false, first, count, connected);
}

// An unconnected channel goes back to its scratch buffer. An input's scratch is cleared too, so
// it reads silence rather than the last block a 32-bit call converted into it.
void IEffectBase::SetConnections(bool inputs, int first, int count, bool connected)
{
    // Added in long long so first + count cannot overflow, then clamped to the channel count; a
    // negative first starts at 0. For example first 1 and count 10 with 2 inputs touch only
    // channel 1.
    const long long end = std::min(static_cast<long long>(first) + count,
                                   static_cast<long long>(inputs ? inputCount : outputCount));
    for (long long i = std::max(first, 0); i < end; ++i) {
        if (inputs) {
            InputChannel* channel = inputChannels.Get(static_cast<int>(i));
            channel->connected = connected;
            // Connecting only sets the flag; the next attach call hands the channel a host buffer.
            if (connected) continue;
            channel->hostFloat = nullptr;
            channel->hostDouble = nullptr;
            if (channel->scratch.Size() > 0) std::memset(channel->scratch.Data(), 0, channel->scratch.Size());
            *channel->slot = channel->Scratch();
        } else {
            OutputChannel* channel = outputChannels.Get(static_cast<int>(i));
            channel->connected = connected;
            // Output scratch is not cleared, because an unconnected output's data is discarded.
            if (connected) continue;
            channel->destination = nullptr;
            channel->hostDouble = nullptr;
            *channel->slot = channel->Scratch();
        }
    }
}

bool IEffectBase::IsInputConnected(int index) const
{
    // Get gives null outside the list, so such an index reads as not connected.
    const InputChannel* channel = inputChannels.Get(index);
    return channel && channel->connected;
}

bool IEffectBase::IsOutputConnected(int index) const
{
    const OutputChannel* channel = outputChannels.Get(index);
    return channel && channel->connected;
}

int IEffectBase::EffectVersion(bool asDecimal) const
{
    if (!asDecimal) return vendorVersion;
    // Undoes PackHostVersion: 2 << 16 | 5 << 8 | 12 gives 20512.
    return (vendorVersion >> 16) * 10000 + ((vendorVersion >> 8) & 0xFF) * 100 + (vendorVersion & 0xFF);
}

void IEffectBase::SetHost(const char* productName, int packedVersion)
{
    hostKind = HostNameToKind(productName);
    hostVersion = packedVersion;
    char versionText[40];
    std::snprintf(versionText, sizeof versionText, "v%d.%d.%d", packedVersion >> 16, (packedVersion >> 8) & 0xFF,
                  packedVersion & 0xFF);
    // Code 0 traces as "host_unknown"; any other code traces as "host_known".
    TraceHook("IEffectBase::SetHost", __LINE__, "host_%sknown:%s:%s", hostKind == 0 ? "un" : "",
              productName ? productName : "", versionText);
}
