/*
 * Tests the process-wide font cache through graphics.CacheFont and RenderText, using a fake glyph
 * platform that records every font request and can be told to refuse. The cache outlives any one
 * graphics context, so the fixture clears it both before and after each test. It also points the
 * context at the fake platform, so every font the cache creates goes through FontMakingPlatform.
 */
#include "EditorTestFixture.h"
#include "editor/IFontCache.h"
#include "editor/ITextControl.h"
#include "raster/FakeGlyphPlatform.h"
#include "raster/RasterFont.h"

#include <gtest/gtest.h>

namespace {

// A fake platform that makes fonts: each is a distinct handle, and every request is recorded.
class FontMakingPlatform : public FakeGlyphPlatform
{
public:
    // The returned handle is the request count (1, 2, …), so each font made is distinct and
    // non-null. While refuse is set, the platform returns null instead, but the request is still
    // recorded.
    RasterPlatformFont CreatePlatformFont(const RasterFontRequest& request) override
    {
        requests.push_back(request);
        faces.push_back(request.face);
        return refuse ? nullptr : reinterpret_cast<RasterPlatformFont>(static_cast<intptr_t>(requests.size()));
    }
    std::vector<RasterFontRequest> requests;
    std::vector<std::string> faces;
    bool refuse = false;
};

class FontCacheTest : public EditorTest
{
protected:
    FontCacheTest()
    {
        // Clearing here keeps fonts cached by earlier tests from satisfying this test's requests
        // without asking the platform.
        IFontCache::Process().Clear();
        graphics.SetFontPlatform(&platform);
    }
    ~FontCacheTest() override { IFontCache::Process().Clear(); }
    FontMakingPlatform platform;
};

// Colour, alignment and quality are left out of the cache key, so the grey style reuses the cyan
// style's font, and the style's font field is set to it. Weight, size, orientation and face each
// make a new request, giving 5 in all. Bold is requested as weight 700, and a 90° orientation as
// escapement 900.
TEST_F(FontCacheTest, KeyIgnoresColourAlignmentAndQuality)
{
    ITextStyle cyan("Helvetica", 14, IRgba(255, 0, 255, 255));
    ITextStyle grey("Helvetica", 14, IRgba(255, 51, 51, 51), ITextStyle::kNormal, ITextStyle::kLeft);
    grey.quality = ITextStyle::kAntialias;
    RasterFont* first = graphics.CacheFont(&cyan);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, graphics.CacheFont(&grey));
    EXPECT_EQ(first, grey.font);
    EXPECT_EQ(1u, platform.requests.size());

    ITextStyle bold("Helvetica", 14, IRgba(), ITextStyle::kBold);
    ITextStyle bigger("Helvetica", 15, IRgba());
    ITextStyle turned("Helvetica", 14, IRgba());
    turned.orientation = 90;
    ITextStyle other("Verdana", 14, IRgba());
    for (ITextStyle* style : {&bold, &bigger, &turned, &other}) EXPECT_NE(first, graphics.CacheFont(style));
    EXPECT_EQ(5u, platform.requests.size());
    EXPECT_EQ(700, platform.requests[1].weight);
    EXPECT_EQ(900, platform.requests[3].escapement);   // tenths of a degree
    EXPECT_EQ("Verdana", platform.faces[4]);
}

// When the platform makes no font, non-empty text fails to render. Empty text succeeds without
// needing a font. The cache stays empty because the failed font is not kept.
TEST_F(FontCacheTest, ATextWithoutAFontIsNotDrawnAndNothingIsCached)
{
    platform.refuse = true;
    graphics.CreateSurfaces();
    ITextStyle style;
    EXPECT_FALSE(graphics.RenderText(&style, "Size", IBounds(0, 0, 60, 10)));
    EXPECT_TRUE(graphics.RenderText(&style, "", IBounds(0, 0, 60, 10)));   // nothing to draw is no failure
    EXPECT_EQ(0, IFontCache::Process().Count());
}

}  // namespace
