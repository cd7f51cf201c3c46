#pragma once

#include "effect/dsp/MemoryVoiceLanes.h"

class MemoryVoice;

// The voices' part of a run of samples, for both channels at once: ticks left[0 … count − 1] on inLeft and
// right[0 … count − 1] on inRight over `frames` samples and adds each voice's output to its channel's sum,
// sumPairs[2n] (left) and sumPairs[2n + 1] (right), voice 0 first, so every sample's sums are added in voice
// order. Sample for sample it is MemoryVoice::Tick. Voices go in lane groups (voice k of both channels, with
// four lanes voice k + 1 as well, with one lane one voice); samples where a voice of the group may take a turn
// go through MemoryVoiceState::Tick, the stretches in between through the lane kernel of `lanes` (SSE2 where
// the processor lacks AVX2). Valid only while nothing else touches the voices: the pending values, shape, freeze
// and cycle length are posted between runs, never inside one. Audio thread, under the plug-in's lock;
// allocates nothing.
void TickMemoryVoices(MemoryVoice* left, MemoryVoice* right, int count, const double* inLeft,
                      const double* inRight, double* sumPairs, int frames, VoiceLanes lanes);
