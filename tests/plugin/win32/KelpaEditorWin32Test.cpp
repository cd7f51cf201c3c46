// Kelpa.dll's editor as a host meets it under a real window system: opened through the VST2
// interface in a window of our own, drawn by its frame timer, read back from the screen, and
// driven with mouse messages, keyboard answers to its real popup menus, MIDI through
// effProcessEvents and processReplacing blocks. What the screen shows is compared with the same
// build's editor drawn off-screen in this program, and with the artwork's frames composed over
// the background where the layout fixes what must be seen.

#include "EditorImage.h"
#include "HostedKelpaEditor.h"
#include "OffscreenKelpa.h"

#include "editor/IGraphicsCore.h"
#include "editor/ITextControl.h"
#include "editor/win32/IGraphicsWindow.h"
#include "effect/KelpaEditorLayout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Parameters and controls the layout fixes (editor pixels: left, top, right, bottom).
constexpr int kSizeParam = 0, kWindowParam = 2, kFreezeParam = 4, kLevelJitterParam = 5, kCutoffParam = 13;
constexpr int kStoreAParam = 68;
constexpr int kFirstMatrixParam = 26, kLastMatrixParam = 65;
constexpr int kKnobImage = 101, kMiniKnobImage = 102, kFreezeImage = 110;
const IBounds kSizeKnob(20, 50, 80, 110);
const IBounds kCutoffKnob(420, 140, 480, 200);
const IBounds kFreezeSwitch(210, 395, 450, 425);
const IBounds kStoreAButton(180, 270, 240, 330);
const IBounds kRandomAButton(100, 270, 160, 330);
const IBounds kMatrixResetButton(755, 60, 835, 80);
const IBounds kPreviousButton(20, 10, 40, 30);
const IBounds kNextButton(260, 10, 280, 30);
const IBounds kProgramNameBar(50, 14, 250, 34);
const IBounds kReadoutBar(320, 14, 520, 34);
const IBounds kDensityBar(580, 14, 640, 34);
const IBounds kWindowMenu(580, 72, 640, 102);
constexpr int kWindowMenuIndex = 16, kDensityMenuIndex = 1;   // control indices in the editor

int CentreX(const IBounds& r) { return (r.left + r.right) / 2; }
int CentreY(const IBounds& r) { return (r.top + r.bottom) / 2; }

// The matrix knob of parameter `index` (rows Size … Rate4, columns LFO 1 … 4 and depth).
IBounds MatrixKnob(int index)
{
    const int row = (index - kFirstMatrixParam) / 5, column = (index - kFirstMatrixParam) % 5;
    return IBounds(700 + 40 * column, 145 + 40 * row, 730 + 40 * column, 175 + 40 * row);
}

// Every knob of the layout, large and small.
std::vector<IBounds> AllKnobs()
{
    std::vector<IBounds> knobs;
    for (const KelpaEditorLayout::ControlEntry& entry : KelpaEditorLayout::kControls)
        if (entry.kind == KelpaEditorLayout::kKnob) knobs.push_back(entry.rect);
    return knobs;
}

// Another instance of the library the host loaded, opened; ended with effClose when it goes.
class OtherInstance
{
public:
    explicit OtherInstance(HostedKelpaEditor& host) : record(host.Plugin().NewInstance())
    {
        if (record) Dispatch(effOpen);
    }
    ~OtherInstance() { End(); }
    OtherInstance(const OtherInstance&) = delete;
    OtherInstance& operator=(const OtherInstance&) = delete;

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr)
    {
        return record ? record->dispatcher(record, opcode, index, value, ptr, 0.0f) : 0;
    }
    void SetParameter(int index, float normalized) { record->setParameter(record, index, normalized); }
    void End()
    {
        if (record) Dispatch(effClose);
        record = nullptr;
    }

    VstEffectRecord* record;
};

class KelpaEditorWin32 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, host.Record()) << "Kelpa.dll did not load";
        ASSERT_NE(nullptr, host.Editor()) << "no editor window (under wine it needs a display: xvfb-run -a)";
        ASSERT_NE(nullptr, offscreen.Effect().Graphics());
    }

    // The host's frames drawn: at least two timer ticks after a change, whatever the load.
    void LetEditorDraw() { ASSERT_TRUE(host.WaitForTicks(3)) << "the editor's timer did not run"; }

    // The whole window against the same build's off-screen editor in the plug-in's state, with
    // the readout of `readoutParameter` (-1: as a state load leaves it).
    void ExpectScreenShowsOffscreenEditor(int readoutParameter = -1)
    {
        offscreen.Match(host.Record(), readoutParameter);
        const EditorImage expected = offscreen.Render();
        const EditorImage screen = host.Screenshot();
        ASSERT_EQ(expected.width, screen.width);
        ASSERT_EQ(expected.height, screen.height);
        const IBounds all(0, 0, screen.width, screen.height);
        EXPECT_EQ(0, DifferingPixels(screen, expected, all)) << DescribeDifferences(screen, expected, all);
    }

    void ExpectShowsFrame(const EditorImage& screen, const IBounds& at, int imageId, int frames, int frame)
    {
        const EditorImage expected = ComposedFrame(imageId, frames, frame, at);
        ASSERT_FALSE(expected.pixels.empty()) << "image " << imageId << " is not in this program's resources";
        EXPECT_EQ(0, DifferingPixelsAt(screen, expected, at)) << "frame " << frame << " of image " << imageId;
    }

    const char* OffscreenText(int controlIndex)
    {
        IControl* control = offscreen.Effect().Graphics()->GetControl(controlIndex);
        return control ? static_cast<ITextControl*>(control)->Text() : "";
    }

    HostedKelpaEditor host;
    OffscreenKelpa offscreen;
};

// ---- What it shows ----

TEST_F(KelpaEditorWin32, OpensAtItsSizeShowingWhatTheSameBuildDrawsOffScreen)
{
    VstEditorRect* rect = nullptr;
    ASSERT_EQ(1, host.Plugin().Dispatch(effEditGetRect, 0, 0, &rect));
    EXPECT_EQ(0, rect->left);
    EXPECT_EQ(0, rect->top);
    EXPECT_EQ(910, rect->right);
    EXPECT_EQ(547, rect->bottom);
    for (HWND window : {host.Editor(), host.Frame()}) {
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(910, client.right);
        EXPECT_EQ(547, client.bottom);
    }

    ExpectScreenShowsOffscreenEditor();
    // What the equal pixels say in words: the default program's texts.
    EXPECT_STREQ("Hann ", OffscreenText(kWindowMenuIndex));
    EXPECT_STREQ("2 x 8 ", OffscreenText(kDensityMenuIndex));
    EXPECT_STREQ("Dry/Wet : 1.00", OffscreenText(KelpaEditorLayout::kStatusIndex));
    EXPECT_EQ(host.Plugin().Text(effGetProgramName), OffscreenText(KelpaEditorLayout::kPresetNameIndex));
}

struct KnobCase
{
    float normalized;
    int frame;   // 1 … 60
};
// In order: a host value outside 0 … 1 is held to the nearer end, NaN leaves the knob where it was.
const KnobCase kSizeKnobCases[] = {{0.0f, 1},  {1.0f, 60}, {0.5f, 31},  {0.0f, 1},
                                   {1.5f, 60}, {NAN, 60},  {-0.5f, 1},  {INFINITY, 60}};

TEST_F(KelpaEditorWin32, SizeKnobShowsTheFrameOfItsValueAtTheNextTick)
{
    for (const KnobCase& c : kSizeKnobCases) {
        SCOPED_TRACE(c.normalized);
        host.SetParameter(kSizeParam, c.normalized);
        LetEditorDraw();
        ExpectShowsFrame(host.Screenshot(), kSizeKnob, kKnobImage, 60, c.frame);
        ExpectScreenShowsOffscreenEditor(kSizeParam);
    }
}

TEST_F(KelpaEditorWin32, FreezeShowsOffAndOnAtTheNextTick)
{
    const EditorImage off = ComposedFrame(kFreezeImage, 2, 1, kFreezeSwitch);
    const EditorImage on = ComposedFrame(kFreezeImage, 2, 2, kFreezeSwitch);
    EXPECT_GT(DifferingPixels(off, on, IBounds(0, 0, off.width, off.height)), 100) << "the states look alike";
    for (float value : {1.0f, 0.0f, 1.0f}) {
        SCOPED_TRACE(value);
        host.SetParameter(kFreezeParam, value);
        LetEditorDraw();
        ExpectShowsFrame(host.Screenshot(), kFreezeSwitch, kFreezeImage, 2, value > 0.5f ? 2 : 1);
    }
}

struct BarCase
{
    const char* what;
    IBounds bar;
};
const BarCase kBars[] = {
    {"program name", kProgramNameBar}, {"readout", kReadoutBar}, {"Density", kDensityBar}};

// The texts are centred, so the bars' left ends stay clear of them; the panel lies just below.
TEST_F(KelpaEditorWin32, ProgramNameReadoutAndDensitySitOnDarkBars)
{
    const EditorImage screen = host.Screenshot();
    ASSERT_FALSE(screen.pixels.empty());
    for (const BarCase& c : kBars) {
        SCOPED_TRACE(c.what);
        for (int y : {c.bar.top + 4, CentreY(c.bar), c.bar.bottom - 4})
            EXPECT_LT(Luma(screen.At(c.bar.left + 4, y)), 64) << "(" << c.bar.left + 4 << ", " << y << ")";
        EXPECT_LT(Luma(screen.At(c.bar.right - 4, c.bar.top + 4)), 64);
        EXPECT_GT(Luma(screen.At(CentreX(c.bar), c.bar.bottom + 4)), 160) << "the panel below";
    }
}

// The name, the readout and every control are drawn only when they change: blocks that change
// nothing cost the editor no paint.
TEST_F(KelpaEditorWin32, IdleEditorWithAudioRunningPaintsNothing)
{
    LetEditorDraw();
    const int idle = host.PaintsWhile([&] {
        for (int i = 0; i < 8; ++i) {
            host.RunBlocks(2);
            ASSERT_TRUE(host.WaitForTicks(1));
        }
    });
    EXPECT_EQ(0, idle);
    const int changed = host.PaintsWhile([&] {
        host.SetParameter(kSizeParam, 0.7f);
        LetEditorDraw();
    });
    EXPECT_GT(changed, 0) << "the count misses paints";
}

TEST_F(KelpaEditorWin32, ReopenedEditorShowsWhatChangedWhileItWasClosed)
{
    ASSERT_TRUE(host.CloseEditor());
    host.Plugin().Dispatch(effSetProgram, 0, 3);
    host.SetParameter(kFreezeParam, 0.0f);
    host.SetParameter(kSizeParam, 0.8f);
    ASSERT_TRUE(host.OpenEditor());
    LetEditorDraw();
    ExpectScreenShowsOffscreenEditor(kSizeParam);
}

// Two instances of one library share its decoded images and fonts but nothing of their state; a
// host that ends one without closing its editor first leaves the other drawing as before.
TEST_F(KelpaEditorWin32, TwoInstancesShowTheirOwnStateAndOneEndingLeavesTheOther)
{
    OtherInstance other(host);
    ASSERT_NE(nullptr, other.record);
    HWND frame = SecondFrameFor(host.Width(), host.Height());
    ASSERT_EQ(1, other.Dispatch(effEditOpen, 0, 0, frame));
    HWND otherEditor = FindWindowExA(frame, nullptr, IGraphicsWindow::kClassName, nullptr);
    ASSERT_NE(nullptr, otherEditor);

    host.SetParameter(kSizeParam, 0.0f);
    other.SetParameter(kSizeParam, 1.0f);
    LetEditorDraw();
    ExpectShowsFrame(host.Screenshot(), kSizeKnob, kKnobImage, 60, 1);
    // Only the top of the second window is on the virtual display; the knob is.
    ExpectShowsFrame(CaptureWindow(otherEditor, host.Width(), host.Height()), kSizeKnob, kKnobImage, 60, 60);
    ExpectScreenShowsOffscreenEditor(kSizeParam);

    other.End();   // its editor still open
    EXPECT_FALSE(IsWindow(otherEditor));
    host.SetParameter(kSizeParam, 0.5f);
    host.Plugin().Dispatch(effSetProgram, 0, 3);
    LetEditorDraw();
    ExpectScreenShowsOffscreenEditor();
}

// ---- Mouse gestures ----

TEST_F(KelpaEditorWin32, DragDownOverCutoffLowersItInOneGestureAndShowsItsReadout)
{
    ASSERT_EQ(1.0f, host.Parameter(kCutoffParam)) << "Cutoff starts at its maximum";
    const EditorImage before = host.Screenshot();
    host.ClearCalls();

    host.LeftDrag(CentreX(kCutoffKnob), CentreY(kCutoffKnob), 10, 4);   // 40 pixels down

    const float lowered = host.Parameter(kCutoffParam);
    EXPECT_LT(lowered, 0.9f);
    EXPECT_EQ("B13 A13 A13 A13 A13 E13", host.GestureLog());
    const std::vector<float> values = host.AutomatedValues(kCutoffParam);
    ASSERT_EQ(4u, values.size());
    for (size_t i = 1; i < values.size(); ++i) EXPECT_LT(values[i], values[i - 1]);
    EXPECT_FLOAT_EQ(values.back(), lowered);

    LetEditorDraw();
    const EditorImage after = host.Screenshot();
    EXPECT_GT(DifferingPixels(before, after, kReadoutBar), 0) << "the readout did not change";
    EXPECT_GT(DifferingPixels(before, after, kCutoffKnob), 0) << "the knob did not turn";
    ExpectScreenShowsOffscreenEditor(kCutoffParam);
    EXPECT_EQ(0u, std::string(OffscreenText(KelpaEditorLayout::kStatusIndex)).find("Cutoff : "))
        << OffscreenText(KelpaEditorLayout::kStatusIndex);
}

struct GestureCase
{
    const char* what;
    void (*gesture)(HostedKelpaEditor& host);
    const char* log;
    float value;   // of "Cutoff" afterwards
};

void WheelOneNotchDown(HostedKelpaEditor& host)
{
    host.Wheel(CentreX(kCutoffKnob), CentreY(kCutoffKnob), -120);
}

void DoubleClickCutoff(HostedKelpaEditor& host)
{
    host.LeftDoubleClick(CentreX(kCutoffKnob), CentreY(kCutoffKnob));
}

// From Cutoff at 0.5 (set by the host): a notch is 0.01; a double click goes back to the value the
// knob first had, its maximum. The first press and release of a double click bracket no value.
const GestureCase kGestures[] = {{"wheel", &WheelOneNotchDown, "B13 A13 E13", 0.49f},
                                 {"double click", &DoubleClickCutoff, "B13 E13 B13 A13 E13", 1.0f}};

TEST_F(KelpaEditorWin32, WheelAndDoubleClickOverCutoffReachTheHostAsGestures)
{
    for (const GestureCase& c : kGestures) {
        SCOPED_TRACE(c.what);
        host.SetParameter(kCutoffParam, 0.5f);
        host.ClearCalls();
        c.gesture(host);
        EXPECT_EQ(c.log, host.GestureLog());
        EXPECT_NEAR(c.value, host.Parameter(kCutoffParam), 1e-6);
        LetEditorDraw();
        ExpectScreenShowsOffscreenEditor(kCutoffParam);
    }
}

struct ProgramStepCase
{
    const char* what;
    int start;
    IBounds button;
    bool right;   // the right button steps too
    int expected;
};
const ProgramStepCase kProgramSteps[] = {{"next on the last program", 10, kNextButton, false, 10},
                                         {"previous on the first program", 0, kPreviousButton, false, 0},
                                         {"next", 3, kNextButton, false, 4},
                                         {"previous", 3, kPreviousButton, false, 2},
                                         {"next with the right button", 3, kNextButton, true, 4},
                                         {"previous with the right button on the first", 0, kPreviousButton, true, 0}};

TEST_F(KelpaEditorWin32, ProgramButtonsStepWithoutWrappingAround)
{
    for (const ProgramStepCase& c : kProgramSteps) {
        SCOPED_TRACE(c.what);
        host.Plugin().Dispatch(effSetProgram, 0, c.start);
        host.SetParameter(kLevelJitterParam, 0.37f);   // a live edit that a load would undo
        const std::vector<unsigned char> before = host.Chunk();

        if (c.right) host.RightClick(CentreX(c.button), CentreY(c.button));
        else host.LeftClick(CentreX(c.button), CentreY(c.button));
        LetEditorDraw();

        EXPECT_EQ(c.expected, host.Program());
        const bool stayed = c.expected == c.start;
        if (stayed) {
            EXPECT_EQ(before, host.Chunk()) << "nothing may change at the end of the list";
        }
        // The program name and every control follow a step; the readout stays where the edit left it.
        ExpectScreenShowsOffscreenEditor(stayed ? kLevelJitterParam : -1);
    }
}

struct NameChangeCase
{
    const char* what;
    void (*change)(HostedKelpaEditor& host);
    int program;   // afterwards
};

void RenameCurrentProgram(HostedKelpaEditor& host)
{
    char name[] = "Renamed by host";
    host.Plugin().Dispatch(effSetProgramName, 0, 0, name);
}

// From the audio thread: the change waits in the queue until a block reaches it.
void ProgramChangeOverMidi(HostedKelpaEditor& host)
{
    host.SendProgramChange(5);
    host.RunBlocks(2);
}

const NameChangeCase kNameChanges[] = {{"host renames the program", &RenameCurrentProgram, 0},
                                       {"MIDI program change", &ProgramChangeOverMidi, 5}};

// A rename moves no control, so only the name field's own redraw can show it.
TEST_F(KelpaEditorWin32, ProgramNameFollowsRenamesAndMidiProgramChangesAtTheNextTick)
{
    for (const NameChangeCase& c : kNameChanges) {
        SCOPED_TRACE(c.what);
        const EditorImage before = host.Screenshot();
        c.change(host);
        LetEditorDraw();
        EXPECT_EQ(c.program, host.Program());
        EXPECT_GT(DifferingPixels(before, host.Screenshot(), kProgramNameBar), 0);
        ExpectScreenShowsOffscreenEditor();
    }
}

// ---- Popup menus and MIDI learn ----

TEST_F(KelpaEditorWin32, WindowMenuChosenFromTheKeyboardSetsItsParameterInOneGesture)
{
    ASSERT_EQ(1.0f, host.Parameter(kWindowParam)) << "Hann, the last of three";
    host.ClearCalls();
    ASSERT_TRUE(host.PressAndAnswer(WM_LBUTTONDOWN, CentreX(kWindowMenu), CentreY(kWindowMenu), kChooseFirstItem));
    EXPECT_EQ(0.0f, host.Parameter(kWindowParam));
    EXPECT_EQ("B2 A2 E2", host.GestureLog());
    LetEditorDraw();
    ExpectScreenShowsOffscreenEditor();
    EXPECT_STREQ("None ", OffscreenText(kWindowMenuIndex));
}

struct ControllerCase
{
    int value;   // 0 … 127
    int frame;   // of the Size knob
};
const ControllerCase kFollowedValues[] = {{127, 60}, {0, 1}, {64, 31}, {0, 1}};

TEST_F(KelpaEditorWin32, KnobLearnsAControllerFromItsMenuAndUnlearnsIt)
{
    constexpr int kController = 20;
    ASSERT_TRUE(host.RightClickAndAnswer(CentreX(kSizeKnob), CentreY(kSizeKnob), kChooseFirstItem))
        << "no popup menu came up, or it did not take the keys";
    EXPECT_EQ(-1, ChunkBinding(host.Chunk(), kSizeParam)) << "bound before any controller spoke";

    // The first control change binds and carries its value; the knob then follows the controller.
    for (const ControllerCase& c : kFollowedValues) {
        SCOPED_TRACE(c.value);
        host.SendControlChange(kController, c.value);
        host.RunBlocks(4);
        EXPECT_EQ(kController, ChunkBinding(host.Chunk(), kSizeParam));
        EXPECT_NEAR(c.value / 127.0, host.Parameter(kSizeParam), 0.5 / 190.0 + 1e-6);   // Size steps 1 ms in 190
        LetEditorDraw();
        ExpectShowsFrame(host.Screenshot(), kSizeKnob, kKnobImage, 60, c.frame);
        ExpectScreenShowsOffscreenEditor(kSizeParam);
    }

    ASSERT_TRUE(host.RightClickAndAnswer(CentreX(kSizeKnob), CentreY(kSizeKnob), kChooseSecondItem));
    const EditorImage released = host.Screenshot();
    for (int value : {127, 90}) {   // the first control change after "Unlearn" takes the binding away
        SCOPED_TRACE(value);
        host.SendControlChange(kController, value);
        host.RunBlocks(4);
        LetEditorDraw();
        EXPECT_EQ(0.0f, host.Parameter(kSizeParam));
        EXPECT_EQ(-1, ChunkBinding(host.Chunk(), kSizeParam));
        EXPECT_EQ(0, DifferingPixels(released, host.Screenshot(), kSizeKnob)) << "the knob moved";
    }
}

TEST_F(KelpaEditorWin32, StoreAMidiLearnFromItsMenuArmsItWithoutStoringASnapshot)
{
    // A left press stores the live values into snapshot A: what the menu must not do.
    host.SetParameter(kSizeParam, 0.9f);
    const double stored = ChunkSnapshotA(host.Chunk(), kSizeParam);
    host.LeftClick(CentreX(kStoreAButton), CentreY(kStoreAButton));
    host.RunBlocks(2);
    ASSERT_NE(stored, ChunkSnapshotA(host.Chunk(), kSizeParam)) << "a press did not store";

    host.SetParameter(kSizeParam, 0.2f);
    const std::vector<unsigned char> before = host.Chunk();
    ASSERT_TRUE(host.RightClickAndAnswer(CentreX(kStoreAButton), CentreY(kStoreAButton), kChooseFirstItem));
    host.RunBlocks(4);
    EXPECT_EQ(0.0f, host.Parameter(kStoreAParam));

    constexpr int kController = 21;
    host.SendControlChange(kController, 0);   // released: binds without pressing
    host.RunBlocks(4);
    const std::vector<unsigned char> after = host.Chunk();
    EXPECT_EQ(kController, ChunkBinding(after, kStoreAParam));
    EXPECT_EQ(0.0f, host.Parameter(kStoreAParam));
    for (int i = 0; i < 74; ++i) EXPECT_EQ(ChunkSnapshotA(before, i), ChunkSnapshotA(after, i)) << "parameter " << i;
}

TEST_F(KelpaEditorWin32, FreezeMenuDismissedLeavesItAsItWas)
{
    constexpr int kController = 22;
    for (float value : {1.0f, 0.0f}) {
        SCOPED_TRACE(value);
        host.SetParameter(kFreezeParam, value);
        LetEditorDraw();
        const EditorImage before = host.Screenshot();
        host.ClearCalls();

        ASSERT_TRUE(host.RightClickAndAnswer(CentreX(kFreezeSwitch), CentreY(kFreezeSwitch), kDismissMenu));
        LetEditorDraw();
        EXPECT_EQ(value, host.Parameter(kFreezeParam));
        EXPECT_EQ(0, DifferingPixels(before, host.Screenshot(), kFreezeSwitch));
        // The value goes to the host once more, unchanged.
        EXPECT_EQ("B4 A4 E4", host.GestureLog());
        EXPECT_EQ(std::vector<float>{value}, host.AutomatedValues(kFreezeParam));

        // Nothing was armed: a controller that would flip it finds no binding.
        host.SendControlChange(kController, value > 0.5f ? 0 : 127);
        host.RunBlocks(4);
        EXPECT_EQ(value, host.Parameter(kFreezeParam));
        EXPECT_EQ(-1, ChunkBinding(host.Chunk(), kFreezeParam));
    }
}

// ---- Changes from the host and the audio thread ----

// As in a host: blocks, and a learned controller sweeping "Size", on an audio thread of their own
// while the user drags and clicks in the editor. Nothing may lock up, and once the audio stops the
// window settles on exactly what the plug-in holds.
TEST_F(KelpaEditorWin32, EditorAndAnAudioThreadWorkAtOnceAndSettleOnThePluginsState)
{
    constexpr int kController = 20, kRounds = 16;
    ASSERT_TRUE(host.RightClickAndAnswer(CentreX(kSizeKnob), CentreY(kSizeKnob), kChooseFirstItem));
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        StereoBlock<float> block(512, 0.0f, 3u);
        VstEffectRecord* record = host.Record();
        for (int i = 0; !stop; ++i) {
            if (i % 4 == 0) host.SendControlChange(kController, (i * 7) % 128);
            record->processReplacing(record, block.inputs, block.outputs, 512);
            ++blocks;
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        host.LeftDrag(CentreX(kCutoffKnob), CentreY(kCutoffKnob), round % 2 ? -6 : 6, 3);
        host.LeftClick(CentreX(kFreezeSwitch), CentreY(kFreezeSwitch));
        host.WaitForTicks(1);
    }
    const int blocksDuringGestures = blocks;
    stop = true;
    audio.join();
    EXPECT_GT(blocksDuringGestures, 0) << "the audio thread never ran";
    // A controller's value reaches the host and the editor at the next control tick (every 20 ms
    // of audio); a few more blocks deliver the last one.
    host.RunBlocks(4);

    EXPECT_EQ(kController, ChunkBinding(host.Chunk(), kSizeParam));
    host.SetParameter(kCutoffParam, 0.5f);   // the readout's last word, whatever the threads did
    LetEditorDraw();
    ExpectScreenShowsOffscreenEditor(kCutoffParam);
}

struct LoadCase
{
    const char* what;
    void (*load)(HostedKelpaEditor& host);
};

void LoadFactoryProgram(HostedKelpaEditor& host)
{
    host.Plugin().Dispatch(effSetProgram, 0, 3);
}

// A bank saved by another instance whose first program was edited; this instance is on that program.
void LoadBankOfAnotherInstance(HostedKelpaEditor& host)
{
    OtherInstance other(host);
    ASSERT_NE(nullptr, other.record);
    const struct { int index; float value; } edits[] = {{0, 0.9f}, {1, 0.1f}, {13, 0.25f}, {16, 0.95f}, {27, 0.6f},
                                                        {40, 0.8f}, {66, 0.3f}, {70, 0.5f}};
    for (const auto& edit : edits) other.SetParameter(edit.index, edit.value);
    void* bytes = nullptr;
    const intptr_t size = other.Dispatch(effGetChunk, 0, 0, &bytes);
    EXPECT_GT(size, 0);
    if (size > 0) {
        EXPECT_EQ(1, host.Plugin().Dispatch(effSetChunk, 0, size, bytes));
    }
}

// Snapshot A randomized at a block start; the morph (at A) then carries it into the parameters.
void PressRandomA(HostedKelpaEditor& host)
{
    host.LeftClick(CentreX(kRandomAButton), CentreY(kRandomAButton));
    host.RunBlocks(4);
}

const LoadCase kLoads[] = {{"host program change", &LoadFactoryProgram},
                           {"bank of another instance", &LoadBankOfAnotherInstance},
                           {"Random A pressed while blocks run", &PressRandomA}};

TEST_F(KelpaEditorWin32, ProgramBankAndSnapshotLoadsMoveEveryKnobAtTheNextTick)
{
    const std::vector<IBounds> knobs = AllKnobs();
    ASSERT_EQ(61u, knobs.size());   // 20 dials, 40 in the matrix, the "Morph" fader
    for (const LoadCase& c : kLoads) {
        SCOPED_TRACE(c.what);
        host.Plugin().Dispatch(effSetProgram, 0, 0);
        LetEditorDraw();
        const EditorImage before = host.Screenshot();

        c.load(host);
        LetEditorDraw();

        const EditorImage after = host.Screenshot();
        int moved = 0;
        for (const IBounds& knob : knobs) moved += DifferingPixels(before, after, knob) > 0 ? 1 : 0;
        EXPECT_GE(moved, 4) << "too few knobs moved for the load to show anything";
        ExpectScreenShowsOffscreenEditor();
    }
}

TEST_F(KelpaEditorWin32, MatrixResetPressedSetsEveryMatrixKnobToItsFirstFrame)
{
    for (int i = kFirstMatrixParam; i <= kLastMatrixParam; ++i)
        host.SetParameter(i, 0.2f + 0.02f * static_cast<float>(i - kFirstMatrixParam));
    LetEditorDraw();
    const EditorImage before = host.Screenshot();
    for (int i = kFirstMatrixParam; i <= kLastMatrixParam; ++i)
        ASSERT_GT(DifferingPixelsAt(before, ComposedFrame(kMiniKnobImage, 60, 1, MatrixKnob(i)), MatrixKnob(i)), 0)
            << "matrix knob " << i << " already at its first frame";

    host.LeftClick(CentreX(kMatrixResetButton), CentreY(kMatrixResetButton));
    host.RunBlocks(2);   // the reset is carried out at a block start
    LetEditorDraw();

    const EditorImage after = host.Screenshot();
    for (int i = kFirstMatrixParam; i <= kLastMatrixParam; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0.0f, host.Parameter(i));
        ExpectShowsFrame(after, MatrixKnob(i), kMiniKnobImage, 60, 1);
    }
    ExpectScreenShowsOffscreenEditor(kLastMatrixParam);
}

}  // namespace
