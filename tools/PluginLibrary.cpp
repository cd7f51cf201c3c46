/*
 * Opens a plug-in library with the platform loader and resolves its VST2 entry point, so the
 * caller ends up either with a loaded handle and entry function or with an error text and nothing
 * loaded. Open closes any earlier library first, Close clears handle and entry together, and
 * Symbol returns null whenever no library is open.
 */
#include "tools/PluginLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)
// An absolute path in Unix form (as CTest hands it over under wine) names the Z: drive.
std::string NativePath(const std::string& path)
{
    // Only a leading slash adds the drive: "/tmp/a.dll" becomes "Z:\tmp\a.dll", while a relative
    // path only has its slashes turned into backslashes.
    std::string native = !path.empty() && path[0] == '/' ? "Z:" + path : path;
    for (char& c : native)
        if (c == '/') c = '\\';
    return native;
}
#endif

}  // namespace

bool PluginLibrary::Open(const std::string& path, std::string* error)
{
    Close();
#if defined(_WIN32)
    handle = reinterpret_cast<void*>(LoadLibraryA(NativePath(path).c_str()));
    if (!handle) return *error = "cannot load " + path, false;
#else
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return *error = dlerror(), false;
#endif
    void* found = Symbol("VSTPluginMain");
    if (!found) found = Symbol("main");
    if (!found) {
        // Unloads the library so that a file without an entry point does not stay mapped.
        Close();
        return *error = path + " exports no VST2 entry point", false;
    }
    entry = reinterpret_cast<VstEntryProc>(found);
    return true;
}

void PluginLibrary::Close()
{
    if (!handle) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
    handle = nullptr;
    entry = nullptr;
}

void* PluginLibrary::Symbol(const char* name) const
{
    if (!handle) return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
    return dlsym(handle, name);
#endif
}
