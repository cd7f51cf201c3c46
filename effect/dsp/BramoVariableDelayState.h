#pragma once

#include "effect/dsp/BramoVariableDelay.h"
#include "effect/dsp/DspMath.h"

#include <cmath>

// SetDelay's fold of a requested delay (samples) into a line of `length` samples: 0 < d ≤ length is kept,
// d ≤ 0 gives 1, beyond the line or NaN gives length.
inline double FoldDelaySamples(double delaySamples, int length)
{
    if (delaySamples > 0.0 && delaySamples <= length) return delaySamples;
    if (delaySamples <= 0.0) return 1.0;
    return length;   // beyond the line, or NaN
}

// The moving part of one delay line, copied out of the line, stepped and stored back: the one place where
// the line's sample is computed. BramoVariableDelay::Process steps one sample on a copy; a run of samples
// (DelayLineRun) keeps the copy in locals for the whole run, where the compiler can hold it in registers
// because writes into the buffer cannot touch it. Valid only while nothing else touches the line. Audio
// thread, under the plug-in's lock; allocates nothing.
//
// The steps are inline: they run for both channels at every sample, from two places.
struct BramoVariableDelayState
{
    explicit BramoVariableDelayState(const BramoVariableDelay& line);
    // Writes the moving fields back into the line.
    void Store(BramoVariableDelay& line) const;

    // Reads at writeIndex − delay (interpolated), then writes y × feedback + input (flushed: subnormal or
    // non-finite becomes 0). Returns y; the output never holds this input. Locate, then ReadAndWrite.
    double Process(double input) { Locate(); return ReadAndWrite(input); }
    // Where this sample reads: readPosition = writeIndex − delay wrapped once (folded if that is not enough),
    // readIndex and fraction.
    void Locate();
    // Takes the located read of another line of the same length at the same writeIndex and delay: the same
    // numbers Locate would give.
    void LocateAs(const BramoVariableDelayState& other)
    {
        readPosition = other.readPosition;
        readIndex = other.readIndex;
        fraction = other.fraction;
    }
    // The interpolated sample at the located read, then the write of this input and the move of writeIndex.
    double ReadAndWrite(double input);
    // Rare path: a position the single wrap could not bring inside (a tiny delay rounding up to the length,
    // a delay the constructor stored unfolded).
    static double FoldReadPosition(double r, double lengthSamples);

    double* const buffer;   // `length` samples
    const int length;
    double delay;           // samples
    double feedback;        // gain of the output written back
    double readPosition;    // samples, fractional read position of the last Process
    int writeIndex;         // next slot to write
    int readIndex;          // integer part of the last read position
    double fraction;        // fractional part of the last read position
    double nextSample;      // interpolation neighbour of the last read
};

inline BramoVariableDelayState::BramoVariableDelayState(const BramoVariableDelay& line)
    : buffer(line.buffer.get()), length(line.length), delay(line.delay), feedback(line.feedback),
      readPosition(line.readPosition), writeIndex(line.writeIndex), readIndex(line.readIndex),
      fraction(line.fraction), nextSample(line.nextSample)
{
}

inline void BramoVariableDelayState::Store(BramoVariableDelay& line) const
{
    line.delay = delay;
    line.feedback = feedback;
    line.readPosition = readPosition;
    line.writeIndex = writeIndex;
    line.readIndex = readIndex;
    line.fraction = fraction;
    line.nextSample = nextSample;
}

inline void BramoVariableDelayState::Locate()
{
    const double lengthSamples = length;
    double r = writeIndex - delay;
    if (r >= 0.0) {
        if (r >= lengthSamples) r = r - lengthSamples;
    } else {
        r = r + lengthSamples;
    }
    if (!(r >= 0.0 && r < lengthSamples)) r = FoldReadPosition(r, lengthSamples);
    readPosition = r;
    readIndex = static_cast<int>(r);   // r ≥ 0 here, so truncation is the floor
    fraction = r - readIndex;
}

inline double BramoVariableDelayState::ReadAndWrite(double input)
{
    nextSample = (readIndex == length - 1) ? buffer[0] : buffer[readIndex + 1];
    const double y = buffer[readIndex] + (nextSample - buffer[readIndex]) * fraction;
    buffer[writeIndex] = FlushToZero(y * feedback + input);   // after the read: the output never holds this input
    writeIndex = (writeIndex == length - 1) ? 0 : writeIndex + 1;
    return y;
}

inline double BramoVariableDelayState::FoldReadPosition(double r, double lengthSamples)
{
    r = std::fmod(r, lengthSamples);
    if (r < 0.0) r += lengthSamples;
    if (!(r >= 0.0 && r < lengthSamples)) r = 0.0;
    return r;
}
