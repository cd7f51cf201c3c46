#pragma once

#include <cstdint>
#include <string>

// Writes 32-bit pixels to a PNG file with libpng: each pixel the bytes B, G, R, A in memory (as
// the raster bitmaps and Windows DIB sections hold them), rows top-down `span` pixels apart.
// keepAlpha false writes 8-bit RGB and drops the fourth byte (a screen capture's alpha means
// nothing); true writes 8-bit RGBA with straight alpha. false with `error` set when the size is
// empty or the file cannot be written; a file left half-written is removed. Any thread.
bool WritePngFile(const std::string& file, const uint32_t* pixels, int width, int height, int span, bool keepAlpha,
                  std::string* error);
