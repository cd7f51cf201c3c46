#include "framework/MidiQueue.h"

#include <climits>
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

MidiQueue::MidiQueue(int requested) : step(PageRoundedCapacity(requested))
{
    items = new (std::nothrow) IMidiEvent[step];
    capacity = items ? step : 0;
}

MidiQueue::~MidiQueue()
{
    delete[] items;
}

bool MidiQueue::Add(const IMidiEvent& event)
{
    if (back >= capacity && !MakeRoom() && !Grow()) return false;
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

// One more growth step, keeping the pending messages; false (and nothing changed) when the
// allocation fails or the byte count would not fit an int.
bool MidiQueue::Grow()
{
    const long long wanted = (static_cast<long long>(capacity) / step + 1) * step;
    if (wanted * static_cast<long long>(sizeof(IMidiEvent)) > INT_MAX) return false;
    IMidiEvent* grown = new (std::nothrow) IMidiEvent[static_cast<size_t>(wanted)];
    if (!grown) return false;
    if (back > 0) std::memcpy(grown, items, sizeof(IMidiEvent) * static_cast<size_t>(back));
    delete[] items;
    items = grown;
    capacity = static_cast<int>(wanted);
    return true;
}
