// The PNG writer, read back through the editor's decoder: what goes in as B, G, R, A comes out so.

#include "tools/PngWrite.h"

#include "tools/TestFileBytes.h"
#include "raster/DecodePngMemory.h"
#include "raster/RasterMemBitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string TempPath(const char* name)
{
    // Every case of a test reuses the same name, so each run overwrites the previous file.
    return std::string(testing::TempDir()) + name;
}

// Every byte of every pixel different from its neighbours', alpha included (seed 7); the
// padding pixels beyond the width are 0xDEADBEEF, which must not show up anywhere.
std::vector<uint32_t> Pattern(int width, int height, int span)
{
    // Only the first width words of each row are overwritten below; the rest keep the padding
    // value.
    std::vector<uint32_t> pixels(static_cast<size_t>(span) * height, 0xDEADBEEFu);
    uint32_t seed = 7;
    for (int r = 0; r < height; ++r)
        for (int i = 0; i < width; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Row r starts at word r * span, so padded rows leave span - width words untouched.
            pixels[static_cast<size_t>(r) * span + i] = seed;
        }
    return pixels;
}

}  // namespace

// The decoder hands back B, G, R, A; without alpha it fills in 255.
TEST(PngWrite, RoundTripsThroughTheDecoder)
{
    struct Case { const char* what; int width, height, span; bool keepAlpha; };
    // The padded cases have span 8 for width 5, so the writer must skip 3 padding words per row.
    const Case cases[] = {{"RGB, rows packed", 13, 7, 13, false}, {"RGBA, rows packed", 13, 7, 13, true},
                          {"RGB, padded rows", 5, 9, 8, false}, {"RGBA, padded rows", 5, 9, 8, true},
                          {"one pixel", 1, 1, 1, false}, {"an editor's size", 910, 547, 910, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> pixels = Pattern(c.width, c.height, c.span);
        const std::string path = TempPath("roundtrip.png");
        std::string error;
        // The span is passed so that the writer steps over padding; keepAlpha false writes no
        // alpha channel.
        ASSERT_TRUE(WritePngFile(path, pixels.data(), c.width, c.height, c.span, c.keepAlpha, &error)) << error;
        const std::vector<unsigned char> bytes = ReadFileBytes(path);
        std::unique_ptr<RasterBitmap> back(DecodePngMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr));
        ASSERT_NE(nullptr, back);
        ASSERT_EQ(c.width, back->Width());
        ASSERT_EQ(c.height, back->Height());
        for (int r = 0; r < c.height; ++r)
            for (int i = 0; i < c.width; ++i) {
                const uint32_t in = pixels[static_cast<size_t>(r) * c.span + i];
                // Without alpha the decoder fills in 255, so for example 0x12345678 is expected
                // back as 0xFF345678.
                const uint32_t expected = c.keepAlpha ? in : (in | 0xFF000000u);
                ASSERT_EQ(expected, back->Row(r)[i]) << "pixel " << i << ", row " << r;
            }
    }
}

TEST(PngWrite, RefusesEmptyImagesAndUnwritableFilesWithoutLeavingAFile)
{
    const std::vector<uint32_t> pixels = Pattern(4, 4, 4);
    const std::string path = TempPath("refused.png");
    struct Case { const char* what; std::string file; const uint32_t* pixels; int width, height, span; };
    // The first four cases have bad arguments; the last has a path whose folder is missing.
    const Case cases[] = {{"no pixels", path, nullptr, 4, 4, 4}, {"zero width", path, pixels.data(), 0, 4, 4},
                          {"zero height", path, pixels.data(), 4, 0, 4}, {"span below the width", path, pixels.data(), 4, 4, 3},
                          {"a folder that does not exist", TempPath("no-such-folder/x.png"), pixels.data(), 4, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes any earlier file so that the emptiness check below concerns this call alone.
        std::remove(c.file.c_str());
        std::string error;
        EXPECT_FALSE(WritePngFile(c.file, c.pixels, c.width, c.height, c.span, false, &error));
        // The error message must name the file it refused.
        EXPECT_NE(std::string::npos, error.find(c.file)) << error;
        // ReadFileBytes gives an empty vector for a missing file, so this shows no file was left
        // behind.
        EXPECT_TRUE(ReadFileBytes(c.file).empty());
    }
}
