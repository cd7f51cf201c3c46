#pragma once

#include "framework/vst2/VstInterface.h"

#include <string>

// A plug-in library opened by path (LoadLibrary on Windows, dlopen elsewhere) and its entry point:
// VSTPluginMain, or main for older libraries. The library stays loaded until Close or destruction.
// Used by the offline host and the tests that drive a built plug-in; any thread, one at a time.
class PluginLibrary
{
public:
    PluginLibrary() = default;
    ~PluginLibrary() { Close(); }
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // false with `error` set when the library or its entry point cannot be found.
    bool Open(const std::string& path, std::string* error);
    void Close();
    VstEntryProc Entry() const { return entry; }
    // Looks up another exported symbol; null when there is none.
    void* Symbol(const char* name) const;

private:
    void* handle = nullptr;
    VstEntryProc entry = nullptr;
};
