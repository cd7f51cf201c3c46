/*
 * Keeps the platform's two answers in tri-state fields (-1 not yet asked, 1 yes, 0 no), so each is
 * asked at most once until SetAnswers forgets it. It also supplies the font-less platform that
 * System() returns when _WIN32 is not defined.
 */
#include "raster/RasterFontPlatform.h"

bool RasterFontPlatform::EmulationLayer()
{
    if (emulationLayer < 0) emulationLayer = AskEmulationLayer() ? 1 : 0;
    return emulationLayer == 1;
}

bool RasterFontPlatform::WideCharacters()
{
    if (wideCharacters < 0) wideCharacters = AskWideCharacters() ? 1 : 0;
    return wideCharacters == 1;
}

void RasterFontPlatform::SetAnswers(int emulation, int wide)
{
    // Any nonzero answer pins 1 and any negative one goes back to -1, so SetAnswers(5, -3) gives
    // yes for the first and not asked for the second.
    emulationLayer = emulation < 0 ? -1 : (emulation ? 1 : 0);
    wideCharacters = wide < 0 ? -1 : (wide ? 1 : 0);
}

RasterPlatformFont RasterFontPlatform::CreatePlatformFont(const RasterFontRequest&)
{
    return nullptr;
}

#ifndef _WIN32
namespace
{
// Without a platform font system: no font can be prepared, so fonts draw nothing.
class NoFontPlatform : public RasterFontPlatform
{
public:
    // A character height of 0 makes SetFont fail for every font, so nothing is ever drawn.
    int PrepareFont(RasterPlatformFont) override { return 0; }
    RasterBitmap* RenderGlyph(RasterPlatformFont, int, int, int*, int*) override { return nullptr; }
    int DrawPlatformText(RasterBitmap*, RasterPlatformFont, const char*, int, bool, RasterRect*, uint32_t,
        const RasterDirectStyle&) override
    {
        return 0;
    }
    RasterBitmap* TextScratch(int, int) override { return nullptr; }
    void DeleteFont(RasterPlatformFont) override {}

protected:
    bool AskEmulationLayer() override { return false; }
    bool AskWideCharacters() override { return true; }
};
}

RasterFontPlatform* RasterFontPlatform::System()
{
    static NoFontPlatform platform;
    return &platform;
}
#endif
