#pragma once

#include "tools/PluginLibrary.h"
#include "tools/WavFile.h"

#include <ostream>
#include <string>
#include <vector>

// A host without a sound card: opens one VST2 plug-in, answers its calls back, and runs a whole
// file through it block by block, as fast as it goes. One instance at a time (the host callback
// has no context argument); single-threaded.
class OfflineHost
{
public:
    enum class Path { kReplacing, kAccumulating, kDouble };

    // A MIDI message handed over before block `block`, `offset` samples into it.
    struct TimedMidi
    {
        int block = 0;
        int offset = 0;
        unsigned char bytes[3] = {0, 0, 0};
    };

    OfflineHost();
    ~OfflineHost();
    OfflineHost(const OfflineHost&) = delete;
    OfflineHost& operator=(const OfflineHost&) = delete;

    // Loads the library, creates the effect, opens it and sets rate (Hz) and block size (frames).
    bool Open(const std::string& path, double sampleRate, int blockSize, std::string* error);
    // Processing off, then effClose; the library stays loaded until destruction.
    void Close();
    VstEffectRecord* Effect() const { return effect; }

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    int ProgramCount() const { return effect ? effect->numPrograms : 0; }
    int ParameterCount() const { return effect ? effect->numParams : 0; }
    // Makes program `index` current; the caller checks it against ProgramCount().
    void SetProgram(int index);
    void SetParameter(int index, float normalized);
    float Parameter(int index);   // normalized 0 … 1
    // The plug-in's texts for parameter `index`: its name, its display of the current value and
    // the units label ("Hz"); for program `index`, its name.
    std::string ParameterName(int index);
    std::string ParameterDisplay(int index);
    std::string ParameterLabel(int index);
    std::string ProgramName(int index);
    // Hands `text` to the plug-in to read in the parameter's own units (effString2Parameter);
    // true when the plug-in says it took it. What it does with text it cannot read is its own
    // rule (Kelpa reads a number's longest prefix, 0 for none): callers check the display after.
    bool SetParameterFromText(int index, const std::string& text);

    // The editor, as a host drives it. EditorSize: the width and height (pixels) effEditGetRect
    // reports, false when the plug-in announces no editor or gives no rectangle. OpenEditor
    // hands over the parent window (an HWND on Windows), false when the plug-in refuses it.
    bool HasEditor() const { return effect && (effect->flags & kVstFlagHasEditor) != 0; }
    bool EditorSize(int* width, int* height);
    bool OpenEditor(void* parentWindow);
    void CloseEditor();
    void EditorIdle();
    // Reads a chunk file into the plug-in: bank true for the whole bank, false for one program.
    bool LoadChunk(const std::string& file, bool bank, std::string* error);
    bool SaveChunk(const std::string& file, bool bank, std::string* error);

    // Processes `in` (any channel count: channel c takes file channel min(c, last)) plus `tailFrames`
    // of silence; `out` gets the plug-in's outputs. Time spent inside the process calls, seconds:
    // CPU time of this thread, and wall-clock time.
    struct Timing
    {
        double cpuSeconds = 0.0;
        double wallSeconds = 0.0;
    };
    void Process(const WavAudio& in, int tailFrames, Path path, const std::vector<TimedMidi>& midi, WavAudio* out,
                 Timing* timing);

    // Identity, flags, parameters and programs as one JSON object.
    std::string DescribeJson();
    // The same for a person: identity, flags and I/O, then one table row per parameter
    // (index, name, value as displayed, units, normalized value) and the programs.
    std::string DescribeTable();

    // How many events the plug-in sent back through audioMasterProcessEvents.
    int EventsFromPlugin() const { return eventsFromPlugin; }

private:
    static intptr_t Callback(VstEffectRecord* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                             float opt);
    intptr_t Answer(int32_t opcode, intptr_t value, void* ptr);
    std::string FlagNames() const;
    void WriteIdentity(std::ostream& out);
    void WriteParameterTable(std::ostream& out);
    void WriteProgramTable(std::ostream& out);
    void SendMidi(const std::vector<TimedMidi>& midi, int block);
    template <typename Sample>
    void RunBlocks(const WavAudio& in, int totalFrames, Path path, const std::vector<TimedMidi>& midi, WavAudio* out,
                   Timing* timing);
    std::string Text(int32_t opcode, int32_t index, int capacity);

    PluginLibrary library;
    VstEffectRecord* effect = nullptr;
    double sampleRate = 44100.0;   // Hz
    int blockSize = 512;           // frames
    VstTransportRecord time = {};
    int eventsFromPlugin = 0;
    static OfflineHost* current;
};

// Escapes a text for a JSON string (without the quotes).
std::string JsonEscape(const std::string& text);
