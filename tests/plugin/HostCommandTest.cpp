// kelpa-host's command line against the built plug-in, run as main runs it: exit status, what it
// prints and what it tells the user when a request cannot be met.

#include "tools/HostCommand.h"
#include "tools/OfflineHost.h"
#include "tools/WavFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

std::string ReadAll(FILE* file)
{
    std::string text;
    std::rewind(file);
    int c;
    while ((c = std::fgetc(file)) != EOF) text += static_cast<char>(c);
    return text;
}

// A file in the temporary folder, private to the running test and process: CTest runs the tests
// side by side, and other builds on the machine run the same ones.
std::string TempFile(const std::string& name)
{
#if defined(_WIN32)
    const int process = _getpid();
#else
    const int process = static_cast<int>(getpid());
#endif
    return std::string(testing::TempDir()) + "kelpa-host-" + std::to_string(process) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name;
}

std::string ReadFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "";
    const std::string text = ReadAll(file);
    std::fclose(file);
    return text;
}

#if defined(_WIN32)
int BigEndian(const std::string& bytes, size_t at)
{
    int value = 0;
    for (size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}
#endif

struct Outcome
{
    int status = -1;
    std::string out, err;
};

// kelpa-host PLUGIN args…, its output and messages caught in files.
Outcome RunHost(const std::vector<std::string>& args)
{
    std::vector<std::string> words = {"kelpa-host", KELPA_PLUGIN_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    const std::string base = TempFile("");
    FILE* out = std::fopen((base + "out.txt").c_str(), "w+");
    FILE* err = std::fopen((base + "err.txt").c_str(), "w+");
    Outcome outcome;
    if (!out || !err) {
        ADD_FAILURE() << "cannot create the capture files in " << testing::TempDir();
    } else {
        outcome.status = RunHostCommand(static_cast<int>(words.size()), argv.data(), out, err);
        outcome.out = ReadAll(out);
        outcome.err = ReadAll(err);
    }
    if (out) std::fclose(out);
    if (err) std::fclose(err);
    std::remove((base + "out.txt").c_str());
    std::remove((base + "err.txt").c_str());
    return outcome;
}

}  // namespace

// Each wrong request ends with one line that says what is wrong, and status 2 before any file is
// written.
TEST(HostCommand, RequestsThePluginCannotMeetEndWithAMessage)
{
    const std::string in = TempFile("in.wav");
    const std::string wav = TempFile("never-written.wav");
    WavAudio silence;
    silence.channels = 2;
    silence.sampleRate = 44100;
    silence.samples.assign(2 * 1000, 0.0);
    std::string error;
    ASSERT_TRUE(WriteWav(in, silence, WavFormat::kFloat32, &error)) << error;
    struct Case { std::vector<std::string> args; const char* message; };
    const Case cases[] = {
        {{"--program", "99"}, "kelpa-host: no program 99: the plug-in has programs 0 … 10; --info lists them\n"},
        {{"--param", "200=0.5"}, "kelpa-host: no parameter 200: the plug-in has parameters 0 … 73; --info lists them\n"},
        {{"--param", "Cutof=2000"}, "kelpa-host: no parameter is called \"Cutof\"; --info lists them\n"},
        {{"--param", "Wave=Sqr"}, "kelpa-host: parameter name \"Wave\" is ambiguous: parameters 18, 20, 22 and 24 "
                                  "share it; give the index instead (--param 18=VALUE)\n"},
        {{"--param", "Cutoff=bright"}, "kelpa-host: parameter 13 \"Cutoff\" takes a number in Hz, not \"bright\"\n"},
        {{"--param", "13=0.4", "--param", "Filter=Notchy", "--in", in, "--out", wav},
         "kelpa-host: parameter 12 \"Filter\" has no value \"Notchy\" (it now reads \"None\"; its values are "
         "case-sensitive)\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::remove(wav.c_str());
        const Outcome o = RunHost(c.args);
        EXPECT_EQ(kHostBadRequest, o.status);
        EXPECT_EQ(c.message, o.err);
        EXPECT_EQ("", o.out);
        EXPECT_EQ("", ReadFile(wav));
    }
    std::remove(in.c_str());
}

TEST(HostCommand, BadOptionsShowTheUsage)
{
    struct Case { std::vector<std::string> args; const char* firstLine; };
    const Case cases[] = {{{"--program", "three"}, "kelpa-host: bad argument --program three\n"},
                          {{"--editor-wait", "-5"}, "kelpa-host: bad argument --editor-wait -5\n"},
                          {{"--param"}, "kelpa-host: bad argument --param \n"},
                          {{"--json"}, "kelpa-host: --json goes with --info\n"},
                          {{"--frobnicate"}, "kelpa-host: bad argument --frobnicate\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const Outcome o = RunHost(c.args);
        EXPECT_EQ(kHostBadRequest, o.status);
        EXPECT_EQ(c.firstLine, o.err.substr(0, o.err.find('\n') + 1));
        EXPECT_NE(std::string::npos, o.err.find("usage: kelpa-host PLUGIN [options]"));
    }
}

// The table a person reads: identity, then one row per parameter with the value as displayed and
// its units, then the programs; the settings given apply before it is printed.
TEST(HostCommand, InfoPrintsAReadableTableWithTheSettingsApplied)
{
    const Outcome o = RunHost({"--program", "3", "--param", "cutoff=2000 Hz", "--param", "Filter=Notch", "--info"});
    ASSERT_EQ(0, o.status) << o.err;
    EXPECT_EQ("", o.err);
    EXPECT_EQ(0u, o.out.find("Effect     Kelpa\n"));
#ifdef _WIN32
    const char* flags = "\nFlags      0x1039: editor, mono, replacing, chunks, double replacing\n";
#else
    const char* flags = "\nFlags      0x1038: mono, replacing, chunks, double replacing, no editor\n";
#endif
    EXPECT_NE(std::string::npos, o.out.find(flags)) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("\nI/O        2 inputs, 2 outputs, latency 0 samples\n"));
    const char* rows[] = {"index \\| name +\\| value +\\| units \\| normalized\n",
                          "\n    0 \\| Size +\\| [0-9]+ +\\| ms +\\| 0\\.[0-9]{6}\n",
                          "\n   12 \\| Filter +\\| Notch +\\| +\\| 1\\.000000\n",
                          "\n   13 \\| Cutoff +\\| 2000 +\\| Hz +\\| 0\\.[0-9]{6}\n",
                          "\n   73 \\| Matrix Reset +\\| off +\\| +\\| 0\\.000000\n",
                          "\nPrograms \\(11\\): --program INDEX\n    0 \\| [^\n]+\n",
                          "\n    3 \\| [^\n]+   \\(current\\)\n[\\s\\S]*\n   10 \\| [^\n]+\n$"};
    for (const char* row : rows) EXPECT_TRUE(std::regex_search(o.out, std::regex(row))) << row << "\n" << o.out;
    EXPECT_EQ(std::string::npos, o.out.find('{'));
}

// --info --json prints exactly what the host describes as JSON, as it always has.
TEST(HostCommand, InfoJsonIsTheHostsJsonDescription)
{
    const Outcome o = RunHost({"--info", "--json", "--program", "2"});
    ASSERT_EQ(0, o.status) << o.err;
    OfflineHost host;
    std::string error;
    ASSERT_TRUE(host.Open(KELPA_PLUGIN_PATH, 44100.0, 512, &error)) << error;
    host.SetProgram(2);
    EXPECT_EQ(host.DescribeJson(), o.out);
    EXPECT_EQ(0u, o.out.find("{\n  \"effectName\": \"Kelpa\",\n  \"vendor\": "));
}

// Kelpa.so has no editor, and the native host no window to show one in. On Windows the plug-in's
// editor is opened; a plug-in without one is told apart from a failure to capture.
TEST(HostCommand, EditorScreenshotSaysWhyItCannotBeTaken)
{
    const std::string png = TempFile("editor.png");
    std::remove(png.c_str());
    const Outcome o = RunHost({"--program", "3", "--editor-screenshot", png, "--editor-wait", "50"});
#if defined(_WIN32)
    OfflineHost host;
    std::string error;
    ASSERT_TRUE(host.Open(KELPA_PLUGIN_PATH, 44100.0, 512, &error)) << error;
    int width = 0, height = 0;
    if (host.EditorSize(&width, &height)) {
        EXPECT_EQ(0, o.status) << o.err;
        const std::string bytes = ReadFile(png);
        ASSERT_GE(bytes.size(), 24u);
        EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), bytes.substr(0, 8));
        EXPECT_EQ(width, BigEndian(bytes, 16));   // IHDR: width, then height
        EXPECT_EQ(height, BigEndian(bytes, 20));
        std::remove(png.c_str());
        return;
    }
    EXPECT_EQ("kelpa-host: the plug-in has no editor (flag 0x01 clear): no screenshot\n", o.err);
#else
    EXPECT_EQ("kelpa-host: --editor-screenshot needs the Windows build\n", o.err);
#endif
    EXPECT_EQ(kHostFailed, o.status);
    EXPECT_EQ("", ReadFile(png));
}
