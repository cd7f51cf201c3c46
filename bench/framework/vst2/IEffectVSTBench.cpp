// What the adapter's process callbacks cost around the effect's block: the base's pass-through
// block on stereo, through the record as a host calls it. Counts frames (per channel).

#include "framework/vst2/IEffectVST.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Holds both channels' input and output samples. The pointer arrays point into the vectors'
// storage, so a copy of a Stereo would still point into the original's vectors.
template <typename Sample>
struct Stereo
{
    explicit Stereo(int frames) : in(2, std::vector<Sample>(frames)), out(2, std::vector<Sample>(frames))
    {
        std::mt19937 random(1);   // seed 1: same input every run
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        // Noise is drawn as double and cast to Sample, so the float and double cases get the same
        // values up to rounding.
        for (auto& channel : in)
            for (Sample& x : channel) x = static_cast<Sample>(noise(random));
        // These arrays have the per-channel pointer shape that the record's process callbacks
        // take.
        for (int c = 0; c < 2; ++c) {
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
    std::vector<std::vector<Sample>> in, out;
    Sample* inputs[2];
    Sample* outputs[2];
};

// Creates the adapter with the base's pass-through block. It then sends effSetBlockSize through
// the dispatcher, block size in the value argument, as a host does before processing.
IEffectVST* MakeEffect(int blockSize)
{
    IEffectVST* effect = new IEffectVST(nullptr, 4, "1-1 2-2", 1, "Bench", "", "", 0x10000, 1, 1, 0, false, true, false);
    VstEffectRecord* r = effect->EffectRecord();
    r->dispatcher(r, effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    return effect;
}

// range(0): frames per call; range(1): block size (a longer call runs in pieces).
void BM_ProcessReplacing(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    IEffectVST* effect = MakeEffect(static_cast<int>(state.range(1)));
    VstEffectRecord* r = effect->EffectRecord();
    Stereo<float> buffers(frames);
    for (auto _ : state) {
        r->processReplacing(r, buffers.inputs, buffers.outputs, frames);
        benchmark::DoNotOptimize(buffers.out[1].data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
    r->dispatcher(r, effClose, 0, 0, nullptr, 0.0f);
}
// The three cases cover a call shorter than the block, one equal to it, and a 1024-frame call
// against a 64-frame block, which runs as 16 pieces.
BENCHMARK(BM_ProcessReplacing)->Args({64, 1024})->Args({1024, 1024})->Args({1024, 64});

void BM_ProcessAccumulating(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    // With a block size of 1024, both the 64- and 1024-frame calls fit in one block.
    IEffectVST* effect = MakeEffect(1024);
    VstEffectRecord* r = effect->EffectRecord();
    Stereo<float> buffers(frames);
    for (auto _ : state) {
        r->process(r, buffers.inputs, buffers.outputs, frames);
        benchmark::DoNotOptimize(buffers.out[1].data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
    r->dispatcher(r, effClose, 0, 0, nullptr, 0.0f);
}
BENCHMARK(BM_ProcessAccumulating)->Arg(64)->Arg(1024);

void BM_ProcessDoubleReplacing(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    IEffectVST* effect = MakeEffect(1024);
    VstEffectRecord* r = effect->EffectRecord();
    // Double buffers, matching processDoubleReplacing's sample type.
    Stereo<double> buffers(frames);
    for (auto _ : state) {
        r->processDoubleReplacing(r, buffers.inputs, buffers.outputs, frames);
        benchmark::DoNotOptimize(buffers.out[1].data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
    r->dispatcher(r, effClose, 0, 0, nullptr, 0.0f);
}
BENCHMARK(BM_ProcessDoubleReplacing)->Arg(64)->Arg(1024);

}  // namespace
