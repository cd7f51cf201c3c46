// A stand-in plug-in for the editor screenshot: as small as a VST2 effect can be, with an editor
// whose picture the tests know. Built three times, FAKE_EDITOR_MODE choosing the editor:
//   0  none (flag 0x01 clear, effEditGetRect and effEditOpen answer 0)
//   1  a rectangle, but effEditOpen answers 0
//   2  a 64 × 48 child window that paints grey until its 40 ms timer has fired once, and then
//      four quadrants: red, green / blue, white, with the top-left pixel black.
// So a screenshot with the quadrants shows that the host pumped the timer and captured the
// window's pixels, not a blank or a stale picture.

#include "framework/vst2/VstInterface.h"

#include <windows.h>

#ifndef FAKE_EDITOR_MODE
#error "FAKE_EDITOR_MODE must be 0, 1 or 2"
#endif

namespace {

constexpr int kWidth = 64, kHeight = 48;   // pixels
const wchar_t kEditorClass[] = L"KelpaFakeEditor";

VstEffectRecord record;
VstEditorRect rect = {0, 0, kHeight, kWidth};
HWND editor = nullptr;
bool ticked = false;

void Paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    struct Block { RECT area; COLORREF colour; };
    const Block grey[] = {{{0, 0, kWidth, kHeight}, RGB(128, 128, 128)}};
    const Block quadrants[] = {{{0, 0, kWidth / 2, kHeight / 2}, RGB(255, 0, 0)},
                               {{kWidth / 2, 0, kWidth, kHeight / 2}, RGB(0, 255, 0)},
                               {{0, kHeight / 2, kWidth / 2, kHeight}, RGB(0, 0, 255)},
                               {{kWidth / 2, kHeight / 2, kWidth, kHeight}, RGB(255, 255, 255)},
                               {{0, 0, 1, 1}, RGB(0, 0, 0)}};
    const Block* blocks = ticked ? quadrants : grey;
    const int count = ticked ? 5 : 1;
    for (int i = 0; i < count; ++i) {
        HBRUSH brush = CreateSolidBrush(blocks[i].colour);
        FillRect(dc, &blocks[i].area, brush);
        DeleteObject(brush);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_PAINT: Paint(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
        ticked = true;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    default: return DefWindowProcW(window, message, w, l);
    }
}

intptr_t OpenEditor(void* parent)
{
    if (FAKE_EDITOR_MODE != 2 || !parent) return 0;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = EditorProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kEditorClass;
    RegisterClassW(&windowClass);
    editor = CreateWindowExW(0, kEditorClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight,
                             static_cast<HWND>(parent), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!editor) return 0;
    ticked = false;
    SetTimer(editor, 1, 40, nullptr);
    return 1;
}

intptr_t Dispatcher(VstEffectRecord*, int32_t opcode, int32_t, intptr_t, void* ptr, float)
{
    switch (opcode) {
    case effEditGetRect:
        if (FAKE_EDITOR_MODE == 0 || !ptr) return 0;
        *static_cast<VstEditorRect**>(ptr) = &rect;
        return 1;
    case effEditOpen: return OpenEditor(ptr);
    case effEditClose:
        if (editor) DestroyWindow(editor);
        editor = nullptr;
        return 1;
    default: return 0;
    }
}

void Process(VstEffectRecord*, float**, float**, int32_t) {}
void SetParameter(VstEffectRecord*, int32_t, float) {}
float GetParameter(VstEffectRecord*, int32_t) { return 0.0f; }

}  // namespace

extern "C" __declspec(dllexport) VstEffectRecord* VSTPluginMain(VstHostCallback)
{
    record = VstEffectRecord();
    record.magic = kVstEffectMagic;
    record.dispatcher = Dispatcher;
    record.process = Process;
    record.processReplacing = Process;
    record.setParameter = SetParameter;
    record.getParameter = GetParameter;
    record.numPrograms = 1;
    record.numParams = 1;
    record.numInputs = 2;
    record.numOutputs = 2;
    record.flags = kVstFlagReplacing | (FAKE_EDITOR_MODE != 0 ? kVstFlagHasEditor : 0);
    record.uniqueID = 0x46616B65;   // 'Fake'
    return &record;
}
