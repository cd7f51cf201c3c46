#include "effect/dsp/StateVariableFilter.h"
#include "effect/dsp/StateVariableFilterPairRun.h"
#include "effect/dsp/KelpaSettings.h"

#include "effect/dsp/BenchNoise.h"

#include <benchmark/benchmark.h>

#include <vector>

// One channel's filter, four passes per sample. Items are samples: divide by 44100 for the real-time factor.
static void BM_StateVariableFilter(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    std::vector<double> in = MakeNoise(frames, 1), out(frames);   // seed 1: same input every run
    StateVariableFilter filter(1000.0, 0.5, 44100.0, 4.0);        // Hz, resonance, Hz, passes
    filter.UpdateCoefficients();
    for (auto _ : state) {
        for (int i = 0; i < frames; ++i) out[i] = filter.Process(in[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);   // samples per second
}
BENCHMARK(BM_StateVariableFilter)->Arg(64)->Arg(1024);

// Both channels' filters stepped together, as the engine runs them (low-pass, four passes). Items are stereo
// samples: divide by 44100 for the real-time factor of the filter stage.
static void BM_StateVariableFilterPair(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    const std::vector<double> inLeft = MakeNoise(frames, 1), inRight = MakeNoise(frames, 2);
    std::vector<double> left(frames), right(frames);
    StateVariableFilter filterLeft(1000.0, 0.5, 44100.0, 4.0), filterRight(1000.0, 0.5, 44100.0, 4.0);
    filterLeft.UpdateCoefficients();
    filterRight.UpdateCoefficients();
    for (auto _ : state) {
        left = inLeft;
        right = inRight;
        RunFilterPair(filterLeft, filterRight, KelpaFilterMode::kLpf, left.data(), right.data(), frames);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);   // stereo samples per second
}
BENCHMARK(BM_StateVariableFilterPair)->Arg(64)->Arg(1024);
