#include "effect/dsp/MemoryVoice.h"
#include "effect/dsp/MemoryVoiceBank.h"
#include "effect/dsp/RandomSource.h"

#include "effect/dsp/BenchNoise.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// One voice tick with the Hann window and a jittered ratio, so reads are fractional. Items are voice ticks.
static void BM_MemoryVoiceTick(benchmark::State& state)
{
    const int frames = 1024;
    std::vector<double> in = MakeNoise(frames, 1), out(frames);
    MemoryVoice voice;
    voice.Configure(11466, 44100.0, 2, 0);
    voice.SetPending(4410, 1.37, 1.0);
    voice.cycleLength = 4.0 * 4410;
    for (auto _ : state) {
        for (int i = 0; i < frames; ++i) out[i] = voice.Tick(in[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);   // voice ticks per second
}
BENCHMARK(BM_MemoryVoiceTick);

// Both channels of the bank at a density, with the jitter clock at 10 Hz. Items are stereo samples: divide by
// 44100 for the real-time factor of the memory engine.
static void BM_MemoryVoiceBank(benchmark::State& state)
{
    const int frames = 1024;
    std::vector<double> inLeft = MakeNoise(frames, 1), inRight = MakeNoise(frames, 2), outLeft(frames), outRight(frames);
    auto bank = std::make_unique<MemoryVoiceBank>(44100.0);
    RandomSource random(1);
    bank->SetDensity(static_cast<int>(state.range(0)));
    bank->PostControlValues(100.0, 1.0, 2, 4, false, 44100.0);
    bank->SetJitterPeriod(44100.0, 10.0);
    for (auto _ : state) {
        for (int i = 0; i < frames; ++i) {
            bank->StepJitterClock(0.5, 0.5, 0.5, 1.0, random);
            bank->Process(inLeft[i], inRight[i], outLeft[i], outRight[i]);
        }
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);   // stereo samples per second
}
BENCHMARK(BM_MemoryVoiceBank)->Arg(0)->Arg(1)->Arg(2);
