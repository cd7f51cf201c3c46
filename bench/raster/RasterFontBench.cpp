#include "raster/RasterFont.h"
#include "raster/RasterMemBitmap.h"
#include "tests/raster/FakeGlyphPlatform.h"

#include <benchmark/benchmark.h>

#include <algorithm>

// A 20-character value readout composited from the glyph cache, as the editor draws translucent
// text: every glyph is already cached, so this is the walk, the table look-ups and the per-pixel
// blend. Glyphs come from the fake platform (cell height 14), so the figure is the same everywhere.
static void BM_RasterFontGlyphText(benchmark::State& state)
{
    const char text[] = "Cutoff : 12202.40 Hz";
    static_assert(sizeof(text) - 1 == 20, "twenty characters");
    FakeGlyphPlatform platform(14);
    RasterFont font(&platform);
    font.SetFont(reinterpret_cast<RasterPlatformFont>(1), RasterFontFlag::kOwnsFont | RasterFontFlag::kDirectDrawing);
    font.SetColour(static_cast<uint32_t>(state.range(0)) << 24 | 0x00FFFFu);
    RasterMemBitmap surface(200, 20);
    for (int y = 0; y < surface.Height(); ++y) std::fill(surface.Row(y), surface.Row(y) + surface.Width(), 0xFF303030u);
    RasterRect rect = {0, 3, 200, 17};
    const uint32_t flags = RasterTextFlag::kNoClip | RasterTextFlag::kCentre | RasterTextFlag::kGlyphCache |
        (state.range(0) != 255 ? RasterTextFlag::kTranslucent : 0);
    int width = font.DrawTextInto(&surface, text, -1, &rect, flags);   // renders and caches the glyphs
    for (auto _ : state) {
        width = font.DrawTextInto(&surface, text, -1, &rect, flags);
        benchmark::DoNotOptimize(surface.Bits());
    }
    state.SetItemsProcessed(state.iterations() * 20);   // glyphs per second
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * width * 14, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RasterFontGlyphText)->Arg(255)->Arg(128);   // the colour's alpha: full and half weight
