#include "framework/MidiQueue.h"

#include <cstring>
#include <new>

namespace {

// Items that fill the first multiple of 4096 bytes holding `capacity` items.
int PageRoundedCapacity(int capacity)
{
    const int itemBytes = static_cast<int>(sizeof(IMidiEvent));
    if (capacity < 1) capacity = 1;
    if (capacity > (1 << 20)) capacity = 1 << 20;
    const int bytes = capacity * itemBytes;
    return (bytes + 4095) / 4096 * 4096 / itemBytes;
}

}  // namespace

MidiQueue::MidiQueue(int requested)
{
    const int wanted = PageRoundedCapacity(requested);
    items = new (std::nothrow) IMidiEvent[wanted];
    capacity = items ? wanted : 0;
}

MidiQueue::~MidiQueue()
{
    delete[] items;
}

bool MidiQueue::Add(const IMidiEvent& event)
{
    if (back >= capacity && !MakeRoom()) return false;
    int at = back;
    while (at > front && event.offset < items[at - 1].offset) --at;
    std::memmove(items + at + 1, items + at, sizeof(IMidiEvent) * static_cast<size_t>(back - at));
    items[at] = event;
    ++back;
    return true;
}

void MidiQueue::Pop()
{
    if (Empty()) return;
    if (++front == back) front = back = 0;
}

// Moves the pending messages to the start of the storage; false when there is no consumed space.
bool MidiQueue::MakeRoom()
{
    if (front == 0) return false;
    std::memmove(items, items + front, sizeof(IMidiEvent) * static_cast<size_t>(back - front));
    back -= front;
    front = 0;
    return true;
}
