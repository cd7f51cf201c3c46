// kelpa-host: an offline VST2 host. Loads a plug-in, prints what it is, and renders WAV files
// through it with a chosen program, parameter values, state chunk, MIDI and process path.

#include "tools/OfflineHost.h"
#include "tools/WavFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: kelpa-host PLUGIN [options]\n"
    "  --info                 print identity, flags, parameters and programs as JSON\n"
    "  --in FILE.wav          audio to process (16/24/32-bit PCM or float WAV)\n"
    "  --out FILE.wav         where the processed audio goes\n"
    "  --format F             output sample format: float (default), pcm16, pcm24, pcm32\n"
    "  --path P               replacing (default), accumulating or double\n"
    "  --rate HZ              sample rate (default: the input file's, else 44100)\n"
    "  --block N              block size in frames (default 512)\n"
    "  --tail SECONDS         silence appended to the input (default 0)\n"
    "  --program N            make program N current\n"
    "  --param INDEX=VALUE    set a parameter to a normalized value (repeatable)\n"
    "  --load-program FILE    load a program chunk     --load-bank FILE   load a bank chunk\n"
    "  --save-program FILE    save a program chunk     --save-bank FILE   save a bank chunk (after processing)\n"
    "  --midi B:O:S:D1:D2     MIDI message before block B at offset O (bytes decimal or 0x hex; repeatable)\n"
    "  --timing               print the CPU time of the process calls and the real-time factor to stderr\n";

struct Options
{
    std::string plugin, in, out, loadProgram, loadBank, saveProgram, saveBank;
    bool info = false, timing = false;
    WavFormat format = WavFormat::kFloat32;
    OfflineHost::Path path = OfflineHost::Path::kReplacing;
    double rate = 0.0;   // Hz; 0: the input's
    int block = 512;
    double tailSeconds = 0.0;
    int program = -1;
    std::vector<std::pair<int, float>> params;
    std::vector<OfflineHost::TimedMidi> midi;
};

bool ParseMidi(const char* text, OfflineHost::TimedMidi* m)
{
    long fields[5];
    const char* p = text;
    for (int i = 0; i < 5; ++i) {
        char* end;
        fields[i] = std::strtol(p, &end, 0);
        if (end == p || (i < 4 && *end != ':') || (i == 4 && *end != '\0')) return false;
        p = end + 1;
    }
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

// false after printing what was wrong.
bool ParseArguments(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        const char* v = hasValue ? argv[i + 1] : "";
        bool ok = true, used = true;
        if (a == "--info") { o->info = true; used = false; }
        else if (a == "--timing") { o->timing = true; used = false; }
        else if (a == "--in") o->in = v;
        else if (a == "--out") o->out = v;
        else if (a == "--format") ok = ParseWavFormat(v, &o->format);
        else if (a == "--path") ok = ParsePath(v, &o->path);
        else if (a == "--rate") ok = (o->rate = std::atof(v)) > 0.0;
        else if (a == "--block") ok = (o->block = std::atoi(v)) > 0;
        else if (a == "--tail") ok = (o->tailSeconds = std::atof(v)) >= 0.0;
        else if (a == "--program") ok = (o->program = std::atoi(v)) >= 0;
        else if (a == "--param") {
            const char* eq = std::strchr(v, '=');
            ok = eq != nullptr;
            if (ok) o->params.push_back({std::atoi(v), static_cast<float>(std::atof(eq + 1))});
        } else if (a == "--midi") {
            OfflineHost::TimedMidi m;
            ok = ParseMidi(v, &m);
            if (ok) o->midi.push_back(m);
        } else if (a == "--load-program") o->loadProgram = v;
        else if (a == "--load-bank") o->loadBank = v;
        else if (a == "--save-program") o->saveProgram = v;
        else if (a == "--save-bank") o->saveBank = v;
        else if (a.size() > 1 && a[0] == '-') { ok = false; used = false; }
        else if (o->plugin.empty()) { o->plugin = a; used = false; }
        else { ok = false; used = false; }
        if (used && !hasValue) ok = false;
        if (!ok) {
            std::fprintf(stderr, "kelpa-host: bad argument %s%s%s\n%s", a.c_str(), used ? " " : "", used ? v : "", kUsage);
            return false;
        }
        if (used) ++i;
    }
    if (o->plugin.empty() || (o->in.empty() != o->out.empty())) {
        std::fprintf(stderr, "%s", kUsage);
        return false;
    }
    return true;
}

// Chunk, program, then parameters: each later setting wins over what an earlier one loaded.
bool ApplySettings(OfflineHost& host, const Options& o, std::string* error)
{
    if (!o.loadBank.empty() && !host.LoadChunk(o.loadBank, true, error)) return false;
    if (!o.loadProgram.empty() && !host.LoadChunk(o.loadProgram, false, error)) return false;
    if (o.program >= 0) host.SetProgram(o.program);
    for (const auto& p : o.params) host.SetParameter(p.first, p.second);
    return true;
}

bool Render(OfflineHost& host, const Options& o, const WavAudio& in, std::string* error)
{
    WavAudio out;
    OfflineHost::Timing timing;
    const int tailFrames = static_cast<int>(o.tailSeconds * (o.rate > 0 ? o.rate : in.sampleRate));
    host.Process(in, tailFrames, o.path, o.midi, &out, &timing);
    if (o.timing) {
        const double audioSeconds = static_cast<double>(out.Frames()) / out.sampleRate;
        std::fprintf(stderr, "processed %.3f s of audio in %.3f s of CPU (%.3f s wall): real-time factor %.1f\n",
                     audioSeconds, timing.cpuSeconds, timing.wallSeconds,
                     timing.cpuSeconds > 0.0 ? audioSeconds / timing.cpuSeconds : 0.0);
    }
    return WriteWav(o.out, out, o.format, error);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Options o;
    if (!ParseArguments(argc, argv, &o)) return 2;
    std::string error;
    WavAudio in;
    if (!o.in.empty() && !ReadWav(o.in, &in, &error)) {
        std::fprintf(stderr, "kelpa-host: %s\n", error.c_str());
        return 1;
    }
    const double rate = o.rate > 0.0 ? o.rate : in.sampleRate > 0 ? in.sampleRate : 44100.0;
    OfflineHost host;
    bool ok = host.Open(o.plugin, rate, o.block, &error) && ApplySettings(host, o, &error);
    if (ok && o.info) std::fputs(host.DescribeJson().c_str(), stdout);
    if (ok && !o.in.empty()) ok = Render(host, o, in, &error);
    if (ok && !o.saveProgram.empty()) ok = host.SaveChunk(o.saveProgram, false, &error);
    if (ok && !o.saveBank.empty()) ok = host.SaveChunk(o.saveBank, true, &error);
    if (!ok) {
        std::fprintf(stderr, "kelpa-host: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
