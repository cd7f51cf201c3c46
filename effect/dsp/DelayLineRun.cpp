/*
 * Runs one or two delay lines over a block by copying each line's state into locals, stepping it
 * sample by sample, and writing it back at the end. Each delayed sample is mixed with the input by
 * the wet amount.
 */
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
    // Writing the state back is what keeps the run's writes and index movement. Without it the
    // next run starts from the old state.
    state.Store(line);
}

void RunDelayLinePair(BramoVariableDelay& left, BramoVariableDelay& right, const double* delays, double feedback,
                      double mix, double* xLeft, double* xRight, int frames)
{
    // Only matching lengths and write indices guarantee the same read position, so other pairs run
    // separately.
    if (left.length != right.length || left.writeIndex != right.writeIndex) {
        RunDelayLine(left, delays, feedback, mix, xLeft, frames);
        RunDelayLine(right, delays, feedback, mix, xRight, frames);
        return;
    }
    if (frames <= 0) return;
    BramoVariableDelayState l(left), r(right);
    l.feedback = r.feedback = feedback;
    for (int n = 0; n < frames; ++n) {
        // Folding against the left length also serves the right line, because the check above made
        // both lengths equal.
        l.delay = r.delay = FoldDelaySamples(delays[n], l.length);   // SetDelay on both
        l.Locate();
        r.LocateAs(l);
        const double yl = l.ReadAndWrite(xLeft[n]);
        const double yr = r.ReadAndWrite(xRight[n]);
        xLeft[n] = yl * mix + (1.0 - mix) * xLeft[n];
        xRight[n] = yr * mix + (1.0 - mix) * xRight[n];
    }
    l.Store(left);
    r.Store(right);
}
