#pragma once

#include "framework/IMidiEvent.h"

// The effect's queue of incoming MIDI messages, kept in ascending order of sample offset until the
// block reaches them. Owned by the effect; filled by HandleMidiMessage (on the thread that delivers
// the host's events) and drained by the block, both under the plug-in's lock. Storage is allocated
// at construction and grows by whole growth steps in Add, only when it is full and nothing has been
// consumed; draining never allocates. A message is dropped only when that growth fails.
class MidiQueue
{
public:
    // Room for `capacity` messages, raised so that the storage fills whole 4096-byte pages; that
    // count is also the growth step.
    explicit MidiQueue(int capacity);
    ~MidiQueue();
    MidiQueue(const MidiQueue&) = delete;
    MidiQueue& operator=(const MidiQueue&) = delete;

    // Inserts after every pending message with an offset at or below the new one's, so equal
    // offsets keep their arrival order. A full queue first reuses consumed room, else grows by one
    // step. false: the growth failed and the message was dropped.
    bool Add(const IMidiEvent& event);

    int Count() const { return back - front; }
    bool Empty() const { return back == front; }
    // The earliest pending message; null when none is pending.
    const IMidiEvent* Peek() const { return Empty() ? nullptr : &items[front]; }
    // Consumes the earliest pending message (nothing when empty).
    void Pop();
    // Drops every pending message.
    void Clear() { front = back = 0; }
    int Capacity() const { return capacity; }

private:
    bool MakeRoom();
    bool Grow();

    IMidiEvent* items = nullptr;
    int capacity = 0;   // items
    int step = 0;       // items added by each growth
    int front = 0;      // first pending item
    int back = 0;       // one past the last pending item
};
