#pragma once

#include "framework/IMidiEvent.h"

// The effect's queue of incoming MIDI messages, kept in ascending order of sample offset until the
// block reaches them. Owned by the effect; filled by HandleMidiMessage and drained by the block,
// both under the plug-in's lock. Storage is fixed at construction, so the audio path never
// allocates: when the queue is full and nothing has been consumed, a new message is dropped.
class MidiQueue
{
public:
    // Room for `capacity` messages, raised so that the storage fills whole 4096-byte pages.
    explicit MidiQueue(int capacity);
    ~MidiQueue();
    MidiQueue(const MidiQueue&) = delete;
    MidiQueue& operator=(const MidiQueue&) = delete;

    // Inserts after every pending message with an offset at or below the new one's, so equal
    // offsets keep their arrival order. false: the queue is full and the message was dropped.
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

    IMidiEvent* items = nullptr;
    int capacity = 0;   // items
    int front = 0;      // first pending item
    int back = 0;       // one past the last pending item
};
