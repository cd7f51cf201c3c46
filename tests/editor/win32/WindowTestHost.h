#pragma once

#include "editor/IControl.h"
#include "editor/win32/IGraphicsWindow.h"
#include "framework/vst2/VstTestEffect.h"

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

// Images the window tests make in memory: a knob strip of 60 frames of 60 × 60, a two-frame
// switch and a background; kMissingImage is never there. Frame f of each is filled with
// TestEditorWindow::FrameColour(f). kPngResource is a real PNG resource of the test executable.
enum WindowTestImage { kKnobImage = 911, kSwitchImage = 912, kBackgroundImage = 913, kMissingImage = 999 };
constexpr int kPngResource = 201;

// The Windows editor with two test seams: images come from memory for the ids above (others go
// to the real resource loader) and every presented rectangle is recorded before it is copied.
class TestEditorWindow : public IGraphicsWindow
{
public:
    using IGraphicsWindow::IGraphicsWindow;

    static uint32_t FrameColour(int frame) { return 0xFF000000u | static_cast<uint32_t>(frame * 0x010203); }

    bool PresentRect(const IBounds& rect) override;
    RasterBitmap* LoadBitmapResource(int resourceId, const char* fileName) override;

    std::vector<IBounds> presented;
};

// A control without a parameter that uses one key, the letter K (key code 25), and counts it.
class KeyTakingControl : public IControl
{
public:
    static constexpr int kKeyK = 25;
    using IControl::IControl;
    bool KeyDown(int, int, int key) override
    {
        if (key != kKeyK) return false;
        ++taken;
        return true;
    }
    bool Render(IGraphicsCore*) override { return true; }
    int taken = 0;
};

// How the test plug-in's editor is made.
struct WindowTestOptions
{
    int fps = 25;
    bool background = true;   // false: the background's image is missing
};

// The adapter's test effect with a Windows editor of 240 × 120: a background, a knob on kWidth at
// (10, 10) - (70, 70), a menu on kMode at (90, 20) - (170, 40), a two-frame switch on kCount at
// (190, 20) - (210, 40) and a control that takes the K key at (10, 80) - (70, 110).
class WindowTestEffect : public VstTestEffect
{
public:
    static constexpr int kEditorWidth = 240, kEditorHeight = 120;
    static const IBounds kKnobRect, kMenuRect, kSwitchRect, kKeyRect;

    WindowTestEffect(VstHostCallback host, const WindowTestOptions& options);
    TestEditorWindow* Window() const { return static_cast<TestEditorWindow*>(Editor()); }
    KeyTakingControl* KeyControl() const { return keyControl; }

private:
    KeyTakingControl* keyControl;   // owned by the editor
};

// A window standing in for a host's editor frame, of the given client size, inside one top-level
// window shared by the whole test run. It records the keyboard messages that reach its window
// procedure.
class HostWindow
{
public:
    HostWindow(int clientWidth, int clientHeight);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND Handle() const { return handle; }
    void Destroy();   // as a host closing its frame with the editor still inside

    struct Key
    {
        UINT message;
        WPARAM virtualKey;
    };
    std::vector<Key> keys;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND handle = nullptr;
};

// A plug-in opened through its VST2 record with its editor inside a host window, as a host does:
// effEditGetRect sizes the host window, effEditOpen opens the editor in it.
class HostedEditor
{
public:
    explicit HostedEditor(const WindowTestOptions& options = WindowTestOptions());
    ~HostedEditor();   // effEditClose, the host window, then effClose
    HostedEditor(const HostedEditor&) = delete;
    HostedEditor& operator=(const HostedEditor&) = delete;

    intptr_t Open();    // effEditOpen in the host window
    intptr_t Close();   // effEditClose
    void ClosePlugin(); // effClose: the plug-in goes, editor and all

    HWND Editor() const;   // the editor's child window in the host window, or null
    VstEffectRecord* Record() const { return record; }
    WindowTestEffect* Effect() const { return effect; }
    TestEditorWindow* Window() const { return effect ? effect->Window() : nullptr; }
    HostWindow& Host() { return *host; }
    void ReplaceHostWindow();   // a fresh host window of the same size

private:
    WindowTestEffect* effect;   // deleted by effClose
    VstEffectRecord* record;
    int width = 0, height = 0;
    HostWindow* host = nullptr;   // owned
};

// Dispatches the messages waiting on this thread, without translating keys, kPumpLimit at most (a window that never
// validates its area would otherwise keep it busy for ever); returns how many.
constexpr int kPumpLimit = 10000;
int PumpMessages();
// Pumps until done() holds or timeoutMs passed; done()'s last answer.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);

// Mouse messages to a window, at client pixels.
void SendButton(HWND window, UINT message, WPARAM keys, int x, int y);
void SendWheel(HWND window, int delta, int x, int y);

// What reached the host of gestures, in order: "B3" for audioMasterBeginEdit of parameter 3,
// "A3" for an automated value, "E3" for audioMasterEndEdit, separated by spaces.
std::string GestureLog(const FakeVstHost& host);
std::vector<float> AutomatedValues(const FakeVstHost& host);
// true once this module's editor window class is registered.
bool EditorClassRegistered();

// Answers the next dialog box this thread shows (a message box, a chooser) from a thread timer
// that runs inside the dialog's own message loop: records its title, its message text and the
// text of a chosen control, optionally types a text into that control, then sends the command
// (IDOK, IDNO, IDCANCEL …). One dialog at a time; a dialog not seen within 5 s is not answered.
struct DialogAnswer
{
    int command = IDCANCEL;
    int controlId = 0;            // a control to read and, with `type`, to type into; 0: none
    std::string type;
    bool seen = false;
    std::string title;
    std::string message;          // a message box's text
    std::string controlText;      // the control's text before typing
    std::string comboItem;        // with a combo box at comboId: its selected item's text
    int comboId = 0;
};
void AnswerNextDialog(DialogAnswer* answer);
