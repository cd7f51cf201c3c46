// IGraphicsWindow's system dialogs and paths: the file and colour choosers, opening a link, and
// the folders of the host and of the plug-in.

#include "editor/win32/IGraphicsWindow.h"

#include "framework/TextBuffer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wininet.h>

namespace {

// GetModuleFileNameA gets this many characters, and the buffer has one more zero character, so a
// name that the call cuts short still ends in a terminator.
constexpr int kPathChars = 256;   // module paths are read into this many characters
// The dialog is told this many characters in nMaxFile, while the buffer holds one more, so the
// chosen name always stays terminated.
constexpr int kFileChars = 255;   // the file choosers' buffer

// The folder of a module's file, up to and including the last backslash; "" when unknown.
void ModuleFolder(HMODULE module, TextBuffer* path)
{
    if (!path) return;
    char name[kPathChars + 1] = {};
    const DWORD length = GetModuleFileNameA(module, name, kPathChars);
    // A failed call returns length 0, so slash stays null and the folder comes out empty. So does
    // a name with no backslash.
    const char* slash = length > 0 ? std::strrchr(name, '\\') : nullptr;
    // Keeps the prefix up to and including the last backslash, for example "C:\Hosts\host.exe"
    // gives "C:\Hosts\", 9 characters.
    path->Set(name, slash ? static_cast<int>(slash - name) + 1 : 0);
}

// "*.a;*.b" from "a b"; the same text serves as the description and the pattern.
void BuildFilter(const char* extensions, char* out, int capacity)
{
    // Joined patterns are capped at this size. The first extension that would not fit ends the
    // list, and the ones before it are kept.
    char patterns[256] = {};
    int used = 0;
    const char* p = extensions ? extensions : "";
    while (*p) {
        while (*p == ' ') ++p;
        const char* end = p;
        while (*end && *end != ' ') ++end;
        if (end > p) {
            // For "wav aif" this gives "*.wav" and then ";*.aif". Runs of spaces are skipped, so
            // "wav  aif " gives the same text.
            const int n = std::snprintf(patterns + used, sizeof patterns - static_cast<size_t>(used), "%s*.%.*s",
                                        used > 0 ? ";" : "", static_cast<int>(end - p), p);
            // snprintf returns the length it would have written, so a result reaching the end of
            // the buffer means it was cut short.
            if (n < 0 || used + n >= static_cast<int>(sizeof patterns)) break;
            used += n;
        }
        p = end;
    }
    // description \0 pattern \0 \0
    std::memset(out, 0, static_cast<size_t>(capacity));
    // The description, its zero, the pattern and two zeros need 2*used+3 bytes. If they do not
    // fit, out stays all zeros, which gives an empty filter. No extensions also gives an empty
    // filter.
    if (2 * used + 3 > capacity) return;
    std::memcpy(out, patterns, static_cast<size_t>(used));
    // The terminators between and after the two copies come from the memset.
    std::memcpy(out + used + 1, patterns, static_cast<size_t>(used));
}

// Returning 0 leaves every message to the dialog's own handling. On WM_INITDIALOG, lParam is the
// CHOOSECOLORA request, which carries the prompt as the dialog's title.
UINT_PTR CALLBACK ColourHook(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const CHOOSECOLORA* choice = reinterpret_cast<const CHOOSECOLORA*>(lParam);
        if (choice && choice->lCustData) SetWindowTextA(dialog, reinterpret_cast<const char*>(choice->lCustData));
    }
    return 0;
}

}  // namespace

void IGraphicsWindow::HostPath(TextBuffer* path)
{
    // A null module makes GetModuleFileNameA name the executable of the process, that is the host.
    ModuleFolder(nullptr, path);
}

void IGraphicsWindow::PluginPath(TextBuffer* path)
{
    ModuleFolder(static_cast<HMODULE>(module), path);
}

void IGraphicsWindow::ChooseFile(TextBuffer* fileName, int action, TextBuffer* directory, const char* extensions)
{
    if (!fileName) return;
    // With no open window there is no owner for the dialog, so the name is cleared and nothing is
    // shown.
    if (!window) {
        fileName->Set("");
        return;
    }
    char folder[MAX_PATH + 1] = {};
    if (directory && directory->Length() > 0) std::snprintf(folder, sizeof folder, "%s", directory->Get());
    else SHGetSpecialFolderPathA(nullptr, folder, CSIDL_DESKTOP, FALSE);
    char filter[520];
    BuildFilter(extensions, filter, sizeof filter);
    char chosen[kFileChars + 1] = {};
    // The current name pre-fills the dialog and is cut at 255 characters.
    std::snprintf(chosen, sizeof chosen, "%s", fileName->Get());

    OPENFILENAMEA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = static_cast<HWND>(window);
    request.lpstrFilter = filter;
    request.lpstrFile = chosen;
    request.nMaxFile = kFileChars;
    request.lpstrInitialDir = folder;
    BOOL accepted;
    // Action 1 asks for a file to save. Any other value asks for an existing file to open.
    if (action == 1) {
        request.Flags = OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN;
        accepted = GetSaveFileNameA(&request);
    } else {
        request.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        accepted = GetOpenFileNameA(&request);
    }
    // On cancel or failure, both fileName and directory keep their old text.
    if (!accepted) return;
    if (directory) {
        char drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {}, both[_MAX_DRIVE + _MAX_DIR] = {};
        // Drive and folder of the choice, for example "C:\Samples\loop.wav" gives "C:\Samples\",
        // so the next dialog starts there.
        _splitpath(chosen, drive, dir, nullptr, nullptr);
        std::snprintf(both, sizeof both, "%s%s", drive, dir);
        directory->Set(both);
    }
    fileName->Set(chosen);
}

bool IGraphicsWindow::ChooseColour(IRgba* colour, const char* prompt)
{
    if (!colour || !window) return false;
    // The 16 custom colours start black, live as long as the object and are handed to every
    // dialog, so the swatches a user added are there again next time.
    if (!customColours) customColours = new (std::nothrow) unsigned long[16]();
    if (!customColours) return false;
    static_assert(sizeof(COLORREF) == sizeof(unsigned long), "custom colours are COLORREF");

    CHOOSECOLORA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = static_cast<HWND>(window);
    // Only red, green and blue go through the dialog; colour's other members are left as they
    // were.
    request.rgbResult = RGB(colour->r, colour->g, colour->b);
    request.lpCustColors = reinterpret_cast<COLORREF*>(customColours);
    request.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_SOLIDCOLOR | CC_ANYCOLOR;
    request.lpfnHook = &ColourHook;
    request.lCustData = reinterpret_cast<LPARAM>(prompt);
    // A cancelled dialog returns false and leaves colour unchanged.
    if (!ChooseColorA(&request)) return false;
    colour->r = GetRValue(request.rgbResult);
    colour->g = GetGValue(request.rgbResult);
    colour->b = GetBValue(request.rgbResult);
    return true;
}

bool IGraphicsWindow::OpenLink(const char* url, const char* caption, const char* question, const char* failureMessage)
{
    HWND owner = static_cast<HWND>(window);
    if (!url) return false;
    // The question is asked only when it is non-empty. Any answer but Yes ends without opening
    // anything.
    if (question && question[0] && MessageBoxA(owner, question, caption, MB_YESNO) != IDYES) return false;
    DWORD state = 0;
    // The link is opened only when a connection is reported; otherwise the failure message
    // follows.
    if (InternetGetConnectedState(&state, 0)) {
        HINSTANCE opened = ShellExecuteA(owner, "open", url, nullptr, nullptr, SW_SHOWNORMAL);
        if (reinterpret_cast<INT_PTR>(opened) > 32) return true;   // above 32: success
    }
    if (failureMessage && failureMessage[0]) MessageBoxA(owner, failureMessage, caption, MB_OK);
    return false;
}
