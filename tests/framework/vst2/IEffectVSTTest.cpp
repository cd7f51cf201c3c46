// The adapter's effect record and dispatcher, driven through the record as a host drives it.

#include "VstTestEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Opens a test effect with a fresh fake host and closes it through the dispatcher.
class Opened
{
public:
    // Settings default to the test effect's own defaults; host is declared before record, so it
    // exists while OpenTestEffect runs.
    explicit Opened(const VstTestEffect::Settings& settings = VstTestEffect::Settings())
        : record(OpenTestEffect(settings))
    {
    }
    ~Opened()
    {
        // record may be null if opening failed, and only an opened effect is closed.
        if (record) Dispatch(record, effClose);
    }
    VstTestEffect* effect() const { return TestEffectOf(record); }

    FakeVstHost host;
    VstEffectRecord* record;
};

// A host buffer with a guard: bytes from `limit` on must stay as the host left them.
struct GuardedBuffer
{
    char bytes[300];
    // Each byte starts at 0x7F, so a write anywhere shows as a changed byte.
    GuardedBuffer() { std::memset(bytes, 0x7F, sizeof bytes); }
    // GuardIntact(limit) checks bytes limit to 299: passing a published buffer size proves nothing
    // was written beyond it, and passing 0 proves nothing was written at all.
    bool GuardIntact(int limit) const
    {
        for (int i = limit; i < static_cast<int>(sizeof bytes); ++i)
            if (bytes[i] != 0x7F) return false;
        return true;
    }
};

}  // namespace

TEST(IEffectVST, FillsTheEffectRecordAsPublished)
{
    Opened plugin;
    ASSERT_NE(nullptr, plugin.record);
    const VstEffectRecord& r = *plugin.record;
    EXPECT_EQ(0x56737450, r.magic);
    EXPECT_EQ(0x1038, r.flags);   // replacing, double replacing, chunks, mono
    EXPECT_EQ(10000, r.version);
    EXPECT_EQ(0x54657374, r.uniqueID);
    EXPECT_EQ(4, r.numParams);
    EXPECT_EQ(3, r.numPrograms);
    EXPECT_EQ(2, r.numInputs);
    EXPECT_EQ(2, r.numOutputs);
    EXPECT_EQ(1.0f, r.ioRatio);
    EXPECT_EQ(0, r.initialDelay);
    EXPECT_NE(nullptr, r.process);
    EXPECT_NE(nullptr, r.processReplacing);
    EXPECT_NE(nullptr, r.processDoubleReplacing);
    // Before any effSetBlockSize, the block size reads 1024.
    EXPECT_EQ(1024, plugin.effect()->BlockSize());
    // Each of the three program slots starts with the same name.
    for (int i = 0; i < 3; ++i) EXPECT_STREQ("Empty", plugin.effect()->PresetName(i));

    // SetLatency writes through to initialDelay in the record the host reads.
    plugin.effect()->SetLatency(64);
    EXPECT_EQ(64, r.initialDelay);
}

TEST(IEffectVST, FlagsFollowChannelsChunksAndEditor)
{
    VstTestEffect::Settings stereoOnly;
    stereoOnly.channels = "2-2";
    stereoOnly.chunks = false;
    stereoOnly.programs = 0;
    Opened plugin(stereoOnly);
    // With chunks off and 2-2 channels, 0x28 is clear compared with the default 0x1038.
    EXPECT_EQ(0x1010, plugin.record->flags);
    EXPECT_EQ(1, plugin.record->numPrograms);   // at least one, even with no slots

    FakeEditor* editor = new FakeEditor();
    plugin.effect()->AttachEditor(editor);
    // Attaching an editor sets 0x1 in the flags.
    EXPECT_EQ(0x1011, plugin.record->flags);
    VstEditorRect* rect = nullptr;
    // The host receives a pointer to the effect's own rect, so a later EditorSizeChanged shows
    // through it, as right becoming 400 does.
    ASSERT_EQ(1, Dispatch(plugin.record, effEditGetRect, 0, 0, &rect));
    EXPECT_EQ(0, rect->top);
    EXPECT_EQ(547, rect->bottom);
    EXPECT_EQ(910, rect->right);
    editor->width = 400;
    plugin.effect()->EditorSizeChanged(400, 547);
    EXPECT_EQ(400, rect->right);

    int parent = 0;
    // effEditOpen needs a parent pointer and answers 0 without one; closing reaches the editor
    // once.
    EXPECT_EQ(0, Dispatch(plugin.record, effEditOpen, 0, 0, nullptr));
    EXPECT_EQ(1, Dispatch(plugin.record, effEditOpen, 0, 0, &parent));
    EXPECT_EQ(1, Dispatch(plugin.record, effEditClose));
    EXPECT_EQ(1, editor->closed);
}

TEST(IEffectVST, AnswersFixedRequests)
{
    Opened plugin;
    struct Case { const char* what; int32_t opcode; intptr_t expected; };
    const Case cases[] = {
        {"identify", effIdentify, 0x4E764566},
        {"category effect", effGetPlugCategory, 1},
        {"interface version", effGetVstVersion, 2400},
        {"automatable", effCanBeAutomated, 1},
        {"no variable io", effProcessVarIo, 0},
        {"program index", effGetProgram, 0},
        {"no editor: rect", effEditGetRect, 0},
        {"no editor: open", effEditOpen, 0},
        {"no editor: close", effEditClose, 0},
        {"tail size not handled", effGetTailSize, 0},
        {"unknown opcode", 999, 0},
        {"negative opcode", -7, 0},
        {"idle", effIdle, 0},
        {"editor idle", effEditIdle, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each request goes with index 0, value 0 and no pointer, so requests that need a buffer
        // or an editor answer 0, as do unknown and negative opcodes.
        EXPECT_EQ(c.expected, Dispatch(plugin.record, c.opcode, 0, 0, nullptr));
    }
}

TEST(IEffectVST, CutsStringsToThePublishedBufferSizes)
{
    VstTestEffect::Settings longNames;
    longNames.name = "An Effect Name Far Longer Than Thirty-Two Bytes";
    longNames.maker = "A maker string that runs well past the sixty-four bytes hosts give for it";
    longNames.product = "A product string that runs well past the sixty-four bytes hosts give";
    Opened plugin(longNames);
    plugin.effect()->ModifyCurrentPreset("A program name of more than twenty-four bytes");
    struct Case { const char* what; int32_t opcode; int32_t index; int limit; intptr_t result; const char* text; };
    // limit is the host buffer size: text is cut to limit - 1 characters plus the terminator, so
    // the 32-byte name keeps 31 characters ending in a space and the 24-byte program name keeps
    // 23. The result differs by request: the effect name, vendor, product and indexed program
    // names answer 1, and the others answer 0. An indexed slot beyond the programs writes an empty
    // string and answers 0.
    const Case cases[] = {
        {"effect name", effGetEffectName, 0, 32, 1, "An Effect Name Far Longer Than "},
        {"vendor", effGetVendorString, 0, 64, 1, "A maker string that runs well past the sixty-four bytes hosts g"},
        {"product", effGetProductString, 0, 64, 1, "A product string that runs well past the sixty-four bytes hosts"},
        {"program name", effGetProgramName, 0, 24, 0, "A program name of more "},
        {"indexed program name", effGetProgramNameIndexed, 0, 24, 1, "A program name of more "},
        {"indexed, other slot", effGetProgramNameIndexed, 1, 24, 1, "Empty"},
        {"indexed, beyond the slots", effGetProgramNameIndexed, 20, 24, 0, ""},
        {"parameter name", effGetParamName, 3, 32, 0, "A Parameter Name Of 31 Letters"},
        {"parameter label", effGetParamLabel, 3, 32, 0, "a label thirty-one bytes long.."},
        {"display, number", effGetParamDisplay, 0, 32, 0, "1.00"},
        {"display, text", effGetParamDisplay, 1, 32, 0, "Low"},
        {"display, integer", effGetParamDisplay, 2, 32, 0, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedBuffer buffer;
        EXPECT_EQ(c.result, Dispatch(plugin.record, c.opcode, c.index, 0, buffer.bytes));
        EXPECT_STREQ(c.text, buffer.bytes);
        EXPECT_TRUE(buffer.GuardIntact(c.limit));
        EXPECT_EQ(0, Dispatch(plugin.record, c.opcode, c.index, 0, nullptr));   // no buffer, no write
    }
}

TEST(IEffectVST, IgnoresParameterTextRequestsOutsideTheList)
{
    Opened plugin;
    // -1, 4 and 1000 lie outside the four parameters, so each request answers 0 and leaves all 300
    // bytes as the host filled them.
    for (int32_t index : {-1, 4, 1000}) {
        for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
            SCOPED_TRACE(testing::Message() << "opcode " << opcode << " index " << index);
            GuardedBuffer buffer;
            EXPECT_EQ(0, Dispatch(plugin.record, opcode, index, 0, buffer.bytes));
            EXPECT_TRUE(buffer.GuardIntact(0));
        }
    }
}

TEST(IEffectVST, SetsParametersFromText)
{
    struct Case { const char* what; int32_t index; const char* text; intptr_t result; double value; };
    // Display text matches only in the same case; numbers may have leading spaces and trailing
    // text, are clamped to the range and are not rounded to the step; text with no number reads 0.
    // A value of -1 marks a case with no parameter to read.
    const Case cases[] = {
        {"display text", VstTestEffect::kMode, "Notch", 1, 2.0},
        {"display text, other case", VstTestEffect::kMode, "notch", 0, 0.0},
        {"number with spaces and tail", VstTestEffect::kGain, "  1.234dB", 1, 1.234},
        {"number above range is clamped", VstTestEffect::kCount, "1e6", 1, 200.0},
        {"no number reads as 0, clamped to min", VstTestEffect::kCount, "abc", 1, 10.0},
        {"integer kept off its step", VstTestEffect::kCount, "12.7", 1, 12.7},
        {"index beyond the list", 4, "1", 0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opened plugin;
        FakeEditor* editor = new FakeEditor();
        plugin.effect()->AttachEditor(editor);
        editor->updates.clear();
        char text[64];
        std::snprintf(text, sizeof text, "%s", c.text);
        EXPECT_EQ(c.result, Dispatch(plugin.record, effString2Parameter, c.index, 0, text));
        if (c.value >= 0.0) {
            EXPECT_DOUBLE_EQ(c.value, plugin.effect()->GetParam(c.index)->Value());
        }
        // A good parse reports exactly one change to the effect and one editor update, and a
        // failed one reports none; neither sends audioMasterAutomate to the host.
        const size_t expectedChanges = c.result == 1 ? 1 : 0;
        EXPECT_EQ(expectedChanges, plugin.effect()->changed.size());
        EXPECT_EQ(expectedChanges, editor->updates.size());
        EXPECT_EQ(0, plugin.host.Count(audioMasterAutomate));
    }
    Opened plugin;
    // A null string answers 1 but changes nothing.
    EXPECT_EQ(1, Dispatch(plugin.record, effString2Parameter, 0, 0, nullptr));
    EXPECT_TRUE(plugin.effect()->changed.empty());
}

TEST(IEffectVST, FormatsNormalizedValuesOnVendorRequest)
{
    Opened plugin;
    GuardedBuffer buffer;
    // Index 7 formats opt, a normalized value, with the parameter named by value into the buffer
    // within 32 bytes and answers 0xBEEF; gain's 0.25 shows as 0.50, matching the 0.25 that stores
    // 0.5 in GetChunkHeadsProgramAndBank, and mode's 1.0 shows as Notch.
    EXPECT_EQ(0xBEEF, Dispatch(plugin.record, effVendorSpecific, 7, VstTestEffect::kGain, buffer.bytes, 0.25f));
    EXPECT_STREQ("0.50", buffer.bytes);
    EXPECT_TRUE(buffer.GuardIntact(32));
    EXPECT_EQ(0xBEEF, Dispatch(plugin.record, effVendorSpecific, 7, VstTestEffect::kMode, buffer.bytes, 1.0f));
    EXPECT_STREQ("Notch", buffer.bytes);

    GuardedBuffer untouched;
    // Parameters outside the list still answer 0xBEEF but write nothing; another index or a null
    // buffer answers 0.
    EXPECT_EQ(0xBEEF, Dispatch(plugin.record, effVendorSpecific, 7, 999, untouched.bytes, 0.5f));
    EXPECT_EQ(0xBEEF, Dispatch(plugin.record, effVendorSpecific, 7, -1, untouched.bytes, 0.5f));
    EXPECT_TRUE(untouched.GuardIntact(0));
    EXPECT_EQ(0, Dispatch(plugin.record, effVendorSpecific, 6, 0, untouched.bytes, 0.5f));
    EXPECT_EQ(0, Dispatch(plugin.record, effVendorSpecific, 7, 0, nullptr, 0.5f));
}

TEST(IEffectVST, AnswersCapabilitiesExactly)
{
    struct Case { const char* text; intptr_t withMidi; intptr_t withoutMidi; };
    const Case cases[] = {
        {"receiveVstTimeInfo", 1, 1},   {"sendVstEvents", 1, 0},        {"sendVstMidiEvent", 1, 0},
        {"receiveVstEvents", 1, 0},     {"receiveVstMidiEvent", 1, 0},  {"ReceiveVstMidiEvent", 0, 0},
        {"receiveVstMidiEvents", 0, 0}, {"bypass", 0, 0},              {"", 0, 0},
    };
    VstTestEffect::Settings noMidi;
    noMidi.midi = false;
    Opened withMidi;
    Opened withoutMidi(noMidi);
    // Matching is exact and case-sensitive: near misses, an empty text and a capability not
    // offered answer 0; time info is offered with or without MIDI, and the event capabilities only
    // with it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char text[64];
        std::snprintf(text, sizeof text, "%s", c.text);
        EXPECT_EQ(c.withMidi, Dispatch(withMidi.record, effCanDo, 0, 0, text));
        EXPECT_EQ(c.withoutMidi, Dispatch(withoutMidi.record, effCanDo, 0, 0, text));
    }
    EXPECT_EQ(0, Dispatch(withMidi.record, effCanDo, 0, 0, nullptr));
}

TEST(IEffectVST, DescribesPinsInStereoPairs)
{
    Opened plugin;
    struct Case { int32_t opcode; int32_t index; intptr_t result; int flags; const char* label; };
    const Case cases[] = {
        {effGetInputProperties, 0, 1, 3, "Input 1"},   {effGetInputProperties, 1, 1, 1, "Input 2"},
        {effGetOutputProperties, 0, 1, 3, "Output 1"}, {effGetOutputProperties, 1, 1, 1, "Output 2"},
        {effGetInputProperties, 2, 0, -5, "host"},     {effGetOutputProperties, -1, 0, -5, "host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opcode << ":" << c.index);
        VstPinInfo pin;
        std::memset(&pin, 0, sizeof pin);
        std::strcpy(pin.label, "host");
        pin.flags = -5;
        pin.layoutType = 77;
        std::strcpy(pin.shortLabel, "kept");
        // Each direction describes two pins, index 0 with flags 3 and index 1 with flags 1. Only
        // flags and label are written, so layoutType and shortLabel keep the host's values, and an
        // index outside the two pins answers 0 and writes nothing.
        EXPECT_EQ(c.result, Dispatch(plugin.record, c.opcode, c.index, 0, &pin));
        EXPECT_EQ(c.flags, pin.flags);
        EXPECT_STREQ(c.label, pin.label);
        EXPECT_EQ(77, pin.layoutType);
        EXPECT_STREQ("kept", pin.shortLabel);
    }
    EXPECT_EQ(0, Dispatch(plugin.record, effGetInputProperties, 0, 0, nullptr));
}

TEST(IEffectVST, ReportsAndAppliesSpeakerArrangements)
{
    Opened plugin;
    VstSpeakerLayout* in = nullptr;
    VstSpeakerLayout* out = nullptr;
    // value carries the address of the input pointer and ptr the output pointer; both are set to
    // the effect's own layouts.
    EXPECT_EQ(1, Dispatch(plugin.record, effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out));
    ASSERT_NE(nullptr, in);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(kVstLayoutStereo, in->type);
    EXPECT_EQ(2, in->numChannels);
    EXPECT_EQ(2, out->numChannels);
    EXPECT_EQ(1, Dispatch(plugin.record, effGetSpeakerArrangement));   // nothing given, nothing stored

    struct Case { const char* what; int channels; bool first; bool second; };
    // The count connects the first inputs, up to the two available: 8 connects both, while 0 and
    // -3 connect none.
    const Case cases[] = {{"mono", 1, true, false}, {"stereo", 2, true, true}, {"none", 0, false, false},
                          {"more than there are", 8, true, true}, {"negative count", -3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VstSpeakerLayout layout;
        std::memset(&layout, 0, sizeof layout);
        layout.numChannels = c.channels;
        EXPECT_EQ(1, Dispatch(plugin.record, effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&layout),
                              nullptr));
        EXPECT_EQ(c.first, plugin.effect()->IsInputConnected(0));
        EXPECT_EQ(c.second, plugin.effect()->IsInputConnected(1));
        EXPECT_TRUE(plugin.effect()->IsOutputConnected(1));   // outputs not given: unchanged
    }
}

TEST(IEffectVST, OpenAsksTheHostOnceAndAnnouncesEveryParameter)
{
    Opened plugin;
    plugin.host.product = "Some Host";
    // Two effOpen calls ask the host for product and vendor version once in all, yet each
    // announces the four parameters, so changed holds 0 to 3 twice.
    Dispatch(plugin.record, effOpen);
    Dispatch(plugin.record, effOpen);
    EXPECT_EQ(1, plugin.host.Count(audioMasterGetProductString));
    EXPECT_EQ(1, plugin.host.Count(audioMasterGetVendorVersion));
    EXPECT_EQ(0, plugin.effect()->HostKind());
    EXPECT_EQ(0x010203, plugin.effect()->HostVersion());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}), plugin.effect()->changed);
    EXPECT_EQ(2, plugin.record->numInputs);
}

TEST(IEffectVST, HostIdentificationAsksOnlyOnce)
{
    struct Case { const char* product; intptr_t version; int kind; int packed; int versionAsks; };
    // Versions pack decimal digit pairs into bytes: 20107 is 2, 01, 07, giving 0x020107, and 10000
    // gives 0x010000, while 5 stays 5. An empty product gives kind 0 and version 0 without asking
    // for the version, and the last two rows show that product matching is case-sensitive.
    const Case cases[] = {
        {"REAPER", 20107, 1, 0x020107, 1},
        {"Cubase with Nuendo inside", 10000, 3, 0x010000, 1},
        {"", 10000, 0, 0, 0},
        {"PreSonus VST2 Host", 5, 25, 5, 1},
        {"presonus", 5, 0, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        Opened plugin;
        plugin.host.product = c.product;
        plugin.host.version = c.version;
        // Asking twice still reaches the host once for each answer, as the counts below show.
        EXPECT_EQ(c.kind, plugin.effect()->HostKind());
        EXPECT_EQ(c.kind, plugin.effect()->HostKind());
        EXPECT_EQ(c.packed, plugin.effect()->HostVersion());
        EXPECT_EQ(1, plugin.host.Count(audioMasterGetProductString));
        EXPECT_EQ(c.versionAsks, plugin.host.Count(audioMasterGetVendorVersion));
    }
}

TEST(IEffectVST, QuirkyHostsKeepChannelsBeyondTheFirstPairApart)
{
    VstTestEffect::Settings fourChannels;
    fourChannels.channels = "4-4";
    for (const char* product : {"Forte", "Orion", "Ordinary Host"}) {
        SCOPED_TRACE(product);
        Opened plugin(fourChannels);
        plugin.host.product = product;
        Dispatch(plugin.record, effOpen);
        // Two product names mark hosts that get inputs 2 and 3 disconnected on effOpen; input 1,
        // the outputs and the declared counts of 4 are unchanged.
        const bool quirky = std::strcmp(product, "Ordinary Host") != 0;
        EXPECT_TRUE(plugin.effect()->IsInputConnected(1));
        EXPECT_EQ(!quirky, plugin.effect()->IsInputConnected(2));
        EXPECT_EQ(!quirky, plugin.effect()->IsInputConnected(3));
        EXPECT_TRUE(plugin.effect()->IsOutputConnected(3));
        EXPECT_EQ(4, plugin.record->numInputs);
        EXPECT_EQ(4, plugin.record->numOutputs);
    }
}

TEST(IEffectVST, EngineRequestsResetTheEngine)
{
    Opened plugin;
    VstTestEffect* effect = plugin.effect();
    // A new sample rate and a new block size each reset the engine once, logged as two resets.
    Dispatch(plugin.record, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(48000.0, effect->SampleRate());
    Dispatch(plugin.record, effSetBlockSize, 0, 256);
    EXPECT_EQ(256, effect->BlockSize());
    EXPECT_EQ((std::vector<std::string>{"reset", "reset"}), effect->log);

    effect->log.clear();
    // Mains off, then on, logs off, a reset, then on.
    Dispatch(plugin.record, effMainsChanged, 0, 0);
    Dispatch(plugin.record, effMainsChanged, 0, 1);
    EXPECT_EQ((std::vector<std::string>{"off", "reset", "on"}), effect->log);
}

TEST(IEffectVST, IgnoresSampleRatesNoHostRunsAt)
{
    Opened plugin;
    Dispatch(plugin.record, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    plugin.effect()->log.clear();
    // NaN, the infinities, negatives, zero, 1e30 and 10 are each ignored: the rate stays 96000 and
    // the engine is not reset.
    for (float rate : {NAN, INFINITY, -INFINITY, -44100.0f, 0.0f, 1e30f, 10.0f}) {
        SCOPED_TRACE(rate);
        Dispatch(plugin.record, effSetSampleRate, 0, 0, nullptr, rate);
        EXPECT_EQ(96000.0, plugin.effect()->SampleRate());
    }
    EXPECT_TRUE(plugin.effect()->log.empty());
}

TEST(IEffectVST, SwitchesAndNamesPrograms)
{
    VstTestEffect::Settings plainState;
    plainState.chunks = false;
    for (bool chunks : {true, false}) {
        SCOPED_TRACE(chunks ? "state as chunk" : "state as parameters");
        Opened plugin(chunks ? VstTestEffect::Settings() : plainState);
        VstEffectRecord* r = plugin.record;
        // 0.75 normalized stores gain 1.5 in the live state of program 0.
        r->setParameter(r, VstTestEffect::kGain, 0.75f);   // live change in program 0
        Dispatch(r, effSetProgram, 0, 1);
        EXPECT_EQ(1, Dispatch(r, effGetProgram));
        char name[] = "Renamed";
        // effSetProgramName renames the current program, which is now 1.
        Dispatch(r, effSetProgramName, 0, 0, name);
        EXPECT_STREQ("Renamed", plugin.effect()->PresetName(1));
        // With chunks, the switch back reloads program 0's stored gain of 1.0 and the live change
        // is lost.
        Dispatch(r, effSetProgram, 0, 0);
        // Without chunks the live change was stored in program 0 before switching away.
        EXPECT_NEAR(chunks ? 1.0 : 1.5, plugin.effect()->GetParam(VstTestEffect::kGain)->Value(), 1e-9);
        // 99 is beyond the three slots and 0x100000001 is above 32 bits; both are ignored and
        // program 0 stays current.
        Dispatch(r, effSetProgram, 0, 99);
        Dispatch(r, effSetProgram, 0, static_cast<intptr_t>(0x100000001LL));   // not program 1
        EXPECT_EQ(0, Dispatch(r, effGetProgram));
    }
}

TEST(IEffectVST, GetChunkHeadsProgramAndBank)
{
    Opened plugin;
    VstEffectRecord* r = plugin.record;
    r->setParameter(r, VstTestEffect::kGain, 0.25f);
    void* bytes = nullptr;
    // Index 1 asks for the current program and 0 for the bank; both answer the size and store a
    // pointer to the bytes in ptr.
    const intptr_t programSize = Dispatch(r, effGetChunk, 1, 0, &bytes);
    ASSERT_EQ(8 + 4 * 8, programSize);   // header, then one double per parameter
    const unsigned char header[8] = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
    EXPECT_EQ(0, std::memcmp(header, bytes, 8));
    double gain;
    std::memcpy(&gain, static_cast<unsigned char*>(bytes) + 8, 8);
    // Normalized 0.25 is stored as the plain gain 0.5.
    EXPECT_DOUBLE_EQ(0.5, gain);

    void* bank = nullptr;
    const intptr_t bankSize = Dispatch(r, effGetChunk, 0, 0, &bank);
    EXPECT_GT(bankSize, programSize);
    EXPECT_EQ(0, std::memcmp(header, bank, 8));
    EXPECT_NE(bank, bytes);   // two buffers: one request does not spoil the other's bytes
    // With nowhere to store the pointer, the request answers 0.
    EXPECT_EQ(0, Dispatch(r, effGetChunk, 1, 0, nullptr));
}

TEST(IEffectVST, SetChunkRestoresProgramsAndState)
{
    Opened source;
    VstEffectRecord* s = source.record;
    Dispatch(s, effSetProgram, 0, 2);
    char name[] = "Wide";
    Dispatch(s, effSetProgramName, 0, 0, name);
    // kCount at 1.0 is 200, live in program 2 when the bank is taken; the names and each program's
    // values go in with it.
    s->setParameter(s, VstTestEffect::kCount, 1.0f);   // live: goes into program 2 with the bank
    void* bank = nullptr;
    const intptr_t bankSize = Dispatch(s, effGetChunk, 0, 0, &bank);
    ASSERT_GT(bankSize, 8);
    std::vector<unsigned char> bankBytes(static_cast<unsigned char*>(bank), static_cast<unsigned char*>(bank) + bankSize);

    Opened target;
    VstEffectRecord* t = target.record;
    EXPECT_EQ(1, Dispatch(t, effSetChunk, 0, bankSize, bankBytes.data()));
    EXPECT_STREQ("Wide", target.effect()->PresetName(2));
    // Loading the bank makes program 0 current again with its stored count of 10; program 2 still
    // holds 200.
    EXPECT_EQ(0, Dispatch(t, effGetProgram));   // the current program is loaded again
    EXPECT_EQ(10.0, target.effect()->GetParam(VstTestEffect::kCount)->Value());
    Dispatch(t, effSetProgram, 0, 2);
    EXPECT_EQ(200.0, target.effect()->GetParam(VstTestEffect::kCount)->Value());
}

TEST(IEffectVST, SetChunkReadsHeadlessAndRejectsBrokenHeaders)
{
    std::vector<unsigned char> state(32);
    const double values[4] = {1.5, 1.0, 50.0, 0.25};
    std::memcpy(state.data(), values, 32);
    std::vector<unsigned char> headed = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
    headed.insert(headed.end(), state.begin(), state.end());

    struct Case { const char* what; int32_t index; std::vector<unsigned char> bytes; intptr_t result; double gain; };
    // A state of four doubles loads with or without the 8-byte header, and a bank without one
    // reads as a single state. A header cut at 4 or 7 bytes is refused before any value changes. A
    // 12-byte state sets gain from the first double before the next read fails, and an empty chunk
    // stores 0 from the failed first read.
    const Case cases[] = {
        {"program without header", 1, state, 1, 1.5},
        {"program with header", 1, headed, 1, 1.5},
        {"bank without header is one state", 0, state, 1, 1.5},
        {"header cut at 4 bytes", 1, {0x74, 0x66, 0x66, 0x70}, 0, 1.0},
        {"header cut at 7 bytes", 1, {0x74, 0x66, 0x66, 0x70, 0, 0, 1}, 0, 1.0},
        {"short state", 1, std::vector<unsigned char>(state.begin(), state.begin() + 12), 0, 1.5},
        {"empty: the first read fails and stores 0", 1, {}, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opened plugin;
        FakeEditor* editor = new FakeEditor();
        plugin.effect()->AttachEditor(editor);
        editor->updates.clear();
        std::vector<unsigned char> bytes = c.bytes;
        bytes.push_back(0);   // a valid pointer even for no bytes
        EXPECT_EQ(c.result, Dispatch(plugin.record, effSetChunk, c.index, static_cast<intptr_t>(c.bytes.size()),
                                     bytes.data()));
        EXPECT_DOUBLE_EQ(c.gain, plugin.effect()->GetParam(VstTestEffect::kGain)->Value());
        EXPECT_EQ(c.result == 1, !editor->updates.empty());   // only a good read refreshes the editor
        if (c.result == 1) {   // the loaded state is stored in the current program
            void* chunk = nullptr;
            // Reading the program back gives 8 + 32 bytes, with the loaded doubles after the
            // header.
            ASSERT_EQ(8 + 32, Dispatch(plugin.record, effGetChunk, 1, 0, &chunk));
            EXPECT_EQ(0, std::memcmp(state.data(), static_cast<unsigned char*>(chunk) + 8, 32));
        }
    }
    Opened plugin;
    char bytes[8] = {};
    // A null pointer or a negative size answers 0.
    EXPECT_EQ(0, Dispatch(plugin.record, effSetChunk, 1, 8, nullptr));
    EXPECT_EQ(0, Dispatch(plugin.record, effSetChunk, 1, -8, bytes));
}

TEST(IEffectVST, SetChunkTakesBackItsOwnBytes)
{
    Opened plugin;
    VstEffectRecord* r = plugin.record;
    r->setParameter(r, VstTestEffect::kGain, 0.25f);
    for (int32_t index : {1, 0}) {
        SCOPED_TRACE(index == 0 ? "bank" : "program");
        void* bytes = nullptr;
        const intptr_t size = Dispatch(r, effGetChunk, index, 0, &bytes);
        ASSERT_GT(size, 8);
        const std::vector<unsigned char> copy(static_cast<unsigned char*>(bytes), static_cast<unsigned char*>(bytes) + size);
        r->setParameter(r, VstTestEffect::kGain, 1.0f);
        // The buffer handed back is the effect's own; loading still restores gain 0.5, the value
        // at the time the copy was taken.
        EXPECT_EQ(1, Dispatch(r, effSetChunk, index, size, bytes));   // the host hands our buffer back
        EXPECT_DOUBLE_EQ(0.5, plugin.effect()->GetParam(VstTestEffect::kGain)->Value());
        // A piece of our own buffer, and one that would run past its end.
        Dispatch(r, effGetChunk, 1, 0, &bytes);
        // The program chunk is 40 bytes: the 32 bytes from offset 8 are the headerless state and
        // load, while 64 bytes from there exceed the buffer's end and are refused.
        EXPECT_EQ(1, Dispatch(r, effSetChunk, 1, 32, static_cast<unsigned char*>(bytes) + 8));
        EXPECT_EQ(0, Dispatch(r, effSetChunk, 1, 64, static_cast<unsigned char*>(bytes) + 8));
        // The later request answers the same size as the first.
        EXPECT_EQ(copy.size(), static_cast<size_t>(Dispatch(r, effGetChunk, index, 0, &bytes)));
    }
}

TEST(IEffectVST, NamesMidiKeysWithinTheRecord)
{
    Opened plugin;
    VstKeyNameRecord record;
    // Filling with 0x7F marks fields the effect must leave alone, such as reserved.
    std::memset(&record, 0x7F, sizeof record);
    record.program = 0;
    record.key = 60;
    // Key 60 of program 0 has a name that fills 63 characters; key 61 has none, so it gets an
    // empty name and answers 0.
    EXPECT_EQ(1, Dispatch(plugin.record, effGetMidiKeyName, 0, 0, &record));
    EXPECT_EQ(63u, std::strlen(record.name));
    EXPECT_EQ(0x7F7F7F7F, record.reserved);
    record.key = 61;
    EXPECT_EQ(0, Dispatch(plugin.record, effGetMidiKeyName, 0, 0, &record));
    EXPECT_STREQ("", record.name);
    EXPECT_EQ(0, Dispatch(plugin.record, effGetMidiKeyName, 0, 0, nullptr));
}

TEST(IEffectVST, CloseDestroysThePlugin)
{
    FakeVstHost host;
    VstEffectRecord* record = OpenTestEffect();
    ASSERT_NE(nullptr, record);
    // After effClose the record is not touched again.
    EXPECT_EQ(0, Dispatch(record, effClose));   // the sanitizer reports anything left behind
}
