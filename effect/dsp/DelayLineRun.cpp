#include "effect/dsp/DelayLineRun.h"

#include "effect/dsp/BramoVariableDelay.h"
#include "effect/dsp/DspMath.h"

#include <cmath>

namespace {

// The line's own fold for a position its single wrap could not bring inside (a tiny delay rounding up
// to the length, a delay never folded by SetDelay).
double FoldPosition(double r, double lengthSamples)
{
    r = std::fmod(r, lengthSamples);
    if (r < 0.0) r += lengthSamples;
    if (!(r >= 0.0 && r < lengthSamples)) r = 0.0;
    return r;
}

}   // namespace

void RunDelayLine(BramoVariableDelay& line, const double* delays, double feedback, double mix, double* x,
                  int frames)
{
    if (frames <= 0) return;
    double* const buffer = line.buffer.get();
    const int length = line.length;
    const double lengthSamples = length;
    int writeIndex = line.writeIndex;
    double delay = line.delay;
    double r = line.readPosition;
    int i = line.readIndex;
    double fraction = line.fraction;
    double nextSample = line.nextSample;
    for (int n = 0; n < frames; ++n) {
        const double requested = delays[n];   // SetDelay's fold
        if (requested > 0.0 && requested <= length) delay = requested;
        else if (requested <= 0.0) delay = 1.0;
        else delay = length;

        r = writeIndex - delay;   // Process
        if (r >= 0.0) {
            if (r >= lengthSamples) r = r - lengthSamples;
        } else {
            r = r + lengthSamples;
        }
        if (!(r >= 0.0 && r < lengthSamples)) r = FoldPosition(r, lengthSamples);
        i = static_cast<int>(r);
        fraction = r - i;
        nextSample = (i == length - 1) ? buffer[0] : buffer[i + 1];
        const double y = buffer[i] + (nextSample - buffer[i]) * fraction;
        buffer[writeIndex] = FlushToZero(y * feedback + x[n]);
        writeIndex = (writeIndex == length - 1) ? 0 : writeIndex + 1;

        x[n] = y * mix + (1.0 - mix) * x[n];
    }
    line.delay = delay;
    line.feedback = feedback;
    line.readPosition = r;
    line.readIndex = i;
    line.fraction = fraction;
    line.nextSample = nextSample;
    line.writeIndex = writeIndex;
}
