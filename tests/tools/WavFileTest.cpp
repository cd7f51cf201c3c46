/*
 * Tests the WAV reader and writer: round trips of every sample format within one quantisation
 * step, clipping and NaN handling when writing 16-bit, and how ReadWav treats broken or truncated
 * files. Files go to the test temporary folder, with names reused across cases. Pcm16Stereo builds
 * a header by hand so a test can declare a data size that disagrees with the bytes actually
 * present.
 */
#include "tools/WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string TempPath(const char* name)
{
    return std::string(testing::TempDir()) + name;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // An ASSERT in a void helper returns only from the helper, not from the calling test.
    ASSERT_NE(nullptr, file);
    // Empty input skips the write and leaves an empty file.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A canonical 44-byte header for `dataBytes` of 16-bit stereo at 44100 Hz, then the data bytes.
std::vector<unsigned char> Pcm16Stereo(std::vector<unsigned char> data, uint32_t declaredDataBytes)
{
    // The RIFF size field is left at zero; the readable cases below show the reader accepts that.
    std::vector<unsigned char> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                        16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0,
                                        'd', 'a', 't', 'a'};
    // Little-endian: byte i holds bits 8i to 8i + 7, so 4000 = 0x0FA0 becomes A0 0F 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(declaredDataBytes >> (8 * i)));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

}  // namespace

TEST(WavFile, RoundTripsEachFormatWithinItsResolution)
{
    WavAudio audio;
    audio.channels = 2;
    audio.sampleRate = 48000;
    for (int i = 0; i < 200; ++i) {
        // Interleaved frames: left is a sine scaled to 0.9, right alternates 0.999 and -1.0, the
        // extremes each format must hold.
        audio.samples.push_back(std::sin(0.05 * i) * 0.9);
        audio.samples.push_back(i % 2 ? -1.0 : 0.999);
    }
    struct Case { const char* name; WavFormat format; double tolerance; };
    // Each tolerance is one quantisation step: 1/32768 for 16 bits, 1/8388608 = 2^-23 for 24 bits.
    const Case cases[] = {{"pcm16", WavFormat::kPcm16, 1.0 / 32768}, {"pcm24", WavFormat::kPcm24, 1.0 / 8388608},
                          {"pcm32", WavFormat::kPcm32, 1e-9}, {"float", WavFormat::kFloat32, 1e-7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavFormat parsed;
        // Each case name must parse; the parsed value itself is not compared.
        ASSERT_TRUE(ParseWavFormat(c.name, &parsed));
        std::string error;
        const std::string path = TempPath("roundtrip.wav");
        ASSERT_TRUE(WriteWav(path, audio, c.format, &error)) << error;
        WavAudio back;
        ASSERT_TRUE(ReadWav(path, &back, &error)) << error;
        EXPECT_EQ(2, back.channels);
        EXPECT_EQ(48000, back.sampleRate);
        ASSERT_EQ(audio.samples.size(), back.samples.size());
        for (size_t i = 0; i < audio.samples.size(); ++i) ASSERT_NEAR(audio.samples[i], back.samples[i], c.tolerance) << i;
    }
}

TEST(WavFile, ClipsIntegerFormatsAndWritesNanAsSilence)
{
    WavAudio audio;
    audio.channels = 1;
    audio.sampleRate = 8000;
    // 3.0 clips to 32767 and -3.0 to -32768, which read back as 32767/32768 and -1.0; NaN is
    // written as 0.
    audio.samples = {3.0, -3.0, NAN};
    std::string error;
    const std::string path = TempPath("clip.wav");
    ASSERT_TRUE(WriteWav(path, audio, WavFormat::kPcm16, &error));
    WavAudio back;
    ASSERT_TRUE(ReadWav(path, &back, &error));
    ASSERT_EQ(3u, back.samples.size());
    // Exact comparison holds because these values are exact binary fractions.
    EXPECT_EQ(32767.0 / 32768.0, back.samples[0]);
    EXPECT_EQ(-1.0, back.samples[1]);
    EXPECT_EQ(0.0, back.samples[2]);
}

TEST(WavFile, RejectsWhatItCannotRead)
{
    struct Case { const char* what; std::vector<unsigned char> bytes; bool readable; size_t samples; };
    // Six data bytes are three 16-bit samples, but a stereo frame takes 4 bytes, so only one whole
    // frame of 2 samples is read, whether 4000 or 6 bytes are declared.
    const Case cases[] = {
        {"empty file", {}, false, 0},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0},
        {"no data chunk", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0},
        {"data size beyond the file is cut to what is there", Pcm16Stereo({1, 0, 2, 0, 3, 0}, 4000), true, 2},
        {"a partial last frame is dropped", Pcm16Stereo({1, 0, 2, 0, 3, 0}, 6), true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = TempPath("bad.wav");
        WriteBytes(path, c.bytes);
        WavAudio audio;
        std::string error;
        EXPECT_EQ(c.readable, ReadWav(path, &audio, &error));
        if (c.readable) {
            EXPECT_EQ(c.samples, audio.samples.size());
        } else {
            // Every refusal must come with a message.
            EXPECT_FALSE(error.empty());
        }
    }
    WavAudio audio;
    std::string error;
    // A file that does not exist is refused as well.
    EXPECT_FALSE(ReadWav(TempPath("does-not-exist.wav"), &audio, &error));
}
