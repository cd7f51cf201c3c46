#include "effect/dsp/KelpaEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The Hann window, the ring modulator with a swept frequency and a resonant filter with a swept cutoff, so
// that the portable sine, cosine and tanh are all on the sound's path; jitter on, so the random source is too.
void SineToneSettings(KelpaSettings& s, int filterMode)
{
    s.sizeMs = 43;
    s.ratio = 1.27;
    s.windowShape = MemoryWindow::kHann;
    s.repeats = 2;
    s.density = 1;
    s.levelJitter = 0.4;
    s.sizeJitter = 0.3;
    s.ratioJitter = 0.2;
    s.jitterRate = 17.0;
    s.ringFrequency = 330;
    s.ringAmount = 0.7;
    s.filterMode = filterMode;
    s.cutoff = 2500.0;
    s.resonance = 1.6;   // the band state runs into the tanh's bend
    s.delayTimeMs = 31;
    s.feedback = 0.6;
    s.delayMix = 0.5;
    s.lfoWave[0] = 0;    // sine
    s.lfoRate[0] = 5.0;
    s.lfoWave[1] = 4;    // triangle
    s.lfoRate[1] = 2.0;
    s.modAmount[KelpaTarget::kRingmod][0] = 1.0;
    s.modDepth[KelpaTarget::kRingmod] = 0.8;
    s.modAmount[KelpaTarget::kCutoff][1] = 1.0;
    s.modDepth[KelpaTarget::kCutoff] = 0.9;
    s.gainDb = 2.0;
    s.dryWet = 0.9;
}

// Half a second of integer noise (the same input everywhere) in blocks of 300; FNV-1a over the output bits.
std::uint64_t RenderFingerprint(KelpaEngine& engine)
{
    const int kFrames = 22050, kBlock = 300;
    std::vector<double> inLeft(kFrames), inRight(kFrames), outLeft(kFrames), outRight(kFrames);
    std::uint32_t x = 12345;
    for (int n = 0; n < kFrames; ++n) {
        x = x * 1664525u + 1013904223u;
        inLeft[n] = (x >> 8) / 16777216.0 - 0.5;
        x = x * 1664525u + 1013904223u;
        inRight[n] = (x >> 8) / 16777216.0 - 0.5;
    }
    for (int start = 0; start < kFrames; start += kBlock) {
        const int frames = kFrames - start < kBlock ? kFrames - start : kBlock;
        const double* in[2] = {inLeft.data() + start, inRight.data() + start};
        double* out[2] = {outLeft.data() + start, outRight.data() + start};
        engine.ProcessBlock(in, out, frames);
    }
    std::uint64_t hash = 1469598103934665603ull;
    for (int n = 0; n < kFrames; ++n) {
        for (double v : {outLeft[n], outRight[n]}) {
            std::uint64_t bits;
            std::memcpy(&bits, &v, 8);
            hash = (hash ^ bits) * 1099511628211ull;
        }
    }
    return hash;
}

}   // namespace

// The same preset must give the same samples wherever it is loaded: every filter output, pinned natively and
// for win64 alike (whose runtime's sine, cosine and tanh differ from Linux's in the last bits).
struct SoundCase { const char* what; int filterMode; std::uint64_t expected; };
const SoundCase kSoundCases[] = {
    {"no filter", 0, 0x7e43da47a2beebccull},
    {"low-pass", 1, 0xb927daaa8c306394ull},
    {"high-pass", 2, 0x8087f559507f5d0cull},
    {"band-pass", 3, 0xcf834a61a178f8a8ull},
    {"notch", 4, 0x309f7a40371efc8cull},
};

TEST(PortableSound, GivesTheSameSamplesOnEverySystem)
{
    for (const SoundCase& c : kSoundCases) {
        SCOPED_TRACE(c.what);
        KelpaEngine engine(2027);
        SineToneSettings(engine.settings, c.filterMode);
        engine.Reset(44100.0);
        const std::uint64_t hash = RenderFingerprint(engine);
        EXPECT_EQ(c.expected, hash) << std::hex << hash;
    }
}
