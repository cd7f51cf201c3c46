/*
 * Checks that DecodePngMemory turns PNG files, built in memory by EncodePng from PngPicture
 * descriptions, into 32-bit 0xAARRGGBB pixels read back through BitmapPixels. Each colour type and
 * bit depth is decoded both plain and interlaced. A null target makes the decoder allocate the
 * bitmap, which Decode wraps in a unique_ptr. A caller's target is checked for resizing, row
 * padding and failure without writes. Truncated files, flipped bits and random tails must give
 * nullptr rather than wrong pixels, with QuietStderr muting the messages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "PngTestFiles.h"
#include "QuietStderr.h"
#include "RasterTestBitmaps.h"
#include "raster/DecodePngMemory.h"
#include "raster/RasterMemBitmap.h"


namespace
{

std::unique_ptr<RasterBitmap> Decode(const std::vector<uint8_t>& file)
{
    // DecodePngMemory takes an int length, so the size is narrowed; a null target means the
    // decoder makes the bitmap itself.
    return std::unique_ptr<RasterBitmap>(DecodePngMemory(file.data(), static_cast<int>(file.size()), nullptr));
}

// Samples are the raw PNG sample bytes, one packed row after another: a 2 × 2 picture at 1 bit
// takes one byte per row.
PngPicture Picture(int width, int height, int colourType, int bitDepth, std::vector<uint8_t> samples)
{
    PngPicture p;
    p.width = width;
    p.height = height;
    p.colourType = colourType;
    p.bitDepth = bitDepth;
    p.samples = std::move(samples);
    return p;
}

// 2 x 2 pictures of every colour type, and the pixels (0xAARRGGBB) each must come out as.
struct FormatCase
{
    const char* what;
    PngPicture picture;
    // Pixels in row-major order: the 1-bit case reads rows 0x80 and 0x40 as white, black, then
    // black, white.
    std::vector<uint32_t> expected;
};

// Colour types follow PNG numbering: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA.
std::vector<FormatCase> FormatCases()
{
    std::vector<FormatCase> cases;
    cases.push_back({"RGBA bytes R, G, B, A are stored as B, G, R, A",
        Picture(2, 2, 6, 8, {0x11, 0x22, 0x33, 0x44, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0, 1, 2, 3, 0x80}),
        {0x44112233, 0xFFFF0000, 0x0000FF00, 0x80010203}});
    cases.push_back({"RGB gets alpha 255", Picture(2, 2, 2, 8, {0x11, 0x22, 0x33, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
        {0xFF112233, 0xFF040506, 0xFF070809, 0xFF0A0B0C}});
    // 16-bit samples are big-endian pairs, and the low byte is dropped rather than rounded:
    // 0x12,0xFF gives red 0x12 and 0x56,0x80 gives blue 0x56.
    cases.push_back({"16-bit RGBA keeps the high bytes",
        Picture(2, 1, 6, 16, {0x12, 0xFF, 0x34, 0x00, 0x56, 0x80, 0x78, 0x01, 1, 2, 3, 4, 5, 6, 7, 8}),
        {0x78123456, 0x07010305}});
    cases.push_back({"1-bit grey becomes black and white RGB, opaque", Picture(2, 2, 0, 1, {0x80, 0x40}),
        {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF}});
    // 0x60 packs the two-bit values 1 and 2, and repeating each pair across a byte gives 0x55 and
    // 0xAA.
    cases.push_back({"2-bit grey scales by repetition", Picture(2, 1, 0, 2, {0x60}), {0xFF555555, 0xFFAAAAAA}});
    cases.push_back({"16-bit grey", Picture(2, 1, 0, 16, {0xAB, 0xCD, 0x01, 0x02}), {0xFFABABAB, 0xFF010101}});
    cases.push_back({"grey with alpha", Picture(2, 1, 4, 8, {0x40, 0x80, 0xC0, 0x00}), {0x80404040, 0x00C0C0C0}});
    // The byte 0x10 holds index 1 in its high nibble and 0 in its low, so pixel one takes the
    // second palette entry.
    FormatCase palette = {"4-bit palette", Picture(2, 1, 3, 4, {0x10}), {0xFF102030, 0xFFA0B0C0}};
    palette.picture.palette = {0xA0, 0xB0, 0xC0, 0x10, 0x20, 0x30};
    cases.push_back(palette);
    // Transparency from a tRNS chunk arrives as alpha in its proper place, not as a fourth colour byte.
    FormatCase paletteAlpha = {"palette with tRNS", Picture(2, 1, 3, 8, {0, 1}), {0x40A0B0C0, 0xFF102030}};
    paletteAlpha.picture.palette = {0xA0, 0xB0, 0xC0, 0x10, 0x20, 0x30};
    // Only index 0 has a tRNS entry, so index 1 stays opaque.
    paletteAlpha.picture.paletteAlpha = {0x40};
    cases.push_back(paletteAlpha);
    FormatCase rgbKey = {"RGB with a transparent colour", Picture(2, 1, 2, 8, {1, 2, 3, 4, 5, 6}), {0x00010203, 0xFF040506}};
    rgbKey.picture.transparentColour = true;
    // Only the pixel that matches all three key samples becomes fully transparent, and it keeps
    // its colour bytes.
    rgbKey.picture.transparentRed = 1, rgbKey.picture.transparentGreen = 2, rgbKey.picture.transparentBlue = 3;
    cases.push_back(rgbKey);
    FormatCase greyKey = {"1-bit grey with a transparent white", Picture(2, 1, 0, 1, {0x80}), {0x00FFFFFF, 0xFF000000}};
    greyKey.picture.transparentColour = true;
    // The key is compared with the raw 1-bit sample, so 1 matches white before it is scaled to
    // 0xFF.
    greyKey.picture.transparentGrey = 1;
    cases.push_back(greyKey);
    return cases;
}
}

TEST(DecodePngMemory, ConvertsEveryColourTypeToBgra)
{
    for (const FormatCase& c : FormatCases()) {
        SCOPED_TRACE(c.what);
        // Both runs expect the same pixels, so interlaced passes must land exactly where a plain
        // decode puts them.
        for (bool interlaced : {false, true}) {
            PngPicture picture = c.picture;
            picture.interlaced = interlaced;
            const std::unique_ptr<RasterBitmap> b = Decode(EncodePng(picture));
            ASSERT_NE(nullptr, b);
            EXPECT_EQ(picture.width, b->Width());
            EXPECT_EQ(picture.height, b->Height());
            EXPECT_EQ(c.expected, BitmapPixels(*b)) << (interlaced ? "interlaced" : "");
        }
    }
}

TEST(DecodePngMemory, MakesARowAlignedMemoryBitmap)
{
    std::vector<uint8_t> samples(5 * 3 * 3, 0x7F);
    const std::unique_ptr<RasterBitmap> b = Decode(EncodePng(Picture(5, 3, 2, 8, samples)));
    ASSERT_NE(nullptr, b);
    EXPECT_NE(nullptr, dynamic_cast<RasterMemBitmap*>(b.get()));
    // Span counts pixels per row (Bits()[Span() + 1] is pixel (1, 1) in the target test), so a
    // 5-pixel row is padded to 8.
    EXPECT_EQ(8, b->Span());
}

TEST(DecodePngMemory, RejectsWhatIsNotAPng)
{
    const std::vector<uint8_t> file = EncodePng(Picture(1, 1, 2, 8, {1, 2, 3}));
    std::vector<uint8_t> wrongSignature = file;
    // Only the signature is damaged, so only the signature check can reject this file.
    wrongSignature[1] = 'Q';
    // Seven bytes is one short of the 8-byte PNG signature.
    EXPECT_EQ(nullptr, DecodePngMemory(file.data(), 7, nullptr));
    EXPECT_EQ(nullptr, DecodePngMemory(file.data(), 0, nullptr));
    // Zero or negative lengths and null data must be refused without reading.
    EXPECT_EQ(nullptr, DecodePngMemory(file.data(), -5, nullptr));
    EXPECT_EQ(nullptr, DecodePngMemory(nullptr, 100, nullptr));
    EXPECT_EQ(nullptr, Decode(wrongSignature));
}

TEST(DecodePngMemory, DecodesIntoAGivenTargetAndLeavesItsPadding)
{
    const std::vector<uint8_t> file = EncodePng(Picture(2, 2, 6, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    // The 1 × 1 target must be resized to 2 × 2, and the same pointer is returned.
    RasterMemBitmap target(1, 1, 4);
    ASSERT_EQ(&target, DecodePngMemory(file.data(), static_cast<int>(file.size()), &target));
    EXPECT_EQ(2, target.Width());
    // Samples 1, 2, 3, 4 give 0x04010203, and pixel (1, 1) lies one span plus one pixel in.
    EXPECT_EQ(0x04010203u, target.Bits()[0]);
    EXPECT_EQ(0x100D0E0Fu, target.Bits()[target.Span() + 1]);

    for (bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp ? "bottom-up target, picture upright" : "top-down target");
        GuardedBitmap fixed(2, 2, 5, bottomUp);   // same size, cannot resize; padding holds guards
        ASSERT_EQ(&fixed, DecodePngMemory(file.data(), static_cast<int>(file.size()), &fixed));
        // At takes picture coordinates, so the second pixel of the top row is found at (1, 0)
        // whichever way the target stores its rows.
        EXPECT_EQ(0x08050607u, fixed.At(1, 0));
        EXPECT_EQ(0x0C090A0Bu, fixed.At(0, 1));
        // Only pixel cells may be written; the guard values in the row padding must survive.
        EXPECT_TRUE(fixed.GuardsIntact());
    }
}

// The target is the caller's: when it cannot take the image's size the decode fails and the
// target is neither deleted nor written.
TEST(DecodePngMemory, FailsWhenTheTargetCannotTakeTheSize)
{
    const std::vector<uint8_t> file = EncodePng(Picture(2, 2, 2, 8, std::vector<uint8_t>(12, 9)));
    GuardedBitmap fixed(3, 2, 3, false);
    // Every pixel is marked first, so any write before the failure would show.
    fixed.Fill(0x5A5A5A5A);
    EXPECT_EQ(nullptr, DecodePngMemory(file.data(), static_cast<int>(file.size()), &fixed));
    for (uint32_t pixel : fixed.Pixels()) EXPECT_EQ(0x5A5A5A5Au, pixel);

    RasterMemBitmap starved(1, 1, 4);
    // A limit of 16 is too small for the 2 × 2 picture, so both growing the target and making a
    // new bitmap fail.
    RasterMemBitmap::allocationLimitForTest = 16;
    EXPECT_EQ(nullptr, DecodePngMemory(file.data(), static_cast<int>(file.size()), &starved));
    EXPECT_EQ(nullptr, Decode(file));   // a bitmap made by the decoder itself, without memory
    // The limit is static, so it is reset here; left at 16, it would starve allocations in later
    // tests.
    RasterMemBitmap::allocationLimitForTest = -1;
}

namespace
{
// Seeded noise gives the same file on every run, and random RGBA bytes compress poorly, so the
// image data stays long.
PngPicture NoisePicture(int width, int height, uint32_t seed)
{
    std::mt19937 random(seed);
    PngPicture p = Picture(width, height, 6, 8, {});
    for (int i = 0; i < width * height * 4; ++i) p.samples.push_back(static_cast<uint8_t>(random()));
    return p;
}
}

// Reading stops at the last row: a file cut anywhere in its image data fails, one that lost only
// its 12-byte end marker still gives the whole picture.
TEST(DecodePngMemory, CutShortFilesFailUnlessOnlyTheEndMarkerIsMissing)
{
    const std::vector<uint8_t> file = EncodePng(NoisePicture(7, 5, 3));
    const std::vector<uint32_t> whole = BitmapPixels(*Decode(file));
    // IEND is the last chunk: a 4-byte length, the type and a 4-byte CRC make 12 bytes, and the
    // assert confirms the type sits there.
    const size_t imageEnd = file.size() - 12;
    ASSERT_EQ(0, std::memcmp(file.data() + imageEnd + 4, "IEND", 4));
    QuietStderr quiet;
    for (size_t length = 0; length < file.size(); ++length) {
        SCOPED_TRACE(testing::Message() << length << " bytes");
        std::unique_ptr<RasterBitmap> b(DecodePngMemory(file.data(), static_cast<int>(length), nullptr));
        // Every cut before IEND starts must fail, and every longer cut must give every pixel.
        if (length < imageEnd) {
            ASSERT_EQ(nullptr, b);
        } else {
            ASSERT_NE(nullptr, b);
            ASSERT_EQ(whole, BitmapPixels(*b));
        }
    }
}

// A flipped bit anywhere either fails the decode or (where no check covers it) changes nothing.
TEST(DecodePngMemory, FlippedBitsFailOrChangeNothing)
{
    const std::vector<uint8_t> file = EncodePng(NoisePicture(9, 6, 4));
    const std::vector<uint32_t> original = BitmapPixels(*Decode(file));
    std::mt19937 random(5);
    QuietStderr quiet;
    int decoded = 0;
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < file.size(); ++i) {
            std::vector<uint8_t> corrupt = file;
            // One random bit of byte i is flipped, and three rounds cover every byte with a
            // generator seeded at 5.
            corrupt[i] ^= static_cast<uint8_t>(1u << (random() % 8));
            const std::unique_ptr<RasterBitmap> b = Decode(corrupt);
            // Failure is an expected outcome; only a successful decode is checked for unchanged
            // pixels.
            if (!b) continue;
            ++decoded;
            ASSERT_EQ(original, BitmapPixels(*b)) << "bit flipped in byte " << i;
        }
    // Fewer than a tenth of the flips may decode: a 300-byte file gives 900 flips and allows under
    // 90 successes.
    EXPECT_LT(decoded, 3 * static_cast<int>(file.size()) / 10);
}

TEST(DecodePngMemory, RandomBytesAfterTheSignatureFail)
{
    std::mt19937 random(6);
    const std::vector<uint8_t> header = EncodePng(NoisePicture(3, 3, 7));
    QuietStderr quiet;
    for (int round = 0; round < 500; ++round) {
        // Keeps the signature and 0 to 39 further bytes, then appends 0 to 199 random bytes; none
        // of these files may decode.
        std::vector<uint8_t> file(header.begin(), header.begin() + 8 + random() % 40);   // signature and part of IHDR
        const size_t tail = random() % 200;
        for (size_t i = 0; i < tail; ++i) file.push_back(static_cast<uint8_t>(random()));
        EXPECT_EQ(nullptr, Decode(file));
    }
}

TEST(IsPngFileName, AcceptsOnlyAPngExtension)
{
    struct Case { const char* name; bool png; };
    // Only a final .png in any letter case counts, including the bare name .png; empty and null
    // names give false.
    const Case cases[] = {{"resources/img/knob.png", true}, {"KNOB.PNG", true}, {"a.b.Png", true}, {".png", true},
        {"knob.bmp", false}, {"knob.png.bak", false}, {"knob.pngx", false}, {"knob.pn", false}, {"png", false},
        {"knob.", false}, {"", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(c.png, IsPngFileName(c.name));
    }
}
