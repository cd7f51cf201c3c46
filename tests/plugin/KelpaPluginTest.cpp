// Kelpa as a host sees it: the built library loaded by path and driven through the published
// interface only.

#include "PluginHarness.h"

#include <cmath>

namespace {

// Bytes a test places after a host buffer's published size: they must stay untouched.
struct Guarded
{
    // 400 bytes, well beyond every published text size tested here, all preset to 0x5A.
    char bytes[400];
    Guarded() { std::memset(bytes, 0x5A, sizeof bytes); }
    // True when every byte from limit to the end still holds the fill; IntactFrom(0) means nothing
    // was written at all.
    bool IntactFrom(int limit) const
    {
        for (int i = limit; i < static_cast<int>(sizeof bytes); ++i)
            if (bytes[i] != 0x5A) return false;
        return true;
    }
};

bool AllFinite(const std::vector<std::vector<float>>& channels)
{
    for (const auto& channel : channels)
        for (float x : channel)
            if (!std::isfinite(x)) return false;
    return true;
}

}  // namespace

TEST(KelpaPlugin, ExportsItsIdentity)
{
    PluginHarness plugin;
    ASSERT_NE(nullptr, plugin.record);
    const VstEffectRecord& r = *plugin.record;
    EXPECT_EQ(kVstEffectMagic, r.magic);
    // Masking out the editor bit lets one expected value hold on platforms with and without an
    // editor.
    EXPECT_EQ(0x1038, r.flags & ~kVstFlagHasEditor);   // the editor flag comes with the editor
    EXPECT_EQ(10000, r.version);
    EXPECT_EQ(0x4B656C70, r.uniqueID);   // 'Kelp'
    EXPECT_EQ(74, r.numParams);
    EXPECT_EQ(11, r.numPrograms);
    EXPECT_EQ(2, r.numInputs);
    EXPECT_EQ(2, r.numOutputs);
    EXPECT_EQ("Kelpa", plugin.Text(effGetEffectName));
    EXPECT_EQ(1, plugin.Dispatch(effGetPlugCategory));
    EXPECT_EQ(2400, plugin.Dispatch(effGetVstVersion));
    EXPECT_EQ(0x4E764566, plugin.Dispatch(effIdentify));
    // These are arrays rather than literals because the dispatcher takes a writable void pointer.
    char midi[] = "receiveVstMidiEvent", time[] = "receiveVstTimeInfo", other[] = "bypass";
    EXPECT_EQ(1, plugin.Dispatch(effCanDo, 0, 0, midi));
    EXPECT_EQ(1, plugin.Dispatch(effCanDo, 0, 0, time));
    // A capability the plug-in does not know answers 0.
    EXPECT_EQ(0, plugin.Dispatch(effCanDo, 0, 0, other));
}

TEST(KelpaPlugin, EveryTextFitsItsPublishedBuffer)
{
    PluginHarness plugin;
    plugin.Start();
    for (int i = 0; i < plugin.record->numParams; ++i) {
        for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
            SCOPED_TRACE(testing::Message() << "parameter " << i << " opcode " << opcode);
            Guarded buffer;
            plugin.Dispatch(opcode, i, 0, buffer.bytes);
            // Names, labels and display texts must fit in 32 bytes: nothing from byte 32 onward
            // may change.
            EXPECT_TRUE(buffer.IntactFrom(32));
            // A length under 32 also shows that the terminator lies inside that limit.
            EXPECT_LT(std::strlen(buffer.bytes), 32u);
        }
        // Every parameter must have a non-empty name.
        EXPECT_NE("", plugin.Text(effGetParamName, i));
    }
    for (int i = 0; i < plugin.record->numPrograms; ++i) {
        SCOPED_TRACE(testing::Message() << "program " << i);
        Guarded buffer;
        // Each of the 11 indexed program names succeeds and stays within 24 bytes.
        EXPECT_EQ(1, plugin.Dispatch(effGetProgramNameIndexed, i, 0, buffer.bytes));
        EXPECT_TRUE(buffer.IntactFrom(24));
    }
    Guarded beyond;
    // Index 20 is past the last program: the request fails and leaves an empty string in a buffer
    // whose bytes all started non-zero.
    EXPECT_EQ(0, plugin.Dispatch(effGetProgramNameIndexed, 20, 0, beyond.bytes));
    EXPECT_STREQ("", beyond.bytes);
    for (int32_t opcode : {effGetEffectName, effGetVendorString, effGetProductString}) {
        Guarded buffer;
        plugin.Dispatch(opcode, 0, 0, buffer.bytes);
        // The effect name gets 32 bytes; the vendor and product strings get 64.
        EXPECT_TRUE(buffer.IntactFrom(opcode == effGetEffectName ? 32 : 64));
    }
}

TEST(KelpaPlugin, ParametersFromTextAndVendorRequests)
{
    PluginHarness plugin;
    plugin.Start();
    const int filter = plugin.ParameterIndex("Filter");
    ASSERT_GE(filter, 0);
    char notch[] = "Notch", lower[] = "notch";
    // Matching is case-sensitive: "notch" is refused with 0 and the display stays "None".
    EXPECT_EQ(0, plugin.Dispatch(effString2Parameter, filter, 0, lower));
    EXPECT_EQ("None", plugin.Text(effGetParamDisplay, filter));
    EXPECT_EQ(1, plugin.Dispatch(effString2Parameter, filter, 0, notch));
    EXPECT_EQ("Notch", plugin.Text(effGetParamDisplay, filter));

    Guarded untouched;
    // Index 7 with value 999, past the last parameter, still answers 0xBEEF but writes nothing
    // into the buffer.
    EXPECT_EQ(0xBEEF, plugin.Dispatch(effVendorSpecific, 7, 999, untouched.bytes, 0.5f));
    EXPECT_TRUE(untouched.IntactFrom(0));
    Guarded text;
    // With a real parameter index in value, the same request writes that parameter's display text.
    EXPECT_EQ(0xBEEF, plugin.Dispatch(effVendorSpecific, 7, filter, text.bytes, 0.0f));
    EXPECT_STREQ("None", text.bytes);

    VstEffectRecord* r = plugin.record;
    // 7.0 is clamped to the top of the range, and the NaN that follows leaves the read-back value
    // at 1.0.
    r->setParameter(r, filter, 7.0f);
    EXPECT_EQ(1.0f, r->getParameter(r, filter));
    r->setParameter(r, filter, NAN);
    EXPECT_EQ(1.0f, r->getParameter(r, filter));
    // Index 74 is one past the last parameter and reads 0.
    EXPECT_EQ(0.0f, r->getParameter(r, 74));
    // None of these changes made from the host side was reported back to it as automation.
    EXPECT_EQ(0, plugin.automations);
}

TEST(KelpaPlugin, ChunksCarryOneProgramOrTheBank)
{
    PluginHarness source;
    source.Start();
    const int filter = source.ParameterIndex("Filter");
    char notch[] = "Notch";
    source.Dispatch(effString2Parameter, filter, 0, notch);
    void* bytes = nullptr;
    // Index 1 asks for the current program: an 8-byte header followed by the 2368-byte state.
    const intptr_t programSize = source.Dispatch(effGetChunk, 1, 0, &bytes);
    ASSERT_EQ(8 + 2368, programSize);
    const std::vector<unsigned char> program(static_cast<unsigned char*>(bytes),
                                             static_cast<unsigned char*>(bytes) + programSize);
    // Index 0 asks for the whole bank.
    const intptr_t bankSize = source.Dispatch(effGetChunk, 0, 0, &bytes);
    // The bank: header, then per program an int32 name length, the name, the in-use flag and the
    // 2368-byte state; names travel whole, the indexed request shows them cut to 23 characters.
    const unsigned char* at = static_cast<unsigned char*>(bytes) + 8;
    const unsigned char* end = static_cast<unsigned char*>(bytes) + bankSize;
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(testing::Message() << "program " << i);
        // Each length and record is bounds-checked before it is read, so a short bank fails here
        // instead of reading past its end.
        ASSERT_LE(at + 4, end);
        int32_t length;
        std::memcpy(&length, at, 4);
        ASSERT_TRUE(length >= 0 && at + 4 + length + 1 + 2368 <= end);
        const std::string name(reinterpret_cast<const char*>(at) + 4, static_cast<size_t>(length));
        // Names travel whole but the indexed request shows only their first 23 characters, so a
        // 30-character name is compared on those 23.
        EXPECT_EQ(source.Text(effGetProgramNameIndexed, i), name.substr(0, 23));
        EXPECT_EQ(1, at[4 + length]);   // in use
        at += 4 + length + 1 + 2368;
    }
    // The 11 records fill the bank exactly, with nothing left over.
    EXPECT_EQ(end, at);
    const std::vector<unsigned char> bank(static_cast<unsigned char*>(bytes), static_cast<unsigned char*>(bytes) + bankSize);

    PluginHarness target;
    target.Start();
    // A program chunk without its 8-byte header is still accepted.
    std::vector<unsigned char> headless(program.begin() + 8, program.end());
    EXPECT_EQ(1, target.Dispatch(effSetChunk, 1, static_cast<intptr_t>(headless.size()), headless.data()));
    EXPECT_EQ("Notch", target.Text(effGetParamDisplay, filter));
    // A separate copy, so the plug-in never receives the bytes that are compared later.
    std::vector<unsigned char> bankCopy = bank;
    EXPECT_EQ(1, target.Dispatch(effSetChunk, 0, static_cast<intptr_t>(bankCopy.size()), bankCopy.data()));
    void* again = nullptr;
    ASSERT_EQ(bankSize, target.Dispatch(effGetChunk, 0, 0, &again));
    // Loading the bank and saving it again gives back the same bytes.
    EXPECT_EQ(0, std::memcmp(bank.data(), again, bank.size()));

    unsigned char shortHeader[6] = {0x74, 0x66, 0x66, 0x70, 0, 0};
    // A six-byte chunk is refused with 0.
    EXPECT_EQ(0, target.Dispatch(effSetChunk, 1, 6, shortHeader));
}

TEST(KelpaPlugin, ProcessPathsAgreeWithTheDrySignal)
{
    const int frames = 700;   // longer than the block size: runs in pieces
    PluginHarness plugin;
    // The instance starts at 48000 Hz with a block size of 256.
    plugin.Start(48000.0f, 256);
    VstEffectRecord* r = plugin.record;
    const int mix = plugin.ParameterIndex("Dry/Wet");
    ASSERT_GE(mix, 0);
    r->setParameter(r, mix, 0.0f);   // dry only: the output is the input

    // Outputs start at 9.0, so any sample the replacing path fails to write shows up as a
    // mismatch.
    StereoBlock<float> replaced(frames, 9.0f, 1);
    r->processReplacing(r, replaced.inputs, replaced.outputs, frames);
    // The accumulating path adds onto the 0.5 already in the outputs, so dry output reads input
    // plus 0.5.
    StereoBlock<float> added(frames, 0.5f, 2);
    r->process(r, added.inputs, added.outputs, frames);
    StereoBlock<double> doubles(frames, 9.0, 3);
    r->processDoubleReplacing(r, doubles.inputs, doubles.outputs, frames);
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_FLOAT_EQ(replaced.in[c][i], replaced.out[c][i]) << c << ":" << i;
            ASSERT_FLOAT_EQ(added.in[c][i] + 0.5f, added.out[c][i]) << c << ":" << i;
            // The double path is held to 1e-12 rather than to float precision.
            ASSERT_NEAR(doubles.in[c][i], doubles.out[c][i], 1e-12) << c << ":" << i;
        }
    }
}

TEST(KelpaPlugin, SurvivesRateAndBlockChangesBetweenBlocks)
{
    PluginHarness plugin;
    plugin.Start();
    VstEffectRecord* r = plugin.record;
    struct Step { float rate; intptr_t block; int frames; };
    // Rates include NaN and -1, and block sizes include 0 and -5; several steps send more frames
    // than the announced block, e.g. 200 against 64 and 1000 against 333.
    const Step steps[] = {{44100.0f, 512, 512}, {96000.0f, 64, 200}, {22050.0f, 1, 3},
                          {192000.0f, 4096, 4096}, {NAN, 0, 128}, {-1.0f, -5, 64}, {48000.0f, 333, 1000}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.rate << " Hz, block " << s.block);
        // Each change is made between switching the instance off and switching it on again.
        plugin.Dispatch(effMainsChanged, 0, 0);
        plugin.Dispatch(effSetSampleRate, 0, 0, nullptr, s.rate);
        plugin.Dispatch(effSetBlockSize, 0, s.block);
        plugin.Dispatch(effMainsChanged, 0, 1);
        StereoBlock<float> block(s.frames, 0.0f, 7);
        r->processReplacing(r, block.inputs, block.outputs, s.frames);
        // Only finiteness is checked, not the content of the output.
        EXPECT_TRUE(AllFinite(block.out));
    }
}

TEST(KelpaPlugin, TakesMidiAndHandsOtherEventsBack)
{
    PluginHarness plugin;
    plugin.Start();
    VstMidiMessageEvent change;
    std::memset(&change, 0, sizeof change);
    change.type = kVstEventMidi;
    change.byteSize = sizeof change;
    change.deltaFrames = 10;
    // Status 0xC0 is a program change on the first MIDI channel; data byte 3 selects program 3,
    // due 10 frames into the next block.
    change.midiData[0] = static_cast<char>(0xC0);
    change.midiData[1] = 3;
    VstSysexMessageEvent sysex;
    std::memset(&sysex, 0, sizeof sysex);
    sysex.type = kVstEventSysex;
    sysex.byteSize = sizeof sysex;
    // A local struct laid out like an event list that holds two pointers.
    struct { int32_t numEvents; intptr_t reserved; VstEventHeader* events[2]; } list = {
        2, 0, {reinterpret_cast<VstEventHeader*>(&change), reinterpret_cast<VstEventHeader*>(&sysex)}};
    EXPECT_EQ(1, plugin.Dispatch(effProcessEvents, 0, 0, &list));
    // Exactly one event, the sysex, is passed back to the host; the MIDI event is kept.
    EXPECT_EQ(1, plugin.hostEvents);
    StereoBlock<float> block(64, 0.0f, 5);
    plugin.record->processReplacing(plugin.record, block.inputs, block.outputs, 64);
    EXPECT_EQ(3, plugin.Dispatch(effGetProgram));   // the program change took effect in the block
    EXPECT_TRUE(AllFinite(block.out));
}

TEST(KelpaPlugin, PinsAndSpeakerArrangements)
{
    PluginHarness plugin;
    plugin.Start();
    VstPinInfo pin;
    std::memset(&pin, 0, sizeof pin);
    EXPECT_EQ(1, plugin.Dispatch(effGetInputProperties, 0, 0, &pin));
    EXPECT_STREQ("Input 1", pin.label);
    // The first input leads its stereo pair; the second output below carries only the active flag.
    EXPECT_EQ(kVstPinActive | kVstPinStereoPair, pin.flags);
    EXPECT_EQ(1, plugin.Dispatch(effGetOutputProperties, 1, 0, &pin));
    EXPECT_STREQ("Output 2", pin.label);
    EXPECT_EQ(kVstPinActive, pin.flags);
    // There are only two outputs, so index 2 fails.
    EXPECT_EQ(0, plugin.Dispatch(effGetOutputProperties, 2, 0, &pin));

    VstSpeakerLayout* in = nullptr;
    VstSpeakerLayout* out = nullptr;
    // value carries the address of the input pointer and ptr that of the output pointer; the
    // plug-in points both at its own layouts.
    EXPECT_EQ(1, plugin.Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out));
    ASSERT_TRUE(in && out);
    EXPECT_EQ(kVstLayoutStereo, in->type);
    EXPECT_EQ(2, out->numChannels);

    // Mono in, stereo out: one host input buffer feeds the first channel; the block stays finite.
    VstSpeakerLayout mono, stereo;
    std::memset(&mono, 0, sizeof mono);
    std::memset(&stereo, 0, sizeof stereo);
    mono.numChannels = 1;
    stereo.type = kVstLayoutStereo;
    stereo.numChannels = 2;
    EXPECT_EQ(1, plugin.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &stereo));
    // Outputs start at 3.0 so that the check below can tell whether the second output was written.
    StereoBlock<float> block(256, 3.0f, 9);
    // Only one input buffer is handed over, matching the mono layout just set.
    float* oneInput[1] = {block.in[0].data()};
    plugin.record->processReplacing(plugin.record, oneInput, block.outputs, 256);
    EXPECT_TRUE(AllFinite(block.out));
    EXPECT_NE(3.0f, block.out[1][255]);   // the second output was written
}

TEST(KelpaPlugin, BothEntryPointsMakeAnEffect)
{
    PluginLibrary library;
    std::string error;
    // KELPA_PLUGIN_PATH is supplied by the build.
    ASSERT_TRUE(library.Open(KELPA_PLUGIN_PATH, &error)) << error;
    for (const char* name : {"VSTPluginMain", "main"}) {
        SCOPED_TRACE(name);
        VstEntryProc entry = reinterpret_cast<VstEntryProc>(library.Symbol(name));
        ASSERT_NE(nullptr, entry);
        VstEffectRecord* first = entry(nullptr);   // a host without a callback still gets an effect
        VstEffectRecord* second = entry(nullptr);
        ASSERT_TRUE(first && second);
        EXPECT_NE(first, second);   // one object per call
        EXPECT_EQ(kVstEffectMagic, first->magic);
        // Opening the instance answers 0.
        EXPECT_EQ(0, first->dispatcher(first, effOpen, 0, 0, nullptr, 0.0f));
        first->dispatcher(first, effClose, 0, 0, nullptr, 0.0f);
        // The second record is closed without ever being opened.
        second->dispatcher(second, effClose, 0, 0, nullptr, 0.0f);
    }
    EXPECT_EQ(nullptr, library.Symbol("CreateVstEffect"));   // nothing else is visible
}

// The Windows library has its editor; the Linux one has no window system to draw in, so it
// announces none and hosts show their own view of the parameters.
TEST(KelpaPlugin, AnnouncesAnEditorOnlyWhereItHasOne)
{
    PluginHarness plugin;
    plugin.Start();
    VstEditorRect* rect = nullptr;
#ifdef _WIN32
    EXPECT_EQ(kVstFlagHasEditor, plugin.record->flags & kVstFlagHasEditor);
    // The rectangle pointer is written into rect; it must start at the origin and have fixed
    // bottom and right values.
    ASSERT_EQ(1, plugin.Dispatch(effEditGetRect, 0, 0, &rect));
    ASSERT_NE(nullptr, rect);
    EXPECT_EQ(0, rect->top);
    EXPECT_EQ(0, rect->left);
    EXPECT_EQ(547, rect->bottom);
    EXPECT_EQ(910, rect->right);
#else
    EXPECT_EQ(0, plugin.record->flags & kVstFlagHasEditor);
    // Without an editor the rectangle request fails and leaves rect null.
    EXPECT_EQ(0, plugin.Dispatch(effEditGetRect, 0, 0, &rect));
    EXPECT_EQ(nullptr, rect);
    // Opening, idling and closing an editor that does not exist each answer 0.
    EXPECT_EQ(0, plugin.Dispatch(effEditOpen, 0, 0, nullptr));
    EXPECT_EQ(0, plugin.Dispatch(effEditIdle));
    EXPECT_EQ(0, plugin.Dispatch(effEditClose));
#endif
}
