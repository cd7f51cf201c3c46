#pragma once

#include <cstdint>

class RasterBitmap;

// The steps that turn a character drawn white on black into the coverage map the atlas keeps: one
// byte per pixel, 0 … 255, rows top-down. Each works on plain byte arrays that the caller sizes.

// Reads the red byte of the top-left width × height pixels of `scratch` (which holds them).
void ReadCoverage(RasterBitmap* scratch, int width, int height, unsigned char* coverage);

// Each value becomes half itself plus an eighth of each of its four neighbours (outside the map
// counts as 0). `work` holds width × height bytes.
void BlurCoverage(unsigned char* coverage, int width, int height, unsigned char* work);

void InvertCoverage(unsigned char* coverage, int count);

// Turns a width × height map by 90 degrees into `rotated` (height × width): clockwise, so text reads
// top to bottom, or counter-clockwise when `up`, so it reads bottom to top.
void RotateCoverage(const unsigned char* coverage, int width, int height, bool up, unsigned char* rotated);

// Applies the hard-coverage font flags (RasterFontFlag::kHard, kShadow, kOutline; the last wins):
// values above 130 become 255, the rest 0, and with a shadow or outline the empty pixels after or
// beside a full one become 128. `work` holds width × height bytes.
void HardenCoverage(unsigned char* coverage, int width, int height, uint32_t fontFlags, unsigned char* work);
