#pragma once

#include "framework/IEffectEditor.h"
#include "framework/vst2/IEffectVST.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A host callback that records every call and answers from fields a test sets. The callback has no
// context argument, so one recorder is current at a time.
struct FakeVstHost
{
    struct Call
    {
        int32_t opcode;
        int32_t index;
        intptr_t value;
        float opt;
        int32_t eventType;   // first event's type for audioMasterProcessEvents, else 0
    };

    FakeVstHost() { current = this; }
    ~FakeVstHost() { current = nullptr; }

    int Count(int32_t opcode) const
    {
        int n = 0;
        for (const Call& call : calls) n += call.opcode == opcode;
        return n;
    }

    static intptr_t Callback(VstEffectRecord*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
    {
        FakeVstHost* host = current;
        if (!host) return 0;
        Call call = {opcode, index, value, opt, 0};
        if (opcode == audioMasterProcessEvents && ptr) {
            const VstEventList* list = static_cast<const VstEventList*>(ptr);
            if (list->numEvents > 0 && list->events[0]) {
                call.eventType = list->events[0]->type;
                if (call.eventType == kVstEventMidi)
                    std::memcpy(&host->lastMidi, list->events[0], sizeof host->lastMidi);
            }
        }
        host->calls.push_back(call);
        switch (opcode) {
        case audioMasterGetProductString:
            if (ptr) std::memcpy(ptr, host->product.c_str(), host->product.size() + 1);
            return 1;
        case audioMasterGetVendorVersion: return host->version;
        case audioMasterGetTime: return host->giveTime ? reinterpret_cast<intptr_t>(&host->time) : 0;
        case audioMasterProcessEvents: return host->processEventsResult;
        default: return 0;
        }
    }

    std::vector<Call> calls;
    std::string product = "Offline Test Host";
    intptr_t version = 10203;
    bool giveTime = false;
    VstTransportRecord time = {};
    intptr_t processEventsResult = 1;
    VstMidiMessageEvent lastMidi = {};
    static FakeVstHost* current;
};

// An editor that records what the adapter asks of it.
class FakeEditor : public IEffectEditor
{
public:
    void UpdateControlsForParameter(int index, double value, bool normalized) override
    {
        updates.push_back({index, value, normalized});
    }
    void CreateSurfaces() override {}
    void* OpenWindow(void* parent) override { return parent; }   // a null parent fails to open
    void CloseWindow() override { ++closed; }
    int Width() const override { return width; }
    int Height() const override { return height; }

    struct Update { int index; double value; bool normalized; };
    std::vector<Update> updates;
    int closed = 0;
    int width = 910;
    int height = 547;
};

// How a test effect is made: channel pairs, program slots, MIDI in, state as a chunk, names.
struct TestEffectSettings
{
    const char* channels = "1-1 2-2";
    int programs = 3;
    bool midi = true;
    bool chunks = true;
    const char* name = "Test Effect";
    const char* maker = "Test Maker";
    const char* product = "Test Product";
};

// A small effect for the adapter's tests: four parameters, three programs, "1-1 2-2", state as a
// chunk, MIDI in. Its block writes 2 × input + 0.25 and records what the adapter made it do.
class VstTestEffect : public IEffectVST
{
public:
    enum { kGain, kMode, kCount, kWidth };

    using Settings = TestEffectSettings;

    explicit VstTestEffect(VstHostCallback host, const Settings& s = Settings())
        : IEffectVST(host, 4, s.channels, s.programs, s.name, s.product, s.maker, 0x10000, 0x54657374, 0x4D616B72,
                     0, s.midi, s.chunks, false)
    {
        GetParam(kGain)->DefineDouble("Gain", 1.0, 0.0, 2.0, 0.01, "x");
        GetParam(kMode)->DefineInt("Mode", 0, 0, 2);
        GetParam(kMode)->AddDisplayText(0, "Low");
        GetParam(kMode)->AddDisplayText(1, "High");
        GetParam(kMode)->AddDisplayText(2, "Notch");
        GetParam(kCount)->DefineInt("Count", 10, 10, 200);
        GetParam(kWidth)->DefineDouble("A Parameter Name Of 31 Letters", 0.5, 0.0, 1.0, 0.001,
                                       "a label thirty-one bytes long..");
    }

    void ResetEngine() override { log.push_back("reset"); }
    void ParameterChanged(int index) override { changed.push_back(index); }
    void Activate(bool on) override { log.push_back(on ? "on" : "off"); }
    void HandleMidiMessage(IMidiEvent* message) override { midi.push_back(*message); }
    bool KeyNameForNote(int note, char* name) override
    {
        if (note != 60) return IEffectVST::KeyNameForNote(note, name);
        std::memset(name, 'K', 100);   // longer than the host's record holds
        name[100] = '\0';
        return true;
    }
    void ProcessBlock(double** inputs, double** outputs, int frames) override
    {
        blockFrames.push_back(frames);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i) outputs[c][i] = 2.0 * inputs[c][i] + 0.25;
    }

    std::vector<std::string> log;
    std::vector<int> changed;
    std::vector<IMidiEvent> midi;
    std::vector<int> blockFrames;
};

// Builds a test effect through the library's entry path, as a host would.
VstEffectRecord* OpenTestEffect(const VstTestEffect::Settings& settings = VstTestEffect::Settings());
inline VstTestEffect* TestEffectOf(VstEffectRecord* record)
{
    return static_cast<VstTestEffect*>(static_cast<IEffectVST*>(record->object));
}
inline intptr_t Dispatch(VstEffectRecord* record, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                         void* ptr = nullptr, float opt = 0.0f)
{
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}
