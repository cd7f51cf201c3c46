#include "raster/RasterFont.h"

#include "raster/DecodePngMemory.h"
#include "raster/RasterMemBitmap.h"
#include "raster/RasterTestBitmaps.h"
#include "raster/win32/RasterSysBitmap.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

namespace
{
const char kReadout[] = "Cutoff : 2202.40";
constexpr uint32_t kCyan = 0xFF00FFFFu;
constexpr uint32_t kDarkGrey = 0xFF303030u;
constexpr uint32_t kEditorFontFlags = RasterFontFlag::kOwnsFont | RasterFontFlag::kDirectDrawing;

// A font as the editor makes it for a text style: the size is the character height, weight 400,
// default character set, precision and quality.
HFONT MakeFont(const char* face, int size)
{
    return CreateFontA(size, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

// The platform's answers pinned for one scope; asked again afterwards.
struct PinnedAnswers
{
    PinnedAnswers(int emulationLayer, int wideCharacters)
    {
        RasterFontPlatform::System()->SetAnswers(emulationLayer, wideCharacters);
    }
    ~PinnedAnswers() { RasterFontPlatform::System()->SetAnswers(-1, -1); }
};

bool RegistryHasEmulationKey()
{
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Wine", &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

std::string FaceOf(HFONT font)
{
    const HDC context = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(context, font);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(context, LF_FACESIZE, face);
    SelectObject(context, previous);
    DeleteDC(context);
    return face;
}

SIZE ExtentOf(HFONT font, const wchar_t* text)
{
    const HDC context = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(context, font);
    SIZE size = {0, 0};
    GetTextExtentPoint32W(context, text, static_cast<int>(wcslen(text)), &size);
    SelectObject(context, previous);
    DeleteDC(context);
    return size;
}

// Golden images live beside the tests; the compiler gave us this file's path on the build machine,
// which the emulation layer reaches through drive Z:.
std::string GoldenPath(const char* name)
{
    std::string path = __FILE__;
    path = path.substr(0, path.find_last_of("/\\")) + "/../golden/" + name;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    return path;
}

std::unique_ptr<RasterBitmap> ReadPng(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return nullptr;
    std::vector<unsigned char> bytes;
    unsigned char block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof(block), file)) > 0;)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return std::unique_ptr<RasterBitmap>(DecodePngMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr));
}

bool WritePng(const std::string& path, RasterBitmap& bitmap)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.Width());
    image.height = static_cast<png_uint_32>(bitmap.Height());
    image.format = PNG_FORMAT_BGRA;   // the bitmap's own byte order
    const png_int_32 rowBytes = static_cast<png_int_32>(bitmap.RowStep() * 4);
    return png_image_write_to_file(&image, path.c_str(), 0, bitmap.Row(0), rowBytes, nullptr) != 0;
}
}

// What the editor does for a value readout: "Helvetica" 14, centred, opaque cyan on dark grey, into
// the drawing surface, under the emulation layer (so through the glyph cache). Set KELPA_WRITE_GOLDEN
// to write the golden image afresh from this run.
TEST(RasterFontWin32, ValueReadoutMatchesTheGoldenImage)
{
    ASSERT_TRUE(RegistryHasEmulationKey()) << "the golden image is drawn through the glyph cache";
    const HFONT handle = MakeFont("Helvetica", 14);
    // The emulation layer stands in a system font for the face; the golden image shows this one.
    ASSERT_EQ("Liberation Sans", FaceOf(handle)) << "the golden image needs the Debian package fonts-liberation";
    RasterFont font;
    ASSERT_TRUE(font.SetFont(handle, kEditorFontFlags));
    RasterSysBitmap surface(120, 20);
    FillBitmap(surface, kDarkGrey);
    font.SetColour(kCyan);
    RasterRect rect = {0, 2, 120, 18};
    EXPECT_GT(font.DrawTextInto(&surface, kReadout, -1, &rect, RasterTextFlag::kNoClip | RasterTextFlag::kCentre), 0);

    const std::string path = GoldenPath("cutoff-readout.png");
    if (std::getenv("KELPA_WRITE_GOLDEN")) {
        ASSERT_TRUE(WritePng(path, surface)) << path;
    }
    std::unique_ptr<RasterBitmap> golden = ReadPng(path);
    ASSERT_TRUE(golden) << path;
    ASSERT_EQ(surface.Width(), golden->Width());
    ASSERT_EQ(surface.Height(), golden->Height());
    EXPECT_EQ(BitmapPixels(*golden), BitmapPixels(surface));
}

// Both paths measure what the platform measures for the whole string.
TEST(RasterFontWin32, MeasuresWhatThePlatformMeasures)
{
    struct Case { const char* what; const char* text; const wchar_t* wide; };
    const Case cases[] = {
        {"the value readout", kReadout, L"Cutoff : 2202.40"},
        {"a two-byte letter", "caf\xC3\xA9", L"caf\u00E9"},
        {"a three-byte sign", "5 \xE2\x82\xAC", L"5 \u20AC"},
    };
    const HFONT handle = MakeFont("Helvetica", 14);
    for (const Case& c : cases) {
        const SIZE expected = ExtentOf(handle, c.wide);
        for (int emulation = 0; emulation < 2; ++emulation) {
            SCOPED_TRACE(std::string(c.what) + (emulation ? ", glyph cache" : ", direct"));
            PinnedAnswers answers(emulation, -1);
            RasterFont font;
            ASSERT_TRUE(font.SetFont(handle, RasterFontFlag::kDirectDrawing));   // not owned: shared by the cases
            RasterRect rect = {4, 6, 4, 6};
            font.DrawTextInto(nullptr, c.text, -1, &rect, RasterTextFlag::kMeasure | RasterTextFlag::kSingleLine);
            EXPECT_EQ(4 + expected.cx, rect.right);
            EXPECT_EQ(6 + font.GetCellHeight(), rect.bottom);
        }
    }
    DeleteObject(handle);
}

// Under the emulation layer text goes through the glyph cache (the result is the width drawn);
// told otherwise, the platform draws it (the result is its height), into the surface directly or,
// for a bitmap without a drawing context, through the scratch, with the same pixels.
TEST(RasterFontWin32, TakesTheGlyphPathUnderEmulationAndTheDirectPathOtherwise)
{
    RasterFont font;
    ASSERT_TRUE(font.SetFont(MakeFont("Helvetica", 14), kEditorFontFlags));
    font.SetColour(kCyan);
    RasterRect measured = {0, 0, 0, 0};
    {
        PinnedAnswers answers(1, -1);
        font.DrawTextInto(nullptr, kReadout, -1, &measured, RasterTextFlag::kMeasure);
    }
    const int width = measured.right;
    ASSERT_GT(width, 40);

    RasterSysBitmap glyphs(120, 20);
    FillBitmap(glyphs, kDarkGrey);
    RasterRect rect = {0, 2, 120, 18};
    EXPECT_EQ(width, font.DrawTextInto(&glyphs, kReadout, -1, &rect, 0x101));   // the registry's answer

    PinnedAnswers direct(0, -1);
    RasterSysBitmap surface(120, 20);
    RasterMemBitmap memory(120, 20);
    FillBitmap(surface, kDarkGrey);
    FillBitmap(memory, kDarkGrey);
    EXPECT_EQ(font.GetCellHeight(), font.DrawTextInto(&surface, kReadout, -1, &rect, 0x101));
    EXPECT_EQ(font.GetCellHeight(), font.DrawTextInto(&memory, kReadout, -1, &rect, 0x101));
    EXPECT_NE(BitmapPixels(glyphs), std::vector<uint32_t>(120 * 20, kDarkGrey));
    EXPECT_NE(BitmapPixels(surface), std::vector<uint32_t>(120 * 20, kDarkGrey));
    EXPECT_EQ(BitmapPixels(surface), BitmapPixels(memory));
    const std::vector<uint32_t> drawn = BitmapPixels(surface);
    const auto isCyan = [](uint32_t p) { return (p & 0xFFFFFF) == (kCyan & 0xFFFFFF); };   // GDI leaves alpha 0
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), isCyan));
}
