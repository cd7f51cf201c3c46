#include "effect/dsp/DelayLineRun.h"

#include "effect/dsp/BramoVariableDelayState.h"

void RunDelayLine(BramoVariableDelay& line, const double* delays, double feedback, double mix, double* x,
                  int frames)
{
    if (frames <= 0) return;
    BramoVariableDelayState state(line);
    state.feedback = feedback;
    for (int n = 0; n < frames; ++n) {
        state.delay = FoldDelaySamples(delays[n], state.length);   // SetDelay
        const double y = state.Process(x[n]);
        x[n] = y * mix + (1.0 - mix) * x[n];
    }
    state.Store(line);
}
