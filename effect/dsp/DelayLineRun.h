#pragma once

class BramoVariableDelay;

// One channel's delay step over a run of samples: for each sample n, SetDelay(delays[n], feedback) and
// Process(x[n]) on the line, then x[n] = y · mix + (1 − mix) · x[n] with y the delayed sample. Sample for
// sample it is those two calls, taking the same steps (BramoVariableDelayState); the line's state stays in
// locals for the run and is written back at its end. Runs on the audio thread under the plug-in's lock;
// allocates nothing.
void RunDelayLine(BramoVariableDelay& line, const double* delays, double feedback, double mix, double* x,
                  int frames);

// Both channels' delay steps over a run, as RunDelayLine on each. Lines of the same length at the same
// writeIndex (as the effect's two always are) read at the same position, so it is located once per sample
// for both; other lines run one after the other.
void RunDelayLinePair(BramoVariableDelay& left, BramoVariableDelay& right, const double* delays, double feedback,
                      double mix, double* xLeft, double* xRight, int frames);
