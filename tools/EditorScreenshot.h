#pragma once

#include <string>

class OfflineHost;

// Opens the plug-in's editor as a host does (a top-level window whose client area has the size
// effEditGetRect gives, effEditOpen with it), pumps the window's messages and calls effEditIdle
// for `waitMs` ms so the editor's timer draws, captures the client area and writes it to `file` as
// an 8-bit RGB PNG; the editor is closed and the window destroyed again. false with `error` set
// when the plug-in has no editor, gives no size or refuses to open, or the file cannot be written.
// Only the Windows build has a window to open; elsewhere this fails with a message saying so.
// The thread that calls it owns the window for that time.
bool SaveEditorScreenshot(OfflineHost& host, const std::string& file, int waitMs, std::string* error);
