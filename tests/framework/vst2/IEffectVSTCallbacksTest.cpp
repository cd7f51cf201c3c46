// The adapter's process, parameter and event callbacks and its calls back to the host.

#include "VstTestEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Members are built in declaration order, so host exists before OpenTestEffect runs in record's
// initializer, and the destructor body closes the effect while host is still alive.
class Opened
{
public:
    Opened() : record(OpenTestEffect()) {}
    ~Opened() { Dispatch(record, effClose); }
    VstTestEffect* effect() const { return TestEffectOf(record); }

    FakeVstHost host;
    VstEffectRecord* record;
};

// Two channels of host buffers, input a ramp, output pre-filled with `fill`.
template <typename T>
struct StereoBuffers
{
    // Input sample i of channel c is 0.001 * i - 0.5 * c, so frame 10 reads 0.01 on channel 0 and
    // -0.49 on channel 1; outputs start at fill, so samples a call leaves alone stay visible.
    StereoBuffers(int frames, T fill) : in(2, std::vector<T>(frames)), out(2, std::vector<T>(frames, fill))
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i) in[c][i] = static_cast<T>(0.001 * i - 0.5 * c);
        // The pointer arrays point into this object's vectors, so a copy would still point at the
        // original's samples.
        inputs[0] = in[0].data();
        inputs[1] = in[1].data();
        outputs[0] = out[0].data();
        outputs[1] = out[1].data();
    }
    std::vector<std::vector<T>> in, out;
    T* inputs[2];
    T* outputs[2];
};

VstMidiMessageEvent MidiEvent(int delta, unsigned char status, unsigned char data1, unsigned char data2)
{
    VstMidiMessageEvent event;
    // Zeroing first leaves each field not set below, midiData[3] included, at 0.
    std::memset(&event, 0, sizeof event);
    event.type = kVstEventMidi;
    event.byteSize = sizeof event;
    event.deltaFrames = delta;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    return event;
}

// An event list with room for four pointers: the published list's head, a longer array.
struct EventListOfFour
{
    int32_t numEvents;
    intptr_t reserved;
    VstEventHeader* events[4];
    VstEventList* list() { return reinterpret_cast<VstEventList*>(this); }
};
// list() reinterprets this struct as a VstEventList; the assert stops the build if the events
// array no longer starts where the list's does.
static_assert(offsetof(EventListOfFour, events) == offsetof(VstEventList, events), "same head as the list");

}  // namespace

TEST(IEffectVSTCallbacks, ProcessPathsReplaceAddOrWriteDoubles)
{
    const int frames = 300;
    Opened plugin;
    VstEffectRecord* r = plugin.record;

    // Replacing paths start from 7 and must overwrite it; the accumulating call starts from 1 and
    // must add to it.
    StereoBuffers<float> replaced(frames, 7.0f);
    r->processReplacing(r, replaced.inputs, replaced.outputs, frames);
    StereoBuffers<float> added(frames, 1.0f);
    r->process(r, added.inputs, added.outputs, frames);
    StereoBuffers<double> doubles(frames, 7.0);
    r->processDoubleReplacing(r, doubles.inputs, doubles.outputs, frames);

    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < frames; ++i) {
            // The expected block output is 2 * in + 0.25 computed in double, then rounded to float
            // for the 32-bit paths; channel 1 frame 0 reads -0.5 and gives -0.75.
            const double block = 2.0 * static_cast<double>(replaced.in[c][i]) + 0.25;
            ASSERT_EQ(static_cast<float>(block), replaced.out[c][i]) << c << ":" << i;
            ASSERT_EQ(static_cast<float>(block) + 1.0f, added.out[c][i]) << c << ":" << i;
            ASSERT_EQ(2.0 * doubles.in[c][i] + 0.25, doubles.out[c][i]) << c << ":" << i;
        }
    }
    EXPECT_EQ(3, plugin.host.Count(audioMasterWantMidi));   // once per block from a MIDI effect
}

TEST(IEffectVSTCallbacks, ProcessesOnlyWithinTheBlockSize)
{
    struct Case { const char* what; intptr_t blockSize; int frames; int longestPiece; bool silent; };
    // 300 frames at 64 reach the effect in pieces of at most 64; a zero or negative size runs
    // nothing and leaves silence; a size of 2^40 is not taken and the default 1024 stays, so 3000
    // frames run in pieces of 1024.
    const Case cases[] = {
        {"a longer call runs in pieces", 64, 300, 64, false},
        {"block size 1", 1, 5, 1, false},
        {"block size 0 processes nothing", 0, 300, 0, true},
        {"negative block size processes nothing", -16, 300, 0, true},
        {"a block size no buffer can hold keeps the last one", static_cast<intptr_t>(1) << 40, 3000, 1024, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opened plugin;
        VstEffectRecord* r = plugin.record;
        Dispatch(r, effSetBlockSize, 0, c.blockSize);
        StereoBuffers<float> floats(c.frames, 7.0f);
        r->processReplacing(r, floats.inputs, floats.outputs, c.frames);
        StereoBuffers<double> doubles(c.frames, 7.0);
        r->processDoubleReplacing(r, doubles.inputs, doubles.outputs, c.frames);
        // blockFrames lists the frame count of each call the effect's block received, over both
        // paths; its largest entry is compared with the expected piece size.
        int longest = 0;
        for (int n : plugin.effect()->blockFrames) longest = n > longest ? n : longest;
        EXPECT_EQ(c.longestPiece, longest);
        // Silent cases expect 0 in a sample the host filled with 7, so outputs are cleared when
        // nothing is processed.
        const float expectedLast = c.silent ? 0.0f : static_cast<float>(2.0 * floats.in[1][c.frames - 1] + 0.25);
        EXPECT_EQ(expectedLast, floats.out[1][c.frames - 1]);
        const double expectedDouble = c.silent ? 0.0 : 2.0 * doubles.in[1][c.frames - 1] + 0.25;
        EXPECT_EQ(expectedDouble, doubles.out[1][c.frames - 1]);
    }
}

// A call of 300 frames at a block size of 64 reaches the block as 64, 64, 64, 64, 44 on every
// path, separate or in place, and every output sample, the ones at the joins included, is the
// block's result for its own input sample.
TEST(IEffectVSTCallbacks, LongCallReachesTheBlockInPiecesOfTheBlockSize)
{
    enum Kind { kReplacing, kAccumulating, kDouble };
    const struct { const char* what; Kind kind; bool inPlace; } kCases[] = {
        {"32-bit replacing", kReplacing, false},        {"32-bit replacing in place", kReplacing, true},
        {"32-bit accumulating", kAccumulating, false},  {"64-bit", kDouble, false},
        {"64-bit in place", kDouble, true},
    };
    const int frames = 300;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Opened plugin;
        VstEffectRecord* r = plugin.record;
        Dispatch(r, effSetBlockSize, 0, 64);
        StereoBuffers<float> floats(frames, 1.0f);
        StereoBuffers<double> doubles(frames, 1.0);
        // In place, each output pointer is the input pointer, so a piece must read its input
        // before writing over it.
        if (c.inPlace) {
            floats.outputs[0] = floats.inputs[0];
            floats.outputs[1] = floats.inputs[1];
            doubles.outputs[0] = doubles.inputs[0];
            doubles.outputs[1] = doubles.inputs[1];
        }
        const std::vector<std::vector<float>> floatInput = floats.in;   // before an in-place call overwrites it
        const std::vector<std::vector<double>> doubleInput = doubles.in;
        if (c.kind == kReplacing) r->processReplacing(r, floats.inputs, floats.outputs, frames);
        if (c.kind == kAccumulating) r->process(r, floats.inputs, floats.outputs, frames);
        if (c.kind == kDouble) r->processDoubleReplacing(r, doubles.inputs, doubles.outputs, frames);
        // 300 = 4 * 64 + 44; only one path runs per case, so blockFrames holds just its pieces.
        EXPECT_EQ((std::vector<int>{64, 64, 64, 64, 44}), plugin.effect()->blockFrames);
        for (int ch = 0; ch < 2; ++ch) {
            for (int i = 0; i < frames; ++i) {
                if (c.kind == kDouble) {
                    ASSERT_EQ(2.0 * doubleInput[ch][i] + 0.25, doubles.outputs[ch][i]) << ch << ":" << i;
                    continue;
                }
                const float block = static_cast<float>(2.0 * static_cast<double>(floatInput[ch][i]) + 0.25);
                // The accumulating path adds the block result to the 1.0 already in the output, in
                // float.
                ASSERT_EQ(c.kind == kAccumulating ? block + 1.0f : block, floats.outputs[ch][i]) << ch << ":" << i;
            }
        }
    }
}

TEST(IEffectVSTCallbacks, BlockSizeAndSampleRateMayChangeBetweenBlocks)
{
    Opened plugin;
    VstEffectRecord* r = plugin.record;
    const int sizes[] = {512, 32, 4096, 7};
    for (int size : sizes) {
        // Each change is made between effMainsChanged 0 and 1; the 32-frame round also runs at
        // 96000.
        Dispatch(r, effMainsChanged, 0, 0);
        Dispatch(r, effSetSampleRate, 0, 0, nullptr, size == 32 ? 96000.0f : 44100.0f);
        Dispatch(r, effSetBlockSize, 0, size);
        Dispatch(r, effMainsChanged, 0, 1);
        StereoBuffers<float> buffers(size, 0.0f);
        // Frames equal the new block size, so each call is one piece, 4096 included, although it
        // is above the default 1024.
        r->processReplacing(r, buffers.inputs, buffers.outputs, size);
        EXPECT_EQ(static_cast<float>(2.0 * buffers.in[0][size - 1] + 0.25), buffers.out[0][size - 1]);
    }
    EXPECT_EQ((std::vector<int>{512, 32, 4096, 7}), plugin.effect()->blockFrames);
}

TEST(IEffectVSTCallbacks, UnconnectedInputsReadSilence)
{
    Opened plugin;
    VstEffectRecord* r = plugin.record;
    VstSpeakerLayout mono;
    std::memset(&mono, 0, sizeof mono);
    mono.numChannels = 1;
    // A one-channel input layout leaves input 1 unconnected; the host then passes a single input
    // pointer, and the second channel is processed from zeros.
    Dispatch(r, effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), nullptr);
    StereoBuffers<float> buffers(16, 9.0f);
    float* onlyOne[1] = {buffers.in[0].data()};
    r->processReplacing(r, onlyOne, buffers.outputs, 16);
    EXPECT_EQ(static_cast<float>(2.0 * buffers.in[0][10] + 0.25), buffers.out[0][10]);
    EXPECT_EQ(0.25f, buffers.out[1][10]);   // input 1 reads zeros
}

TEST(IEffectVSTCallbacks, GetAndSetParameterStayInRange)
{
    Opened plugin;
    VstEffectRecord* r = plugin.record;
    IParameter* count = plugin.effect()->GetParam(VstTestEffect::kCount);
    struct Case { const char* what; float value; double plain; };
    const Case cases[] = {
        {"half of 10 … 200 rounds to the step", 0.5f, 105.0},
        {"top", 1.0f, 200.0},
        {"above 1 is clamped", 7.5f, 200.0},
        {"below 0 is clamped", -3.0f, 10.0},
        {"+Inf is clamped", INFINITY, 200.0},
        {"-Inf is clamped", -INFINITY, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plugin.effect()->changed.clear();
        // setParameter takes a normalized value; kCount's range 10 to 200 maps 0.5 to 10 + 0.5 *
        // 190 = 105, and each finite or infinite value reports exactly one change.
        r->setParameter(r, VstTestEffect::kCount, c.value);
        EXPECT_EQ(c.plain, count->Value());
        EXPECT_EQ(std::vector<int>{VstTestEffect::kCount}, plugin.effect()->changed);
        const float normalized = r->getParameter(r, VstTestEffect::kCount);
        // Clamping before storing keeps the normalized read-back within 0 to 1, for infinities
        // too.
        EXPECT_TRUE(normalized >= 0.0f && normalized <= 1.0f);
    }
    r->setParameter(r, VstTestEffect::kCount, 0.5f);
    plugin.effect()->changed.clear();
    // NaN is dropped: the value stays 105, no change is reported, and the read-back is still (105
    // - 10) / 190 = 0.5.
    r->setParameter(r, VstTestEffect::kCount, NAN);
    EXPECT_EQ(105.0, count->Value());
    EXPECT_TRUE(plugin.effect()->changed.empty());
    EXPECT_FLOAT_EQ(0.5f, r->getParameter(r, VstTestEffect::kCount));

    // Index 4 is one past the last parameter, as is 1 << 30, and -1 lies below the first; these
    // write nothing and read 0.
    for (int32_t index : {-1, 4, 1 << 30}) {
        SCOPED_TRACE(index);
        r->setParameter(r, index, 0.3f);
        EXPECT_EQ(0.0f, r->getParameter(r, index));
    }
    EXPECT_TRUE(plugin.effect()->changed.empty());
    EXPECT_EQ(0, plugin.host.Count(audioMasterAutomate));   // host values are not echoed back
}

TEST(IEffectVSTCallbacks, SetParameterMovesTheEditorFirst)
{
    Opened plugin;
    FakeEditor* editor = new FakeEditor();
    plugin.effect()->AttachEditor(editor);
    // Attaching may already update the editor; clearing isolates the update that setParameter
    // sends.
    editor->updates.clear();
    plugin.record->setParameter(plugin.record, VstTestEffect::kGain, 2.0f);
    ASSERT_EQ(1u, editor->updates.size());
    EXPECT_EQ(VstTestEffect::kGain, editor->updates[0].index);
    EXPECT_EQ(1.0, editor->updates[0].value);   // the clamped value, normalized
    EXPECT_TRUE(editor->updates[0].normalized);
}

TEST(IEffectVSTCallbacks, EventsReachTheEffectOrTheHost)
{
    Opened plugin;
    VstMidiMessageEvent controlChange = MidiEvent(12, 0xB0, 7, 127);
    VstMidiMessageEvent noteOn = MidiEvent(3, 0x90, 60, 100);
    VstSysexMessageEvent sysex;
    std::memset(&sysex, 0, sizeof sysex);
    sysex.type = kVstEventSysex;
    sysex.byteSize = sizeof sysex;
    char dump[] = {char(0xF0), 0x7E, char(0xF7)};
    sysex.byteCount = 3;
    sysex.bytes = dump;

    // Slot order: a MIDI message at 12, a null slot that is skipped, a sysex, and a note at 3.
    EventListOfFour storage = {4, 0, {reinterpret_cast<VstEventHeader*>(&controlChange), nullptr,
                                      reinterpret_cast<VstEventHeader*>(&sysex), reinterpret_cast<VstEventHeader*>(&noteOn)}};
    VstEventList* list = storage.list();
    EXPECT_EQ(1, Dispatch(plugin.record, effProcessEvents, 0, 0, list));

    const std::vector<IMidiEvent>& midi = plugin.effect()->midi;
    ASSERT_EQ(2u, midi.size());   // in list order; the effect's queue sorts them
    EXPECT_EQ(12, midi[0].offset);
    EXPECT_EQ(0xB0, midi[0].status);
    EXPECT_EQ(127, midi[0].data2);
    EXPECT_EQ(3, midi[1].offset);
    EXPECT_EQ(60, midi[1].data1);
    // The sysex is not given to the effect; the host receives it through one
    // audioMasterProcessEvents call.
    ASSERT_EQ(1, plugin.host.Count(audioMasterProcessEvents));
    EXPECT_EQ(kVstEventSysex, plugin.host.calls.back().eventType);

    list->numEvents = 0;
    // An empty list still answers 1; only a missing list answers 0.
    EXPECT_EQ(1, Dispatch(plugin.record, effProcessEvents, 0, 0, list));
    EXPECT_EQ(0, Dispatch(plugin.record, effProcessEvents, 0, 0, nullptr));
}

TEST(IEffectVSTCallbacks, SendsMidiAsOnePublishedEvent)
{
    Opened plugin;
    IMidiEvent message;
    message.offset = 17;
    message.status = 0xB2;
    message.data1 = 9;
    message.data2 = 64;
    EXPECT_TRUE(plugin.effect()->SendMidiMessage(&message));
    // The fields checked below show the message packed into one host event, with the unused fourth
    // byte at 0.
    const VstMidiMessageEvent& sent = plugin.host.lastMidi;
    EXPECT_EQ(kVstEventMidi, sent.type);
    EXPECT_EQ(32, sent.byteSize);
    EXPECT_EQ(17, sent.deltaFrames);
    EXPECT_EQ(char(0xB2), sent.midiData[0]);
    EXPECT_EQ(9, sent.midiData[1]);
    EXPECT_EQ(64, sent.midiData[2]);
    EXPECT_EQ(0, sent.midiData[3]);

    // With the host answering 0, SendMidiMessages returns false yet still sends each of the three
    // messages, one call apiece.
    plugin.host.processEventsResult = 0;
    const IMidiEvent three[3] = {message, message, message};
    const int before = plugin.host.Count(audioMasterProcessEvents);
    EXPECT_FALSE(plugin.effect()->SendMidiMessages(three, 3));
    EXPECT_EQ(before + 3, plugin.host.Count(audioMasterProcessEvents));   // a failure stops nothing
    plugin.host.processEventsResult = 1;
    EXPECT_TRUE(plugin.effect()->SendMidiMessages(three, 3));
}

TEST(IEffectVSTCallbacks, ReportsGesturesAndValuesToTheHost)
{
    Opened plugin;
    IEffectVST* effect = plugin.effect();
    // Unlike setParameter from the host, a value from the GUI reaches the host as
    // audioMasterAutomate, bracketed by the begin and end gestures it was given.
    effect->BeginParamGesture(2);
    effect->SetParameterFromGUI(2, 0.5);
    effect->EndParamGesture(2);
    effect->ReportProgramChange();
    const std::vector<FakeVstHost::Call>& calls = plugin.host.calls;
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ(audioMasterBeginEdit, calls[0].opcode);
    EXPECT_EQ(2, calls[0].index);
    EXPECT_EQ(audioMasterAutomate, calls[1].opcode);
    EXPECT_EQ(0.5f, calls[1].opt);
    EXPECT_EQ(audioMasterEndEdit, calls[2].opcode);
    EXPECT_EQ(audioMasterUpdateDisplay, calls[3].opcode);
}

TEST(IEffectVSTCallbacks, ReadsTheTransportOnlyWhereTheHostVouchesForIt)
{
    Opened plugin;
    IEffectVST* effect = plugin.effect();
    TransportInfo info;
    info.tempo = 99.0;
    effect->HostTransport(&info);   // no record: nothing changes
    EXPECT_EQ(99.0, info.tempo);
    // With no host time, sample position and tempo read 0.
    EXPECT_EQ(0, effect->HostSamplePosition());
    EXPECT_EQ(0.0, effect->HostTempo());

    plugin.host.giveTime = true;
    VstTransportRecord& time = plugin.host.time;
    time.samplePosition = 1000.6;
    time.positionQuarters = 4.5;
    time.tempoBpm = 128.0;
    time.lastBarQuarters = -1.0;   // flagged but negative: ignored
    time.cycleStartQuarters = 2.0;
    time.cycleEndQuarters = 6.0;
    time.numerator = 7;
    time.denominator = 8;
    time.flags = kVstTimePlaying | kVstTimeQuartersValid | kVstTimeTempoValid | kVstTimeBarValid |
                 kVstTimeSignatureValid;
    info = TransportInfo();
    // Fields the host does not vouch for keep the caller's values: lastBarQuarters because the
    // host's is negative, cycleStartQuarters because no cycle flag is set.
    info.lastBarQuarters = 3.0;
    info.cycleStartQuarters = -9.0;
    effect->HostTransport(&info);
    EXPECT_EQ(1000.6, info.samplePosition);
    EXPECT_EQ(4.5, info.positionQuarters);
    EXPECT_EQ(128.0, info.tempo);
    EXPECT_EQ(3.0, info.lastBarQuarters);
    EXPECT_EQ(-9.0, info.cycleStartQuarters);   // cycle not flagged
    EXPECT_EQ(7, info.numerator);
    EXPECT_EQ(8, info.denominator);
    // running follows kVstTimePlaying, and cycleActive stays false with no cycle flag.
    EXPECT_TRUE(info.running);
    EXPECT_FALSE(info.cycleActive);

    // 1000.6 rounds to the nearest sample, 1001, rather than truncating to 1000.
    EXPECT_EQ(1001, effect->HostSamplePosition());
    time.samplePosition = 1e300;
    EXPECT_EQ(2147483647, effect->HostSamplePosition());   // saturates instead of overflowing
    time.samplePosition = NAN;
    // NaN reads 0 instead of being converted.
    EXPECT_EQ(0, effect->HostSamplePosition());
    EXPECT_EQ(128.0, effect->HostTempo());
    int numerator = -1, denominator = -1;
    effect->HostTimeSignature(&numerator, &denominator);
    EXPECT_EQ(7, numerator);
    EXPECT_EQ(8, denominator);
    // With flags cleared, the time signature writes 0 over numerator, and tempo reads 0 although
    // tempoBpm is still 128.
    time.flags = 0;
    effect->HostTimeSignature(&numerator, &denominator);
    EXPECT_EQ(0, numerator);
    EXPECT_EQ(0.0, effect->HostTempo());
}
