#include "effect/Kelpa.h"
#include "framework/vst2/VstEntry.h"

// The plug-in library builds Kelpa for every host that loads it.
IEffectVST* CreateVstEffect(VstHostCallback host)
{
    return new Kelpa(host);
}
