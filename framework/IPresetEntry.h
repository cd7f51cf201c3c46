#pragma once

#include "framework/IStateChunk.h"

// One program slot: whether it holds a state, its name and the state as the effect's
// SerializeParams wrote it. Owned by the plug-in base's program list; read and written under
// the plug-in's lock (the editor's program buttons excepted, which go through LoadPreset).
class IPresetEntry
{
public:
    static constexpr int kNameCapacity = 256;   // bytes with the terminator

    IPresetEntry();

    // Copies name, cut to 255 characters; null gives "".
    void SetName(const char* text);
    const char* Name() const { return name; }

    bool inUse = false;
    IStateChunk state;

private:
    char name[kNameCapacity];
};
