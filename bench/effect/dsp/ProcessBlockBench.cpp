#include "effect/dsp/KelpaEngine.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

const double kRate = 44100.0;   // Hz
const int kBlock = 512;         // frames per ProcessBlock

// The parameters' defaults as the plug-in hands them to the engine when it opens.
void Defaults(KelpaSettings& s)
{
    s = KelpaSettings();
    s.sizeMs = 20;
    s.repeats = 4;
    s.gainDb = 0.0;
}

// 2 × 32 voices, resonant low-pass, ring modulation, a long feedback delay and every LFO on every target.
void Heavy(KelpaSettings& s)
{
    Defaults(s);
    s.density = 2;
    s.filterMode = KelpaFilterMode::kLpf;
    s.resonance = 1.5;
    s.cutoff = 4000.0;
    s.ringAmount = 0.5;
    s.delayMix = 0.5;
    s.feedback = 0.9;
    for (int k = 0; k < kKelpaLfoCount; ++k) {
        s.lfoWave[k] = k;
        s.lfoRate[k] = 0.5 + k;
    }
    for (int t = 0; t < KelpaTarget::kCount; ++t) {
        for (int k = 0; k < kKelpaLfoCount; ++k) s.modAmount[t][k] = 0.5;
        s.modDepth[t] = 0.5;
    }
}

std::vector<double> Noise(int frames, unsigned seed)
{
    std::mt19937 generator(seed);   // fixed seed: the same input every run
    std::uniform_real_distribution<double> unit(-0.5, 0.5);
    std::vector<double> samples(frames);
    for (double& sample : samples) sample = unit(generator);
    return samples;
}

// Processes `seconds` of the given stereo signal (looped) in blocks of kBlock.
void Play(KelpaEngine& engine, const std::vector<double>& left, const std::vector<double>& right,
          std::vector<double>& outLeft, std::vector<double>& outRight, int frames)
{
    const int length = static_cast<int>(left.size());
    for (int done = 0; done < frames; done += kBlock) {
        const int offset = done % (length - kBlock + 1);
        const double* in[2] = {left.data() + offset, right.data() + offset};
        double* out[2] = {outLeft.data(), outRight.data()};
        engine.ProcessBlock(in, out, kBlock);
    }
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::DoNotOptimize(outRight.data());
}

// Seconds of audio per second of CPU.
void ReportRealTimeFactor(benchmark::State& state, int framesPerIteration)
{
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * framesPerIteration / kRate,
                           benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * framesPerIteration);   // stereo frames
}

// lanes 0: the engine's own lane width; 1, 2, 4: that width.
void RunOneSecond(benchmark::State& state, void (*configure)(KelpaSettings&), int lanes = 0)
{
    if (lanes != 0 && !VoiceLanesAvailable(static_cast<VoiceLanes>(lanes))) {
        state.SkipWithError("this processor lacks the lane width");
        return;
    }
    KelpaEngine engine(1);
    if (lanes != 0) engine.SetVoiceLanes(static_cast<VoiceLanes>(lanes));
    configure(engine.settings);
    engine.Reset(kRate);
    const std::vector<double> left = Noise(44100, 1), right = Noise(44100, 2);
    std::vector<double> outLeft(kBlock), outRight(kBlock);
    const int frames = 86 * kBlock;   // about one second
    Play(engine, left, right, outLeft, outRight, frames);   // settle the clocks and the voices first
    for (auto _ : state) Play(engine, left, right, outLeft, outRight, frames);
    ReportRealTimeFactor(state, frames);
}

}   // namespace

static void BM_ProcessBlockDefaults(benchmark::State& state)
{
    RunOneSecond(state, Defaults);
}
BENCHMARK(BM_ProcessBlockDefaults)->Unit(benchmark::kMillisecond);

// The defaults with the voices' lanes pinned.
static void BM_ProcessBlockDefaultsLanes(benchmark::State& state)
{
    RunOneSecond(state, Defaults, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ProcessBlockDefaultsLanes)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

static void BM_ProcessBlockHeavy(benchmark::State& state)
{
    RunOneSecond(state, Heavy);
}
BENCHMARK(BM_ProcessBlockHeavy)->Unit(benchmark::kMillisecond);

// The heavy case with the voices' lanes pinned: 1 (one voice at a time), 2 (SSE2) or 4 (AVX2).
static void BM_ProcessBlockHeavyLanes(benchmark::State& state)
{
    RunOneSecond(state, Heavy, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ProcessBlockHeavyLanes)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// One second of noise, then ten of silence through a delay that keeps ringing: the tail must cost no more
// than the signal.
static void BM_ProcessBlockNoiseThenSilence(benchmark::State& state)
{
    KelpaEngine engine(1);
    Defaults(engine.settings);
    engine.settings.feedback = 0.99;
    engine.settings.delayMix = 1.0;
    engine.Reset(kRate);
    const std::vector<double> left = Noise(44100, 1), right = Noise(44100, 2), silence(44100, 0.0);
    std::vector<double> outLeft(kBlock), outRight(kBlock);
    const int second = 86 * kBlock;
    for (auto _ : state) {
        Play(engine, left, right, outLeft, outRight, second);
        Play(engine, silence, silence, outLeft, outRight, 10 * second);
    }
    ReportRealTimeFactor(state, 11 * second);
}
BENCHMARK(BM_ProcessBlockNoiseThenSilence)->Unit(benchmark::kMillisecond);
