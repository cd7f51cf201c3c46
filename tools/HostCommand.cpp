/*
 * Runs the kelpa-host command line. Arguments are parsed into an Options record, the input WAV is
 * read, and the plug-in is opened at the chosen rate and block size. RunWithPlugin then takes the
 * requests in a fixed order (chunks, program and parameters, the description, the editor
 * screenshot, rendering, chunk saving) and stops at the first failure. Each step reports through
 * one shared error string, which RunHostCommand prints once at the end. Parse errors give status 2
 * before anything is opened; a refused program or parameter also gives 2, and any other failure
 * gives 1.
 */
#include "tools/HostCommand.h"

#include "tools/EditorScreenshot.h"
#include "tools/HostSettings.h"
#include "tools/OfflineHost.h"
#include "tools/WavFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Printed after every argument error and on its own for --help, so it has to stay in step with the
// options ParseValueOption accepts.
const char kUsage[] =
    "usage: kelpa-host PLUGIN [options]\n"
    "  --info                 print identity, flags, parameters (index, name, value, units) and programs\n"
    "  --json                 with --info: the same as one JSON object\n"
    "  --in FILE.wav          audio to process (16/24/32-bit PCM or float WAV)\n"
    "  --out FILE.wav         where the processed audio goes\n"
    "  --format F             output sample format: float (default), pcm16, pcm24, pcm32\n"
    "  --path P               replacing (default), accumulating or double\n"
    "  --rate HZ              sample rate (default: the input file's, else 44100)\n"
    "  --block N              block size in frames (default 512)\n"
    "  --tail SECONDS         silence appended to the input (default 0)\n"
    "  --program N            make program N current (--info lists them)\n"
    "  --param INDEX=VALUE    set a parameter to a normalized value 0 ... 1 (repeatable)\n"
    "  --param NAME=VALUE     set a parameter by name, in its own units: \"Cutoff=2000\", \"Filter=Notch\";\n"
    "                         a name several parameters share needs the index (INDEX=TEXT also takes units)\n"
    "  --load-program FILE    load a program chunk     --load-bank FILE   load a bank chunk\n"
    "  --save-program FILE    save a program chunk     --save-bank FILE   save a bank chunk (after processing)\n"
    "  --midi B:O:S:D1:D2     MIDI message before block B at offset O (bytes decimal or 0x hex; repeatable)\n"
    "  --timing               print the CPU time of the process calls and the real-time factor to stderr\n"
    "  --editor-screenshot FILE.png\n"
    "                         open the plug-in's editor in a window, let it draw, save the window as a PNG\n"
    "                         (Windows build; the settings above apply first)\n"
    "  --editor-wait MS       how long the editor draws before the screenshot (default 500)\n"
    "Chunks load first, then the program, then the parameters in the order given.\n"
    "Exit status: 0 done, 1 something failed, 2 a bad option or a program, parameter or value the\n"
    "plug-in does not have.\n";

// Everything the command line asks for, filled by ParseArguments. An empty string means the option
// was not given, and hasProgram separates "--program 0" from no --program at all.
struct Options
{
    std::string plugin, in, out, loadProgram, loadBank, saveProgram, saveBank, screenshot;
    bool info = false, json = false, timing = false;
    WavFormat format = WavFormat::kFloat32;
    OfflineHost::Path path = OfflineHost::Path::kReplacing;
    double rate = 0.0;   // Hz; 0: the input's
    int block = 512;     // frames
    double tailSeconds = 0.0;
    bool hasProgram = false;
    long program = 0;
    int editorWaitMs = 500;
    std::vector<std::string> params;
    std::vector<OfflineHost::TimedMidi> midi;
};

// The whole text as a whole number within [least, most].
bool ParseWhole(const char* text, long least, long most, long* value)
{
    // errno is cleared first because strtol sets it only on overflow and never clears it.
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    // The end must be the terminator, so "12x" and "" are refused; with least 1, "0" fails, and
    // with most 1 << 20, "1048576" passes.
    if (end == text || *end != '\0' || errno != 0 || v < least || v > most) return false;
    *value = v;
    return true;
}

bool ParseMidi(const char* text, OfflineHost::TimedMidi* m)
{
    // Reads B:O:S:D1:D2 as five numbers in base 0, so "0x90" and "144" both give the byte 144;
    // each of the first four must end at a colon and the last at the terminator.
    long fields[5];
    const char* p = text;
    for (int i = 0; i < 5; ++i) {
        char* end;
        fields[i] = std::strtol(p, &end, 0);
        if (end == p || (i < 4 && *end != ':') || (i == 4 && *end != '\0')) return false;
        // Steps past the colon; after the fifth field this points past the terminator but is not
        // read again.
        p = end + 1;
    }
    // Block and offset must not be negative. The three bytes keep only their low 8 bits, so 256
    // becomes 0 and -1 becomes 255.
    if (fields[0] < 0 || fields[1] < 0) return false;
    m->block = static_cast<int>(fields[0]);
    m->offset = static_cast<int>(fields[1]);
    for (int i = 0; i < 3; ++i) m->bytes[i] = static_cast<unsigned char>(fields[2 + i]);
    return true;
}

bool ParsePath(const std::string& name, OfflineHost::Path* path)
{
    if (name == "replacing") *path = OfflineHost::Path::kReplacing;
    else if (name == "accumulating") *path = OfflineHost::Path::kAccumulating;
    else if (name == "double") *path = OfflineHost::Path::kDouble;
    else return false;
    return true;
}

// One option that takes a value; false when the value is not one it accepts.
bool ParseValueOption(const std::string& a, const char* v, Options* o, bool* known)
{
    // `known` becomes false only for an option this function does not name, which is how the
    // caller refuses "-x". An option that takes any text stores the value and returns true even
    // when the caller had no value to give (it passes ""); the caller checks that separately.
    long whole = 0;
    *known = true;
    if (a == "--in") o->in = v;
    else if (a == "--out") o->out = v;
    else if (a == "--format") return ParseWavFormat(v, &o->format);
    else if (a == "--path") return ParsePath(v, &o->path);
    else if (a == "--rate") return (o->rate = std::atof(v)) > 0.0;
    else if (a == "--block") return ParseWhole(v, 1, 1 << 20, &whole) && (o->block = static_cast<int>(whole)) > 0;
    else if (a == "--tail") return (o->tailSeconds = std::atof(v)) >= 0.0;
    else if (a == "--program") {
        // Any whole number: one the plug-in lacks is refused once it is open, naming what it has.
        o->hasProgram = ParseWhole(v, -(1L << 30), 1L << 30, &o->program);
        return o->hasProgram;
    } else if (a == "--param") o->params.push_back(v);
    else if (a == "--midi") {
        OfflineHost::TimedMidi m;
        if (!ParseMidi(v, &m)) return false;
        o->midi.push_back(m);
    } else if (a == "--load-program") o->loadProgram = v;
    else if (a == "--load-bank") o->loadBank = v;
    else if (a == "--save-program") o->saveProgram = v;
    else if (a == "--save-bank") o->saveBank = v;
    else if (a == "--editor-screenshot") o->screenshot = v;
    else if (a == "--editor-wait") {
        // 0 … 60000 ms: no wait at all, up to one minute.
        if (!ParseWhole(v, 0, 60000, &whole)) return false;
        o->editorWaitMs = static_cast<int>(whole);
    } else *known = false;
    return true;
}

// false after printing what was wrong.
bool ParseArguments(int argc, char** argv, Options* o, FILE* err)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Only an option that ParseValueOption knows consumes the next argument. hasValue makes
        // "--out" as the last argument an error instead of taking an empty file name.
        const bool hasValue = i + 1 < argc;
        const char* v = hasValue ? argv[i + 1] : "";
        bool ok = true, used = false;
        if (a == "--info") o->info = true;
        else if (a == "--json") o->json = true;
        else if (a == "--timing") o->timing = true;
        else if (a.size() > 1 && a[0] == '-') {
            // Three things must hold: the value parsed, the option is known, and a value followed
            // it.
            ok = ParseValueOption(a, v, o, &used) && used && hasValue;
        } else if (o->plugin.empty()) o->plugin = a;
        else ok = false;
        if (!ok) {
            // The value is echoed only when the option took one, e.g. "bad argument --block 0".
            std::fprintf(err, "kelpa-host: bad argument %s%s%s\n%s", a.c_str(), used ? " " : "", used ? v : "", kUsage);
            return false;
        }
        // Skips the value just consumed.
        if (used) ++i;
    }
    // Checks between options that no single option can make: a missing plug-in, --in without --out
    // or the reverse, --json without --info.
    const char* problem = o->plugin.empty()                ? "no plug-in given"
                          : o->in.empty() != o->out.empty() ? "--in and --out go together"
                          : o->json && !o->info             ? "--json goes with --info"
                                                            : nullptr;
    if (problem) std::fprintf(err, "kelpa-host: %s\n%s", problem, kUsage);
    return problem == nullptr;
}

bool LoadChunks(OfflineHost& host, const Options& o, std::string* error)
{
    // The bank is loaded before the program chunk, so the program chunk is the later of the two.
    if (!o.loadBank.empty() && !host.LoadChunk(o.loadBank, true, error)) return false;
    return o.loadProgram.empty() || host.LoadChunk(o.loadProgram, false, error);
}

// The program, then the parameters: each later setting wins over what an earlier one loaded.
bool ApplyRequests(OfflineHost& host, const Options& o, FILE* err, std::string* error)
{
    // A refused program stops the run before any parameter is set.
    if (o.hasProgram && !ApplyProgramRequest(host, o.program, error)) return false;
    for (const std::string& request : o.params) {
        std::string notice;
        if (!ApplyParameterRequest(host, request, error, &notice)) return false;
        // A notice, such as a value the plug-in held at its limit, is printed as a warning and
        // does not stop the run.
        if (!notice.empty()) std::fprintf(err, "kelpa-host: %s\n", notice.c_str());
    }
    return true;
}

bool Render(OfflineHost& host, const Options& o, const WavAudio& in, FILE* err, std::string* error)
{
    WavAudio out;
    OfflineHost::Timing timing;
    // --tail in frames at the rate the plug-in runs at: 0.5 s at 48000 Hz is 24000 frames. Without
    // --rate that rate is the input file's.
    const int tailFrames = static_cast<int>(o.tailSeconds * (o.rate > 0 ? o.rate : in.sampleRate));
    host.Process(in, tailFrames, o.path, o.midi, &out, &timing);
    if (o.timing) {
        // Audio seconds are the output's length, tail included: 96000 frames at 48000 Hz is 2 s,
        // and 0.1 s of CPU then gives a factor of 20.0. With no CPU time measured the factor
        // prints as 0 instead of dividing by zero.
        const double audioSeconds = static_cast<double>(out.Frames()) / out.sampleRate;
        std::fprintf(err, "processed %.3f s of audio in %.3f s of CPU (%.3f s wall): real-time factor %.1f\n",
                     audioSeconds, timing.cpuSeconds, timing.wallSeconds,
                     timing.cpuSeconds > 0.0 ? audioSeconds / timing.cpuSeconds : 0.0);
    }
    return WriteWav(o.out, out, o.format, error);
}

// What the opened plug-in is asked to do, in order; the status the first failure gives.
int RunWithPlugin(OfflineHost& host, const Options& o, const WavAudio& in, FILE* out, FILE* err, std::string* error)
{
    if (!LoadChunks(host, o, error)) return kHostFailed;
    // A refused program or parameter is the user's mistake and gives status 2; a chunk that fails
    // to load gives 1.
    if (!ApplyRequests(host, o, err, error)) return kHostBadRequest;
    // --info describes the plug-in after the chunks, program and parameters have been applied, so
    // it shows their effect.
    if (o.info) std::fputs((o.json ? host.DescribeJson() : host.DescribeTable()).c_str(), out);
    // The screenshot comes after the settings, so the editor shows them, and before rendering.
    if (!o.screenshot.empty() && !SaveEditorScreenshot(host, o.screenshot, o.editorWaitMs, error)) return kHostFailed;
    if (!o.in.empty() && !Render(host, o, in, err, error)) return kHostFailed;
    // Chunks are saved after processing, so they hold the plug-in's state at the end of the run.
    if (!o.saveProgram.empty() && !host.SaveChunk(o.saveProgram, false, error)) return kHostFailed;
    if (!o.saveBank.empty() && !host.SaveChunk(o.saveBank, true, error)) return kHostFailed;
    return 0;
}

}  // namespace

int RunHostCommand(int argc, char** argv, FILE* out, FILE* err)
{
    // --help or -h works only alone and prints to `out` with status 0; among other arguments it is
    // an unknown option.
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, out);
        return 0;
    }
    Options o;
    if (!ParseArguments(argc, argv, &o, err)) return kHostBadRequest;
    std::string error;
    WavAudio in;
    int status = 0;
    // A WAV that cannot be read skips opening the plug-in, but the status still reaches the common
    // error print.
    if (!o.in.empty() && !ReadWav(o.in, &in, &error)) status = kHostFailed;
    // Uses --rate when given, else the input file's rate when it has one, else 44100.
    const double rate = o.rate > 0.0 ? o.rate : in.sampleRate > 0 ? in.sampleRate : 44100.0;
    OfflineHost host;
    if (status == 0 && !host.Open(o.plugin, rate, o.block, &error)) status = kHostFailed;
    if (status == 0) status = RunWithPlugin(host, o, in, out, err, &error);
    if (status != 0) std::fprintf(err, "kelpa-host: %s\n", error.c_str());
    return status;
}
