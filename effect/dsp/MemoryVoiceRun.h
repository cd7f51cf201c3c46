#pragma once

class MemoryVoice;

// The voices' part of a run of samples: ticks voices[0 … count − 1] of one channel over frames samples of
// that channel's input and adds each voice's output to sum[n], voice 0 first, so every sample's sum is
// added in voice order. Sample for sample it is MemoryVoice::Tick, and it takes the same steps
// (MemoryVoiceState); the difference is that a voice keeps its state in locals for the whole run, and that
// stretches where no turn can come (no adoption, capture or cycle boundary, wrap or fold) run without
// checking for one. Valid only while nothing else touches the
// voices: the pending values, shape, freeze and cycle length are posted between runs, never inside one.
// Runs on the audio thread under the plug-in's lock; allocates nothing.
void TickMemoryVoices(MemoryVoice* voices, int count, const double* input, double* sum, int frames);
