#pragma once

#include "framework/IMutex.h"
#include "framework/PtrList.h"

class RasterBitmap;

// The process-wide cache of decoded editor images, keyed by resource identifier and shared by
// every editor instance. It owns the bitmaps; they are deleted when the library is unloaded.
// One lock guards look-up and insertion and is held across a load, so that two editors asking
// for the same image decode it once. A failed load is not remembered.
class IImageCache
{
public:
    using Loader = RasterBitmap* (*)(void* context, int resourceId);

    static IImageCache& Process();

    // The cached bitmap for resourceId, or the one `load` makes (cached when not null).
    RasterBitmap* FindOrLoad(int resourceId, Loader load, void* context);
    int Count();    // entries held
    void Clear();   // deletes every bitmap; tests that count decodes start from here

private:
    struct Entry
    {
        int resourceId;
        RasterBitmap* bitmap;   // owned
        ~Entry();
    };

    IImageCache() = default;
    IMutex lock;
    OwnedPtrList<Entry> entries;
};
