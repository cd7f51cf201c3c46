#pragma once

#include "framework/EffectChannels.h"
#include "framework/GrowBuffer.h"
#include "framework/IMidiEvent.h"
#include "framework/IMutex.h"
#include "framework/IParameter.h"
#include "framework/IPresetEntry.h"
#include "framework/IStateChunk.h"
#include "framework/PtrList.h"
#include "framework/TransportInfo.h"

class IEffectEditor;

// Host-neutral core of every plug-in: the parameter list, the program slots, the channel set-up
// with the block-processing frame, the attached editor and the recursive lock that serializes the
// host's threads with the editor's. One object per plug-in instance, created by the entry point
// and destroyed by the host's close request. Host adapters supply the host-side slots; effects
// override the effect-side ones (reset, parameter changed, ProcessBlock, state).
// Allocates at construction, in SetBlockSize, in the program operations and in state writing;
// the processing frame allocates nothing.
class IEffectBase
{
public:
    // channelConfig: pairs "in-out" separated by spaces, e.g. "1-1 2-2"; null gives no channels.
    // vendorVersion: major << 16 | minor << 8 | patch. uniqueId, makerId: four characters packed
    // big-endian. latency: samples. receivesMidi is kept by the host adapter, not here.
    IEffectBase(int parameterCount, const char* channelConfig, int programCount, const char* effectName,
                const char* productName, const char* makerName, int vendorVersion, int uniqueId, int makerId,
                int latency, bool receivesMidi, bool stateAsChunk, bool isInstrument);
    IEffectBase(const IEffectBase&) = delete;
    IEffectBase& operator=(const IEffectBase&) = delete;

    // ---- Virtual slots, in their fixed order ----
    virtual ~IEffectBase();                                                      // 0
    virtual void ResetEngine();                                                  // 1
    virtual void ParameterChanged(int index);                                    // 2
    // Pass-through: input c to output c for c below both counts, zeros for the other outputs.
    virtual void ProcessBlock(double** inputs, double** outputs, int frames);    // 3
    virtual void ProcessBlockFloat(float** inputs, float** outputs, int frames); // 4
    virtual void EditorOpened() {}                                               // 5
    virtual void EditorClosing() {}                                              // 6
    virtual void UnusedEffectHook() {}                                           // 7
    virtual void Activate(bool on);                                              // 8
    // Base: passes the message on with SendMidiMessage.
    virtual void HandleMidiMessage(IMidiEvent* message);                         // 9
    // Base: writes an empty name, false.
    virtual bool KeyNameForNote(int note, char* name);                           // 10
    virtual bool SaveState(IStateChunk* chunk);                                  // 11
    virtual int LoadState(IStateChunk* chunk, int position);                     // 12
    virtual void BeginParamGesture(int index) = 0;                               // 13
    virtual void ReportParamValue(int index, double normalized) = 0;             // 14
    virtual void EndParamGesture(int index) = 0;                                 // 15
    virtual void ReportProgramChange() = 0;                                      // 16
    virtual int HostSamplePosition() = 0;                                        // 17
    virtual double HostTempo() = 0;                                              // 18 BPM
    virtual void HostTimeSignature(int* numerator, int* denominator) = 0;        // 19
    virtual void HostTransport(TransportInfo* info) = 0;                         // 20
    // Base: the stored code (-1 until SetHost); the host adapter asks the host on the first call.
    virtual int HostKind();                                                      // 21
    virtual void EditorSizeChanged(int width, int height) = 0;                   // 22 pixels
    virtual void UnusedHostHook() {}                                             // 23
    virtual bool UnusedHostQuery() { return false; }                             // 24
    virtual void ApplyHostQuirks() = 0;                                          // 25
    // Pushes every parameter's normalized value to the editor, creates its surfaces, then owns it.
    virtual void AttachEditor(IEffectEditor* editor);                            // 26
    // Resizes every scratch buffer to frames doubles and clears it; the same size does nothing.
    // Callers hold the lock.
    virtual void SetBlockSize(int frames);                                       // 27
    virtual void SetLatency(int samples);                                        // 28
    virtual bool SendMidiMessage(IMidiEvent* message) = 0;                       // 29
    virtual bool SendMidiMessages(const IMidiEvent* messages, int count) = 0;    // 30
    // One double per parameter, the plain value, in index order. false at the first failed append.
    virtual bool SerializeParams(IStateChunk* chunk);                            // 31
    // Reads what SerializeParams wrote from position; returns the next position or -1. Then
    // ParameterChanged for every parameter, whatever was read.
    virtual int UnserializeParams(IStateChunk* chunk, int position);             // 32
    // Plain values to the editor's controls; nothing without an editor. Callers hold the lock.
    virtual void RefreshAllControls();                                           // 33
    // The bank: per slot the name, the in-use flag and, when in use, its stored state.
    virtual bool SerializePresets(IStateChunk* chunk);                           // 34
    virtual int UnserializePresets(IStateChunk* chunk, int position);            // 35
    virtual void PresetsChanged() {}                                             // 36

    // ---- Parameters ----
    // The editor's way to change a parameter: sets it from normalized, reports normalized to the
    // host, then ParameterChanged; all under the lock.
    void SetParameterFromGUI(int index, double normalized);
    IParameter* GetParam(int index) const { return parameters.Get(index); }   // null outside the list
    int ParameterCount() const { return parameters.Count(); }
    // ParameterChanged(i) for every parameter, in index order.
    void NotifyAllParameters();

    // ---- Channels and processing frame ----
    // true when some configured pair matches; -1 for either count means any.
    bool LegalIO(int inputs, int outputs) const;
    int InputCount() const { return inputCount; }
    int OutputCount() const { return outputCount; }
    int ChannelConfigCount() const { return channelConfigs.Count(); }
    const ChannelIoPair* ChannelConfig(int index) const { return channelConfigs.Get(index); }
    // Channels first … min(first + count, channel count) - 1. An unconnected channel's slot points
    // at its scratch buffer: inputs read its zeros, outputs are discarded.
    void SetInputConnections(int first, int count, bool connected);
    void SetOutputConnections(int first, int count, bool connected);
    bool IsInputConnected(int index) const;
    bool IsOutputConnected(int index) const;

    // The host adapter's process callbacks attach the call's buffers, then run the block in one
    // of three ways. The k-th connected channel takes host buffer k; unconnected channels take
    // none. A null array or buffer leaves that channel on its scratch buffer (inputs read zeros,
    // outputs are discarded). Callers hold the lock; nothing here allocates.
    void AttachInputBuffers(float** inputs);
    void AttachInputBuffers(double** inputs);
    void AttachOutputBuffers(float** outputs);
    void AttachOutputBuffers(double** outputs);
    // Each runs ProcessBlock over frames samples and forgets the attached buffers afterwards.
    // ProcessBlock never gets more frames than the block size last set nor than a scratch buffer
    // in use holds: a longer call runs as several shorter ProcessBlock calls. With a block size
    // of 0 or less, or a scratch buffer of no length at all, ProcessBlock is skipped and the
    // host's replaced outputs get silence. frames < 1 runs nothing.
    void ProcessBuffers(int frames);               // 64-bit: ProcessBlock writes the host's doubles
    void ProcessBuffersReplacing(int frames);      // 32-bit: outputs overwritten with float(scratch)
    void ProcessBuffersAccumulating(int frames);   // 32-bit: outputs += float(scratch)
    double** InputSlots() { return static_cast<double**>(inputSlots.Data()); }
    double** OutputSlots() { return static_cast<double**>(outputSlots.Data()); }

    // ---- Engine settings ----
    void SetSampleRate(double hz) { sampleRate = hz; }
    double SampleRate() const { return sampleRate; }   // Hz
    int BlockSize() const { return blockSize; }        // most frames per processing call
    int Latency() const { return latency; }            // samples

    // ---- Identity ----
    const char* EffectName() const { return effectName; }
    const char* ProductName() const { return productName; }
    const char* MakerName() const { return makerName; }
    int UniqueId() const { return uniqueId; }
    int MakerId() const { return makerId; }
    // The vendor version as stored, or major · 10000 + minor · 100 + patch when asDecimal.
    int EffectVersion(bool asDecimal) const;
    bool StateAsChunk() const { return stateAsChunk; }
    bool IsInstrument() const { return isInstrument; }

    // ---- Host identification ----
    // Stores the code for productName and the packed version (major << 16 | minor << 8 | patch).
    void SetHost(const char* productName, int packedVersion);
    int HostVersion() const { return hostVersion; }

    // ---- Programs ----
    int ProgramCount() const { return programs.Count(); }
    int CurrentProgram() const { return currentProgram; }
    IPresetEntry* GetPreset(int index) const { return programs.Get(index); }   // null outside
    // Makes slot index current: a free slot takes the live state under a new user name, a used
    // one is loaded into the parameters. false for an index outside the list or a failed load.
    bool LoadPreset(int index);
    // Stores the live state in the current slot; a non-empty name renames it.
    void ModifyCurrentPreset(const char* name);
    const char* PresetName(int index) const;   // "" outside the list
    // count times: the first free slot takes the live state and name ("Empty" for null).
    void FillEmptyPresets(const char* name, int count);
    // Decodes base64 text into size bytes (zero tail when short) and stores them in the first free slot.
    void AddPresetFromBase64(const char* name, const char* text, int size);
    // "user preset N", N one more than the slots already named so. out must hold 32 bytes.
    void NextUserPresetName(char* out) const;

    // ---- Lock and editor ----
    IMutex& Mutex() { return mutex; }
    IEffectEditor* Editor() const { return editor; }

protected:
    int hostKind = -1;     // host code; -1 until asked, 0 not recognised
    int hostVersion = 0;   // major << 16 | minor << 8 | patch

private:
    void ParseChannelConfig(const char* channelConfig);
    void CreateChannels();
    void SetConnections(bool inputs, int first, int count, bool connected);
    int SafeFrames(int frames);
    void RunPiece(int offset, int frames);
    void RunFrame(int frames, int floatMode);
    void WriteFloatOutputs(int offset, int frames, bool accumulate);
    void SilenceHostOutputs(int frames, int floatMode);
    void DetachBuffers();
    bool StoreLiveState(IPresetEntry* slot);

    OwnedPtrList<ChannelIoPair> channelConfigs;
    IMutex mutex;
    char effectName[128] = {};
    char productName[128] = {};
    char makerName[128] = {};
    int uniqueId;
    int makerId;
    int vendorVersion;
    bool stateAsChunk;
    bool isInstrument;
    double sampleRate = 44100.0;   // Hz
    int blockSize = 0;             // frames
    int latency;                   // samples
    OwnedPtrList<IParameter> parameters;
    IEffectEditor* editor = nullptr;
    OwnedPtrList<IPresetEntry> programs;
    int currentProgram = 0;
    GrowBuffer inputSlots;         // double*, one per input channel
    GrowBuffer outputSlots;        // double*, one per output channel
    OwnedPtrList<InputChannel> inputChannels;
    OwnedPtrList<OutputChannel> outputChannels;
    int inputCount = 0;
    int outputCount = 0;
};
