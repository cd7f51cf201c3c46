#pragma once

#include "effect/dsp/DspMath.h"
#include "effect/dsp/MemoryVoice.h"

#include <climits>
#include <cmath>

// Window-table entries per sample for a piece and a ratio: float(windowLength / pieceLength) × ratio, the
// quotient in single precision.
inline double MemoryWindowIncrement(int windowLength, int pieceLength, double ratio)
{
    const float perPiece = static_cast<float>(windowLength) / static_cast<float>(pieceLength);
    return static_cast<double>(perPiece) * ratio;
}

// The moving part of one memory voice, copied out of the voice whole, stepped and copied back whole: the one
// place where a turning sample of a voice is computed (adoption, capture and cycle boundaries, wraps, folds).
// MemoryVoice::Tick steps one sample on a copy; a run of samples (MemoryVoiceRun) keeps the copies of a lane
// group in locals for the whole run and hands the stretches without a turn to a lane kernel
// (MemoryVoiceLanes). The settings the engine posts between samples (pending values, shape, freeze, cycle
// length) are read once, when the copy is made, so a copy is valid only while nothing else touches the voice.
// Audio thread, under the plug-in's lock; allocates nothing.
//
// The steps are inline: they run for every voice at every turning sample. The state's address never leaves
// them (the folds take values), so a run can keep it in registers.
struct MemoryVoiceState : MemoryVoiceMotion
{
    MemoryVoiceState() = default;
    explicit MemoryVoiceState(const MemoryVoice& voice);
    // Writes the moving fields back into the voice.
    void Store(MemoryVoice& voice) const { static_cast<MemoryVoiceMotion&>(voice) = *this; }

    // One sample: adopt pending values on a wrap (the window index wrapped, stood still or moved back),
    // record unless frozen, read, window, step the window index. Returns the windowed sample × gain.
    double Tick(double x);

    void UpdateWindowIncrement();
    // pieceLength, ratio and gain take their pending values.
    void AdoptPending();
    // x (flushed: non-finite or subnormal becomes 0) into the piece until it is captured; counts the cycle.
    void Record(double x);
    // The interpolated sample at the read position (wrapped once each way), then the position moves on.
    double Read();
    // windowIndex = trunc(windowOffset + windowIncrement + windowIndex), wrapped once each way.
    void StepWindow();

    // Rare paths, for positions and indices that one wrap cannot bring into range (a piece that just got much
    // shorter, a huge ratio or offset, NaN).
    static double FoldReadPosition(double r, double piece);
    static int FoldWindowIndex(double next, int windowLength);

    // Read once from the voice.
    double* buffer = nullptr;          // `capacity` recorded samples
    const double* window = nullptr;    // the shape's table; null for kNone (or any shape without one)
    int capacity = 1;                  // samples
    int windowLength = 1;              // entries per window table
    bool frozen = false;
    double cycleLength = 0.0;          // samples per capture cycle
    int windowOffset = 0;              // entries added to every window step
    double pendingLength = 1.0, pendingRatio = 1.0, pendingGain = 1.0;
    // Moving, besides MemoryVoiceMotion's fields.
    double stepBase = 0.0;   // windowOffset + windowIncrement, the part of each window step fixed between adoptions
};

inline MemoryVoiceState::MemoryVoiceState(const MemoryVoice& v)
    : MemoryVoiceMotion(v), buffer(v.buffer.get()),
      window(v.windowShape == MemoryWindow::kTri    ? v.triWindow
             : v.windowShape == MemoryWindow::kHann ? v.hannWindow
                                                    : nullptr),
      capacity(v.capacity), windowLength(v.windowLength), frozen(v.frozen), cycleLength(v.cycleLength),
      windowOffset(v.windowOffset), pendingLength(v.pendingLength), pendingRatio(v.pendingRatio),
      pendingGain(v.pendingGain), stepBase(v.windowOffset + v.windowIncrement)
{
}

inline double MemoryVoiceState::Tick(double x)
{
    if (previousWindowIndex >= windowIndex) AdoptPending();
    if (!frozen) Record(x);
    double y = Read();
    if (window) y = y * window[windowIndex];
    StepWindow();
    return y * gain;
}

inline void MemoryVoiceState::UpdateWindowIncrement()
{
    windowIncrement = MemoryWindowIncrement(windowLength, pieceLength, ratio);
    stepBase = windowOffset + windowIncrement;
}

inline void MemoryVoiceState::AdoptPending()
{
    if (pieceLength != pendingLength) {
        pieceLength = static_cast<int>(pendingLength);
        UpdateWindowIncrement();
    }
    if (ratio != pendingRatio) {
        ratio = pendingRatio;
        UpdateWindowIncrement();
    }
    if (gain != pendingGain) gain = pendingGain;
}

inline void MemoryVoiceState::Record(double x)
{
    if (!captured) {
        buffer[writeIndex] = FlushToZero(x);
        writeIndex = writeIndex + 1;
        if (writeIndex >= pieceLength) {
            writeIndex = 0;
            captured = true;
        }
    }
    if (cycleCount < INT_MAX) cycleCount = cycleCount + 1;   // a NaN or endless cycle must not overflow
    if (cycleCount >= cycleLength) {
        cycleCount = 0;
        captured = false;
    }
}

inline double MemoryVoiceState::Read()
{
    const double piece = pieceLength;
    double r = readPosition;
    if (r >= 0.0) {
        if (r >= piece) r = r - piece;
    } else {
        r = r + piece;
    }
    // One wrap each way is the rule; only a position it cannot bring inside the buffer is folded further.
    // In-buffer positions stay as the rule left them, even beyond a piece that just got shorter.
    if (!(r >= 0.0 && r < capacity)) r = FoldReadPosition(r, piece);
    const int i = static_cast<int>(r);   // r ≥ 0 here, so truncation is the floor
    const double fraction = r - i;
    nextSample = (i == pieceLength - 1 || i + 1 >= capacity) ? buffer[0] : buffer[i + 1];
    readPosition = r + ratio;
    return buffer[i] + (nextSample - buffer[i]) * fraction;
}

inline void MemoryVoiceState::StepWindow()
{
    previousWindowIndex = windowIndex;
    const double next = stepBase + windowIndex;   // (offset + increment) + index: summed in double, then truncated
    const double tableLength = windowLength;
    if (next > -tableLength && next < 2.0 * tableLength) {
        int index = static_cast<int>(next);
        if (index >= windowLength) index -= windowLength;
        if (index < 0) index += windowLength;
        windowIndex = index;
    } else {
        windowIndex = FoldWindowIndex(next, windowLength);   // a step of more than a table length wraps fully
    }
}

inline double MemoryVoiceState::FoldReadPosition(double r, double piece)
{
    r = std::fmod(r, piece);
    if (r < 0.0) r += piece;
    if (!(r >= 0.0 && r < piece)) r = 0.0;
    return r;
}

inline int MemoryVoiceState::FoldWindowIndex(double next, int windowLength)
{
    double folded = std::fmod(next, static_cast<double>(windowLength));
    if (!(folded == folded)) folded = 0.0;
    int index = static_cast<int>(folded);
    if (index < 0) index += windowLength;
    return (index >= 0 && index < windowLength) ? index : 0;
}
