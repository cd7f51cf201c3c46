/*
 * Gives each new slot the name "empty" and copies names cut to capacity.
 */
#include "framework/IPresetEntry.h"

#include <cstdio>

IPresetEntry::IPresetEntry()
{
    SetName("empty");
}

void IPresetEntry::SetName(const char* text)
{
    std::snprintf(name, sizeof name, "%s", text ? text : "");
}
