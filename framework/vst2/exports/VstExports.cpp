// The plug-in library's two exported entry points, built into the library only (never into a
// test executable, where a function named main would clash). Hosts look for VSTPluginMain, older
// ones for main; both do the same. On Windows the .def file exports main as an alias; elsewhere
// an assembler name gives the second symbol.

#include "framework/vst2/VstEntry.h"

#if defined(_WIN32)
#define KELPA_EXPORT __declspec(dllexport)
#else
#define KELPA_EXPORT __attribute__((visibility("default")))
#endif

extern "C" KELPA_EXPORT VstEffectRecord* VSTPluginMain(VstHostCallback host)
{
    return CreateEffectRecord(host);
}

#if !defined(_WIN32)
extern "C" KELPA_EXPORT VstEffectRecord* KelpaLegacyMain(VstHostCallback host) __asm__("main");
VstEffectRecord* KelpaLegacyMain(VstHostCallback host)
{
    return CreateEffectRecord(host);
}
#endif
