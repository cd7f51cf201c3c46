#pragma once

#include <memory>

// Window shapes of the memory voices ("Window"); the voices take a shape below kCount and keep theirs otherwise.
namespace MemoryWindow {
enum Shape : int { kNone = 0, kTri = 1, kHann = 2, kCount = 3 };
}   // namespace MemoryWindow

// The fields of a memory voice that a sample moves: the one list of them. A run of samples copies them out of
// the voice whole (MemoryVoiceState), steps them, and copies them back whole. Defaults are a fresh voice's.
struct MemoryVoiceMotion
{
    double ratio = 1.0;                // read-position step per sample
    double windowIncrement = 1.0;      // window-table entries per sample: float(windowLength / pieceLength) × ratio
    double gain = 1.0;                 // output gain
    double readPosition = 0.0;         // samples, fractional read position
    double nextSample = 0.0;           // scratch of the last read: the sample after the read position
    double previousWindowIndex = 0.0;  // window index used by the previous sample
    int pieceLength = 4410;            // samples recorded per capture and replayed per loop, 1 … capacity
    int writeIndex = 0;                // next buffer slot to record
    int cycleCount = 0;                // samples counted in the current cycle
    int windowIndex = 0;               // current window-table entry, 0 … windowLength − 1
    bool captured = false;             // the piece of this cycle is complete; recording paused
};

// One memory voice: records a piece of its channel's input ("Size"), replays it at a speed ("Ratio") through a
// window ("Window") until the capture cycle ends ("Repeats"), then records a fresh piece; "Freeze" stops
// recording and cycle counting. New size, ratio and gain come in as pending values and are adopted when the
// window index wraps. The effect owns 32 per channel (MemoryVoiceBank). Runs inside ProcessBlock and ResetEngine
// under the plug-in's lock. Allocates its buffer in the constructor, Configure, Resize and SetSampleRate (an
// out-of-memory exception propagates), never in Tick. The window tables are shared by all voices (read-only).
//
// Every buffer and table access stays inside its storage for any values: lengths are held within
// 1 … capacity (Resize clamps pieceLength and the pending length to a smaller capacity), and a read position or
// window index that the single wrap of each step cannot bring back into range is folded into it.
class MemoryVoice : public MemoryVoiceMotion
{
public:
    // 8820 zeroed samples at 44100 Hz, piece 4410, cycle 44100, window None, ratio 1, gain 1.
    MemoryVoice();
    ~MemoryVoice();
    MemoryVoice(const MemoryVoice&) = delete;
    MemoryVoice& operator=(const MemoryVoice&) = delete;

    // A different capacity gives a zeroed buffer and restarts positions and cycle; then SetSampleRate(sr),
    // windowOffset = offset and windowShape = shape if shape < MemoryWindow::kCount. Capacity is held at 1 or above.
    void Configure(int newCapacity, double sampleRateHz, int shape, int offset);
    // A different n: zeroed buffer of n samples (held within 1 … 2^26), readPosition, writeIndex, windowIndex and
    // cycleCount to 0; captured and frozen keep their values; pieceLength and the pending length are held at n.
    void Resize(int n);
    // Keeps the capacity's length in seconds: Resize(int(sr / sampleRate × capacity)), then sampleRate = sr.
    // The same rate, zero, negative or non-finite rates change nothing.
    void SetSampleRate(double sampleRateHz);
    // Zeroes the buffer; nextSample, writeIndex, readPosition, cycleCount and windowIndex to 0. Captured, frozen
    // and the lengths keep their values, so a voice that was replaying replays silence until its cycle ends.
    void Clear();
    // pendingRatio = ratio (a non-finite ratio is ignored); pendingLength = length held within 1 … capacity;
    // windowIncrement is recomputed from the current pieceLength and ratio; pendingGain = gain only if
    // 0 ≤ gain < ∞.
    void SetPending(int length, double ratio, double gain);
    // One sample: adopt pending values on a wrap, record (unless frozen), read, window, step the window index.
    // Returns the windowed sample × gain. A non-finite or subnormal input is recorded as 0.
    double Tick(double& input);

    // Recorded sample `index` (0 … capacity − 1), for tests and inspection; 0 outside.
    double Sample(int index) const;

    static constexpr int kDefaultCapacity = 8820;   // samples, 0.2 s at 44100 Hz

    std::unique_ptr<double[]> buffer;   // `capacity` recorded samples
    const double* triWindow;            // shared "Tri" table (MemoryWindowTables), windowLength entries
    const double* hannWindow;           // shared "Hann" table
    double sampleRate;                  // Hz the capacity was sized for
    double cycleLength;                 // samples per capture cycle; set directly by the engine
    double pendingLength;               // samples, requested piece length
    double pendingRatio;                // requested ratio
    double pendingGain;                 // requested gain
    int capacity;                       // samples in the buffer
    int windowShape;                    // MemoryWindow::Shape
    int windowLength;                   // entries per window table
    int windowOffset;                   // entries added to every window step
    bool frozen;                        // recording and cycle counting stopped; set directly by the engine
    // The moving fields are those of MemoryVoiceMotion.

private:
    void ReplaceBuffer(int n);
    void UpdateWindowIncrement();
};
