/*
 * Tests loading a PNG embedded in the test executable's own resources, both into a new bitmap and
 * into a target the caller passes in. It also checks that missing, too-short or non-PNG resources,
 * and an identifier above 16 bits, give nullptr.
 */
#include <gtest/gtest.h>

#include <memory>

#include <windows.h>

#include "raster/RasterMemBitmap.h"
#include "raster/win32/LoadPngResource.h"

// The test executable carries its own resources (RasterTestResources.rc).
namespace
{
constexpr int kRgbaImage = 101, kTooShort = 102, kText = 103, kMissing = 199;

// GetModuleHandleA with nullptr gives the handle of the running executable, which carries the
// resources.
void* ThisModule() { return GetModuleHandleA(nullptr); }
}

TEST(LoadPngResource, DecodesAnEmbeddedImage)
{
    std::unique_ptr<RasterBitmap> b(LoadPngResource(ThisModule(), kRgbaImage, nullptr));
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(3, b->Width());
    ASSERT_EQ(2, b->Height());
    // Row by row: index i is row i / 3, column i % 3.
    const uint32_t expected[] = {0x44112233, 0xFFFF0000, 0x8000FF00, 0x000000FF, 0x04010203, 0xFBFEFDFC};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], b->Row(i / 3)[i % 3]) << "pixel " << i;
}

TEST(LoadPngResource, DecodesIntoAGivenTarget)
{
    RasterMemBitmap target(8, 8, 4);
    // The given target is returned and resized from 8 x 8 to the image's 3 x 2.
    EXPECT_EQ(&target, LoadPngResource(ThisModule(), kRgbaImage, &target));
    EXPECT_EQ(3, target.Width());
    EXPECT_EQ(0xFBFEFDFCu, target.Row(1)[2]);
}

TEST(LoadPngResource, GivesNothingForMissingShortOrForeignResources)
{
    struct Case { const char* what; int id; };
    const Case cases[] = {{"missing", kMissing}, {"shorter than a signature", kTooShort}, {"not a PNG", kText},
        {"identifier beyond 16 bits wraps to a missing one", 0x10000 + kMissing}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nullptr, LoadPngResource(ThisModule(), c.id, nullptr));
    }
}
