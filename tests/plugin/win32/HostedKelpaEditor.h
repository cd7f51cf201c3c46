#pragma once

#include "EditorImage.h"
#include "plugin/PluginHarness.h"

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

// Kelpa.dll as a host shows it: loaded by path, opened and started, its editor opened with
// effEditOpen inside a top-level window whose client area has the size effEditGetRect gives (one
// window for the whole test run, fitted to each editor). The test thread is the host's
// user-interface thread, and its audio thread too unless a test starts one: it pumps the window's
// messages (the editor's frame timer draws in them), sends mouse messages, answers popup menus
// from the keyboard, hands MIDI to effProcessEvents and runs processReplacing blocks. Records
// every host call.
class HostedKelpaEditor
{
public:
    HostedKelpaEditor();
    ~HostedKelpaEditor();   // effEditClose, then the plug-in
    HostedKelpaEditor(const HostedKelpaEditor&) = delete;
    HostedKelpaEditor& operator=(const HostedKelpaEditor&) = delete;

    VstEffectRecord* Record() const { return plugin.record; }
    PluginHarness& Plugin() { return plugin; }
    HWND Editor() const { return editor; }   // null when effEditOpen failed
    HWND Frame() const { return frame; }     // the top-level window, not owned
    int Width() const { return width; }      // pixels, from effEditGetRect
    int Height() const { return height; }

    // Pumps the thread's messages until the editor's frame timer has fired `ticks` times, calling
    // effEditIdle as hosts do; false if that took more than timeoutMs (the machine is starved).
    bool WaitForTicks(int ticks = 3, int timeoutMs = 10000);
    // The editor window's pixels as they are on screen (BitBlt from its device context).
    EditorImage Screenshot() const;
    // How many times the editor window painted while `work` ran (its window procedure wrapped for
    // that time).
    int PaintsWhile(const std::function<void()>& work);

    // ---- Mouse, at editor pixels ----
    void LeftClick(int x, int y);
    void RightClick(int x, int y);   // on a control without a menu
    // Presses at (x, y), moves by stepY pixels `steps` times, releases where it ended.
    void LeftDrag(int x, int y, int stepY, int steps);
    // The four messages of a double click: press, release, double click, release.
    void LeftDoubleClick(int x, int y);
    // A wheel turn of `delta` (120 a notch, negative toward the user) with the mouse at (x, y).
    void Wheel(int x, int y, int delta);
    // A press (WM_LBUTTONDOWN or WM_RBUTTONDOWN) that opens a popup menu; `keys` answer the menu
    // from the keyboard once it is on screen. true when a menu came up and took the keys.
    bool PressAndAnswer(UINT buttonDown, int x, int y, const std::vector<UINT>& keys);
    bool RightClickAndAnswer(int x, int y, const std::vector<UINT>& keys)
    {
        return PressAndAnswer(WM_RBUTTONDOWN, x, y, keys);
    }

    // effEditClose, and effEditOpen again in the same window; true when the editor window went
    // or came.
    bool CloseEditor();
    bool OpenEditor();

    // ---- Host side ----
    float Parameter(int index) const { return Record()->getParameter(Record(), index); }
    void SetParameter(int index, float normalized) { Record()->setParameter(Record(), index, normalized); }
    int Program() { return static_cast<int>(plugin.Dispatch(effGetProgram)); }
    // A short MIDI message (status, two data bytes) delivered before the next block; control and
    // program changes on channel 1.
    void SendMidi(int status, int data1, int data2);
    void SendControlChange(int controller, int value) { SendMidi(0xB0, controller, value); }
    void SendProgramChange(int program) { SendMidi(0xC0, program, 0); }
    // `count` blocks of 512 samples through processReplacing.
    void RunBlocks(int count);
    // The current program's state (effGetChunk, index 1), or the bank's (index 0).
    std::vector<unsigned char> Chunk(int index = 1);
    // Begin, automate and end calls since the last ClearCalls: "B13 A13 E13".
    std::string GestureLog() const;
    std::vector<float> AutomatedValues(int index) const;
    void ClearCalls() { plugin.calls.clear(); }

private:
    PluginHarness plugin;
    HWND frame = nullptr;
    HWND editor = nullptr;
    int width = 0;
    int height = 0;
};

// A second host window for another instance's editor: a top-level window of that client size at
// the screen's left, below the first one (the virtual display cuts off its lower part). One for
// the whole test run.
HWND SecondFrameFor(int clientWidth, int clientHeight);
// The pixels of a window's client area as they are on screen (BitBlt from its device context).
EditorImage CaptureWindow(HWND window, int width, int height);

// Keys of a menu answer.
const std::vector<UINT> kChooseFirstItem = {VK_DOWN, VK_RETURN};    // "Midi Learn", a menu's first value
const std::vector<UINT> kChooseSecondItem = {VK_DOWN, VK_DOWN, VK_RETURN};   // "Unlearn"
const std::vector<UINT> kDismissMenu = {VK_ESCAPE};

// What Kelpa's state record holds for parameter `index`, read from a program chunk (with its
// 8-byte header): the controller bound to it (-1: none) and its value in snapshot A; -2 when the
// chunk is too short.
int ChunkBinding(const std::vector<unsigned char>& chunk, int index);
double ChunkSnapshotA(const std::vector<unsigned char>& chunk, int index);
