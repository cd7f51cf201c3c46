#pragma once

#include <cstdint>

// The per-row pixel operations behind Blit, one per mode of the mode word. Each composes `count`
// source pixels onto as many destination pixels with integer arithmetic only: `arg` is the weight
// * 256 (truncated, held within -65536 .. 65536), or the whole mode word for a channel copy.
// Divisions truncate toward zero; results are clamped to 0 .. 255, which only matters for weights
// outside 0 .. 1. Pure functions of their input; used by Blit on the UI thread.
using BlendRowFunction = void (*)(uint32_t* dest, const uint32_t* src, int count, int arg);

// The row operation for a mode word with low byte below 240, or null for a mode outside the table.
BlendRowFunction SelectBlendRow(uint32_t mode);

void CopyRow(uint32_t* dest, const uint32_t* src, int count, int arg);          // all four bytes
void AverageRow(uint32_t* dest, const uint32_t* src, int count, int arg);       // half weight, mode 0
void ChannelCopyRow(uint32_t* dest, const uint32_t* src, int count, int arg);   // arg: the mode
void AlphaOverRow(uint32_t* dest, const uint32_t* src, int count, int arg);     // mode 0x10000
