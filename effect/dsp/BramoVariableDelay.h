#pragma once

#include "effect/dsp/BramoDelay.h"

#include <memory>

// Fractional feedback delay with two-point interpolation; one per channel, owned by the effect (built with
// int(sampleRate × 1.1) samples so a "Time" of 1000 ms always fits). Runs inside ProcessBlock and ResetEngine only,
// under the plug-in's lock. Allocates in the constructor, Resize and SetSampleRate (an out-of-memory exception
// propagates), never in Process.
class BramoVariableDelay : public BramoDelay
{
public:
    // Stores the values as given; a length below 1 is held at 1 so the line always has a slot to read.
    BramoVariableDelay(int length, double delaySamples, double feedback, double sampleRateHz);
    ~BramoVariableDelay() override;

    void Clear() override;
    // Folds the request: <= 0 gives 1 sample; beyond the line or NaN gives `length`. Feedback is taken as given.
    void SetDelay(double delaySamples, double feedback) override;
    // Reads at writeIndex − delay (interpolated), then writes y × feedback + input. The output never holds this
    // input. The written value is flushed (subnormal or non-finite becomes 0), so nothing poisons the line.
    double Process(double& input) override;

    // A new length gives a zeroed buffer and writeIndex 0; the same length changes nothing. Held at 1 … 2^26.
    void Resize(int newLength);
    // Keeps the duration in seconds: Resize(int(newRate / sampleRate × length)). The same rate, zero, negative
    // or non-finite rates change nothing.
    void SetSampleRate(double newRateHz);

    // Stored sample `index` (0 … length − 1), for tests and inspection; 0 outside.
    double Sample(int index) const;

    int length;              // samples in the buffer
    double delay;            // samples, current delay
    double feedback;         // gain of the output written back
    double sampleRate;       // Hz that `length` was sized for
    std::unique_ptr<double[]> buffer;
    double readPosition;     // samples, fractional read position of the last Process
    int writeIndex;          // next slot to write, 0 ≤ writeIndex < length
    int readIndex;           // integer part of the last read position
    double fraction;         // fractional part of the last read position
    double nextSample;       // interpolation neighbour of the last read
};
