#include "effect/dsp/MemoryVoice.h"
#include "effect/dsp/MemoryVoiceBank.h"
#include "effect/dsp/MemoryVoiceRun.h"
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

// Both channels' active voices at a density (0, 1, 2: 8, 16, 32 per channel) and a lane width (2 SSE2, 4 AVX2),
// in the engine's runs of 128 samples, with jittered pending values at 10 Hz. Items are stereo samples: divide
// by 44100 for the real-time factor of the memory engine.
static void BM_MemoryVoiceRun(benchmark::State& state)
{
    const VoiceLanes lanes = static_cast<VoiceLanes>(state.range(1));
    if (!VoiceLanesAvailable(lanes)) {
        state.SkipWithError("this processor lacks the lane width");
        return;
    }
    const int frames = 4410, run = 128;
    std::vector<double> inLeft = MakeNoise(frames, 1), inRight = MakeNoise(frames, 2), sums(2 * run);
    auto bank = std::make_unique<MemoryVoiceBank>(44100.0);
    RandomSource random(1);
    bank->SetDensity(static_cast<int>(state.range(0)));
    bank->PostControlValues(100.0, 1.0, 2, 4, false, 44100.0);
    for (auto _ : state) {
        bank->JitterTick(0.5, 0.5, 0.5, 1.0, random);   // one jitter period of 4410 samples per iteration
        for (int start = 0; start < frames; start += run) {
            const int length = frames - start < run ? frames - start : run;
            for (int n = 0; n < 2 * length; ++n) sums[n] = 0.0;
            TickMemoryVoices(bank->left, bank->right, bank->voiceCount, inLeft.data() + start, inRight.data() + start,
                             sums.data(), length, lanes);
            benchmark::DoNotOptimize(sums.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * frames);   // stereo samples per second
}
BENCHMARK(BM_MemoryVoiceRun)->ArgsProduct({{0, 1, 2}, {1, 2, 4}});
