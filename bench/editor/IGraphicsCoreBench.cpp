#include "editor/IFontCache.h"
#include "editor/IImageCache.h"
#include "editor/IKnobControl.h"
#include "editor/ITextControl.h"
#include "tests/editor/RecordingGraphics.h"
#include "tests/framework/FakeEffect.h"
#include "tests/raster/FakeGlyphPlatform.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kWidth = 910, kHeight = 547;   // pixels
constexpr int kKnobs = 60, kTexts = 45;      // with the background: 106 controls
enum { kBackground = 1, kKnobStrip = 2 };

// An editor of the effect's sizes: the 910 × 547 background, 60 knobs of 60 frames of 60 × 60 in
// a grid of 10 × 6, and 45 text fields of 80 × 14 under the first 45 knobs. Text comes from the
// fake glyph platform (cell height 12), so the figures are the same on every system. The surface
// is a heap bitmap and presenting records the rectangle: the copy to the screen is not measured.
class BenchEditor
{
public:
    BenchEditor() : effect(kKnobs), graphics(&effect, kWidth, kHeight, 25), platform(12)
    {
        IImageCache::Process().Clear();
        graphics.images[kBackground] = {kWidth, kHeight, 1};
        graphics.images[kKnobStrip] = {60, 3600, 60};
        graphics.SetFontPlatform(&platform);
        graphics.AttachBackground(kBackground, "background.png");
        const IImage strip = graphics.LoadImageResource(kKnobStrip, "knob.png", 60);
        for (int i = 0; i < kKnobs; ++i) {
            graphics.AttachControl(new IKnobMultiControl(&effect, KnobX(i), KnobY(i), i, strip));
        }
        const ITextStyle style("Verdana", 12, IRgba(255, 220, 220, 220));
        for (int i = 0; i < kTexts; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "%d.%02d ms", 10 + i, i);
            const IBounds rect(KnobX(i) - 10, KnobY(i) + 62, KnobX(i) + 70, KnobY(i) + 76);
            graphics.AttachControl(new ITextControl(&effect, rect, style, text));
        }
        graphics.CreateSurfaces();
        Settle();
    }
    ~BenchEditor() { IImageCache::Process().Clear(); }

    static int KnobX(int i) { return 20 + (i % 10) * 88; }
    static int KnobY(int i) { return 30 + (i / 10) * 84; }

    // One timer tick: collect what is dirty, redraw and present it. Returns the area's pixels.
    long long Tick()
    {
        IBounds dirty;
        if (!graphics.CollectDirty(&dirty)) return 0;
        graphics.Redraw(dirty);
        graphics.presented.clear();
        platform.draws.clear();
        return static_cast<long long>(dirty.Width()) * dirty.Height();
    }
    // Ticks until nothing is left dirty (a host value carries over into one more frame).
    void Settle()
    {
        while (Tick() > 0) {}
    }

    FakeEffect effect;
    RecordingGraphics graphics;
    FakeGlyphPlatform platform;
};

}  // namespace

// Everything drawn again: the whole surface, every knob frame and every text.
static void BM_EditorFullRedraw(benchmark::State& state)
{
    BenchEditor editor;
    long long pixels = 0;
    for (auto _ : state) {
        editor.graphics.MarkAllDirty();
        pixels += editor.Tick();
        benchmark::DoNotOptimize(editor.graphics.Surface());
    }
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EditorFullRedraw)->Unit(benchmark::kMicrosecond);

// A host value moves one knob: the tick redraws the background under it and its new frame.
static void BM_EditorOneKnobRedraw(benchmark::State& state)
{
    BenchEditor editor;
    const int knob = 27;
    double value = 0.2;
    long long pixels = 0;
    for (auto _ : state) {
        value = 1.0 - value;
        editor.graphics.UpdateControlsForParameter(knob, value, true);
        pixels += editor.Tick();   // the knob's 60 × 60: its carried-over frame merges with this change
    }
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EditorOneKnobRedraw)->Unit(benchmark::kMicrosecond);

// A timer tick of an editor with nothing dirty.
static void BM_EditorIdleTick(benchmark::State& state)
{
    BenchEditor editor;
    for (auto _ : state) benchmark::DoNotOptimize(editor.Tick());
}
BENCHMARK(BM_EditorIdleTick);
