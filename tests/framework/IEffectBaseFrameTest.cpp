#include "framework/IEffectBase.h"

#include "framework/AllocationLimit.h"
#include "framework/FakeEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Writes out[c] = 2 · in[c] + 1000 · (c + 1) and records each call's length and input pointers.
class ProbeEffect : public FakeEffect
{
public:
    ProbeEffect() : FakeEffect(0, "1-1 2-2") {}
    // A block size of `frames` with every input and output connected.
    explicit ProbeEffect(int frames) : ProbeEffect()
    {
        SetBlockSize(frames);
        SetInputConnections(0, 2, true);
        SetOutputConnections(0, 2, true);
    }
    void ProcessBlock(double** inputs, double** outputs, int frames) override
    {
        calls.push_back(frames);
        inputSeen.assign(inputs, inputs + InputCount());
        for (int c = 0; c < OutputCount(); ++c) {
            for (int j = 0; j < frames; ++j) outputs[c][j] = 2.0 * inputs[c][j] + 1000.0 * (c + 1);
        }
    }
    std::vector<int> calls;
    std::vector<double*> inputSeen;
};

enum Path { kDouble, kReplacing, kAccumulating };

// Host buffers of one call: input k holds 10 (k + 1) + j; outputs start at 5.
struct HostBuffers
{
    explicit HostBuffers(int frames)
    {
        for (int k = 0; k < 2; ++k) {
            for (int j = 0; j < frames; ++j) {
                inDouble[k].push_back(10.0 * (k + 1) + j);
                inFloat[k].push_back(static_cast<float>(10.0 * (k + 1) + j));
            }
            outDouble[k].assign(frames, 5.0);
            outFloat[k].assign(frames, 5.0f);
            inD[k] = inDouble[k].data();
            inF[k] = inFloat[k].data();
            outD[k] = outDouble[k].data();
            outF[k] = outFloat[k].data();
        }
    }
    double Out(Path path, int k, int j) const { return path == kDouble ? outDouble[k][j] : outFloat[k][j]; }

    std::vector<double> inDouble[2], outDouble[2];
    std::vector<float> inFloat[2], outFloat[2];
    double* inD[2];
    double* outD[2];
    float* inF[2];
    float* outF[2];
};

void RunCall(IEffectBase& effect, HostBuffers& host, Path path, int frames)
{
    if (path == kDouble) {
        effect.AttachInputBuffers(host.inD);
        effect.AttachOutputBuffers(host.outD);
        effect.ProcessBuffers(frames);
    } else {
        effect.AttachInputBuffers(host.inF);
        effect.AttachOutputBuffers(host.outF);
        if (path == kReplacing) effect.ProcessBuffersReplacing(frames);
        else effect.ProcessBuffersAccumulating(frames);
    }
}

// Host output k is expected to read a + b · j.
struct FrameCase
{
    const char* what;
    Path path;
    bool input0, input1, output0, output1;   // connected
    double a0, b0, a1, b1;
};
const FrameCase kFrameCases[] = {
    {"64-bit, all connected", kDouble, true, true, true, true, 1020, 2, 2040, 2},
    {"32-bit replacing, all connected", kReplacing, true, true, true, true, 1020, 2, 2040, 2},
    {"32-bit accumulating adds to the host's samples", kAccumulating, true, true, true, true, 1025, 2, 2045, 2},
    {"64-bit, input 0 unconnected: host input 0 feeds channel 1", kDouble, false, true, true, true, 1000, 0, 2020, 2},
    {"32-bit, input 0 unconnected: host input 0 feeds channel 1", kReplacing, false, true, true, true, 1000, 0, 2020, 2},
    {"64-bit, output 0 unconnected: host output 0 takes channel 1", kDouble, true, true, false, true, 2040, 2, 5, 0},
    {"32-bit, output 0 unconnected: host output 0 takes channel 1", kReplacing, true, true, false, true, 2040, 2, 5, 0},
    {"accumulating, output 0 unconnected", kAccumulating, true, true, false, true, 2045, 2, 5, 0},
    {"no outputs connected: the host's buffers are untouched", kReplacing, true, true, false, false, 5, 0, 5, 0},
};

} // namespace

TEST(IEffectBase, ProcessingFrameRoutesConnectedChannels)
{
    const int kFrames = 8;
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.what);
        ProbeEffect effect;
        effect.SetBlockSize(64);
        effect.SetInputConnections(0, 1, c.input0);
        effect.SetInputConnections(1, 1, c.input1);
        effect.SetOutputConnections(0, 1, c.output0);
        effect.SetOutputConnections(1, 1, c.output1);
        HostBuffers host(kFrames);
        RunCall(effect, host, c.path, kFrames);
        EXPECT_EQ(std::vector<int>{kFrames}, effect.calls);
        for (int j = 0; j < kFrames; ++j) {
            EXPECT_EQ(c.a0 + c.b0 * j, host.Out(c.path, 0, j)) << "sample " << j;
            EXPECT_EQ(c.a1 + c.b1 * j, host.Out(c.path, 1, j)) << "sample " << j;
        }
    }
}

TEST(IEffectBase, DoublePathHandsTheHostsBuffersThrough)
{
    ProbeEffect effect(16);   // both channels connected
    HostBuffers host(16);
    RunCall(effect, host, kDouble, 16);
    ASSERT_EQ(2u, effect.inputSeen.size());
    EXPECT_EQ(host.inD[0], effect.inputSeen[0]);
    EXPECT_EQ(host.inD[1], effect.inputSeen[1]);
}

// The frame is the one place a host call is cut: pieces fit both the block size and the
// scratch buffers in use, and the outputs are whole across the joins.
TEST(IEffectBase, LongCallsRunInPiecesOfTheBlockSize)
{
    const struct { const char* what; Path path; bool output1; std::vector<int> calls; } kCases[] = {
        {"32-bit replacing", kReplacing, true, {16, 16, 8}},
        {"32-bit accumulating", kAccumulating, true, {16, 16, 8}},
        {"64-bit, all connected", kDouble, true, {16, 16, 8}},
        {"64-bit with an unconnected output", kDouble, false, {16, 16, 8}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ProbeEffect effect(16);   // both channels connected
        effect.SetOutputConnections(1, 1, c.output1);
        HostBuffers host(40);
        RunCall(effect, host, c.path, 40);
        EXPECT_EQ(c.calls, effect.calls);
        const double added = c.path == kAccumulating ? 5.0 : 0.0;   // the host's samples
        for (int j = 0; j < 40; ++j) {
            ASSERT_EQ(1020.0 + added + 2 * j, host.Out(c.path, 0, j)) << "sample " << j;
            if (c.output1) {
                ASSERT_EQ(2040.0 + added + 2 * j, host.Out(c.path, 1, j)) << "sample " << j;
            }
        }
    }
}

// A scratch buffer that could not grow to the block size limits the pieces that use it; a
// 64-bit call with every channel connected uses none and still runs in block-size pieces.
TEST(IEffectBase, ScratchThatCouldNotGrowBoundsThePieces)
{
    const struct { Path path; int longest; } kCases[] = {{kReplacing, 64}, {kDouble, 1000}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        ProbeEffect effect(64);   // both channels connected
        {
            AllocationLimit limit(0);
            effect.SetBlockSize(100000);
        }
        EXPECT_EQ(100000, effect.BlockSize());
        HostBuffers host(1000);
        RunCall(effect, host, c.path, 1000);
        ASSERT_FALSE(effect.calls.empty());
        int longest = 0;
        for (int frames : effect.calls) longest = std::max(longest, frames);
        EXPECT_EQ(c.longest, longest);
        for (int j = 0; j < 1000; ++j) ASSERT_EQ(2040.0 + 2 * j, host.Out(c.path, 1, j)) << "sample " << j;
    }
}

// Without a block size or any scratch the block cannot run: replaced outputs get silence,
// accumulated ones keep what the host had. A call of no frames runs nothing and writes nothing.
TEST(IEffectBase, NoBlockSizeOrScratchSkipsTheBlock)
{
    const struct { const char* what; int blockSize; Path path; int frames; double expected; } kCases[] = {
        {"never set, replacing", 0, kReplacing, 16, 0.0},
        {"never set, accumulating", 0, kAccumulating, 16, 5.0},
        {"never set, 64-bit with every channel connected", 0, kDouble, 16, 0.0},
        {"negative, 64-bit", -8, kDouble, 16, 0.0},
        {"negative, accumulating", -8, kAccumulating, 16, 5.0},
        {"no frames", 16, kReplacing, 0, 5.0},
        {"negative frames", 16, kDouble, -4, 5.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ProbeEffect effect;   // block size never set: empty scratch buffers
        if (c.blockSize != 0) effect.SetBlockSize(c.blockSize);
        effect.SetInputConnections(0, 2, true);
        effect.SetOutputConnections(0, 2, true);
        HostBuffers host(16);
        RunCall(effect, host, c.path, c.frames);
        EXPECT_TRUE(effect.calls.empty());
        for (int j = 0; j < 16; ++j) ASSERT_EQ(c.expected, host.Out(c.path, 0, j)) << "sample " << j;
    }
}

TEST(IEffectBase, AttachedBuffersLastOneCall)
{
    ProbeEffect effect(16);   // both channels connected
    HostBuffers host(16);
    RunCall(effect, host, kReplacing, 16);
    host.outFloat[0].assign(16, 5.0f);
    effect.ProcessBuffersReplacing(16);   // nothing attached: reads silence, writes no host buffer
    EXPECT_EQ(2u, effect.calls.size());
    EXPECT_EQ(5.0f, host.outF[0][0]);
    EXPECT_EQ(1000.0, effect.OutputSlots()[0][0]);
}

TEST(IEffectBase, NullHostArraysReadSilence)
{
    ProbeEffect effect(16);   // both channels connected
    HostBuffers host(16);
    effect.AttachInputBuffers(static_cast<float**>(nullptr));
    effect.AttachOutputBuffers(host.outF);
    effect.ProcessBuffersReplacing(16);
    EXPECT_EQ(1000.0f, host.outF[0][3]);
    effect.AttachInputBuffers(host.inF);
    effect.AttachOutputBuffers(static_cast<double**>(nullptr));
    effect.ProcessBuffers(16);   // outputs go to the scratch buffers
    EXPECT_EQ(1000.0f, host.outF[0][3]);
}

// A channel disconnected after a 32-bit call reads silence, not the block converted into it.
TEST(IEffectBase, DisconnectedInputReadsSilence)
{
    ProbeEffect effect(16);   // both channels connected
    HostBuffers host(16);
    RunCall(effect, host, kReplacing, 16);
    effect.SetInputConnections(1, 1, false);
    RunCall(effect, host, kReplacing, 16);
    EXPECT_EQ(2000.0f, host.outF[1][7]);
}

TEST(IEffectBase, SetBlockSizeClearsScratchOnlyWhenTheSizeChanges)
{
    FakeEffect effect(0);   // outputs start unconnected: their slots are the scratch buffers
    effect.SetBlockSize(32);
    effect.OutputSlots()[1][31] = 7.0;
    effect.SetBlockSize(32);
    EXPECT_EQ(7.0, effect.OutputSlots()[1][31]);
    effect.SetBlockSize(48);
    EXPECT_EQ(0.0, effect.OutputSlots()[1][31]);
    EXPECT_EQ(0.0, effect.OutputSlots()[1][47]);
}

TEST(IEffectBase, BaseProcessBlockPassesThrough)
{
    const struct { const char* config; std::vector<double> expected; } kCases[] = {
        {"1-2", {1.5, 0.0}},   // the output without an input gets zeros
        {"2-1", {1.5}},        // extra inputs are dropped
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.config);
        FakeEffect effect(0, c.config);
        effect.SetBlockSize(4);
        effect.SetInputConnections(0, 2, true);
        effect.SetOutputConnections(0, 2, true);
        std::vector<double> in0(4, 1.5), in1(4, 2.5), out0(4, 9.0), out1(4, 9.0);
        double* inputs[] = {in0.data(), in1.data()};
        double* outputs[] = {out0.data(), out1.data()};
        effect.AttachInputBuffers(inputs);
        effect.AttachOutputBuffers(outputs);
        effect.ProcessBuffers(4);
        for (size_t c2 = 0; c2 < c.expected.size(); ++c2) EXPECT_EQ(c.expected[c2], outputs[c2][3]);
    }
}

TEST(IEffectBase, ConnectionRangesAreClipped)
{
    FakeEffect effect(0);
    effect.SetInputConnections(-3, 4, true);   // covers 0 only
    EXPECT_TRUE(effect.IsInputConnected(0));
    EXPECT_FALSE(effect.IsInputConnected(1));
    effect.SetOutputConnections(1, 2147483647, true);
    EXPECT_FALSE(effect.IsOutputConnected(0));
    EXPECT_TRUE(effect.IsOutputConnected(1));
    EXPECT_FALSE(effect.IsOutputConnected(2));
}
