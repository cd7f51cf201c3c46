/*
 * Finds, loads and locks a PNG resource in the module, then decodes the locked bytes in place.
 */
#include "raster/win32/LoadPngResource.h"

#include <climits>

#include <windows.h>

#include "raster/DecodePngMemory.h"

RasterBitmap* LoadPngResource(void* module, int resourceId, RasterBitmap* target)
{
    HMODULE instance = static_cast<HMODULE>(module);
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(static_cast<WORD>(resourceId)), "PNG");
    if (!found) return nullptr;
    const DWORD size = SizeofResource(instance, found);
    // Eight bytes is the length of the PNG signature, and the size must fit the int that
    // DecodePngMemory takes.
    if (size < 8 || size > INT_MAX) return nullptr;
    HGLOBAL loaded = LoadResource(instance, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return nullptr;
    return DecodePngMemory(bytes, static_cast<int>(size), target);
}
