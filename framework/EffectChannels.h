#pragma once

#include "framework/GrowBuffer.h"

// The channel records of the plug-in base: the legal (inputs, outputs) pairs and one record per
// input and output channel. Owned by IEffectBase; used by its processing frame on the audio thread
// under the plug-in's lock. The scratch buffers allocate only in IEffectBase::SetBlockSize.

struct ChannelIoPair
{
    int inputs = 0;
    int outputs = 0;
};

// One input channel. Its slot is where ProcessBlock reads: a host buffer, or the scratch buffer
// for 32-bit hosts and unconnected channels.
struct InputChannel
{
    InputChannel() : scratch(4096) {}
    int ScratchFrames() const { return scratch.Size() / static_cast<int>(sizeof(double)); }
    double* Scratch() { return static_cast<double*>(scratch.Data()); }

    bool connected = false;
    double** slot = nullptr;             // this channel's entry in the base's input slots
    const float* hostFloat = nullptr;    // host buffer of the current call, 32-bit hosts
    const double* hostDouble = nullptr;  // host buffer of the current call, 64-bit hosts
    GrowBuffer scratch;                  // doubles, sized by SetBlockSize
};

// One output channel. Its slot is where ProcessBlock writes: the host's 64-bit buffer, or the
// scratch buffer, which 32-bit calls copy to `destination` and unconnected channels discard.
struct OutputChannel
{
    OutputChannel() : scratch(4096) {}
    int ScratchFrames() const { return scratch.Size() / static_cast<int>(sizeof(double)); }
    double* Scratch() { return static_cast<double*>(scratch.Data()); }

    bool connected = false;
    double** slot = nullptr;           // this channel's entry in the base's output slots
    float* destination = nullptr;      // host buffer of the current 32-bit call, not owned
    double* hostDouble = nullptr;      // host buffer of the current 64-bit call, not owned
    GrowBuffer scratch;                // doubles, sized by SetBlockSize
};
