#pragma once

class MemoryVoice;

// The voices' part of a run of samples: ticks voices[0 … count − 1] of one channel over frames samples of
// that channel's input and adds each voice's output to sum[n], voice 0 first, so every sample's sum is
// added in voice order. Sample for sample it is MemoryVoice::Tick; the difference is that a group of voices
// keeps its state in locals for the whole run and several voices advance side by side, which hides the
// latency of each voice's position chain. Valid only while nothing else touches the voices: the pending
// values, shape, freeze and cycle length are posted between runs, never inside one.
// Runs on the audio thread under the plug-in's lock; allocates nothing.
void TickMemoryVoices(MemoryVoice* voices, int count, const double* input, double* sum, int frames);
