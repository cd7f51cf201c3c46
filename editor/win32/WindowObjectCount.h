#pragma once

// Live counts of the window-system objects that the editor's window layer makes: its windows,
// their timers, native popup menus, paint contexts and the registered window class. Each is
// counted next to the call that makes it and the call that releases it, so that a test can see
// that opening and closing editors leaves nothing behind; the system's own per-process counts are
// not available on every system the editor runs on (wine answers 0). Relaxed atomics: any thread.
class WindowObjectCount
{
public:
    enum Kind { kWindow, kTimer, kMenu, kPaintContext, kWindowClass, kKindCount };

    static void Made(Kind kind);
    static void Released(Kind kind);
    static int Live(Kind kind);   // made minus released
    static int LiveTotal();       // over every kind
};
