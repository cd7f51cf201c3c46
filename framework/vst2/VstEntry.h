#pragma once

#include "framework/vst2/VstInterface.h"

class IEffectVST;

// Builds the plug-in's effect object for a host; defined once per plug-in (Kelpa's is in
// effect/KelpaEntry.cpp). Returns null when the object cannot be made.
IEffectVST* CreateVstEffect(VstHostCallback host);

// What the exported entry points do: under a process-wide lock, creates one effect object, fills
// its free program slots, reports at least one program and returns its record; null when creation
// fails. Any host thread may call it.
VstEffectRecord* CreateEffectRecord(VstHostCallback host);
