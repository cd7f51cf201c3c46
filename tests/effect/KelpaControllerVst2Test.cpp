// Snapshots, MIDI learn, state and programs as a host meets them: through the entry point, the
// dispatcher, the process and parameter callbacks, and a host callback that records what it hears.
#include "effect/ControllerTestEffect.h"
#include "effect/FactoryPrograms.h"
#include "effect/Kelpa.h"
#include "effect/KelpaState.h"
#include "framework/vst2/VstEntry.h"
#include "framework/vst2/VstInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace KelpaParam;

struct HostCall
{
    int32_t opcode;
    int32_t index;
    float opt;
};

// One plug-in instance in a host that answers nothing and records every call.
class Vst2Plugin
{
public:
    Vst2Plugin() : record(CreateEffectRecord(&Vst2Plugin::Callback))
    {
        if (!record) return;
        record->user = this;
        Dispatch(effOpen);
        Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        Dispatch(effSetBlockSize, 0, 1024);
        Dispatch(effMainsChanged, 0, 1);
        calls.clear();
    }
    ~Vst2Plugin()
    {
        if (record) Dispatch(effClose);
    }

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }
    Kelpa& Effect() { return *static_cast<Kelpa*>(static_cast<IEffectVST*>(record->object)); }
    double Value(int index) { return Effect().GetParam(index)->Value(); }
    void Set(int index, float normalized) { record->setParameter(record, index, normalized); }

    void Process(int frames)
    {
        std::vector<double> left(frames, 0.0), right(frames, 0.0);
        double* buffers[2] = {left.data(), right.data()};
        record->processDoubleReplacing(record, buffers, buffers, frames);
    }
    // Seconds of audio at 44100 Hz in host blocks of 512 frames.
    void ProcessSeconds(int seconds)
    {
        for (int left = seconds * 44100; left > 0; left -= 512) Process(left < 512 ? left : 512);
    }
    // Short MIDI messages: {offset, status, data 1, data 2} each.
    void SendMidi(std::vector<std::vector<int>> messages)
    {
        std::vector<VstMidiMessageEvent> events(messages.size());
        std::vector<char> listBytes(sizeof(VstEventList) + messages.size() * sizeof(VstEventHeader*));
        VstEventList* list = reinterpret_cast<VstEventList*>(listBytes.data());
        list->numEvents = static_cast<int32_t>(messages.size());
        for (size_t k = 0; k < messages.size(); ++k) {
            VstMidiMessageEvent& e = events[k];
            std::memset(&e, 0, sizeof e);
            e.type = kVstEventMidi;
            e.byteSize = sizeof e;
            e.deltaFrames = messages[k][0];
            for (int b = 0; b < 3; ++b) e.midiData[b] = static_cast<char>(messages[k][1 + b]);
            list->events[k] = reinterpret_cast<VstEventHeader*>(&e);
        }
        Dispatch(effProcessEvents, 0, 0, list);
    }
    std::string Chunk(int index)
    {
        void* bytes = nullptr;
        const intptr_t size = Dispatch(effGetChunk, index, 0, &bytes);
        return size > 0 && bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : "";
    }
    intptr_t SetChunk(int index, std::string bytes)
    {
        return Dispatch(effSetChunk, index, static_cast<intptr_t>(bytes.size()), &bytes[0]);
    }
    int Count(int32_t opcode, int32_t index) const
    {
        int count = 0;
        for (const HostCall& call : calls) count += call.opcode == opcode && call.index == index;
        return count;
    }

    VstEffectRecord* record;
    std::vector<HostCall> calls;

private:
    static intptr_t Callback(VstEffectRecord* effect, int32_t opcode, int32_t index, intptr_t, void*, float opt)
    {
        Vst2Plugin* self = effect ? static_cast<Vst2Plugin*>(effect->user) : nullptr;
        if (self && opcode != audioMasterWantMidi) self->calls.push_back({opcode, index, opt});
        return 0;
    }
};

const int kTwoSeconds = 88200;   // samples at 44100 Hz
const int kTick = 882;           // control period at 44100 Hz

// What reached the host about one parameter as gestures and values, in order: "B", "A<value>", "E".
std::string ParameterCalls(const Vst2Plugin& plugin, int index)
{
    std::string text;
    for (const HostCall& call : plugin.calls) {
        if (call.index != index) continue;
        if (call.opcode == audioMasterBeginEdit) text += "B ";
        if (call.opcode == audioMasterAutomate) text += "A" + std::to_string(call.opt) + " ";
        if (call.opcode == audioMasterEndEdit) text += "E ";
    }
    return text;
}

}  // namespace

TEST(KelpaControllerVst2, ConstructionLeavesNoProgramSlotForTheEntryPointToFill)
{
    IEffectVST* effect = CreateVstEffect(nullptr);   // the maker the entry point calls
    ASSERT_TRUE(effect);
    for (int p = 0; p < effect->ProgramCount(); ++p) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(effect->GetPreset(p)->inUse);
        EXPECT_STREQ(kFactoryPrograms[p].name, effect->PresetName(p));
    }
    EXPECT_EQ(kFactoryProgramCount, effect->ProgramCount());
    delete effect;
}

TEST(KelpaControllerVst2, ChunksHaveTheirExactSizesAndLayout)
{
    Vst2Plugin plugin;
    ASSERT_TRUE(plugin.record);
    EXPECT_EQ(11, plugin.record->numPrograms);

    const std::string program = plugin.Chunk(1);
    ASSERT_EQ(8u + KelpaState::kRecordBytes, program.size());
    const unsigned char header[8] = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
    EXPECT_EQ(0, std::memcmp(header, program.data(), 8));
    IStateChunk saved;
    ASSERT_TRUE(plugin.Effect().SaveState(&saved));
    EXPECT_EQ(0, std::memcmp(saved.Bytes(), program.data() + 8, KelpaState::kRecordBytes));

    size_t bankBytes = 8;   // header, then per slot: name length, name, in-use flag, record
    for (const FactoryProgram& p : kFactoryPrograms) bankBytes += 4 + std::strlen(p.name) + 1 + KelpaState::kRecordBytes;
    const std::string bank = plugin.Chunk(0);
    EXPECT_EQ(bankBytes, bank.size());
    EXPECT_EQ(0, std::memcmp(header, bank.data(), 8));
}

TEST(KelpaControllerVst2, ProgramSelectionLoadsTheFactoryProgramsByName)
{
    Vst2Plugin plugin;
    for (int p = 0; p < kFactoryProgramCount; ++p) {
        SCOPED_TRACE(p);
        char name[kVstProgramNameBytes] = {};
        plugin.Dispatch(effGetProgramNameIndexed, p, 0, name);
        EXPECT_STREQ(kFactoryPrograms[p].name, name);
    }
    char sixth[kVstProgramNameBytes] = {};
    plugin.Dispatch(effGetProgramNameIndexed, 6, 0, sixth);
    EXPECT_STREQ("Zeziraz Iro / Cambodia ", sixth);

    plugin.Dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(3, plugin.Dispatch(effGetProgram));
    EXPECT_EQ(101.0, plugin.Value(kSize));
    EXPECT_EQ(11000.0, plugin.Value(kCutoff));

    plugin.Dispatch(effSetProgram, 0, 1);   // ".com Fields", then morph all the way to its snapshot B
    EXPECT_EQ(48.0, plugin.Value(kSize));
    plugin.Set(kMorph, 1.0f);
    plugin.Process(kTick);
    EXPECT_EQ(60.0, plugin.Value(kSize));
    EXPECT_EQ(538.0, plugin.Value(kFrequency));
    EXPECT_EQ(752.762, plugin.Value(kCutoff));
}

TEST(KelpaControllerVst2, StateSavedAndLoadedIntoAFreshInstanceRestoresEverything)
{
    Vst2Plugin original;
    original.Set(kCutoff, 0.3f);
    original.Set(kStoreB, 1.0f);
    original.Set(kStoreB, 0.0f);   // released before the block: still stores
    original.Process(64);
    original.Set(kSize, 0.8f);
    original.Set(kRandomA, 1.0f);
    original.Process(64);
    original.Set(kRandomA, 0.0f);   // a saved 1 would randomize again on every load
    original.Effect().MidiLearn().ArmLearn(kTime);
    original.Effect().MidiLearn().ArmLearn(kFreeze);
    original.SendMidi({{0, 0xB2, 74, 100}});
    original.Process(kTick);
    EXPECT_EQ(74, original.Effect().MidiLearn().Binding(kTime));

    for (int index : {1, 0}) {
        SCOPED_TRACE(index == 1 ? "program chunk" : "bank chunk");
        const std::string chunk = original.Chunk(index);
        Vst2Plugin fresh;
        EXPECT_EQ(1, fresh.SetChunk(index, chunk));
        for (int i = 0; i < kCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(original.Value(i), fresh.Value(i));
            EXPECT_EQ(original.Effect().SnapshotA()[i], fresh.Effect().SnapshotA()[i]);
            EXPECT_EQ(original.Effect().SnapshotB()[i], fresh.Effect().SnapshotB()[i]);
            EXPECT_EQ(original.Effect().MidiLearn().Binding(i), fresh.Effect().MidiLearn().Binding(i));
        }
        EXPECT_EQ(chunk, fresh.Chunk(index));
        // Reopened, the bound parameters wait for their controller instead of dropping to the minimum.
        fresh.Process(3 * kTick);
        EXPECT_EQ(original.Value(kTime), fresh.Value(kTime));
        fresh.SendMidi({{0, 0xB0, 74, 0}});
        fresh.Process(1);
        EXPECT_EQ(1.0, fresh.Value(kTime));
    }
}

TEST(KelpaControllerVst2, ControlAndProgramChangesActAtTheirSampleOffsets)
{
    Vst2Plugin plugin;
    plugin.Effect().MidiLearn().ArmLearn(kSize);
    plugin.SendMidi({{0, 0xB0, 20, 127}});
    plugin.Process(16);
    ASSERT_EQ(200.0, plugin.Value(kSize));

    // A block of 5 samples ends before offset 5; the event fires at the next block's first sample.
    plugin.SendMidi({{5, 0xB0, 20, 0}, {2, 0x90, 60, 100}});
    plugin.Process(5);
    EXPECT_EQ(200.0, plugin.Value(kSize));
    plugin.Process(1);
    EXPECT_EQ(10.0, plugin.Value(kSize));

    // Offsets past the block wait the right number of samples across blocks.
    plugin.SendMidi({{100, 0xC0, 3, 0}});
    plugin.calls.clear();
    plugin.Process(64);
    plugin.Process(36);
    EXPECT_EQ(0, plugin.Dispatch(effGetProgram));
    EXPECT_EQ(0, plugin.Count(audioMasterUpdateDisplay, 0));
    plugin.Process(1);
    EXPECT_EQ(3, plugin.Dispatch(effGetProgram));
    EXPECT_EQ(101.0, plugin.Value(kSize));
    EXPECT_EQ(-1, plugin.Effect().MidiLearn().Binding(kSize)) << "factory programs bind nothing";
    EXPECT_EQ(1, plugin.Count(audioMasterUpdateDisplay, 0));

    plugin.SendMidi({{0, 0xC0, 11, 0}});   // no such program: nothing loads, the host still refreshes
    plugin.Process(1);
    EXPECT_EQ(3, plugin.Dispatch(effGetProgram));
    EXPECT_EQ(2, plugin.Count(audioMasterUpdateDisplay, 0));
}

// A learned controller that sends one value reaches the host as one gesture; while it stays
// idle, nothing more goes to the host.
TEST(KelpaControllerVst2, IdleLearnedControllerSendsOneGestureAndThenNothing)
{
    Vst2Plugin plugin;
    plugin.Effect().MidiLearn().ArmLearn(kCutoff);
    // 111 / 127 gives a plain cutoff that a round trip through its normalized value does not keep
    // exactly: the push itself must leave nothing for the next hold to undo.
    plugin.SendMidi({{0, 0xB0, 21, 111}});
    plugin.ProcessSeconds(4);
    EXPECT_EQ("B A" + std::to_string(111.0f / 127.0f) + " E ", ParameterCalls(plugin, kCutoff));
    EXPECT_EQ(3u, plugin.calls.size()) << "nothing else reaches the host";
}

// A state binds "Time" to a controller that has sent nothing to this instance: nothing is pushed
// until it does, and then once.
TEST(KelpaControllerVst2, BindingLoadedFromAStateStaysSilentUntilItsControllerSends)
{
    Vst2Plugin original;
    original.Effect().MidiLearn().ArmLearn(kTime);
    original.SendMidi({{0, 0xB0, 74, 100}});
    original.Process(kTick);
    const std::string chunk = original.Chunk(1);

    Vst2Plugin fresh;
    ASSERT_EQ(1, fresh.SetChunk(1, chunk));
    const double loaded = fresh.Value(kTime);
    fresh.calls.clear();
    fresh.ProcessSeconds(4);
    EXPECT_EQ("", ParameterCalls(fresh, kTime));
    EXPECT_EQ(loaded, fresh.Value(kTime));
    fresh.SendMidi({{0, 0xB0, 74, 0}});
    fresh.ProcessSeconds(4);
    EXPECT_EQ("B A0.000000 E ", ParameterCalls(fresh, kTime));
    EXPECT_EQ(fresh.Effect().GetParam(kTime)->Min(), fresh.Value(kTime));
}

// Whatever moves a bound parameter away from its controller's value (host automation, the editor,
// a state with the same binding, the morph), one gesture brings the host, the engine and the
// editor back to the controller's value; the controller's next value is pushed as one more.
TEST(KelpaControllerVst2, MovedBoundParameterIsPushedBackOnceAndFollowsTheNextValue)
{
    struct Case { const char* what; void (*move)(Vst2Plugin&); };
    const Case cases[] = {
        {"host automation", [](Vst2Plugin& p) { p.Set(kCutoff, 0.2f); }},
        {"the editor", [](Vst2Plugin& p) { p.Effect().SetParameterFromGUI(kCutoff, 0.2); }},
        {"a state with the same binding", [](Vst2Plugin& p) {
             p.Set(kCutoff, 0.2f);
             const std::string chunk = p.Chunk(1);
             p.ProcessSeconds(1);
             p.SetChunk(1, chunk);
         }},
        {"the morph", [](Vst2Plugin& p) {   // a randomized snapshot B re-applies the crossfade
             p.Set(kRandomB, 1.0f);
             p.Set(kRandomB, 0.0f);
         }},
    };
    const std::string pushed = "B A" + std::to_string(111.0f / 127.0f) + " E ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vst2Plugin plugin;
        std::vector<RecordingEditor::Update> editor;
        plugin.Effect().AttachEditor(new RecordingEditor(&editor));
        plugin.Effect().MidiLearn().ArmLearn(kCutoff);
        plugin.SendMidi({{0, 0xB0, 21, 111}});
        plugin.ProcessSeconds(1);
        const double held = plugin.Value(kCutoff);
        ASSERT_NE(plugin.Effect().GetParam(kCutoff)->Max(), held);

        c.move(plugin);
        plugin.calls.clear();
        editor.clear();
        plugin.ProcessSeconds(4);
        EXPECT_EQ(1, plugin.Count(audioMasterBeginEdit, kCutoff));
        EXPECT_EQ(1, plugin.Count(audioMasterEndEdit, kCutoff));
        EXPECT_EQ(0u, ParameterCalls(plugin, kCutoff).find(pushed));
        EXPECT_EQ(held, plugin.Value(kCutoff));
        // After the morph the host refresh passes it through its normalized value: equal to rounding.
        EXPECT_DOUBLE_EQ(held, plugin.Effect().Engine().settings.cutoff);
        ASSERT_FALSE(editor.empty());
        EXPECT_EQ(held, editor.back().value);

        plugin.calls.clear();
        plugin.SendMidi({{0, 0xB0, 21, 0}});
        plugin.ProcessSeconds(4);
        EXPECT_EQ("B A0.000000 E ", ParameterCalls(plugin, kCutoff));
        EXPECT_EQ(20.0, plugin.Value(kCutoff));
        EXPECT_EQ(20.0, plugin.Effect().Engine().settings.cutoff);
        EXPECT_EQ(0.0f, plugin.record->getParameter(plugin.record, kCutoff));
        EXPECT_EQ(20.0, editor.back().value);
        EXPECT_FALSE(editor.back().normalized);
    }
}

TEST(KelpaControllerVst2, AutomatedSnapshotControlsActAndTheMorphReachesTheHostEveryTwoSeconds)
{
    Vst2Plugin plugin;
    plugin.Set(kStoreA, 1.0f);
    plugin.Process(64);
    plugin.Set(kStoreA, 0.0f);
    plugin.Set(kRandomB, 1.0f);
    plugin.Set(kRandomB, 0.0f);
    plugin.Process(64);
    const double* b = plugin.Effect().SnapshotB();
    for (int i : {kFreeze, kDensity, kGain, kDryWet, kStoreA, kStoreB, kMorph, kRandomA, kRandomB, kMatrixReset}) {
        EXPECT_EQ(plugin.Effect().SnapshotA()[i], b[i]) << i;
    }

    plugin.Set(kMorph, 1.0f);
    plugin.calls.clear();
    const int toPeriodEnd = kTwoSeconds - plugin.Effect().Engine().HostRefreshCounter();
    plugin.Process(toPeriodEnd);
    EXPECT_EQ(b[kSize], plugin.Value(kSize)) << "the editor's value moves at the tick";
    EXPECT_EQ(0, plugin.Count(audioMasterAutomate, kSize)) << "the host waits for the period start";
    plugin.Process(1);
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i >= kStoreA && i <= kRandomB ? 0 : 1, plugin.Count(audioMasterAutomate, i));
    }
    EXPECT_EQ(static_cast<float>(plugin.Effect().GetParam(kSize)->CurrentNormalized()),
              plugin.record->getParameter(plugin.record, kSize));

    plugin.Set(kMatrixReset, 1.0f);
    plugin.Set(kFirstMatrixParameter, 0.7f);
    plugin.Process(1);
    EXPECT_EQ(0.0, plugin.Value(kFirstMatrixParameter));
}

// The engine takes the MIDI steps at every sample only in blocks where an event comes due;
// learned parameters are held at the first sample of each run. The sound must be the same as
// holding them at every sample, which an idle event at the end of every block forces.
TEST(KelpaControllerVst2, HoldingLearnedParametersPerRunSoundsLikeHoldingThemPerSample)
{
    std::vector<double> rendered[2];
    for (int forced = 0; forced < 2; ++forced) {
        Kelpa effect(nullptr);
        effect.Engine().Reseed(5);
        effect.ResetEngine();
        effect.MidiLearn().ArmLearn(kSize);
        effect.MidiLearn().ArmLearn(kCutoff);
        IMidiEvent learn;
        learn.status = 0xB0;
        learn.data1 = 20;
        learn.data2 = 90;
        effect.HandleMidiMessage(&learn);
        effect.SetParameterFromGUI(kFilter, 0.25);    // "Lpf", so the cutoff is heard
        effect.SetParameterFromGUI(kRandomB, 1.0);    // and a morph that moves everything
        effect.SetParameterFromGUI(kMorph, 0.6);
        std::vector<double> left(512), right(512);
        uint32_t noise = 1;
        for (int block = 0; block < 120; ++block) {
            if (forced) {
                IMidiEvent idle = learn;   // a controller nothing is bound to
                idle.data1 = 99;
                idle.offset = 511;
                effect.HandleMidiMessage(&idle);
            }
            effect.SetParameterFromGUI(kSize, (block % 7) / 7.0);   // automation the hold undoes
            if (block == 60) {
                IMidiEvent move = learn;
                move.offset = 300;
                move.data2 = 20;
                effect.HandleMidiMessage(&move);
            }
            for (int n = 0; n < 512; ++n) {
                noise = noise * 1664525u + 1013904223u;
                left[n] = right[n] = (static_cast<int>(noise >> 9) - (1 << 22)) / double(1 << 23);
            }
            double* buffers[2] = {left.data(), right.data()};
            effect.ProcessBlock(buffers, buffers, 512);
            rendered[forced].insert(rendered[forced].end(), left.begin(), left.end());
        }
    }
    ASSERT_EQ(rendered[0].size(), rendered[1].size());
    EXPECT_TRUE(rendered[0] == rendered[1]);
}
