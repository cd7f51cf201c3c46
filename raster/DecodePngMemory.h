#pragma once

class RasterBitmap;

// Decodes a PNG file held in memory (`length` bytes at `data`) into 32-bit pixels B, G, R, A with
// straight alpha: palettes, grey and low bit depths are expanded to 8-bit RGB, 16-bit samples
// stripped to 8, and images without alpha get alpha 255. No gamma or colour management.
// target: an existing bitmap to decode into (resized to the image); null makes a new
// RasterMemBitmap (alignment 4) that the caller owns. Returns the bitmap, or null for any failure:
// too short, not a PNG, corrupt or cut short before the end of its image data, or a target that cannot take the image's size (a
// supplied target stays the caller's either way). libpng's default handlers may print a message.
RasterBitmap* DecodePngMemory(const void* data, int length, RasterBitmap* target);

// The editor names each image with its file name; only names whose text after the last "." is
// "png" in any case are loaded.
bool IsPngFileName(const char* fileName);
