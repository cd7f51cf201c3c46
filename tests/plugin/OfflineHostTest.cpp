// The offline host (tools/) driving the built plug-in: description, rendering on each path,
// chunk files and timed MIDI.

#include "tools/OfflineHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

WavAudio Noise(int channels, int frames)
{
    // Samples are interleaved by channel at 44100 Hz.
    WavAudio audio;
    audio.channels = channels;
    audio.sampleRate = 44100;
    unsigned seed = 11;
    for (int i = 0; i < channels * frames; ++i) {
        // A linear congruential step from a fixed seed, so every call gives identical noise.
        seed = seed * 1664525u + 1013904223u;
        // seed >> 8 lies in 0 to 2^24-1; dividing by 2^23 and subtracting 1 gives -1 up to just
        // under 1, which is then halved to about ±0.5; for example 8388608 maps to 0.
        audio.samples.push_back((static_cast<int>(seed >> 8) / 8388608.0 - 1.0) * 0.5);
    }
    return audio;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    // Searching again from one past each hit means overlapping matches are counted too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(OfflineHost, DescribesEveryParameterAndProgram)
{
    OfflineHost host;
    std::string error;
    ASSERT_TRUE(host.Open(KELPA_PLUGIN_PATH, 48000.0, 256, &error)) << error;
    const std::string json = host.DescribeJson();
    // One label per parameter.
    EXPECT_EQ(74, Count(json, "\"label\": "));
    // One index object per parameter plus one per program.
    EXPECT_EQ(74 + 11, Count(json, "{\"index\": "));
    EXPECT_NE(std::string::npos, json.find("\"effectName\": \"Kelpa\""));
    EXPECT_NE(std::string::npos, json.find("\"uniqueId\": \"Kelp\""));
}

TEST(OfflineHost, RendersTheDrySignalOnEveryPath)
{
    const WavAudio mono = Noise(1, 3000);
    for (OfflineHost::Path path : {OfflineHost::Path::kReplacing, OfflineHost::Path::kAccumulating,
                                   OfflineHost::Path::kDouble}) {
        SCOPED_TRACE(static_cast<int>(path));
        OfflineHost host;
        std::string error;
        ASSERT_TRUE(host.Open(KELPA_PLUGIN_PATH, 44100.0, 512, &error)) << error;
        host.SetParameter(67, 0.0f);   // Dry/Wet: dry only
        WavAudio out;
        OfflineHost::Timing timing;
        // 100 extra frames follow the input, so 3000 + 100 = 3100 frames come out.
        host.Process(mono, 100, path, {}, &out, &timing);
        ASSERT_EQ(2, out.channels);   // the mono file feeds both inputs
        ASSERT_EQ(3100, out.Frames());
        for (int i = 0; i < 3000; ++i) {
            // Output is interleaved stereo: frame i sits at positions 2i and 2i+1.
            ASSERT_NEAR(mono.samples[i], out.samples[2 * i], 1e-7) << i;
            ASSERT_NEAR(mono.samples[i], out.samples[2 * i + 1], 1e-7) << i;
        }
        EXPECT_EQ(0.0, out.samples.back());   // the tail is silence in, silence out
        EXPECT_GE(timing.cpuSeconds, 0.0);
    }
}

TEST(OfflineHost, ChunkFilesCarryStateBetweenInstances)
{
    const std::string file = std::string(testing::TempDir()) + "kelpa-program.chunk";
    std::string error, saved;
    {
        OfflineHost host;
        ASSERT_TRUE(host.Open(KELPA_PLUGIN_PATH, 44100.0, 512, &error)) << error;
        host.SetParameter(12, 1.0f);   // Filter: the last mode
        host.SetParameter(13, 0.25f);
        ASSERT_TRUE(host.SaveChunk(file, false, &error)) << error;
        saved = host.DescribeJson();
    }
    OfflineHost host;
    ASSERT_TRUE(host.Open(KELPA_PLUGIN_PATH, 44100.0, 512, &error)) << error;
    // A fresh instance starts from a different state, so the match after loading shows that the
    // file carried the state across.
    EXPECT_NE(saved, host.DescribeJson());
    ASSERT_TRUE(host.LoadChunk(file, false, &error)) << error;
    EXPECT_EQ(saved, host.DescribeJson());
    // A missing file returns false.
    EXPECT_FALSE(host.LoadChunk(file + ".missing", false, &error));
}

TEST(OfflineHost, SendsMidiBeforeItsBlock)
{
    OfflineHost host;
    std::string error;
    ASSERT_TRUE(host.Open(KELPA_PLUGIN_PATH, 44100.0, 256, &error)) << error;
    OfflineHost::TimedMidi change;
    // Due at frame 100 of block 2, the third 256-frame block; 0xC0 with data byte 5 is a program
    // change to program 5.
    change.block = 2;
    change.offset = 100;
    change.bytes[0] = 0xC0;
    change.bytes[1] = 5;
    WavAudio out;
    OfflineHost::Timing timing;
    host.Process(Noise(2, 256 * 2), 0, OfflineHost::Path::kReplacing, {change}, &out, &timing);
    EXPECT_EQ(0, host.Dispatch(effGetProgram));   // block 2 never came
    // Four blocks now reach block 2, so the change is delivered.
    host.Process(Noise(2, 256 * 4), 0, OfflineHost::Path::kReplacing, {change}, &out, &timing);
    EXPECT_EQ(5, host.Dispatch(effGetProgram));
}
