#pragma once

#include "effect/dsp/KelpaSettings.h"

class IEffectBase;
class IStateChunk;
class KelpaMidiLearn;
class KelpaSnapshots;

// Kelpa's state record: 296 little-endian doubles, no header, no version, no counts.
//   bytes    0 …  591  the bound controller of parameters 0 … 73 (-1 for none)
//   bytes  592 … 1183  snapshot A, plain values
//   bytes 1184 … 1775  snapshot B, plain values
//   bytes 1776 … 2367  the current plain value of parameters 0 … 73
// It is the host's chunk of one program, the content of every program slot and the form of the
// factory programs, so its layout never changes. The head (the first three sections) is
// written and read here; the values section either here or by the plug-in base, which writes it
// the same way. Kelpa's four state overrides forward to Save, Load, Serialize and Unserialize,
// which take the plug-in's lock for their whole run. Allocates only by growing the chunk.
class KelpaState
{
public:
    static constexpr int kRecordBytes = 4 * KelpaParam::kCount * 8;   // 2368
    static constexpr int kValuesOffset = 3 * KelpaParam::kCount * 8;  // 1776, start of the values

    KelpaState(IEffectBase* effect, KelpaSnapshots* snapshots, KelpaMidiLearn* midiLearn);

    // SaveState: the head, then the plug-in base's own SerializeParams for the values.
    bool Save(IStateChunk* chunk);
    // LoadState: the head, then the plug-in base's own UnserializeParams (which notifies).
    int Load(IStateChunk* chunk, int position);
    // SerializeParams: the whole record, byte for byte what Save writes.
    bool Serialize(IStateChunk* chunk);
    // UnserializeParams: the whole record, then ParameterChanged for every parameter in index
    // order, whatever was read. Returns the position after the last read, or -1.
    int Unserialize(IStateChunk* chunk, int position);

    // Appends the bindings and both snapshots; false at the first append that fails.
    bool WriteHead(IStateChunk* chunk) const;
    // Appends every parameter's plain value; false at the first append that fails.
    bool WriteValues(IStateChunk* chunk) const;

    // Reads the bindings and both snapshots from position; returns the next position, or -1
    // once a read passes the end. Entries past the end read as 0.0, except bindings, which
    // become "none": a cut record must not bind every parameter to controller 0.
    int ReadHead(const IStateChunk* chunk, int position);
    // Reads the values into the parameters, clamped to their ranges and not kept to their
    // steps, while the position is valid; the parameter at which the data runs out gets 0.0
    // clamped and later ones keep theirs. Does not notify; returns the next position or -1.
    int ReadValues(const IStateChunk* chunk, int position);

private:
    IEffectBase* effect;
    KelpaSnapshots* snapshots;
    KelpaMidiLearn* midiLearn;
};
