// The offline host's --program and --param requests against the built plug-in: what it has is
// applied and read back through its own display; what it lacks is refused by name, and refused
// requests change nothing.

#include "tools/HostSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HostSettings : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // An assert here stops the test before its body runs if the plug-in cannot be loaded, and
        // the error says why.
        ASSERT_TRUE(host.Open(KELPA_PLUGIN_PATH, 44100.0, 512, &error)) << error;
    }
    // Every parameter as the plug-in displays it, and the current program.
    std::vector<std::string> State()
    {
        // The snapshot holds what the plug-in displays, not raw values, so it checks what the
        // plug-in itself reports.
        std::vector<std::string> state;
        for (int i = 0; i < host.ParameterCount(); ++i) state.push_back(host.ParameterDisplay(i));
        // The current program goes last as text, so one vector comparison also shows that a
        // refused parameter request did not switch programs.
        state.push_back(std::to_string(host.Dispatch(effGetProgram)));
        return state;
    }

    OfflineHost host;
};

}  // namespace

TEST_F(HostSettings, ProgramsOutsideThePluginsAreRefusedNamingTheRange)
{
    struct Case { long program; bool taken; const char* error; };
    // Programs 0 and 10 are the ends of the accepted range and 11 and -1 lie just outside it. The
    // type is long so that negative numbers can be requested.
    const Case cases[] = {{10, true, ""}, {3, true, ""}, {0, true, ""},
                          {99, false, "no program 99: the plug-in has programs 0 … 10; --info lists them"},
                          {11, false, "no program 11: the plug-in has programs 0 … 10; --info lists them"},
                          {-1, false, "no program -1: the plug-in has programs 0 … 10; --info lists them"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // Starting each case from program 5 means a refused request must leave 5 in place. It also
        // means an accepted one is seen to move away from it.
        host.SetProgram(5);
        std::string error;
        EXPECT_EQ(c.taken, ApplyProgramRequest(host, c.program, &error));
        EXPECT_EQ(c.error, error);
        // For example, the case {3, true} expects the plug-in to report 3, while {99, false}
        // expects it still to report 5.
        EXPECT_EQ(c.taken ? c.program : 5, host.Dispatch(effGetProgram));
    }
}

// Names in any case and values in the parameter's units reach the plug-in, which displays them.
TEST_F(HostSettings, NamesAndUnitsReachThePlugin)
{
    struct Case { const char* request; int index; const char* display; };
    // These cases vary spacing, letter case and unit suffixes. "21=5 Hz" shows that a unit makes
    // an index-keyed value read in the parameter's units rather than normalized.
    const Case cases[] = {{"Cutoff=2000", 13, "2000"}, {" cutoff = 440 Hz ", 13, "440"}, {"CUTOFF=1234hz", 13, "1234"},
                          {"Filter=Notch", 12, "Notch"}, {"Density=2 x 16", 9, "2 x 16"}, {"freeze=on", 4, "on"},
                          {"Dry/Wet=0.25", 67, "0.250"}, {"Gain=-12 dB", 66, "-12.0"}, {"Size=150", 0, "150"},
                          {"20=Sqr", 20, "Sqr"}, {"21=5 Hz", 21, "5.000"}, {"13=0.5", 13, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        std::string error, notice;
        ASSERT_TRUE(ApplyParameterRequest(host, c.request, &error, &notice)) << error;
        EXPECT_EQ("", notice);
        // Only the leading characters are compared, as many as the expected text has. For example,
        // "2000" has four, so only the first four characters of the display count.
        if (c.display) EXPECT_EQ(c.display, host.ParameterDisplay(c.index).substr(0, std::string(c.display).size()));
        else EXPECT_EQ(0.5f, host.Parameter(c.index));   // by index, a number is the normalized value
    }
}

TEST_F(HostSettings, RefusedRequestsNameTheProblemAndChangeNothing)
{
    struct Case { const char* request; const char* error; };
    // The hint in each by-index error differs. "13=2000" suggests the name, but Rate's name is
    // ambiguous (see "rate=2"), so "19=7" suggests the index with its unit.
    const Case cases[] = {
        {"200=0.5", "no parameter 200: the plug-in has parameters 0 … 73; --info lists them"},
        {"-3=0.5", "no parameter -3: the plug-in has parameters 0 … 73; --info lists them"},
        {"Cutof=2000", "no parameter is called \"Cutof\"; --info lists them"},
        {"Wave=Sqr", "parameter name \"Wave\" is ambiguous: parameters 18, 20, 22 and 24 share it; give the index "
                     "instead (--param 18=VALUE)"},
        {"rate=2", "parameter name \"rate\" is ambiguous: parameters 19, 21, 23 and 25 share it; give the index "
                   "instead (--param 19=VALUE)"},
        {"Cutoff=bright", "parameter 13 \"Cutoff\" takes a number in Hz, not \"bright\""},
        {"Cutoff=nan", "parameter 13 \"Cutoff\" takes a number in Hz, not \"nan\""},
        {"Ratio=1.5x", "parameter 1 \"Ratio\" takes a number, not \"1.5x\""},
        {"Cutoff=", "parameter 13 \"Cutoff\" needs a value"},
        {"Filter=notch", "parameter 12 \"Filter\" has no value \"notch\" (it now reads \"None\"; its values are "
                         "case-sensitive)"},
        {"Freeze=1", "parameter 4 \"Freeze\" has no value \"1\" (it now reads \"off\"; its values are case-sensitive)"},
        {"13=2000", "parameter 13 \"Cutoff\" by index takes a normalized value 0 … 1, not 2000; in its units write "
                    "--param \"Cutoff=2000\""},
        {"19=7", "parameter 19 \"Rate\" by index takes a normalized value 0 … 1, not 7; in its units write "
                 "--param \"19=7 Hz\""},
        {"13=-0.1", "parameter 13 \"Cutoff\" by index takes a normalized value 0 … 1, not -0.1; in its units write "
                    "--param \"Cutoff=-0.1\""},
        {"Cutoff", "--param \"Cutoff\" needs KEY=VALUE (an index or a name, then a value)"}};
    // One snapshot is taken before all the cases, so refused requests cannot build up changes
    // between cases unnoticed.
    const std::vector<std::string> before = State();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        std::string error, notice;
        EXPECT_FALSE(ApplyParameterRequest(host, c.request, &error, &notice));
        EXPECT_EQ(c.error, error);
        EXPECT_EQ(before, State());
    }
}

// The plug-in holds a value beyond the range at the limit; the user hears about it.
TEST_F(HostSettings, ValuesBeyondTheRangeAreHeldAtTheLimitWithANotice)
{
    struct Case { const char* request; int index; const char* display; const char* notice; };
    // Values beyond the range produce a notice naming the limit. Requests at exactly 11000 and 20
    // are taken as they are, with an empty notice.
    const Case cases[] = {
        {"Cutoff=50000", 13, "11000", "parameter 13 \"Cutoff\": 11000 Hz is as far as it goes, not the requested value"},
        {"Gain=-80", 66, "-70.0", "parameter 66 \"Gain\": -70.0 dB is as far as it goes, not the requested value"},
        {"Cutoff=11000", 13, "11000", ""}, {"Cutoff=20", 13, "20", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        std::string error, notice;
        ASSERT_TRUE(ApplyParameterRequest(host, c.request, &error, &notice)) << error;
        // Unlike the earlier test, the whole display must match, so a held value must read exactly
        // as the limit.
        EXPECT_EQ(c.display, host.ParameterDisplay(c.index));
        EXPECT_EQ(c.notice, notice);
    }
}
