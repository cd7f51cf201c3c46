#pragma once

// The memory voices' lane kernels: a stretch of samples in which no voice of a lane group takes a turn (no
// adoption of pending values, no capture or cycle boundary, no wrap or fold; see MemoryVoiceRun) runs for the
// whole group at once, one voice per lane: voice k of the left channel and voice k of the right channel side by
// side in two lanes of SSE2 doubles, and with four lanes of AVX2 voice k + 1 of both as well; the one-lane
// width takes one voice at a time. Every lane takes the same IEEE operations, in the same order, as
// MemoryVoiceState::Tick on a quiet sample, so each lane's output has the same bits. The AVX2 kernel lives in a
// translation unit of its own, built with AVX2 and never FMA, and runs only where the processor reports AVX2.
// Audio thread; allocates nothing.
//
// Much of a voice's time is the wait for its window entries (those it reads lie a cache line or more apart),
// which the kernels ask for some steps ahead. Measured in the engine, two SSE2 lanes run about as fast as one
// voice at a time and a little faster than four AVX2 lanes: a group of four meets a turn of one of its voices
// more often, and the samples around a turn take the full Tick.

// Lanes per vector of the voice kernels.
enum class VoiceLanes : unsigned char
{
    kScalar = 1, // one voice at a time
    kSse2 = 2,   // voice k of both channels
    kAvx2 = 4,   // voices k and k + 1 of both channels
};

// One voice's share of a quiet stretch. The driver fills it from the voice's state and takes the results back.
struct QuietLane
{
    double* buffer;          // recorded samples
    const double* window;    // the shape's table; null for none
    const double* input;     // the channel's input from the stretch's first sample
    double readPosition;     // samples; in, and out after the stretch
    double ratio;            // read-position step per sample
    double stepBase;         // window offset + increment: entries per window step before truncation
    double gain;
    int windowLength;        // entries per window table
    int writeIndex;          // next slot to record; in and out
    int windowIndex;         // in and out
    bool recording;          // not frozen and not captured: every sample of the stretch is recorded
    // Out: the read scratch of the stretch's last sample and the window index it used.
    double nextSample;
    double previousWindowIndex;
};

// Runs `frames` quiet samples of the lanes (1, 2 or 4 of them: left, right[, left, right]) and adds each
// sample's outputs to sumPairs[2n] (left) and sumPairs[2n + 1] (right), the lanes of one channel in lane
// order; a single lane adds to sumPairs[2n].
using QuietLaneKernel = void (*)(QuietLane* lanes, double* sumPairs, int frames);

// The AVX2 kernel (the narrower ones are compiled into MemoryVoiceRun, where they inline). Null when the
// build has none; callable only where VoiceLanesAvailable(kAvx2).
QuietLaneKernel Avx2QuietLaneKernel();

// Whether this processor (and build) can run a lane width; kScalar and kSse2 always can.
bool VoiceLanesAvailable(VoiceLanes lanes);
// The widest available lane width.
VoiceLanes WidestVoiceLanes();
