// The block-processing frame of IEffectBase: the host adapter's process callbacks attach the
// call's buffers to the channel records and run ProcessBlock over them. Runs on the host's audio
// thread with the plug-in's lock held by the caller; allocates nothing.

#include "framework/IEffectBase.h"

#include <algorithm>
#include <cstring>

namespace {

// How a run treats the host's 32-bit output buffers.
enum FloatWriteBack { kNoWriteBack = 0, kReplace = 1, kAccumulate = 2 };

// Hands host buffer k to the k-th connected channel, counting in channel order; unconnected
// channels get none and consume no host buffer. A null array gives every channel none.
template <typename Channel, typename Sample, typename Assign>
void ForEachConnected(const PtrList<Channel>& channels, int count, Sample** buffers, Assign assign)
{
    int k = 0;
    for (int i = 0; i < count; ++i) {
        Channel* channel = channels.Get(i);
        Sample* buffer = nullptr;
        if (channel->connected) {
            buffer = buffers ? buffers[k] : nullptr;
            ++k;
        }
        assign(channel, buffer);
    }
}

} // namespace

void IEffectBase::AttachInputBuffers(float** inputs)
{
    ForEachConnected(inputChannels, inputCount, inputs, [](InputChannel* channel, float* buffer) {
        channel->hostFloat = buffer;
        channel->hostDouble = nullptr;
    });
}

void IEffectBase::AttachInputBuffers(double** inputs)
{
    ForEachConnected(inputChannels, inputCount, inputs, [](InputChannel* channel, double* buffer) {
        channel->hostFloat = nullptr;
        channel->hostDouble = buffer;
    });
}

void IEffectBase::AttachOutputBuffers(float** outputs)
{
    ForEachConnected(outputChannels, outputCount, outputs, [](OutputChannel* channel, float* buffer) {
        channel->destination = buffer;
        channel->hostDouble = nullptr;
    });
}

void IEffectBase::AttachOutputBuffers(double** outputs)
{
    ForEachConnected(outputChannels, outputCount, outputs, [](OutputChannel* channel, double* buffer) {
        channel->destination = nullptr;
        channel->hostDouble = buffer;
    });
}

void IEffectBase::ProcessBuffers(int frames)
{
    RunFrame(frames, kNoWriteBack);
}

void IEffectBase::ProcessBuffersReplacing(int frames)
{
    RunFrame(frames, kReplace);
}

void IEffectBase::ProcessBuffersAccumulating(int frames)
{
    RunFrame(frames, kAccumulate);
}

// The one place a host call is cut into pieces. A piece is no longer than the block size last
// set, so the effect's block never sees more, and no longer than the shortest scratch buffer in
// use, so neither the conversions nor ProcessBlock pass a buffer's end. Without a usable piece
// length (a block size of 0 or less, or no scratch) nothing runs.
void IEffectBase::RunFrame(int frames, int floatMode)
{
    if (frames > 0) {
        const int piece = std::min(blockSize, SafeFrames(frames));
        if (piece <= 0) SilenceHostOutputs(frames, floatMode);
        for (int offset = 0; piece > 0 && offset < frames;) {
            const int n = std::min(piece, frames - offset);
            RunPiece(offset, n);
            if (floatMode != kNoWriteBack) WriteFloatOutputs(offset, n, floatMode == kAccumulate);
            offset += n;
        }
    }
    DetachBuffers();
}

// Frames a piece may have: a channel that reads or writes its scratch buffer limits it.
int IEffectBase::SafeFrames(int frames)
{
    int limit = frames;
    for (int i = 0; i < inputCount; ++i) {
        const InputChannel* channel = inputChannels.Get(i);
        if (!channel->hostDouble) limit = std::min(limit, channel->ScratchFrames());
    }
    for (int i = 0; i < outputCount; ++i) {
        const OutputChannel* channel = outputChannels.Get(i);
        if (!channel->hostDouble) limit = std::min(limit, channel->ScratchFrames());
    }
    return limit;
}

// Points every slot at frames [offset, offset + frames) of its source and runs ProcessBlock.
// Inputs without a host buffer read silence.
void IEffectBase::RunPiece(int offset, int frames)
{
    for (int i = 0; i < inputCount; ++i) {
        InputChannel* channel = inputChannels.Get(i);
        if (channel->hostDouble) {
            *channel->slot = const_cast<double*>(channel->hostDouble) + offset;
            continue;
        }
        double* scratch = channel->Scratch();
        if (channel->hostFloat) {
            const float* source = channel->hostFloat + offset;
            for (int j = 0; j < frames; ++j) scratch[j] = source[j];
        } else if (frames > 0) {
            std::memset(scratch, 0, sizeof(double) * static_cast<size_t>(frames));
        }
        *channel->slot = scratch;
    }
    for (int i = 0; i < outputCount; ++i) {
        OutputChannel* channel = outputChannels.Get(i);
        *channel->slot = channel->hostDouble ? channel->hostDouble + offset : channel->Scratch();
    }
    ProcessBlock(InputSlots(), OutputSlots(), frames);
}

void IEffectBase::WriteFloatOutputs(int offset, int frames, bool accumulate)
{
    for (int i = 0; i < outputCount; ++i) {
        OutputChannel* channel = outputChannels.Get(i);
        if (!channel->destination) continue;
        const double* scratch = channel->Scratch();
        float* out = channel->destination + offset;
        if (accumulate) {
            for (int j = 0; j < frames; ++j) out[j] = static_cast<float>(scratch[j]) + out[j];   // single precision
        } else {
            for (int j = 0; j < frames; ++j) out[j] = static_cast<float>(scratch[j]);
        }
    }
}

// No piece can run: outputs that the call would replace get silence instead of whatever the
// host left in them; accumulating outputs keep their contents.
void IEffectBase::SilenceHostOutputs(int frames, int floatMode)
{
    for (int i = 0; i < outputCount; ++i) {
        OutputChannel* channel = outputChannels.Get(i);
        if (channel->hostDouble) std::memset(channel->hostDouble, 0, sizeof(double) * static_cast<size_t>(frames));
        if (channel->destination && floatMode == kReplace) {
            std::memset(channel->destination, 0, sizeof(float) * static_cast<size_t>(frames));
        }
    }
}

// The host's buffers belong to this call only; afterwards every slot is back on its scratch buffer.
void IEffectBase::DetachBuffers()
{
    for (int i = 0; i < inputCount; ++i) {
        InputChannel* channel = inputChannels.Get(i);
        channel->hostFloat = nullptr;
        channel->hostDouble = nullptr;
        *channel->slot = channel->Scratch();
    }
    for (int i = 0; i < outputCount; ++i) {
        OutputChannel* channel = outputChannels.Get(i);
        channel->destination = nullptr;
        channel->hostDouble = nullptr;
        *channel->slot = channel->Scratch();
    }
}
