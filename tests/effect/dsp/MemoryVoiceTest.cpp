#include "effect/dsp/MemoryVoice.h"
#include "effect/dsp/MemoryWindowTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A voice as the engine sets it up (0.26 s at 44100 Hz), then given a piece, ratio, window and repeats. The
// first tick adopts the pending values.
struct VoiceFixture {
    MemoryVoice voice;
    VoiceFixture(int piece, double ratio, int shape, int repeats)
    {
        voice.Configure(11466, 44100.0, shape, 0);
        voice.SetPending(piece, ratio, 1.0);
        voice.cycleLength = static_cast<double>(repeats) * piece;
    }
    double Tick(double x) { return voice.Tick(x); }
    std::vector<double> Buffer(int count) const
    {
        std::vector<double> samples(count);
        for (int i = 0; i < count; ++i) samples[i] = voice.Sample(i);
        return samples;
    }
};

}   // namespace

TEST(MemoryVoice, DefaultAndConfiguredState)
{
    MemoryVoice voice;
    EXPECT_EQ(8820, voice.capacity);
    EXPECT_EQ(4410, voice.pieceLength);
    EXPECT_EQ(44100.0, voice.cycleLength);
    EXPECT_EQ(0, voice.windowShape);
    voice.Configure(static_cast<int>(44100 * 0.26), 44100.0, 2, 0);
    EXPECT_EQ(11466, voice.capacity);
    EXPECT_EQ(2, voice.windowShape);
    voice.Configure(11466, 44100.0, 3, 5);   // shapes from 3 on are ignored; the offset is taken
    EXPECT_EQ(2, voice.windowShape);
    EXPECT_EQ(5, voice.windowOffset);
}

// Window None, ratio 1, repeats 1: recording runs before reading, so the voice returns its input.
TEST(MemoryVoice, ReturnsItsInputWithRatioOneAndRepeatsOne)
{
    VoiceFixture f(441, 1.0, 0, 1);
    for (int n = 0; n < 3000; ++n) {
        const double x = std::sin(0.01 * n) + 0.1;
        ASSERT_EQ(x, f.Tick(x)) << n;
    }
}

// Repeats 4: one piece is recorded, then three more piece-lengths replay it with the buffer untouched.
TEST(MemoryVoice, RepeatsReplayThePieceWithoutRecording)
{
    VoiceFixture f(100, 1.0, 0, 4);
    std::vector<double> recorded;
    for (int n = 0; n < 500; ++n) {
        const double y = f.Tick(n + 1.0);
        if (n == 99) recorded = f.Buffer(100);
        if (n >= 100 && n < 400) {
            ASSERT_EQ((n % 100) + 1.0, y) << n;   // the loop of the first piece
            ASSERT_EQ(recorded, f.Buffer(100)) << n;
        }
        if (n >= 400) {
            ASSERT_EQ(n + 1.0, y) << n;   // the next cycle records again
        }
    }
}

// Freeze in the middle of a capture: the loop holds the new samples up to writeIndex and the older ones after
// it; unfreezing resumes the cycle count where it stopped.
TEST(MemoryVoice, FreezeHoldsTheBufferAndResumesTheCycle)
{
    VoiceFixture f(100, 1.0, 0, 2);
    for (int n = 0; n < 250; ++n) f.Tick(n + 1.0);   // the second cycle has recorded 50 samples (201 … 250)
    ASSERT_EQ(50, f.voice.writeIndex);
    f.voice.frozen = true;
    const std::vector<double> held = f.Buffer(100);
    EXPECT_EQ(201.0, held[0]);
    EXPECT_EQ(250.0, held[49]);
    EXPECT_EQ(51.0, held[50]);       // from the first cycle; the second replayed
    for (int m = 0; m < 300; ++m) ASSERT_EQ(held[(50 + m) % 100], f.Tick(-1.0)) << m;
    EXPECT_EQ(held, f.Buffer(100));

    f.voice.frozen = false;
    for (int k = 0; k < 160; ++k) f.Tick(1000.0 + k);
    const std::vector<double> after = f.Buffer(100);
    EXPECT_EQ(1000.0, after[50]);    // the capture went on at writeIndex 50 …
    EXPECT_EQ(1049.0, after[99]);
    EXPECT_EQ(211.0, after[10]);     // … the replay lasted the rest of the 200-sample cycle …
    EXPECT_EQ(1150.0, after[0]);     // … and the next capture began 150 samples after unfreezing
}

// While frozen a new size still changes the loop length at the next window wrap; the samples stay.
TEST(MemoryVoice, FrozenLoopTakesANewSizeAtTheWrap)
{
    VoiceFixture f(100, 1.0, 0, 1);
    for (int n = 0; n < 100; ++n) f.Tick(n + 1.0);
    f.voice.frozen = true;
    const std::vector<double> held = f.Buffer(100);
    f.voice.SetPending(50, 1.0, 1.0);
    std::vector<double> out;
    for (int m = 0; m < 400; ++m) out.push_back(f.Tick(0.0));
    EXPECT_EQ(50, f.voice.pieceLength);
    for (int m = 300; m < 350; ++m) EXPECT_EQ(out[m], out[m + 50]) << m;
    for (int m = 300; m < 399; ++m) EXPECT_LE(out[m], 50.0);
    EXPECT_EQ(held, f.Buffer(100));
}

// Read speed over a frozen ramp 1 … 100: the step between outputs is the ratio, wrapping around the piece.
struct RatioCase { const char* what; double ratio; int step; };
const RatioCase kRatioCases[] = {{"ratio 2 reads twice per piece", 2.0, 2}, {"ratio 1", 1.0, 1},
    {"ratio 0 stands still", 0.0, 0}, {"negative ratio reads backwards", -1.0, -1}};

TEST(MemoryVoice, ReadsThePieceAtTheRatio)
{
    for (const RatioCase& c : kRatioCases) {
        SCOPED_TRACE(c.what);
        VoiceFixture f(100, 1.0, 0, 1);
        for (int n = 0; n < 100; ++n) f.Tick(n + 1.0);
        f.voice.frozen = true;
        f.voice.SetPending(100, c.ratio, 1.0);
        for (int n = 0; n < 300 && f.voice.ratio != c.ratio; ++n) f.Tick(0.0);
        ASSERT_EQ(c.ratio, f.voice.ratio);
        double previous = f.Tick(0.0);
        for (int m = 0; m < 250; ++m) {
            const double y = f.Tick(0.0);
            const int difference = static_cast<int>(y - previous);
            ASSERT_EQ((c.step + 100) % 100, (difference + 100) % 100) << m;
            previous = y;
        }
    }
}

TEST(MemoryVoice, RatioZeroHoldsTheWindowAndAdoptsAtEverySample)
{
    VoiceFixture f(100, 0.0, 2, 1);
    f.Tick(1.0);
    const int index = f.voice.windowIndex;
    f.voice.SetPending(100, 0.0, 0.25);
    f.Tick(1.0);
    EXPECT_EQ(0.25, f.voice.gain);
    EXPECT_EQ(index, f.voice.windowIndex);
}

// Pending values wait for the window wrap. Piece 441 steps the window by exactly 320 entries, so it wraps
// after 441 samples.
TEST(MemoryVoice, AdoptsPendingValuesAtTheWindowWrap)
{
    VoiceFixture f(441, 1.0, 0, 1);
    for (int n = 0; n < 100; ++n) f.Tick(1.0);
    f.voice.SetPending(441, 1.0, 0.5);
    for (int n = 100; n < 441; ++n) ASSERT_EQ(1.0, f.Tick(1.0)) << n;
    EXPECT_EQ(0.5, f.Tick(1.0));
}

// The output is the sample times the window entry of this tick; the window runs once per piece.
TEST(MemoryVoice, ShapesTheOutputWithTheWindow)
{
    const MemoryWindowTables& tables = MemoryWindowTables::Shared();
    const double* kTables[] = {nullptr, tables.Tri(), tables.Hann()};
    for (int shape = 0; shape < 3; ++shape) {
        SCOPED_TRACE(shape);
        VoiceFixture f(441, 1.0, shape, 1);
        for (int n = 0; n < 2 * 441; ++n) {
            const double expected = shape == 0 ? 0.5 : 0.5 * kTables[shape][(320 * n) % MemoryWindowTables::kLength];
            ASSERT_EQ(expected, f.Tick(0.5)) << n;
        }
    }
}

struct PendingCase { const char* what; int length; double ratio; double gain; double expectLength; double expectRatio; double expectGain; };
const PendingCase kPendingCases[] = {
    {"zero length requests one sample", 0, 1.5, 0.5, 1.0, 1.5, 0.5},
    {"negative length requests one sample", -40, 1.0, 1.0, 1.0, 1.0, 1.0},
    {"length beyond the buffer requests the capacity", 11466 + 100, 1.0, 1.0, 11466.0, 1.0, 1.0},
    {"negative gain leaves the pending gain", 200, 1.0, -1.0, 200.0, 1.0, 0.75},
    {"NaN gain leaves the pending gain", 200, 1.0, NAN, 200.0, 1.0, 0.75},
    {"infinite gain leaves the pending gain", 200, 1.0, INFINITY, 200.0, 1.0, 0.75},
    {"NaN ratio leaves the pending ratio", 200, NAN, 0.0, 200.0, 0.5, 0.0},
};

TEST(MemoryVoice, FoldsPendingRequests)
{
    for (const PendingCase& c : kPendingCases) {
        SCOPED_TRACE(c.what);
        MemoryVoice voice;
        voice.Configure(11466, 44100.0, 0, 0);
        voice.SetPending(100, 0.5, 0.75);
        voice.SetPending(c.length, c.ratio, c.gain);
        EXPECT_EQ(c.expectLength, voice.pendingLength);
        EXPECT_EQ(c.expectRatio, voice.pendingRatio);
        EXPECT_EQ(c.expectGain, voice.pendingGain);
    }
}

TEST(MemoryVoice, ClearKeepsCapturedAndFrozen)
{
    VoiceFixture f(100, 1.0, 0, 4);
    for (int n = 0; n < 150; ++n) f.Tick(1.0);
    f.voice.frozen = true;
    f.voice.Clear();
    EXPECT_TRUE(f.voice.captured);
    EXPECT_TRUE(f.voice.frozen);
    EXPECT_EQ(0, f.voice.writeIndex);
    EXPECT_EQ(0, f.voice.cycleCount);
    for (int n = 0; n < 100; ++n) EXPECT_EQ(0.0, f.Tick(1.0));   // replays silence
}

TEST(MemoryVoice, RecordsNonFiniteInputAsSilence)
{
    VoiceFixture f(10, 1.0, 0, 1);
    const double kBad[] = {NAN, INFINITY, -INFINITY, 1e-310};
    for (int n = 0; n < 10; ++n) f.Tick(n < 4 ? kBad[n] : 1.0);
    f.voice.frozen = true;
    for (int n = 0; n < 40; ++n) ASSERT_TRUE(std::isfinite(f.Tick(0.0)));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(0.0, f.voice.Sample(i)) << i;
    EXPECT_EQ(1.0, f.voice.Sample(4));
}

// A rate change that shrinks the buffer below the current piece: reads and writes stay inside at once.
TEST(MemoryVoice, ShrinkingBelowThePieceKeepsAccessesInside)
{
    VoiceFixture f(11466, 2.9, 1, 1);
    for (int n = 0; n < 11466 * 2 + 7; ++n) f.Tick(0.1);
    f.voice.SetPending(11466, 2.9, 1.0);
    f.voice.SetSampleRate(8000.0);
    EXPECT_EQ(2080, f.voice.capacity);
    EXPECT_LE(f.voice.pieceLength, f.voice.capacity);
    EXPECT_LE(f.voice.pendingLength, f.voice.capacity);
    for (int n = 0; n < 20000; ++n) ASSERT_TRUE(std::isfinite(f.Tick(std::sin(0.1 * n))));
}

// Random requests, shapes, offsets, cycles, freezes, inputs and rate changes (8000 … 384000 Hz and bad rates):
// the sanitizer build checks every access; here the invariants and finite output.
TEST(MemoryVoice, StaysInsideItsStorageUnderRandomParametersAndRates)
{
    const double kRates[] = {8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 0.0, NAN};
    const double kOddRatios[] = {0.0, -3.0, 3.0, 1e6, -1e9, NAN, INFINITY, 1e-9};
    const double kOddInputs[] = {NAN, INFINITY, -INFINITY, 1e-310, 1e300};
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int run = 0; run < 6; ++run) {
        MemoryVoice voice;
        voice.Configure(static_cast<int>(44100 * 0.26), 44100.0, 2, 0);
        for (int step = 0; step < 30000; ++step) {
            const unsigned pick = random() % 1000;
            if (pick == 0) voice.SetSampleRate(kRates[random() % 10]);
            else if (pick == 1) voice.Configure(static_cast<int>(random() % 30000) - 10, kRates[random() % 10],
                                                static_cast<int>(random() % 6) - 1, static_cast<int>(random() % 400000) - 200000);
            else if (pick < 40) {
                const double ratio = (random() % 5 == 0) ? kOddRatios[random() % 8] : unit(random) * 6.0 - 3.0;
                voice.SetPending(static_cast<int>(random() % (voice.capacity + 2000)) - 1000, ratio, unit(random) * 2 - 0.5);
            } else if (pick < 45) voice.frozen = !voice.frozen;
            else if (pick < 50) voice.cycleLength = (random() % 4 == 0) ? NAN : unit(random) * 40000.0 - 100.0;
            else if (pick < 52) voice.windowShape = static_cast<int>(random() % 3);
            else if (pick < 54) voice.Clear();
            double x = (pick > 990) ? kOddInputs[random() % 5] : unit(random) * 2.0 - 1.0;
            if (x == 1e300) x = 1.0;   // a huge finite input may overflow the gain product; only range checked
            const double y = voice.Tick(x);
            ASSERT_TRUE(std::isfinite(y)) << "run " << run << " step " << step;
            ASSERT_GE(voice.capacity, 1);
            ASSERT_TRUE(voice.pieceLength >= 1 && voice.pieceLength <= voice.capacity);
            ASSERT_TRUE(voice.writeIndex >= 0 && voice.writeIndex < voice.capacity);
            ASSERT_TRUE(voice.windowIndex >= 0 && voice.windowIndex < voice.windowLength);
        }
    }
}
