#pragma once

#include <cstddef>
#include <cstdint>

// The VST2 binary interface as hosts and plug-ins exchange it: the effect record, the opcodes of
// the dispatcher and of the host callback, and the records passed through their pointers. Written
// from the published layout for 64-bit targets, where Windows and Linux agree (one calling
// convention, 8-byte pointers, natural alignment); the static_asserts below pin every offset that
// a host reads. Only the adapter and the offline host include this file.

struct VstEffectRecord;

// The host callback ("audioMaster") and the plug-in's dispatcher share one signature:
// (record, opcode, index, pointer-sized value, pointer, float option) -> pointer-sized result.
using VstHostCallback = intptr_t (*)(VstEffectRecord* effect, int32_t opcode, int32_t index, intptr_t value,
                                     void* ptr, float opt);
using VstDispatcherProc = intptr_t (*)(VstEffectRecord* effect, int32_t opcode, int32_t index, intptr_t value,
                                       void* ptr, float opt);
using VstProcessProc = void (*)(VstEffectRecord* effect, float** inputs, float** outputs, int32_t frames);
using VstProcessDoubleProc = void (*)(VstEffectRecord* effect, double** inputs, double** outputs, int32_t frames);
using VstSetParameterProc = void (*)(VstEffectRecord* effect, int32_t index, float normalized);
using VstGetParameterProc = float (*)(VstEffectRecord* effect, int32_t index);
// The exported entry point: takes the host callback, returns the effect record or null.
using VstEntryProc = VstEffectRecord* (*)(VstHostCallback host);

// 'VstP', packed big-endian: the first field of every effect record.
constexpr int32_t kVstEffectMagic = 0x56737450;

// The record the host holds for one plug-in instance. Unused fields stay zero.
struct VstEffectRecord
{
    int32_t magic;
    VstDispatcherProc dispatcher;
    VstProcessProc process;              // 32-bit accumulating (adds into the outputs)
    VstSetParameterProc setParameter;
    VstGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;                       // VstEffectFlag bits
    intptr_t reserved1;
    intptr_t reserved2;
    int32_t initialDelay;                // samples
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object;                        // the plug-in's own object
    void* user;                          // the host's
    int32_t uniqueID;                    // four characters, big-endian
    int32_t version;
    VstProcessProc processReplacing;
    VstProcessDoubleProc processDoubleReplacing;
    char future[56];
};

enum VstEffectFlag : int32_t
{
    kVstFlagHasEditor = 0x01,
    kVstFlagCanMono = 0x08,
    kVstFlagReplacing = 0x10,
    kVstFlagChunks = 0x20,
    kVstFlagInstrument = 0x100,
    kVstFlagSilentWhenStopped = 0x200,
    kVstFlagDoubleReplacing = 0x1000,
};

// Requests the host sends through the dispatcher.
enum VstDispatcherOpcode : int32_t
{
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effIdle = 53,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetProcessPrecision = 77,
};

// Requests the plug-in sends through the host callback.
enum VstHostOpcode : int32_t
{
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Returned by effIdentify: 'NvEf', packed big-endian.
constexpr int32_t kVstIdentifyAnswer = 0x4E764566;

// Plug-in categories of effGetPlugCategory.
enum VstPlugCategory : int32_t { kVstCategoryEffect = 1, kVstCategorySynth = 2 };

// Buffer sizes in bytes, terminator included, that the interface promises for strings the plug-in
// writes. Hosts size their buffers to these; writing more runs past the end.
constexpr int kVstProgramNameBytes = 24;
constexpr int kVstParamTextBytes = 32;    // names, labels, display texts: what hosts give in practice
constexpr int kVstEffectNameBytes = 32;
constexpr int kVstVendorTextBytes = 64;   // vendor and product strings
constexpr int kVstPinLabelBytes = 64;
constexpr int kVstKeyNameBytes = 64;

// Event types of VstEventHeader::type.
enum VstEventType : int32_t { kVstEventMidi = 1, kVstEventSysex = 6 };

// The common head of every event; byteSize counts the whole event.
struct VstEventHeader
{
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;   // samples from the start of the block
    int32_t flags;
    char data[16];
};

// A short MIDI message (type kVstEventMidi, byteSize 32).
struct VstMidiMessageEvent
{
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLengthFrames;
    int32_t noteOffsetFrames;
    char midiData[4];      // status, data 1, data 2, 0
    char detuneCents;
    char releaseVelocity;
    char reserved1;
    char reserved2;
};

// A system-exclusive message (type kVstEventSysex, byteSize 48); the bytes stay the host's.
struct VstSysexMessageEvent
{
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t byteCount;     // bytes of the message
    intptr_t reserved1;
    char* bytes;           // the message, the host's
    intptr_t reserved2;
};

// A list of events as effProcessEvents and audioMasterProcessEvents pass it. The array is
// declared with two entries but holds numEvents pointers.
struct VstEventList
{
    int32_t numEvents;
    intptr_t reserved;
    VstEventHeader* events[2];
};

// The host's transport as audioMasterGetTime returns it.
struct VstTransportRecord
{
    double samplePosition;       // samples since the song start
    double sampleRateHz;
    double systemTimeNs;         // system time, ns
    double positionQuarters;     // song position, quarter notes
    double tempoBpm;             // beats per minute
    double lastBarQuarters;      // start of the last bar, quarter notes
    double cycleStartQuarters;   // loop start, quarter notes
    double cycleEndQuarters;     // loop end, quarter notes
    int32_t numerator;           // time signature
    int32_t denominator;
    int32_t timecodeOffset;
    int32_t timecodeRate;
    int32_t clockOffsetSamples;  // samples to the next MIDI clock
    int32_t flags;               // VstTransportFlag bits
};

enum VstTransportFlag : int32_t
{
    kVstTimeChanged = 0x01,
    kVstTimePlaying = 0x02,
    kVstTimeCycleActive = 0x04,
    kVstTimeNanosValid = 0x100,
    kVstTimeQuartersValid = 0x200,
    kVstTimeTempoValid = 0x400,
    kVstTimeBarValid = 0x800,
    kVstTimeCycleValid = 0x1000,
    kVstTimeSignatureValid = 0x2000,
};

// What effGetInputProperties / effGetOutputProperties fill in for one pin.
struct VstPinInfo
{
    char label[64];
    int32_t flags;           // VstPinFlag bits
    int32_t layoutType;
    char shortLabel[8];
};

enum VstPinFlag : int32_t { kVstPinActive = 0x01, kVstPinStereoPair = 0x02 };

// One speaker of an arrangement.
struct VstSpeakerInfo
{
    float azimuth;     // radians
    float elevation;   // radians
    float radius;      // metres
    float reserved;
    char name[64];
    int32_t type;
    char future[28];
};

// A channel layout: the published record carries eight speakers inline.
struct VstSpeakerLayout
{
    int32_t type;          // VstSpeakerLayoutType
    int32_t numChannels;
    VstSpeakerInfo speakers[8];
};

enum VstSpeakerLayoutType : int32_t
{
    kVstLayoutUserDefined = -2,
    kVstLayoutEmpty = -1,
    kVstLayoutMono = 0,
    kVstLayoutStereo = 1,
};

// The editor's rectangle as effEditGetRect hands it out: pixels, top and left inclusive.
struct VstEditorRect
{
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// effGetMidiKeyName's record: the host gives program and key, the plug-in fills the name.
struct VstKeyNameRecord
{
    int32_t program;
    int32_t key;           // MIDI note number
    char name[64];
    int32_t reserved;
    int32_t flags;
};

static_assert(sizeof(void*) == 8, "the plug-in interface is defined here for 64-bit targets only");

static_assert(offsetof(VstEffectRecord, magic) == 0, "effect record layout");
static_assert(offsetof(VstEffectRecord, dispatcher) == 8, "effect record layout");
static_assert(offsetof(VstEffectRecord, process) == 16, "effect record layout");
static_assert(offsetof(VstEffectRecord, setParameter) == 24, "effect record layout");
static_assert(offsetof(VstEffectRecord, getParameter) == 32, "effect record layout");
static_assert(offsetof(VstEffectRecord, numPrograms) == 40, "effect record layout");
static_assert(offsetof(VstEffectRecord, numParams) == 44, "effect record layout");
static_assert(offsetof(VstEffectRecord, numInputs) == 48, "effect record layout");
static_assert(offsetof(VstEffectRecord, numOutputs) == 52, "effect record layout");
static_assert(offsetof(VstEffectRecord, flags) == 56, "effect record layout");
static_assert(offsetof(VstEffectRecord, reserved1) == 64, "effect record layout");
static_assert(offsetof(VstEffectRecord, reserved2) == 72, "effect record layout");
static_assert(offsetof(VstEffectRecord, initialDelay) == 80, "effect record layout");
static_assert(offsetof(VstEffectRecord, ioRatio) == 92, "effect record layout");
static_assert(offsetof(VstEffectRecord, object) == 96, "effect record layout");
static_assert(offsetof(VstEffectRecord, user) == 104, "effect record layout");
static_assert(offsetof(VstEffectRecord, uniqueID) == 112, "effect record layout");
static_assert(offsetof(VstEffectRecord, version) == 116, "effect record layout");
static_assert(offsetof(VstEffectRecord, processReplacing) == 120, "effect record layout");
static_assert(offsetof(VstEffectRecord, processDoubleReplacing) == 128, "effect record layout");
static_assert(offsetof(VstEffectRecord, future) == 136, "effect record layout");
static_assert(sizeof(VstEffectRecord) == 192, "effect record layout");

static_assert(sizeof(VstEventHeader) == 32, "event layout");
static_assert(offsetof(VstEventHeader, deltaFrames) == 8, "event layout");
static_assert(offsetof(VstEventHeader, data) == 16, "event layout");
static_assert(sizeof(VstMidiMessageEvent) == 32, "MIDI event layout");
static_assert(offsetof(VstMidiMessageEvent, noteLengthFrames) == 16, "MIDI event layout");
static_assert(offsetof(VstMidiMessageEvent, midiData) == 24, "MIDI event layout");
static_assert(offsetof(VstMidiMessageEvent, detuneCents) == 28, "MIDI event layout");
static_assert(offsetof(VstMidiMessageEvent, releaseVelocity) == 29, "MIDI event layout");
static_assert(sizeof(VstSysexMessageEvent) == 48, "sysex event layout");
static_assert(offsetof(VstSysexMessageEvent, byteCount) == 16, "sysex event layout");
static_assert(offsetof(VstSysexMessageEvent, bytes) == 32, "sysex event layout");
static_assert(offsetof(VstEventList, reserved) == 8, "event list layout");
static_assert(offsetof(VstEventList, events) == 16, "event list layout");
static_assert(sizeof(VstEventList) == 32, "event list layout");

static_assert(offsetof(VstTransportRecord, positionQuarters) == 24, "time record layout");
static_assert(offsetof(VstTransportRecord, tempoBpm) == 32, "time record layout");
static_assert(offsetof(VstTransportRecord, lastBarQuarters) == 40, "time record layout");
static_assert(offsetof(VstTransportRecord, cycleStartQuarters) == 48, "time record layout");
static_assert(offsetof(VstTransportRecord, cycleEndQuarters) == 56, "time record layout");
static_assert(offsetof(VstTransportRecord, numerator) == 64, "time record layout");
static_assert(offsetof(VstTransportRecord, denominator) == 68, "time record layout");
static_assert(offsetof(VstTransportRecord, clockOffsetSamples) == 80, "time record layout");
static_assert(offsetof(VstTransportRecord, flags) == 84, "time record layout");
static_assert(sizeof(VstTransportRecord) == 88, "time record layout");

static_assert(offsetof(VstPinInfo, flags) == 64, "pin properties layout");
static_assert(offsetof(VstPinInfo, layoutType) == 68, "pin properties layout");
static_assert(offsetof(VstPinInfo, shortLabel) == 72, "pin properties layout");
static_assert(sizeof(VstPinInfo) == 80, "pin properties layout");

static_assert(offsetof(VstSpeakerInfo, name) == 16, "speaker layout");
static_assert(offsetof(VstSpeakerInfo, type) == 80, "speaker layout");
static_assert(sizeof(VstSpeakerInfo) == 112, "speaker layout");
static_assert(offsetof(VstSpeakerLayout, numChannels) == 4, "speaker arrangement layout");
static_assert(offsetof(VstSpeakerLayout, speakers) == 8, "speaker arrangement layout");
static_assert(sizeof(VstSpeakerLayout) == 904, "speaker arrangement layout");

static_assert(sizeof(VstEditorRect) == 8, "editor rectangle layout");
static_assert(offsetof(VstKeyNameRecord, key) == 4, "MIDI key name layout");
static_assert(offsetof(VstKeyNameRecord, name) == 8, "MIDI key name layout");
static_assert(offsetof(VstKeyNameRecord, flags) == 76, "MIDI key name layout");
static_assert(sizeof(VstKeyNameRecord) == 80, "MIDI key name layout");
