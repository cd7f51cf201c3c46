#pragma once

#include "framework/IEffectBase.h"
#include "framework/IStateChunk.h"
#include "framework/vst2/VstInterface.h"

#include <cstdint>

// The VST2 host adapter: the plug-in base plus the effect record the host holds, the dispatcher,
// the process and parameter callbacks, and the calls back to the host. An effect derives from it
// and overrides the effect-side slots of IEffectBase. One object per plug-in instance, built by
// the entry point and destroyed by effClose. The dispatcher and parameter callbacks come from the
// host's user-interface or worker threads, the process callbacks from its audio thread; every one
// of them holds the plug-in's lock for its whole run. Allocates at construction and in the chunk
// requests; the process callbacks allocate nothing.
class IEffectVST : public IEffectBase
{
public:
    IEffectVST(VstHostCallback host, int parameterCount, const char* channelConfig, int programCount,
               const char* effectName, const char* productName, const char* makerName, int vendorVersion,
               int uniqueId, int makerId, int latency, bool receivesMidi, bool stateAsChunk, bool isInstrument);
    ~IEffectVST() override;

    // The record handed to the host; its object field points back at this plug-in.
    VstEffectRecord* EffectRecord() { return &effectRecord; }
    bool ReceivesMidi() const { return receivesMidi; }

    // Host identification: asks the host for its product string and version on the first call.
    int HostKind() override;
    void EditorSizeChanged(int width, int height) override;
    // Once per object, at effOpen: channel set-up for the hosts that need it.
    void ApplyHostQuirks() override;
    void AttachEditor(IEffectEditor* editor) override;
    // The base's latency and the record's initialDelay; the host is not told.
    void SetLatency(int samples) override;

    // Calls to the host; none takes the lock (their callers hold it or are the editor).
    void BeginParamGesture(int index) override;
    void ReportParamValue(int index, double normalized) override;
    void EndParamGesture(int index) override;
    void ReportProgramChange() override;
    int HostSamplePosition() override;              // samples; 0 when the host gives none
    double HostTempo() override;                    // BPM; 0 when the host gives none
    void HostTimeSignature(int* numerator, int* denominator) override;
    void HostTransport(TransportInfo* info) override;
    bool SendMidiMessage(IMidiEvent* message) override;
    bool SendMidiMessages(const IMidiEvent* messages, int count) override;

    // The record's callbacks. The process callbacks hand the call to the base's processing frame,
    // so the effect never gets more frames than the block size last set (a longer call runs in
    // pieces); with a block size of 0 or less nothing runs and replaced outputs get silence.
    // VSTSetParameter clamps normalized values into 0 … 1 and ignores NaN; VSTGetParameter gives
    // 0 outside the parameter list.
    static intptr_t VSTDispatcher(VstEffectRecord* effect, int32_t opcode, int32_t index, intptr_t value,
                                  void* ptr, float opt);
    static void VSTProcess(VstEffectRecord* effect, float** inputs, float** outputs, int32_t frames);
    static void VSTProcessReplacing(VstEffectRecord* effect, float** inputs, float** outputs, int32_t frames);
    static void VSTProcessDoubleReplacing(VstEffectRecord* effect, double** inputs, double** outputs,
                                          int32_t frames);
    static float VSTGetParameter(VstEffectRecord* effect, int32_t index);
    static void VSTSetParameter(VstEffectRecord* effect, int32_t index, float value);

    // Sample rates a host may set, Hz; a request outside them keeps the rate in force.
    static constexpr double kMinSampleRate = 1000.0;
    static constexpr double kMaxSampleRate = 1536000.0;
    // Most frames per block a host may set; a larger request keeps the block size in force.
    static constexpr int kMaxBlockSize = 1 << 20;

private:
    void FillEffectRecord(int latency, int programCount);
    void ResetArrangement(VstSpeakerLayout* layout, int channels);
    intptr_t Host(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    const VstTransportRecord* AskTime(int32_t flags);
    bool ValidParam(int32_t index) const { return index >= 0 && index < ParameterCount(); }
    void SetParameterFromHost(int32_t index, float value);

    // Dispatcher requests (IEffectVSTDispatcher.cpp); each runs with the lock held.
    intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    intptr_t DispatchProgram(int32_t opcode, int32_t index, intptr_t value, void* ptr);
    intptr_t DispatchParameter(int32_t opcode, int32_t index, void* ptr);
    intptr_t DispatchEngine(int32_t opcode, intptr_t value, float opt);
    intptr_t DispatchEditor(int32_t opcode, void* ptr);
    intptr_t DispatchIdentity(int32_t opcode, void* ptr);
    intptr_t DispatchChannels(int32_t opcode, int32_t index, intptr_t value, void* ptr);
    intptr_t GetChunk(int32_t index, void* ptr);
    intptr_t SetChunk(int32_t index, intptr_t byteCount, void* ptr);
    static bool TakeHostBytes(IStateChunk* chunk, const unsigned char* bytes, int size);
    intptr_t StringToParameter(int32_t index, const char* text);
    intptr_t ProcessEvents(const VstEventList* events);
    intptr_t PinProperties(bool input, int32_t index, VstPinInfo* pin);
    intptr_t SetSpeakerArrangement(const VstSpeakerLayout* inputs, const VstSpeakerLayout* outputs);
    intptr_t VendorSpecific(int32_t index, intptr_t value, void* ptr, float opt);
    intptr_t CanDo(const char* capability);
    intptr_t MidiKeyName(VstKeyNameRecord* record);
    void RunProcess(float** inputs, float** outputs, int32_t frames, bool accumulate);
    void RunProcessDouble(double** inputs, double** outputs, int32_t frames);

    VstHostCallback host;
    VstEditorRect editorRect = {0, 0, 0, 0};   // pixels
    VstSpeakerLayout inputArrangement;
    VstSpeakerLayout outputArrangement;
    bool hostQuirksApplied = false;
    bool receivesMidi;
    IStateChunk programChunk;   // the last program chunk handed to the host
    IStateChunk bankChunk;      // the last bank chunk handed to the host
    VstEffectRecord effectRecord;
};
