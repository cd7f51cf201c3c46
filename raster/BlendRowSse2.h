#pragma once

#include <cstdint>

// Four-pixels-at-a-time forms of the hottest row operations, giving exactly the bytes of the
// one-pixel code in BlendRow.cpp. Each handles the largest multiple of 4 pixels of the row and
// returns how many it did; the caller finishes the rest. Without SSE2 they do nothing (return 0).
// w: weight * 256.

// Alpha over; w in 1 .. 256 (256: full weight).
int AlphaOverSse2(uint32_t* dest, const uint32_t* src, int count, int w);
// kMix below full weight; w in 1 .. 255.
int MixSse2(uint32_t* dest, const uint32_t* src, int count, int w);
// kAdd, or with scaleByAlpha the alpha add (weight w * (sA + 1) / 256 per pixel); w in 1 .. 256.
int AddSse2(uint32_t* dest, const uint32_t* src, int count, int w, bool scaleByAlpha);
