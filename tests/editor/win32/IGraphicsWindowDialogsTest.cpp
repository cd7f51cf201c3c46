// The Windows editor's system dialogs, answered from inside their own message loops: the colour
// chooser's prompt, the file choosers' filter and results, and a link's question.

#include "WindowTestHost.h"

#include "editor/IImageCache.h"
#include "framework/TextBuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <dlgs.h>

namespace {

// Each test starts and ends with the process-wide image cache cleared, so no bitmap cached by one
// test's editor reaches the next. Members are destroyed in reverse order, so hosted is constructed
// after host and destroyed before it.
class GraphicsWindowDialogTest : public ::testing::Test
{
protected:
    GraphicsWindowDialogTest() { IImageCache::Process().Clear(); }
    ~GraphicsWindowDialogTest() override { IImageCache::Process().Clear(); }

    FakeVstHost host;
    HostedEditor hosted;
};

// One run of the colour chooser: the button that answers it, the text typed into the red field,
// what ChooseColour should return and the red value expected afterwards.
struct ColourCase
{
    const char* what;
    int command;
    const char* red;   // typed into the red field
    bool chosen;
    int expectedRed;
};
const ColourCase kColours[] = {{"a typed red comes back", IDOK, "200", true, 200},
                               {"cancel changes nothing", IDCANCEL, "200", false, 10}};

TEST_F(GraphicsWindowDialogTest, ColourChooserShowsThePromptAndReturnsTheColourWithItsAlphaKept)
{
    constexpr int kRedField = 706;   // the chooser's red value
    for (const ColourCase& c : kColours) {
        SCOPED_TRACE(c.what);
        DialogAnswer answer;
        answer.command = c.command;
        answer.controlId = kRedField;
        answer.type = c.red;
        AnswerNextDialog(&answer);
        // The assertions show the argument order is alpha, red, green, blue. Cancel leaves red at
        // 10. OK with "200" typed gives red 200, while alpha 17, green 20 and blue 30 stay as they
        // were.
        IRgba colour(17, 10, 20, 30);
        EXPECT_EQ(c.chosen, hosted.Window()->ChooseColour(&colour, "Pick a colour"));
        EXPECT_TRUE(answer.seen);
        EXPECT_EQ("Pick a colour", answer.title);
        EXPECT_EQ(c.expectedRed, colour.r);
        EXPECT_EQ(20, colour.g);
        EXPECT_EQ(30, colour.b);
        EXPECT_EQ(17, colour.a);
    }
}

TEST_F(GraphicsWindowDialogTest, LinkAsksItsQuestionFirst)
{
    DialogAnswer answer;
    answer.command = IDNO;
    AnswerNextDialog(&answer);
    EXPECT_FALSE(hosted.Window()->OpenLink("http://localhost/", "Kelpa", "Open the manual?", "No browser"));
    EXPECT_TRUE(answer.seen);
    EXPECT_EQ("Kelpa", answer.title);
    EXPECT_EQ("Open the manual?", answer.message);
}

// GetTempPathA fills the zeroed buffer, and the string is built up to its terminating NUL.
std::string TempFolder()   // ends in a backslash
{
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return folder;
}

// One run of the file chooser; the typed name is joined to the temporary folder before it is
// entered.
struct FileCase
{
    const char* what;
    int action;          // 1 save, else open
    const char* typed;   // file name typed in the temporary folder
    int command;
    bool chosen;
};
const FileCase kFiles[] = {{"save", 1, "kelpa-chooser-new.fxp", IDOK, true},
                           {"open", 0, "kelpa-chooser-existing.txt", IDOK, true},
                           {"cancel", 0, "kelpa-chooser-existing.txt", IDCANCEL, false}};

TEST_F(GraphicsWindowDialogTest, FileChooserFiltersByExtensionAndReturnsPathAndFolder)
{
    // The open cases need a file that already exists, so an empty one is created here and deleted
    // after the loop.
    const std::string folder = TempFolder();
    const std::string existing = folder + "kelpa-chooser-existing.txt";
    std::FILE* file = std::fopen(existing.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fclose(file);
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.what);
        DialogAnswer answer;
        answer.command = c.command;
        answer.controlId = cmb13;   // the file name
        answer.type = folder + c.typed;
        answer.comboId = cmb1;     // the file types
        AnswerNextDialog(&answer);
        TextBuffer fileName, directory;
        fileName.Set("before");
        directory.Set(folder.c_str());
        hosted.Window()->ChooseFile(&fileName, c.action, &directory, "txt fxp");
        EXPECT_TRUE(answer.seen);
        // The space-separated extensions "txt fxp" must show up in the type list as the single
        // pattern "*.txt;*.fxp".
        EXPECT_EQ("*.txt;*.fxp", answer.comboItem);
        // After a cancel, the name keeps its earlier text "before". After OK, it holds the full
        // typed path.
        EXPECT_EQ(c.chosen ? folder + c.typed : std::string("before"), fileName.Get());
        // In every case the directory still reads as the temporary folder, including the save of a
        // file that did not exist before.
        EXPECT_EQ(folder, directory.Get());
    }
    DeleteFileA(existing.c_str());
}

}  // namespace
