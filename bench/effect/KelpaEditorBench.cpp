// Kelpa's editor with its real images: building and opening it the first time in a process (the
// PNGs decoded) and again (images from the cache), a full redraw and one knob's redraw. The
// platform here is a window-less one: presenting does nothing and text draws nothing.

#include "editor/IControl.h"
#include "editor/IGraphicsOffscreen.h"
#include "editor/IImageCache.h"
#include "effect/Kelpa.h"
#include "effect/KelpaEditorLayout.h"
#include "raster/DecodePngMemory.h"
#include "raster/RasterBitmap.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Images from the source tree's resources/img, decoded as the plug-in decodes its resources.
class FileGraphics : public IGraphicsOffscreen
{
public:
    explicit FileGraphics(IEffectBase* plug) : IGraphicsOffscreen(plug, 910, 547, 0) {}
    RasterBitmap* LoadBitmapResource(int, const char* fileName) override
    {
        std::ifstream file(std::string(KELPA_SOURCE_DIR "/") + fileName, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return DecodePngMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr);
    }
};

// Builds, opens and draws the whole editor once, as a host's first look at it.
void OpenAndDraw(Kelpa& kelpa)
{
    FileGraphics* graphics = new FileGraphics(&kelpa);
    kelpa.BuildEditor(graphics);
    graphics->OpenWindow(nullptr);
    IBounds dirty;
    graphics->CollectDirty(&dirty);
    graphics->Redraw(dirty);
}

void BM_EditorOpenFirstInProcess(benchmark::State& state)
{
    Kelpa kelpa(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        IImageCache::Process().Clear();
        state.ResumeTiming();
        OpenAndDraw(kelpa);
    }
    IImageCache::Process().Clear();
}
BENCHMARK(BM_EditorOpenFirstInProcess)->Unit(benchmark::kMillisecond);

void BM_EditorOpenAgain(benchmark::State& state)
{
    Kelpa kelpa(nullptr);
    OpenAndDraw(kelpa);
    for (auto _ : state) OpenAndDraw(kelpa);
    IImageCache::Process().Clear();
}
BENCHMARK(BM_EditorOpenAgain)->Unit(benchmark::kMillisecond);

void BM_EditorFullRedraw(benchmark::State& state)
{
    Kelpa kelpa(nullptr);
    OpenAndDraw(kelpa);
    IGraphicsCore* graphics = kelpa.Graphics();
    for (auto _ : state) {
        graphics->MarkAllDirty();
        IBounds dirty;
        graphics->CollectDirty(&dirty);
        graphics->Redraw(dirty);
        benchmark::DoNotOptimize(graphics->Surface()->Bits());
    }
    IImageCache::Process().Clear();
}
BENCHMARK(BM_EditorFullRedraw)->Unit(benchmark::kMicrosecond);

// The host moves "Cutoff": its knob and the value readout are drawn again at the next tick.
void BM_EditorCutoffChange(benchmark::State& state)
{
    Kelpa kelpa(nullptr);
    OpenAndDraw(kelpa);
    IGraphicsCore* graphics = kelpa.Graphics();
    double value = 0.0;
    for (auto _ : state) {
        value = value > 0.99 ? 0.0 : value + 0.01;
        VstEffectRecord* record = kelpa.EffectRecord();
        record->setParameter(record, KelpaParam::kCutoff, static_cast<float>(value));   // host automation
        IBounds dirty;
        graphics->CollectDirty(&dirty);
        graphics->Redraw(dirty);
        benchmark::DoNotOptimize(graphics->Surface()->Bits());
    }
    IImageCache::Process().Clear();
}
BENCHMARK(BM_EditorCutoffChange)->Unit(benchmark::kMicrosecond);

// An open editor with audio running and nothing changing: a block of 512 frames and a timer tick.
// "redraws" counts the ticks that found something to draw (none: the program name is drawn only
// when it changes).
void BM_EditorIdleTickWithAudio(benchmark::State& state)
{
    Kelpa kelpa(nullptr);
    OpenAndDraw(kelpa);
    IGraphicsCore* graphics = kelpa.Graphics();
    kelpa.SetSampleRate(44100.0);
    kelpa.SetBlockSize(512);
    kelpa.ResetEngine();
    std::vector<double> left(512, 0.0), right(512, 0.0);
    double* io[2] = {left.data(), right.data()};
    kelpa.ProcessBlock(io, io, 512);
    IBounds settle;
    if (graphics->CollectDirty(&settle)) graphics->Redraw(settle);
    long long redraws = 0;
    for (auto _ : state) {
        kelpa.ProcessBlock(io, io, 512);   // blocks keep arriving between ticks
        IBounds dirty;
        const bool any = graphics->CollectDirty(&dirty);
        if (any) graphics->Redraw(dirty);
        redraws += any;
    }
    state.counters["redraws"] = static_cast<double>(redraws);
    IImageCache::Process().Clear();
}
BENCHMARK(BM_EditorIdleTickWithAudio)->Unit(benchmark::kMicrosecond);

// The tick alone: one pass over the controls' redraw flags.
void BM_EditorIdleTick(benchmark::State& state)
{
    Kelpa kelpa(nullptr);
    OpenAndDraw(kelpa);
    IGraphicsCore* graphics = kelpa.Graphics();
    for (auto _ : state) {
        IBounds dirty;
        benchmark::DoNotOptimize(graphics->CollectDirty(&dirty));
    }
    IImageCache::Process().Clear();
}
BENCHMARK(BM_EditorIdleTick)->Unit(benchmark::kNanosecond);

}  // namespace
