/*
 * Draws the Kelpa editor that is compiled into the test program, with no window, and builds from
 * its PNG resources the images its widgets should show. Match brings this local Kelpa to a loaded
 * plug-in's state through the plug-in's own dispatcher, then Render redraws the whole surface once
 * and copies its pixels. ComposedFrame makes the matching reference image for one widget by
 * blitting the background's pixels at the widget and then one frame of its image strip over them.
 */
#include "OffscreenKelpa.h"

#include "editor/IGraphicsCore.h"
#include "effect/KelpaEditorLayout.h"
#include "raster/Blit.h"
#include "raster/RasterBitmap.h"
#include "raster/RasterMemBitmap.h"
#include "raster/win32/LoadPngResource.h"

#include <memory>

#include <windows.h>

// Goes to the local Kelpa's record, never to the plug-in being matched, and always passes 0.0f as
// the float argument.
intptr_t OffscreenKelpa::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr)
{
    VstEffectRecord* record = kelpa.EffectRecord();
    return record->dispatcher(record, opcode, index, value, ptr, 0.0f);
}

// The program is set before its name, so the name lands on that program; the chunk is loaded last
// and only when the plug-in returned a pointer and a positive size.
void OffscreenKelpa::Match(VstEffectRecord* plugin, int readoutParameter)
{
    const intptr_t program = plugin->dispatcher(plugin, effGetProgram, 0, 0, nullptr, 0.0f);
    char name[kVstProgramNameBytes] = {};
    plugin->dispatcher(plugin, effGetProgramName, 0, 0, name, 0.0f);
    void* bytes = nullptr;
    const intptr_t size = plugin->dispatcher(plugin, effGetChunk, 1, 0, &bytes, 0.0f);
    Dispatch(effSetProgram, 0, program);
    Dispatch(effSetProgramName, 0, 0, name);
    if (size > 0 && bytes) Dispatch(effSetChunk, 1, size, bytes);
    // Applied after the chunk, so this parameter's readout is the one left showing.
    if (readoutParameter >= 0) kelpa.ParameterChanged(readoutParameter);
}

EditorImage OffscreenKelpa::Render()
{
    EditorImage image;
    IGraphicsCore* graphics = kelpa.Graphics();
    if (!graphics) return image;
    graphics->Redraw(IBounds(0, 0, graphics->Width(), graphics->Height()));   // no window: nothing presented
    RasterBitmap* surface = graphics->Surface();
    if (!surface || !surface->HasPixels()) return image;
    image.width = surface->Width();
    image.height = surface->Height();
    // The loop below pushes exactly width times height pixels, so one reservation covers them.
    image.pixels.reserve(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.pixels.push_back(surface->Row(y)[x] & 0xFFFFFF);
    return image;
}

EditorImage ComposedFrame(int imageId, int frames, int frame, const IBounds& at)
{
    EditorImage composed;
    void* module = GetModuleHandleA(nullptr);
    std::unique_ptr<RasterBitmap> background(
        LoadPngResource(module, KelpaEditorLayout::kBackgroundImage, nullptr));
    std::unique_ptr<RasterBitmap> strip(LoadPngResource(module, imageId, nullptr));
    // Frames count from 1, so a frame of 0 or one past frames gives an empty image.
    if (!background || !strip || frames < 1 || frame < 1 || frame > frames) return composed;
    const int w = at.Width(), h = at.Height();
    // The strip stacks its frames vertically at exactly the widget's size: a 60 by 60 knob with 5
    // frames needs a 60 by 300 strip.
    if (strip->Width() != w || strip->Height() != h * frames) return composed;
    RasterMemBitmap target(w, h);
    // kMix at full weight copies all four bytes, so the target starts as the background's pixels
    // at the widget's corner.
    BlitRegion(&target, background.get(), 0, 0, at.left, at.top, w, h, 1.0f, RasterBlendMode::kMix);
    // Frame 3 of 60-pixel frames starts at source row 120; kAlphaOver then uses the strip's own
    // alpha.
    BlitRegion(&target, strip.get(), 0, 0, 0, (frame - 1) * h, w, h, 1.0f, RasterBlendMode::kAlphaOver);
    composed.width = w;
    composed.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) composed.pixels.push_back(target.Row(y)[x] & 0xFFFFFF);
    return composed;
}
