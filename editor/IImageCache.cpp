/*
 * Keeps decoded bitmaps in one list that is searched linearly by resource id under the lock. On a
 * miss it calls the loader while still holding that lock and stores whatever non-null bitmap the
 * loader returns.
 */
#include "editor/IImageCache.h"

#include "raster/RasterBitmap.h"

#include <new>

IImageCache::Entry::~Entry()
{
    delete bitmap;
}

IImageCache& IImageCache::Process()
{
    static IImageCache cache;   // destroyed, with its bitmaps, when the library unloads
    return cache;
}

RasterBitmap* IImageCache::FindOrLoad(int resourceId, Loader load, void* context)
{
    IMutexLock guard(lock);
    for (int i = 0; i < entries.Count(); ++i) {
        if (entries.Get(i)->resourceId == resourceId) return entries.Get(i)->bitmap;
    }
    RasterBitmap* bitmap = load ? load(context, resourceId) : nullptr;
    // Nothing is stored here, so the next request for this id calls the loader again.
    if (!bitmap) return nullptr;
    Entry* entry = new (std::nothrow) Entry{resourceId, bitmap};
    // If the entry or the list slot cannot be allocated, the new bitmap is deleted and null is
    // returned. The caller therefore never holds a bitmap the cache does not own.
    if (!entry) {
        delete bitmap;
        return nullptr;
    }
    if (!entries.Add(entry)) {
        delete entry;   // and its bitmap: nobody holds it yet
        return nullptr;
    }
    return bitmap;
}

int IImageCache::Count()
{
    IMutexLock guard(lock);
    return entries.Count();
}

void IImageCache::Clear()
{
    IMutexLock guard(lock);
    entries.DeleteAll();
}
