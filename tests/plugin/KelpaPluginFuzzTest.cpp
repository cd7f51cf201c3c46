// Random traffic through the published interface: opcodes, indices, values and options (NaN,
// infinities, absurd rates and block sizes), chunk bytes, event lists and parameter values. The
// plug-in always gets valid buffers where the interface promises it one. Checks: no crash, nothing
// out of bounds (the sanitizers watch natively), every output sample finite.

#include "PluginHarness.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

namespace {

class Fuzzer
{
public:
    Fuzzer(PluginHarness& plugin, unsigned seed) : plugin(plugin), random(seed) {}

    // One random request or callback; false when a process call gave a non-finite sample.
    bool Step()
    {
        // Eight equal choices: 0 and 1 make processing a quarter of all steps, 2 to 4 take one
        // eighth each, and 5 to 7 send the remaining three eighths to plain dispatcher requests.
        switch (Pick(8)) {
        case 0: case 1: return Process();
        case 2: SetParameter(); return true;
        case 3: Events(); return true;
        case 4: Chunk(); return true;
        default: Request(); return true;
        }
    }

private:
    // Takes the generator's output modulo n, so n must be positive: Pick(0) would divide by zero.
    int Pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    float AnyFloat()
    {
        static const float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY, -1.0f, 0.0f,
                                         1e30f, -1e30f, 0.5f, 1.0f, 2.0f, 44100.0f, 8000.0f, 192000.0f, 1e-30f};
        // Half the draws come from the edge list (NaN, infinities, huge and tiny magnitudes,
        // common sample rates) and half from the ordinary range -2 to 2.
        return Pick(2) ? kSpecial[Pick(14)] : std::uniform_real_distribution<float>(-2.0f, 2.0f)(random);
    }

    intptr_t AnyValue()
    {
        static const intptr_t kSpecial[] = {0, 1, -1, 2, 7, 11, 73, 74, 1000, 1 << 20, (1 << 20) + 1,
                                            std::numeric_limits<intptr_t>::max(), std::numeric_limits<intptr_t>::min(),
                                            static_cast<intptr_t>(1) << 33, 64, 4096};
        // Half the draws come from the 16 edge values, which include the intptr_t extremes and
        // 1<<33, too large for 32 bits; the rest are uniform in -1000 to 999.
        return Pick(2) ? kSpecial[Pick(16)] : static_cast<intptr_t>(random() % 2000) - 1000;
    }

    int32_t AnyIndex()
    {
        static const int32_t kSpecial[] = {0, 1, 7, 73, 74, -1, 1000, std::numeric_limits<int32_t>::min()};
        // Half the draws come from the edge list; the rest fall in -5 to 84, which straddles the
        // ends of the 74 parameters and the 11 programs.
        return Pick(2) ? kSpecial[Pick(8)] : Pick(90) - 5;
    }

    void RandomText(char* text, int capacity)
    {
        static const char* const kWords[] = {"Notch", "notch", "receiveVstMidiEvent", "1e308", "-inf", "nan", "",
                                             "  12.5xyz", "Hann", "0x10"};
        if (Pick(2)) {
            std::snprintf(text, capacity, "%s", kWords[Pick(10)]);
            return;
        }
        // Length is 0 to capacity-1, so the terminator at text[length] stays inside the buffer;
        // bytes 1 to 255 never put an early zero in the text.
        const int length = Pick(capacity);
        for (int i = 0; i < length; ++i) text[i] = static_cast<char>(1 + Pick(255));
        text[length] = '\0';
    }

    void Request()
    {
        static const int32_t kOpcodes[] = {effOpen, effSetProgram, effGetProgram, effSetProgramName,
            effGetProgramName, effGetParamLabel, effGetParamDisplay, effGetParamName, effSetSampleRate,
            effSetBlockSize, effMainsChanged, effEditGetRect, effIdentify, effCanBeAutomated, effString2Parameter,
            effGetProgramNameIndexed, effGetInputProperties, effGetOutputProperties, effGetPlugCategory,
            effProcessVarIo, effSetSpeakerArrangement, effGetEffectName, effGetVendorString, effGetProductString,
            effVendorSpecific, effCanDo, effGetVstVersion, effGetMidiKeyName, effGetSpeakerArrangement,
            effEditIdle, effIdle, 9, 16, 28, 30, 43, 44, 52, 56, 71, 72, 77, 100, -3};
        // Nine requests in ten use the known list; the tenth uses any raw opcode in -20 to 179,
        // which can also hit the opcodes excluded just below.
        const int32_t opcode = Pick(10) ? kOpcodes[Pick(static_cast<int>(sizeof kOpcodes / sizeof *kOpcodes))]
                                        : Pick(200) - 20;
        if (opcode == effClose || opcode == effEditOpen || opcode == effEditClose || opcode == effGetChunk ||
            opcode == effSetChunk || opcode == effProcessEvents)
            return;   // these have their own steps or end the instance
        // The text fills at most the first 256 bytes, and the rest of the 4096 stays zero.
        alignas(16) char buffer[4096];
        std::memset(buffer, 0, sizeof buffer);
        RandomText(buffer, 256);
        VstSpeakerLayout layouts[2];
        std::memset(layouts, 0, sizeof layouts);
        // Channel counts run from -3 to 8, so zero and negative counts are included.
        layouts[0].numChannels = Pick(12) - 3;
        layouts[1].numChannels = Pick(12) - 3;
        void* pointers[2] = {nullptr, nullptr};
        intptr_t value = AnyValue();
        // One request in eight gets a null pointer.
        void* ptr = Pick(8) ? buffer : nullptr;
        if (opcode == effSetSpeakerArrangement) {
            // Speaker arrangements pass the input layout's address in value and the output layout
            // in ptr; each is null a quarter of the time.
            value = Pick(4) ? reinterpret_cast<intptr_t>(&layouts[0]) : 0;
            ptr = Pick(4) ? &layouts[1] : nullptr;
        } else if (opcode == effGetSpeakerArrangement) {
            // For this request both slots are pointer-sized holes that the plug-in fills with
            // addresses of its own layouts.
            value = Pick(4) ? reinterpret_cast<intptr_t>(&pointers[0]) : 0;
            ptr = Pick(4) ? &pointers[1] : nullptr;
        } else if (opcode == effEditGetRect) {
            // The rectangle request writes a pointer into *ptr, so it needs a pointer slot rather
            // than the text buffer.
            ptr = Pick(4) ? &pointers[0] : nullptr;
        }
        plugin.Dispatch(opcode, AnyIndex(), value, ptr, AnyFloat());
    }

    void SetParameter()
    {
        VstEffectRecord* r = plugin.record;
        const int32_t index = AnyIndex();
        r->setParameter(r, index, AnyFloat());
        // The read-back value must land in 0 to 1 whatever was set, including NaN, infinities and
        // out-of-range indices.
        const float normalized = r->getParameter(r, index);
        EXPECT_TRUE(normalized >= 0.0f && normalized <= 1.0f) << "parameter " << index << " reads " << normalized;
    }

    void Events()
    {
        // Each list holds 0 to 39 events.
        const int count = Pick(40);
        // The list header plus room for count+2 pointers, so every slot written from the events
        // offset onward fits, whatever inline array size the header declares.
        std::vector<unsigned char> storage(sizeof(VstEventList) + sizeof(void*) * (count + 2));
        std::vector<VstSysexMessageEvent> events(static_cast<size_t>(count) + 1);   // room for the largest kind
        VstEventList* list = reinterpret_cast<VstEventList*>(storage.data());
        list->numEvents = count;
        VstEventHeader** slots = reinterpret_cast<VstEventHeader**>(storage.data() + offsetof(VstEventList, events));
        char dump[16] = {char(0xF0), 1, 2, char(0xF7)};
        for (int i = 0; i < count; ++i) {
            VstSysexMessageEvent& e = events[i];
            std::memset(&e, 0, sizeof e);
            // Two thirds of the events are MIDI; the rest draw a type from 0 to 9, which may still
            // turn out to be MIDI or sysex.
            e.type = Pick(3) ? kVstEventMidi : Pick(10);
            // Non-MIDI events claim a random byteSize of 0 to 99 bytes, which need not match the
            // real structure.
            e.byteSize = e.type == kVstEventMidi ? 32 : Pick(100);
            // Usually a delta within 0 to 599 frames; a quarter of the time it is one of the edge
            // values, cut to 32 bits.
            e.deltaFrames = Pick(4) ? Pick(600) : static_cast<int32_t>(AnyValue());
            // The four bytes at offset 24 of each event get random values, whatever its type.
            unsigned char* data = reinterpret_cast<unsigned char*>(&e) + 24;
            for (int b = 0; b < 4; ++b) data[b] = static_cast<unsigned char>(Pick(256));
            if (e.type == kVstEventSysex) {
                e.byteCount = 4;
                // Sysex events point at a four-byte dump framed by the F0 start byte and the F7
                // end byte.
                e.bytes = dump;
            }
            // One slot in ten is null, and one list in ten is replaced by a null pointer below.
            slots[i] = Pick(10) ? reinterpret_cast<VstEventHeader*>(&e) : nullptr;
        }
        plugin.Dispatch(effProcessEvents, 0, 0, Pick(10) ? list : nullptr);
    }

    void Chunk()
    {
        if (Pick(2)) {
            void* bytes = nullptr;
            // Index is -1, 0 or 1; given[index == 0] files a bank (index 0) in slot 1 and anything
            // else in slot 0.
            const int32_t index = Pick(3) - 1;
            // One request in eight gives the plug-in no place to write its pointer.
            void** where = Pick(8) ? &bytes : nullptr;
            const intptr_t size = plugin.Dispatch(effGetChunk, index, 0, where);
            if (where) given[index == 0] = Given();   // the buffer was rewritten, whatever the result
            if (size > 0) {
                EXPECT_NE(nullptr, bytes);
                // The copy outlives the plug-in's buffer and seeds the damaged chunks sent later.
                lastChunk.assign(static_cast<unsigned char*>(bytes), static_cast<unsigned char*>(bytes) + size);
                // The plug-in's own pointer is kept only until the next chunk request of this
                // kind.
                given[index == 0] = {static_cast<unsigned char*>(bytes), static_cast<int>(size)};
            }
            return;
        }
        const int32_t index = Pick(3) - 1;
        Given& own = given[index == 0];
        if (own.bytes && Pick(3) == 0) {   // the plug-in's own bytes, still valid, handed back
            // own.bytes is set only together with a positive size, so Pick never gets zero; start
            // runs 0 to size-1 and length 0 to size-start, which keeps the slice inside the
            // returned bytes (size 10, start 7: length at most 3).
            const int start = Pick(own.size);
            plugin.Dispatch(effSetChunk, index, Pick(own.size - start + 1), own.bytes + start);
            own = Given();
            return;
        }
        own = Given();   // any chunk request of this kind ends the life of the bytes it gave
        std::vector<unsigned char> bytes;
        if (!lastChunk.empty() && Pick(2)) {
            bytes = lastChunk;   // a real chunk, damaged here and there and maybe cut short
            // Up to seven random bytes are overwritten; bytes is non-empty here because lastChunk
            // is.
            for (int n = Pick(8); n > 0; --n) bytes[Pick(static_cast<int>(bytes.size()))] = static_cast<unsigned char>(Pick(256));
            // The damaged copy is then cut to any length from zero to its full size.
            bytes.resize(Pick(static_cast<int>(bytes.size()) + 1));
        } else {
            // Otherwise 0 to 2999 random bytes; half of those at least eight long start with a
            // fixed eight-byte prefix.
            bytes.resize(Pick(3000));
            for (unsigned char& b : bytes) b = static_cast<unsigned char>(Pick(256));
            if (bytes.size() >= 8 && Pick(2)) std::memcpy(bytes.data(), "tffp\0\0\1\0", 8);
        }
        // The appended zero is not counted in the size passed below, and it keeps data() non-null
        // even for a zero-length chunk.
        bytes.push_back(0);
        plugin.Dispatch(effSetChunk, index, static_cast<intptr_t>(bytes.size() - 1), bytes.data());
    }

    bool Process()
    {
        VstEffectRecord* r = plugin.record;
        // Five blocks in six are 0 to 1099 frames; the rest are 0 to 7 frames, zero included.
        const int frames = Pick(6) ? Pick(1100) : Pick(8);
        // Path 0 is the replacing path, 1 the accumulating path and 2 the double-precision path.
        const int path = Pick(3);
        bool finite = true;
        if (path == 2) {
            StereoBlock<double> block(frames, 0.0, static_cast<unsigned>(random()));
            r->processDoubleReplacing(r, block.inputs, block.outputs, frames);
            for (const auto& channel : block.out)
                for (double x : channel) finite = finite && std::isfinite(x);
        } else {
            // Outputs start at zero, so on the accumulating path any non-finite sample must come
            // from what the plug-in added.
            StereoBlock<float> block(frames, 0.0f, static_cast<unsigned>(random()));
            if (path == 1) r->process(r, block.inputs, block.outputs, frames);
            else r->processReplacing(r, block.inputs, block.outputs, frames);
            for (const auto& channel : block.out)
                for (float x : channel) finite = finite && std::isfinite(x);
        }
        // Returning false makes the test stop at this step.
        return finite;
    }

    PluginHarness& plugin;
    std::mt19937 random;
    // The most recent chunk that came back with a positive size; it is never cleared.
    std::vector<unsigned char> lastChunk;
    struct Given { unsigned char* bytes = nullptr; int size = 0; };
    Given given[2];   // the last chunk bytes the plug-in handed out: [0] program, [1] bank
};

// KELPA_FUZZ_SEED adds one seed of the caller's choosing; KELPA_FUZZ_STEPS sets the length.
std::vector<unsigned> Seeds()
{
    // The three fixed seeds always run; the environment can add a fourth.
    std::vector<unsigned> seeds = {1, 2, 3};
    // Base 0 lets the seed be written in decimal, in hex with 0x, or in octal with a leading 0.
    if (const char* extra = std::getenv("KELPA_FUZZ_SEED")) seeds.push_back(static_cast<unsigned>(std::strtoul(extra, nullptr, 0)));
    return seeds;
}

}  // namespace

TEST(KelpaPluginFuzz, RandomTrafficNeverBreaksThePlugin)
{
    const char* steps = std::getenv("KELPA_FUZZ_STEPS");
    // 1500 steps per seed by default; a non-numeric value reads as zero and runs no steps.
    const int stepCount = steps ? std::atoi(steps) : 1500;
    for (unsigned seed : Seeds()) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Each seed gets a fresh instance, so no state carries from one seed's run into the next.
        PluginHarness plugin;
        ASSERT_NE(nullptr, plugin.record);
        plugin.Start();
        Fuzzer fuzzer(plugin, seed);
        // The first non-finite block ends that seed's run; expectation failures inside steps are
        // recorded but let the run continue.
        for (int i = 0; i < stepCount; ++i) ASSERT_TRUE(fuzzer.Step()) << "non-finite output at step " << i;
    }
}
