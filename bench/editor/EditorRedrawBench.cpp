// The editor's redraw: a whole editor of the effect's sizes (a 910 × 547 background, 60 knobs of
// 60 × 60 frames, 20 small knobs, text fields), drawn whole and one knob at a time, and an idle
// timer tick. Text draws nothing here: this platform has no fonts.

#include "editor/IBitmapControl.h"
#include "editor/IGraphicsOffscreen.h"
#include "editor/IImageCache.h"
#include "editor/IKnobControl.h"
#include "editor/ITextControl.h"
#include "raster/RasterMemBitmap.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

enum { kBackground = 1, kKnob = 2, kMiniKnob = 3 };

class BenchGraphics : public IGraphicsOffscreen
{
public:
    BenchGraphics() : IGraphicsOffscreen(nullptr, 910, 547, 25) {}
    RasterBitmap* LoadBitmapResource(int id, const char*) override
    {
        const int w = id == kBackground ? 910 : id == kKnob ? 60 : 30;
        const int h = id == kBackground ? 547 : id == kKnob ? 3600 : 1800;
        RasterMemBitmap* bitmap = new RasterMemBitmap(w, h);
        uint32_t seed = 1;   // fixed: the same picture every run
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const uint32_t alpha = id == kBackground ? 0xFF : (seed >> 24);   // knobs: antialiased edges
                bitmap->Row(y)[x] = alpha << 24 | (seed & 0xFFFFFF);
            }
        return bitmap;
    }
};

// The effect's proportions: 60 knobs of 60 × 60 in rows, 20 of 30 × 30, 26 text fields.
BenchGraphics* MakeEditor()
{
    BenchGraphics* graphics = new BenchGraphics();
    graphics->AttachBackground(kBackground, "background.png");
    const IImage knob = graphics->LoadImageResource(kKnob, "knob.png", 60);
    const IImage mini = graphics->LoadImageResource(kMiniKnob, "mini.png", 60);
    for (int i = 0; i < 60; ++i)
        graphics->AttachControl(new IKnobMultiControl(nullptr, (i % 10) * 70, (i / 10) * 80, i, knob));
    for (int i = 0; i < 20; ++i)
        graphics->AttachControl(new IKnobMultiControl(nullptr, 700 + (i % 5) * 40, (i / 5) * 40, 60 + i, mini));
    for (int i = 0; i < 25; ++i)
        graphics->AttachControl(new ITextControl(nullptr, IBounds(i * 30, 500, i * 30 + 30, 510), ITextStyle(), "Size"));
    graphics->CreateSurfaces();
    for (int i = 0; i < 80; ++i) graphics->UpdateControlsForParameter(i, 0.5, true);
    return graphics;
}

void BM_FullRedraw(benchmark::State& state)
{
    BenchGraphics* graphics = MakeEditor();
    const IBounds all(0, 0, 910, 547);
    for (auto _ : state) {
        graphics->MarkAllDirty();
        IBounds dirty;
        graphics->CollectDirty(&dirty);
        graphics->Redraw(dirty.Intersect(all));
        benchmark::DoNotOptimize(graphics->Surface()->Bits());
    }
    state.SetItemsProcessed(state.iterations() * 910 * 547);   // pixels
    delete graphics;
    IImageCache::Process().Clear();
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

void BM_OneKnobRedraw(benchmark::State& state)
{
    BenchGraphics* graphics = MakeEditor();
    graphics->Redraw(IBounds(0, 0, 910, 547));
    double value = 0.0;
    for (auto _ : state) {
        value = value > 0.99 ? 0.0 : value + 0.01;
        graphics->UpdateControlsForParameter(13, value, true);   // one knob turns
        IBounds dirty;
        graphics->CollectDirty(&dirty);
        graphics->Redraw(dirty);
        benchmark::DoNotOptimize(graphics->Surface()->Bits());
    }
    delete graphics;
    IImageCache::Process().Clear();
}
BENCHMARK(BM_OneKnobRedraw)->Unit(benchmark::kMicrosecond);

// What a timer tick costs when nothing changed: one pass over the controls' flags.
void BM_IdleTick(benchmark::State& state)
{
    BenchGraphics* graphics = MakeEditor();
    graphics->Redraw(IBounds(0, 0, 910, 547));
    graphics->Redraw(IBounds(0, 0, 910, 547));
    for (auto _ : state) {
        IBounds dirty;
        benchmark::DoNotOptimize(graphics->CollectDirty(&dirty));
    }
    delete graphics;
    IImageCache::Process().Clear();
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kNanosecond);

}  // namespace
