#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "raster/Blit.h"
#include "raster/RasterMemBitmap.h"

// Blits as the editor issues them, counted in destination pixels per second.
namespace
{
constexpr int kSurfaceWidth = 910, kSurfaceHeight = 547;   // pixels: the editor's surface
constexpr int kKnobSize = 60;                              // pixels: one frame of a knob strip

void FillNoise(RasterMemBitmap& b, uint32_t seed)
{
    std::mt19937 random(seed);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) b.Row(y)[x] = static_cast<uint32_t>(random());
}

// A knob frame: transparent corners, an opaque disc and a band of partial alpha around it.
void FillKnob(RasterMemBitmap& b)
{
    const double centre = (kKnobSize - 1) / 2.0;
    for (int y = 0; y < kKnobSize; ++y)
        for (int x = 0; x < kKnobSize; ++x) {
            const double edge = 28.0 - std::hypot(x - centre, y - centre);   // pixels inside the rim
            const int alpha = edge <= 0 ? 0 : edge >= 3 ? 255 : static_cast<int>(edge * 85);
            b.Row(y)[x] = static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(x * 4) << 16 | (y * 4) << 8 | 0x40;
        }
}
}

static void BM_BlitCopyBackground(benchmark::State& state)
{
    RasterMemBitmap surface(kSurfaceWidth, kSurfaceHeight, 4), background(kSurfaceWidth, kSurfaceHeight, 4);
    FillNoise(background, 1);
    for (auto _ : state) {
        Blit(&surface, &background, 0, 0, nullptr, 1.0f, RasterBlendMode::kMix);
        benchmark::DoNotOptimize(surface.Bits());
    }
    state.SetItemsProcessed(state.iterations() * kSurfaceWidth * kSurfaceHeight);
}
BENCHMARK(BM_BlitCopyBackground);

// weight: 256 = full (a knob), 64 = the grayed-out look.
static void BM_BlitAlphaOverKnob(benchmark::State& state)
{
    RasterMemBitmap surface(kSurfaceWidth, kSurfaceHeight, 4), knob(kKnobSize, kKnobSize, 4);
    FillNoise(surface, 2);
    FillKnob(knob);
    const float weight = static_cast<float>(state.range(0)) / 256;
    for (auto _ : state) {
        Blit(&surface, &knob, 400, 200, nullptr, weight, RasterBlendMode::kAlphaOver);
        benchmark::DoNotOptimize(surface.Bits());
    }
    state.SetItemsProcessed(state.iterations() * kKnobSize * kKnobSize);
}
BENCHMARK(BM_BlitAlphaOverKnob)->Arg(256)->Arg(64);

// mode: kMix at half weight (the whole-word average) and the per-byte modes the editor also uses.
static void BM_BlitKnobMode(benchmark::State& state)
{
    RasterMemBitmap surface(kSurfaceWidth, kSurfaceHeight, 4), knob(kKnobSize, kKnobSize, 4);
    FillNoise(surface, 3);
    FillKnob(knob);
    const uint32_t mode = static_cast<uint32_t>(state.range(0));
    const float weight = static_cast<float>(state.range(1)) / 256;
    for (auto _ : state) {
        Blit(&surface, &knob, 400, 200, nullptr, weight, mode);
        benchmark::DoNotOptimize(surface.Bits());
    }
    state.SetItemsProcessed(state.iterations() * kKnobSize * kKnobSize);
}
BENCHMARK(BM_BlitKnobMode)->Args({0, 128})->Args({0, 192})->Args({0x10001, 256})->Args({0x10002, 256});
