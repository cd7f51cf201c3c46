#include "framework/vst2/VstEntry.h"

#include "framework/IMutex.h"
#include "framework/vst2/IEffectVST.h"

#include <new>

namespace {

// Serializes the creation of plug-in objects; built on the first call, gone at process exit.
IMutex& CreationLock()
{
    static IMutex lock;
    return lock;
}

// Out of memory while the engine sizes itself is the one exception the effect lets through; it
// must not cross into the host, which gets null instead.
IEffectVST* TryCreate(VstHostCallback host)
{
    try {
        return CreateVstEffect(host);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

VstEffectRecord* CreateEffectRecord(VstHostCallback host)
{
    IMutexLock lock(CreationLock());
    IEffectVST* plugin = TryCreate(host);
    if (!plugin) return nullptr;
    plugin->FillEmptyPresets("Empty", plugin->ProgramCount());
    VstEffectRecord* record = plugin->EffectRecord();
    if (record->numPrograms < 1) record->numPrograms = 1;
    return record;
}
