#pragma once

class RasterBitmap;

// Decodes the resource of type "PNG" with the integer identifier `resourceId` (16 bits) from
// `module` (an HINSTANCE). target: an existing bitmap to decode into, or null for a new
// RasterMemBitmap that the caller owns. Null when the resource is missing, shorter than 8 bytes,
// cannot be locked or does not decode. UI thread.
RasterBitmap* LoadPngResource(void* module, int resourceId, RasterBitmap* target);
