/*
 * Hosts one VST2 plug-in inside the process for offline work. Open loads the library, calls its
 * entry point with Callback and switches the effect on; the other members then drive it through
 * Dispatch and the record's function pointers. Process cuts the input into blocks of the opened
 * size, sends each block's MIDI, times the process call and interleaves the output. Calls from the
 * plug-in reach the host only through the static `current`, which the most recently constructed
 * host sets, so one host answers at a time. DescribeTable and DescribeJson read names, values and
 * programs through Text for --info.
 */
#include "tools/OfflineHost.h"

#include "tools/CpuClock.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <type_traits>

// Callback answers through this pointer rather than through the effect record it is given.
OfflineHost* OfflineHost::current = nullptr;

namespace {

// Appends the file's bytes to `bytes` in 64 KiB pieces; false only when the file cannot be opened.
bool ReadBytes(const std::string& file, std::vector<unsigned char>* bytes)
{
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return false;
    unsigned char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) bytes->insert(bytes->end(), block, block + got);
    std::fclose(in);
    return true;
}

// Spells a code most significant byte first, with '?' for bytes outside printable ASCII:
// 0x41424344 reads "ABCD". Where char is signed, a byte of 0x80 or above is negative and so also
// becomes '?'.
std::string FourCharacters(int32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((code >> shift) & 0xFF);
        text += c >= 32 && c < 127 ? c : '?';
    }
    return text;
}

}  // namespace

std::string JsonEscape(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

OfflineHost::OfflineHost()
{
    // The newest host takes over the callback, even from one that is still alive.
    current = this;
}

OfflineHost::~OfflineHost()
{
    Close();
    // Clears `current` only when it still names this host, so destroying an older host leaves a
    // newer one answering.
    if (current == this) current = nullptr;
}

bool OfflineHost::Open(const std::string& path, double rate, int frames, std::string* error)
{
    if (!library.Open(path, error)) return false;
    // Rate and block size are stored before the entry point runs, because the plug-in may ask for
    // them through the callback while it is being created.
    sampleRate = rate;
    blockSize = frames;
    effect = library.Entry()(&OfflineHost::Callback);
    // Checking the magic number keeps the host from driving whatever a library's entry point
    // returns instead of an effect.
    if (!effect || effect->magic != kVstEffectMagic) {
        effect = nullptr;
        return *error = path + ": the entry point gave no effect", false;
    }
    // Opened, then given the rate and block size, then switched on; Close undoes this in reverse
    // with effMainsChanged 0 and then effClose.
    Dispatch(effOpen);
    Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    Dispatch(effSetBlockSize, 0, frames);
    Dispatch(effMainsChanged, 0, 1);
    return true;
}

void OfflineHost::Close()
{
    // Does nothing when no effect is open, so the destructor can call it after an explicit Close.
    if (!effect) return;
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effClose);
    effect = nullptr;
}

intptr_t OfflineHost::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Gives 0 when no effect is open.
    return effect ? effect->dispatcher(effect, opcode, index, value, ptr, opt) : 0;
}

void OfflineHost::SetProgram(int index)
{
    // effSetProgram is bracketed by the begin and end calls that announce a program change to the
    // plug-in.
    Dispatch(effBeginSetProgram);
    Dispatch(effSetProgram, 0, index);
    Dispatch(effEndSetProgram);
}

void OfflineHost::SetParameter(int index, float normalized)
{
    if (effect) effect->setParameter(effect, index, normalized);
}

float OfflineHost::Parameter(int index)
{
    return effect ? effect->getParameter(effect, index) : 0.0f;
}

std::string OfflineHost::ParameterName(int index)
{
    return Text(effGetParamName, index, kVstParamTextBytes);
}

std::string OfflineHost::ParameterDisplay(int index)
{
    return Text(effGetParamDisplay, index, kVstParamTextBytes);
}

std::string OfflineHost::ParameterLabel(int index)
{
    return Text(effGetParamLabel, index, kVstParamTextBytes);
}

std::string OfflineHost::ProgramName(int index)
{
    return Text(effGetProgramNameIndexed, index, kVstProgramNameBytes);
}

bool OfflineHost::SetParameterFromText(int index, const std::string& text)
{
    std::vector<char> copy(text.begin(), text.end());   // the interface passes it as non-const
    copy.push_back('\0');
    // A non-zero answer means the plug-in took the text.
    return Dispatch(effString2Parameter, index, 0, copy.data()) != 0;
}

bool OfflineHost::EditorSize(int* width, int* height)
{
    VstEditorRect* rect = nullptr;
    // The plug-in points `rect` at its own rectangle; a rectangle from 0, 0 to 64, 48 gives 64
    // wide and 48 high.
    if (!HasEditor() || Dispatch(effEditGetRect, 0, 0, &rect) == 0 || !rect) return false;
    *width = rect->right - rect->left;
    *height = rect->bottom - rect->top;
    // An empty or inverted rectangle counts as no size.
    return *width > 0 && *height > 0;
}

bool OfflineHost::OpenEditor(void* parentWindow)
{
    return HasEditor() && Dispatch(effEditOpen, 0, 0, parentWindow) != 0;
}

void OfflineHost::CloseEditor()
{
    Dispatch(effEditClose);
}

void OfflineHost::EditorIdle()
{
    Dispatch(effEditIdle);
}

bool OfflineHost::LoadChunk(const std::string& file, bool bank, std::string* error)
{
    std::vector<unsigned char> bytes;
    if (!ReadBytes(file, &bytes)) return *error = "cannot read " + file, false;
    bytes.push_back(0);   // a valid address even for an empty file
    // Index 0 asks for a bank and 1 for a program; the size excludes the added byte, and only an
    // answer of 1 counts as accepted.
    if (Dispatch(effSetChunk, bank ? 0 : 1, static_cast<intptr_t>(bytes.size() - 1), bytes.data()) != 1)
        return *error = "the plug-in did not accept " + file, false;
    return true;
}

bool OfflineHost::SaveChunk(const std::string& file, bool bank, std::string* error)
{
    void* bytes = nullptr;
    // The plug-in points `bytes` at a chunk it keeps; it is only written out here, never freed.
    const intptr_t size = Dispatch(effGetChunk, bank ? 0 : 1, 0, &bytes);
    if (size <= 0 || !bytes) return *error = "the plug-in gave no chunk", false;
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return *error = "cannot create " + file, false;
    const bool written = std::fwrite(bytes, 1, static_cast<size_t>(size), out) == static_cast<size_t>(size);
    // fclose is checked too, because buffered data can fail to reach the file only when it is
    // closed.
    if (std::fclose(out) != 0 || !written) return *error = "cannot write " + file, false;
    return true;
}

void OfflineHost::SendMidi(const std::vector<TimedMidi>& midi, int block)
{
    // Collects only the messages meant for `block`, each with its offset as deltaFrames; a block
    // without any sends nothing.
    std::vector<VstMidiMessageEvent> events;
    for (const TimedMidi& m : midi) {
        if (m.block != block) continue;
        VstMidiMessageEvent event;
        std::memset(&event, 0, sizeof event);
        event.type = kVstEventMidi;
        event.byteSize = sizeof event;
        event.deltaFrames = m.offset;
        for (int i = 0; i < 3; ++i) event.midiData[i] = static_cast<char>(m.bytes[i]);
        events.push_back(event);
    }
    if (events.empty()) return;
    // The list is built in a byte buffer with room for the header plus one more pointer per event,
    // so its pointer array can hold every event.
    std::vector<unsigned char> storage(sizeof(VstEventList) + sizeof(void*) * events.size());
    VstEventList* list = reinterpret_cast<VstEventList*>(storage.data());
    list->numEvents = static_cast<int32_t>(events.size());
    for (size_t i = 0; i < events.size(); ++i) list->events[i] = reinterpret_cast<VstEventHeader*>(&events[i]);
    // `events` and `storage` live only until this function returns, so the plug-in has to take
    // what it needs during this call.
    Dispatch(effProcessEvents, 0, 0, list);
}

void OfflineHost::Process(const WavAudio& in, int tailFrames, Path path, const std::vector<TimedMidi>& midi,
                          WavAudio* out, Timing* timing)
{
    // A negative tail counts as none.
    const int totalFrames = in.Frames() + (tailFrames > 0 ? tailFrames : 0);
    // The double path uses double buffers and processDoubleReplacing; replacing and accumulating
    // share float buffers.
    if (path == Path::kDouble) RunBlocks<double>(in, totalFrames, path, midi, out, timing);
    else RunBlocks<float>(in, totalFrames, path, midi, out, timing);
}

template <typename Sample>
void OfflineHost::RunBlocks(const WavAudio& in, int totalFrames, Path path, const std::vector<TimedMidi>& midi,
                            WavAudio* out, Timing* timing)
{
    const int inputs = effect->numInputs, outputs = effect->numOutputs;
    std::vector<std::vector<Sample>> inBuffers(inputs, std::vector<Sample>(blockSize));
    std::vector<std::vector<Sample>> outBuffers(outputs, std::vector<Sample>(blockSize));
    // The buffers hold one block each; each pointer array has one spare null entry at the end.
    std::vector<Sample*> inPointers(inputs + 1), outPointers(outputs + 1);
    for (int c = 0; c < inputs; ++c) inPointers[c] = inBuffers[c].data();
    for (int c = 0; c < outputs; ++c) outPointers[c] = outBuffers[c].data();
    out->channels = outputs;
    out->sampleRate = static_cast<int>(sampleRate);
    // The output is interleaved frame by frame and sized for the whole run, tail included.
    out->samples.assign(static_cast<size_t>(totalFrames) * outputs, 0.0);
    *timing = Timing();
    // Cleared so the transport starts at sample 0 for every run.
    std::memset(&time, 0, sizeof time);
    for (int start = 0, block = 0; start < totalFrames; start += blockSize, ++block) {
        // The last block may be short: 1100 frames with a block size of 512 run as 512, 512 and
        // 76.
        const int frames = totalFrames - start < blockSize ? totalFrames - start : blockSize;
        for (int c = 0; c < inputs; ++c) {
            // Inputs beyond the file's channels repeat its last channel, so a mono file feeds both
            // inputs of a stereo effect; a file with no channels gives -1 and silence.
            const int source = c < in.channels ? c : in.channels - 1;
            for (int i = 0; i < frames; ++i) {
                const int frame = start + i;
                // Frames past the end of the file are the tail and read as silence.
                const bool inFile = frame < in.Frames() && source >= 0;
                const size_t at = static_cast<size_t>(frame) * in.channels + source;
                inBuffers[c][i] = inFile ? static_cast<Sample>(in.samples[at]) : Sample(0);
            }
        }
        // Outputs are cleared every block, because the accumulating process adds onto what is
        // already there.
        for (int c = 0; c < outputs; ++c) std::fill(outBuffers[c].begin(), outBuffers[c].end(), Sample(0));
        // The transport position the callback reports during this block.
        time.samplePosition = start;
        // MIDI goes to the plug-in before the process call of the same block, as --midi's block
        // index promises.
        SendMidi(midi, block);
        // Only the process call is timed, not the copying around it.
        const double cpuBegin = ThreadCpuSeconds();
        const auto wallBegin = std::chrono::steady_clock::now();
        // if constexpr keeps the double call out of the float instantiation, where the pointer
        // types would not match.
        if constexpr (std::is_same<Sample, double>::value) {
            effect->processDoubleReplacing(effect, inPointers.data(), outPointers.data(), frames);
        } else if (path == Path::kAccumulating) {
            effect->process(effect, inPointers.data(), outPointers.data(), frames);
        } else {
            effect->processReplacing(effect, inPointers.data(), outPointers.data(), frames);
        }
        timing->cpuSeconds += ThreadCpuSeconds() - cpuBegin;
        timing->wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBegin).count();
        for (int c = 0; c < outputs; ++c)
            for (int i = 0; i < frames; ++i)
                out->samples[static_cast<size_t>(start + i) * outputs + c] = outBuffers[c][i];
    }
}

intptr_t OfflineHost::Callback(VstEffectRecord*, int32_t opcode, int32_t, intptr_t value, void* ptr, float)
{
    // With no host alive, every request from the plug-in gets 0.
    return current ? current->Answer(opcode, value, ptr) : 0;
}

// The host's side of the conversation: a steady 120 BPM transport in 4/4, offline processing.
intptr_t OfflineHost::Answer(int32_t opcode, intptr_t, void* ptr)
{
    switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterGetSampleRate: return static_cast<intptr_t>(sampleRate);
    case audioMasterGetBlockSize: return blockSize;
    // Level 4 reports offline processing, so the plug-in is not held to real time.
    case audioMasterGetCurrentProcessLevel: return 4;   // offline
    case audioMasterGetVendorVersion: return 10000;
    case audioMasterGetProductString:
        // The plug-in's buffer is taken to be 64 bytes; snprintf stops there and adds the
        // terminator.
        if (ptr) std::snprintf(static_cast<char*>(ptr), 64, "%s", "kelpa-host");
        return 1;
    case audioMasterGetVendorString:
        if (ptr) std::snprintf(static_cast<char*>(ptr), 64, "%s", "Kelpa");
        return 1;
    case audioMasterProcessEvents:
        // Events the plug-in sends back are only counted.
        if (ptr) eventsFromPlugin += static_cast<const VstEventList*>(ptr)->numEvents;
        return 1;
    case audioMasterGetTime:
        time.sampleRateHz = sampleRate;
        time.tempoBpm = 120.0;
        // At 120 BPM a quarter lasts 0.5 s, so quarters are seconds × 2. Sample 96000 at 48000 Hz
        // is 2 s, quarter 4.0, and its bar starts at 4.0; quarter 5.5 gives a bar start of 4.0 as
        // well.
        time.positionQuarters = time.samplePosition / sampleRate * 2.0;
        time.lastBarQuarters = static_cast<double>(static_cast<long long>(time.positionQuarters / 4.0) * 4);
        time.numerator = 4;
        time.denominator = 4;
        time.flags = kVstTimePlaying | kVstTimeQuartersValid | kVstTimeTempoValid | kVstTimeBarValid |
                     kVstTimeSignatureValid;
        // The plug-in gets a pointer to the host's own `time`, which the next request or block
        // overwrites.
        return reinterpret_cast<intptr_t>(&time);
    default: return 0;
    }
}

// A text request, read through a buffer far larger than the published size so that a plug-in
// writing too much shows up as a longer text instead of damage.
std::string OfflineHost::Text(int32_t opcode, int32_t index, int capacity)
{
    // Eight times the capacity plus 256 bytes, zeroed; a capacity of 8 gives 320 bytes.
    std::vector<char> buffer(static_cast<size_t>(capacity) * 8 + 256, '\0');
    Dispatch(opcode, index, 0, buffer.data());
    // Forces a terminator even when the plug-in filled the whole buffer.
    buffer.back() = '\0';
    return buffer.data();
}

std::string OfflineHost::FlagNames() const
{
    // Names the known bits in table order, then any bits left over in hex, then "no editor" when
    // the editor bit is clear: kVstFlagHasEditor | kVstFlagReplacing gives "editor, replacing",
    // and no flags at all give "no editor".
    struct Named { int32_t bit; const char* name; };
    static const Named kNames[] = {{kVstFlagHasEditor, "editor"}, {kVstFlagCanMono, "mono"},
        {kVstFlagReplacing, "replacing"}, {kVstFlagChunks, "chunks"}, {kVstFlagInstrument, "instrument"},
        {kVstFlagSilentWhenStopped, "silent when stopped"}, {kVstFlagDoubleReplacing, "double replacing"}};
    std::string names;
    int32_t rest = effect->flags;
    for (const Named& n : kNames) {
        if ((effect->flags & n.bit) == 0) continue;
        names += names.empty() ? n.name : std::string(", ") + n.name;
        // Clears each named bit, so `rest` ends up holding only the bits without a name.
        rest &= ~n.bit;
    }
    if (rest != 0) {
        char other[32];
        std::snprintf(other, sizeof other, "%sother bits 0x%X", names.empty() ? "" : ", ", rest);
        names += other;
    }
    if ((effect->flags & kVstFlagHasEditor) == 0) names += names.empty() ? "no editor" : ", no editor";
    return names;
}

namespace {

// Pads `text` with spaces to `width` characters (bytes; the plug-in's texts are ASCII).
std::string Padded(const std::string& text, size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The longest text, but never less than `least`, so a column is at least as wide as its heading.
size_t Widest(const std::vector<std::string>& texts, size_t least)
{
    for (const std::string& t : texts)
        if (t.size() > least) least = t.size();
    return least;
}

}  // namespace

std::string OfflineHost::DescribeTable()
{
    std::ostringstream out;
    WriteIdentity(out);
    out << "\n";
    WriteParameterTable(out);
    out << "\n";
    WriteProgramTable(out);
    return out.str();
}

void OfflineHost::WriteIdentity(std::ostream& out)
{
    const intptr_t category = Dispatch(effGetPlugCategory);
    // A category other than effect or synth prints as a bare number.
    const char* categoryName = category == kVstCategoryEffect  ? " (effect)"
                               : category == kVstCategorySynth ? " (instrument)"
                                                               : "";
    // The current program is asked of the plug-in; the host does not remember it.
    const int current = static_cast<int>(Dispatch(effGetProgram));
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%X", effect->flags);
    out << "Effect     " << Text(effGetEffectName, 0, kVstEffectNameBytes) << "\n"
        << "Vendor     " << Text(effGetVendorString, 0, kVstVendorTextBytes) << "\n"
        << "Product    " << Text(effGetProductString, 0, kVstVendorTextBytes) << "\n"
        << "Unique id  " << FourCharacters(effect->uniqueID) << "   version " << effect->version << "   VST "
        << Dispatch(effGetVstVersion) << "   category " << category << categoryName << "\n"
        << "Flags      " << flags << ": " << FlagNames() << "\n"
        << "I/O        " << effect->numInputs << " inputs, " << effect->numOutputs << " outputs, latency "
        << effect->initialDelay << " samples\n"
        << "Program    " << current << " \"" << ProgramName(current) << "\"\n";
}

void OfflineHost::WriteParameterTable(std::ostream& out)
{
    const int count = ParameterCount();
    std::vector<std::string> names(count), values(count), units(count);
    for (int i = 0; i < count; ++i) {
        names[i] = ParameterName(i);
        values[i] = ParameterDisplay(i);
        units[i] = ParameterLabel(i);
    }
    // Each column fits its widest entry, or its heading ("name", "value", "units") when that is
    // wider.
    const size_t nameWidth = Widest(names, 4), valueWidth = Widest(values, 5), unitWidth = Widest(units, 5);
    out << "Parameters (" << count << "): --param INDEX=NORMALIZED or --param \"NAME=VALUE\" in its units\n"
        << "index | " << Padded("name", nameWidth) << " | " << Padded("value", valueWidth) << " | "
        << Padded("units", unitWidth) << " | normalized\n"
        << "------+-" << std::string(nameWidth, '-') << "-+-" << std::string(valueWidth, '-') << "-+-"
        << std::string(unitWidth, '-') << "-+-----------\n";
    for (int i = 0; i < count; ++i) {
        char index[16], normalized[32];
        std::snprintf(index, sizeof index, "%5d", i);
        // Six decimals, the same as in the JSON.
        std::snprintf(normalized, sizeof normalized, "%.6f", Parameter(i));
        out << index << " | " << Padded(names[i], nameWidth) << " | " << Padded(values[i], valueWidth) << " | "
            << Padded(units[i], unitWidth) << " | " << normalized << "\n";
    }
}

void OfflineHost::WriteProgramTable(std::ostream& out)
{
    const int current = static_cast<int>(Dispatch(effGetProgram));
    out << "Programs (" << ProgramCount() << "): --program INDEX\n";
    for (int i = 0; i < ProgramCount(); ++i) {
        char index[16];
        std::snprintf(index, sizeof index, "%5d", i);
        out << index << " | " << ProgramName(i) << (i == current ? "   (current)" : "") << "\n";
    }
}

std::string OfflineHost::DescribeJson()
{
    std::ostringstream json;
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%X", effect->flags);
    // Strings from the plug-in pass through JsonEscape; numbers are written bare, and flags as a
    // quoted hex string because JSON has no hex numbers.
    json << "{\n  \"effectName\": \"" << JsonEscape(Text(effGetEffectName, 0, 32)) << "\",\n"
         << "  \"vendor\": \"" << JsonEscape(Text(effGetVendorString, 0, 64)) << "\",\n"
         << "  \"product\": \"" << JsonEscape(Text(effGetProductString, 0, 64)) << "\",\n"
         << "  \"uniqueId\": \"" << JsonEscape(FourCharacters(effect->uniqueID)) << "\",\n"
         << "  \"version\": " << effect->version << ",\n"
         << "  \"vstVersion\": " << Dispatch(effGetVstVersion) << ",\n"
         << "  \"category\": " << Dispatch(effGetPlugCategory) << ",\n"
         << "  \"flags\": \"" << flags << "\",\n"
         << "  \"inputs\": " << effect->numInputs << ",\n  \"outputs\": " << effect->numOutputs << ",\n"
         << "  \"initialDelay\": " << effect->initialDelay << ",\n"
         << "  \"currentProgram\": " << Dispatch(effGetProgram) << ",\n  \"parameters\": [";
    // Parameters and programs are counted from numParams and numPrograms, and values are read
    // through getParameter directly.
    for (int i = 0; i < effect->numParams; ++i) {
        char value[32];
        std::snprintf(value, sizeof value, "%.6f", effect->getParameter(effect, i));
        json << (i ? ",\n" : "\n") << "    {\"index\": " << i << ", \"name\": \""
             << JsonEscape(Text(effGetParamName, i, 32)) << "\", \"label\": \""
             << JsonEscape(Text(effGetParamLabel, i, 32)) << "\", \"display\": \""
             << JsonEscape(Text(effGetParamDisplay, i, 32)) << "\", \"value\": " << value << "}";
    }
    json << "\n  ],\n  \"programs\": [";
    for (int i = 0; i < effect->numPrograms; ++i)
        json << (i ? ",\n" : "\n") << "    {\"index\": " << i << ", \"name\": \""
             << JsonEscape(Text(effGetProgramNameIndexed, i, 24)) << "\"}";
    // Empty parameter or program lists still close properly, as "[\n  ]".
    json << "\n  ]\n}\n";
    return json.str();
}
