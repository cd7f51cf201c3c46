#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <png.h>

#include "raster/DecodePngMemory.h"
#include "raster/RasterBitmap.h"

// The reference images are not part of the repository: scripts/fetch-pngsuite.sh copies them
// into build/pngsuite, whose path the build passes in (or the environment, as KELPA_PNGSUITE).
#ifndef KELPA_PNGSUITE_DIR
#define KELPA_PNGSUITE_DIR ""
#endif

namespace fs = std::filesystem;

namespace
{
struct SuiteFile
{
    std::string name;
    std::vector<uint8_t> bytes;
    bool corrupt;   // x*.png of the suite, and the crash reproducers
};

std::vector<SuiteFile> LoadSuite()
{
    const char* fromEnvironment = std::getenv("KELPA_PNGSUITE");
    const fs::path root = fromEnvironment && *fromEnvironment ? fromEnvironment : KELPA_PNGSUITE_DIR;
    std::vector<SuiteFile> files;
    std::error_code error;
    if (root.empty() || !fs::is_directory(root, error)) return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root, error)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        SuiteFile f;
        f.name = entry.path().lexically_relative(root).generic_string();
        f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        f.corrupt = entry.path().filename().string()[0] == 'x' || entry.path().parent_path().filename() == "crashers";
        files.push_back(std::move(f));
    }
    return files;
}

uint32_t BigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// The file without its colour-space chunks: the reference decoder would apply them, the decoder
// under test ignores them by design.
std::vector<uint8_t> WithoutColourSpace(const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> out(file.begin(), file.begin() + 8);
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint64_t size = 12ull + BigEndian(&file[at]);
        if (at + size > file.size()) return file;
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        if (type != "gAMA" && type != "cHRM" && type != "sRGB" && type != "iCCP")
            out.insert(out.end(), file.begin() + at, file.begin() + at + size);
        at += size;
    }
    return out;
}

// libpng's simplified reader to 8-bit RGBA, as 0xAARRGGBB; empty when it fails.
std::vector<uint32_t> ReferencePixels(const std::vector<uint8_t>& file, int& width, int& height)
{
    const std::vector<uint8_t> plain = WithoutColourSpace(file);
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, plain.data(), plain.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;   // 16-bit samples without gAMA are not linear light
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        pixels.push_back(uint32_t(rgba[i + 3]) << 24 | rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
    return pixels;
}

// The file whose reference pixels an image must match: for an interlaced image its non-interlaced
// twin ("ibasn0g16.png" and "basn0g16.png", in the same folder or the one above), because the
// reference reader's own result for interlaced 16-bit files differs from the one for their twins.
const std::vector<uint8_t>& ReferenceFile(const std::vector<SuiteFile>& suite, const SuiteFile& f)
{
    const bool interlaced = f.bytes.size() > 28 && f.bytes[28] == 1;
    const fs::path path(f.name);
    const std::string name = path.filename().string();
    if (!interlaced || name[0] != 'i') return f.bytes;
    const fs::path twins[] = {path.parent_path() / name.substr(1), path.parent_path().parent_path() / name.substr(1)};
    for (const fs::path& twin : twins)
        for (const SuiteFile& other : suite)
            if (other.name == twin.generic_string()) return other.bytes;
    return f.bytes;
}

// Largest difference of one channel between two pixels.
int ChannelDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
        most = d > most ? d : most;
    }
    return most;
}

}

TEST(DecodePngMemory, MatchesTheReferenceDecoderOnTheSuite)
{
    const std::vector<SuiteFile> suite = LoadSuite();
    if (suite.empty()) GTEST_SKIP() << "no PngSuite images; run scripts/fetch-pngsuite.sh";
    int compared = 0;
    for (const SuiteFile& f : suite) {
        if (f.corrupt) continue;
        SCOPED_TRACE(f.name);
        int width = 0, height = 0;
        const std::vector<uint32_t> expected = ReferencePixels(ReferenceFile(suite, f), width, height);
        ASSERT_FALSE(expected.empty());
        std::unique_ptr<RasterBitmap> b(DecodePngMemory(f.bytes.data(), static_cast<int>(f.bytes.size()), nullptr));
        ASSERT_NE(nullptr, b);
        ASSERT_EQ(width, b->Width());
        ASSERT_EQ(height, b->Height());
        // 16-bit samples: we keep the high byte, the reference rounds, so they may differ by one.
        const int tolerance = f.bytes[24] == 16 ? 1 : 0;
        int mismatches = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t want = expected[static_cast<size_t>(y) * width + x], got = b->Row(y)[x];
                if (ChannelDistance(want, got) > tolerance && mismatches++ < 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex << got << " instead of " << want;
            }
        EXPECT_EQ(0, mismatches);
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

TEST(DecodePngMemory, RejectsTheSuitesCorruptFiles)
{
    const std::vector<SuiteFile> suite = LoadSuite();
    if (suite.empty()) GTEST_SKIP() << "no PngSuite images; run scripts/fetch-pngsuite.sh";
    for (const SuiteFile& f : suite) {
        if (!f.corrupt) continue;
        SCOPED_TRACE(f.name);
        std::unique_ptr<RasterBitmap> b(DecodePngMemory(f.bytes.data(), static_cast<int>(f.bytes.size()), nullptr));
        if (b) {
            // Damage confined to an ancillary chunk is skipped; the image must still be whole.
            int width = 0, height = 0;
            EXPECT_FALSE(ReferencePixels(f.bytes, width, height).empty());
            EXPECT_EQ(width, b->Width());
            EXPECT_EQ(height, b->Height());
        }
    }
}
