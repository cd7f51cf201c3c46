#pragma once

#include <cstdint>

// The colour adjustment of blend mode kHsvAdjust for one pixel. The destination's R, G, B go to a
// hue circle of 384 steps (six sectors of 64), a saturation and a value (0 .. 255); the source's
// R shifts the hue by w * (1.5 * R - 192) / 256 steps (wrapping), its G the saturation and its B the
// value by w * (channel - 128) / 128 (both clamped), and the colour is converted back. 128 is
// neutral in all three; a neutral source leaves the pixel exactly as it was. Destination alpha is
// kept. w: weight * 256.
uint32_t HsvAdjustPixel(uint32_t dest, uint32_t src, int w);
