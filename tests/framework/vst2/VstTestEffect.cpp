/*
 * OpenTestEffect leaves its settings in file-local state that CreateVstEffect passes to each new
 * VstTestEffect, so they are stored before the record is made.
 */
#include "VstTestEffect.h"

#include "framework/vst2/VstEntry.h"

FakeVstHost* FakeVstHost::current = nullptr;

namespace {
VstTestEffect::Settings nextSettings;
}

IEffectVST* CreateVstEffect(VstHostCallback host)
{
    return new VstTestEffect(host, nextSettings);
}

VstEffectRecord* OpenTestEffect(const VstTestEffect::Settings& settings)
{
    nextSettings = settings;
    return CreateEffectRecord(&FakeVstHost::Callback);
}
