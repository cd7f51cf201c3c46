#pragma once

#include "framework/GrowBuffer.h"

#include <cstring>

// An ordered list of pointers in a GrowBuffer (granularity 4096). A PtrList does not own its
// elements; an OwnedPtrList deletes them, from the last to the first. Allocates on Add/Insert.
template <typename T>
class PtrList
{
public:
    PtrList() : buffer(4096) {}
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    int Count() const { return buffer.Size() / static_cast<int>(sizeof(T*)); }

    // null outside 0 … Count()-1
    T* Get(int index) const
    {
        if (index < 0 || index >= Count()) return nullptr;
        return Items()[index];
    }

    // false when the list could not grow; it is then unchanged.
    bool Add(T* item) { return Insert(Count(), item); }

    // index is clamped to 0 … Count().
    bool Insert(int index, T* item)
    {
        const int count = Count();
        if (index < 0) index = 0;
        if (index > count) index = count;
        if (!buffer.Resize((count + 1) * static_cast<int>(sizeof(T*)))) return false;
        T** items = Items();
        std::memmove(items + index + 1, items + index, sizeof(T*) * static_cast<size_t>(count - index));
        items[index] = item;
        return true;
    }

    // Removes the entry without deleting the element.
    void Remove(int index)
    {
        const int count = Count();
        if (index < 0 || index >= count) return;
        T** items = Items();
        std::memmove(items + index, items + index + 1, sizeof(T*) * static_cast<size_t>(count - index - 1));
        buffer.Resize((count - 1) * static_cast<int>(sizeof(T*)));
    }

    void Clear() { buffer.Resize(0, true); }

    // Deletes every element, the last first, and empties the list.
    void DeleteAll()
    {
        for (int i = Count() - 1; i >= 0; --i) delete Items()[i];
        Clear();
    }

private:
    T** Items() const { return static_cast<T**>(const_cast<void*>(buffer.Data())); }
    GrowBuffer buffer;
};

template <typename T>
class OwnedPtrList : public PtrList<T>
{
public:
    ~OwnedPtrList() { this->DeleteAll(); }
};
