#include "effect/dsp/KelpaEngine.h"

#include "effect/dsp/DspMath.h"
#include "effect/dsp/PortableMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

namespace {

// Two channels of test signal, owned, with the pointer arrays the engine takes.
struct Stereo
{
    explicit Stereo(int frames) : left(frames), right(frames) {}
    double* const* Pointers() { pointers[0] = left.data(); pointers[1] = right.data(); return pointers; }
    int Frames() const { return static_cast<int>(left.size()); }
    std::vector<double> left, right;
    double* pointers[2] = {};
};

Stereo Noise(int frames, unsigned seed, double amplitude = 0.5)
{
    Stereo s(frames);
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-amplitude, amplitude);
    for (int n = 0; n < frames; ++n) {
        s.left[n] = uniform(generator);
        s.right[n] = uniform(generator);
    }
    return s;
}

// Runs `input` through `block(inputs, outputs, frames)` in blocks of `blockSize` (the last one shorter).
template <typename Block>
Stereo RenderInBlocks(Stereo& input, int blockSize, Block block)
{
    Stereo output(input.Frames());
    for (int start = 0; start < input.Frames(); start += blockSize) {
        const int frames = std::min(blockSize, input.Frames() - start);
        const double* in[2] = {input.left.data() + start, input.right.data() + start};
        double* out[2] = {output.left.data() + start, output.right.data() + start};
        block(in, out, frames);
    }
    return output;
}

Stereo Render(KelpaEngine& engine, Stereo& input, int blockSize)
{
    return RenderInBlocks(input, blockSize, [&engine](const double* const* in, double* const* out, int frames) {
        engine.ProcessBlock(in, out, frames);
    });
}

bool SameSamples(const Stereo& a, const Stereo& b)
{
    return a.left == b.left && a.right == b.right;
}

// A parameter set that makes every block of the chain do something.
void Busy(KelpaSettings& s)
{
    s.sizeMs = 37;
    s.ratio = 1.3;
    s.windowShape = MemoryWindow::kTri;
    s.repeats = 3;
    s.density = 1;
    s.ringFrequency = 220;
    s.ringAmount = 0.4;
    s.filterMode = KelpaFilterMode::kLpf;
    s.cutoff = 3000.0;
    s.resonance = 1.2;
    s.delayTimeMs = 7;
    s.feedback = 0.7;
    s.delayMix = 0.4;
    s.lfoWave[0] = 4;
    s.lfoRate[0] = 3.0;
    s.lfoWave[1] = 1;
    s.lfoRate[1] = 11.0;
    s.modAmount[KelpaTarget::kSize][0] = 0.7;
    s.modDepth[KelpaTarget::kSize] = 0.4;
    s.modAmount[KelpaTarget::kCutoff][1] = 1.0;
    s.modDepth[KelpaTarget::kCutoff] = 0.6;
    s.modAmount[KelpaTarget::kRatio][0] = 0.5;
    s.modDepth[KelpaTarget::kRatio] = 0.3;
    s.modAmount[KelpaTarget::kRate1][1] = 0.5;
    s.modDepth[KelpaTarget::kRate1] = 0.5;
    s.gainDb = -3.0;
    s.dryWet = 0.8;
}

// The block's documented order taken literally, one sample at a time, on a second engine's blocks:
// the yardstick for the engine's run-by-run processing.
class ReferenceChain
{
public:
    explicit ReferenceChain(KelpaEngine& e) : e(e) {}

    void Reset(double rate)
    {
        e.Reset(rate);
        controlPeriod = static_cast<int>(e.SampleRate() * 0.02);
    }

    void Block(const double* const* in, double* const* out, int frames)
    {
        const KelpaSettings& s = e.settings;
        const double g = PortableMath::Exp(s.gainDb * 0.1151292546497);
        e.voices.SetJitterPeriod(e.SampleRate(), s.jitterRate);
        for (int n = 0; n < frames; ++n) {
            if (controlCounter == 0) ControlTick();
            if (++controlCounter >= controlPeriod) controlCounter = 0;
            if (jitterCounter == 0) e.voices.JitterTick(s.levelJitter, s.sizeJitter, s.ratioJitter, s.ratio, e.random);
            if (++jitterCounter >= e.voices.jitterPeriod) jitterCounter = 0;
            const double d = e.glide.Advance();
            e.delayLeft.SetDelay(d, s.feedback);
            e.delayRight.SetDelay(d, s.feedback);
            e.lfo1.Tick(false);
            e.lfo2.Tick(false);
            e.lfo3.Tick(false);
            e.lfo4.Tick(false);
            double inL = std::isfinite(in[0][n]) ? in[0][n] : 0.0;
            double inR = std::isfinite(in[1][n]) ? in[1][n] : 0.0;
            double l = 0.0, r = 0.0;
            for (int i = 0; i < e.voices.voiceCount; ++i) {   // voice i of the left, then of the right
                l += e.voices.left[i].Tick(inL);
                r += e.voices.right[i].Tick(inR);
            }
            const double divisor = static_cast<float>(e.voices.voiceCount * 0.5);
            l = l / divisor;
            r = r / divisor;
            e.ring.Advance();
            l = e.ring.Apply(l, s.ringAmount);
            r = e.ring.Apply(r, s.ringAmount);
            l = Filter(e.filterLeft, l);
            r = Filter(e.filterRight, r);
            l = e.delayLeft.Process(l) * s.delayMix + (1.0 - s.delayMix) * l;
            r = e.delayRight.Process(r) * s.delayMix + (1.0 - s.delayMix) * r;
            out[0][n] = Output(l * g * s.dryWet + (1.0 - s.dryWet) * inL);
            out[1][n] = Output(r * g * s.dryWet + (1.0 - s.dryWet) * inR);
        }
    }

private:
    void ControlTick()
    {
        const KelpaSettings& s = e.settings;
        e.voices.SetDensity(s.density);
        const double lfo[4] = {e.lfo1.Output(), e.lfo2.Output(), e.lfo3.Output(), e.lfo4.Output()};
        e.matrix.Evaluate(s, lfo);
        TableLfo* lfos[4] = {&e.lfo1, &e.lfo2, &e.lfo3, &e.lfo4};
        for (int k = 0; k < 4; ++k) {
            lfos[k]->SetWave(s.lfoWave[k]);
            lfos[k]->SetRate(e.matrix.Value(KelpaTarget::kRate1 + k));
            lfos[k]->UpdateIncrement();
        }
        e.voices.PostControlValues(e.matrix.Value(KelpaTarget::kSize), e.matrix.Value(KelpaTarget::kRatio),
                                   s.windowShape, s.repeats, s.freeze, e.SampleRate());
        e.ring.SetFrequency(e.matrix.Value(KelpaTarget::kRingmod), e.SampleRate());
        for (StateVariableFilter* f : {&e.filterLeft, &e.filterRight}) {
            f->SetCutoff(e.matrix.Value(KelpaTarget::kCutoff));
            f->SetResonance(s.resonance);
            f->UpdateCoefficients();
        }
        e.glide.SetTarget(s.delayTimeMs, e.SampleRate());
    }

    double Filter(StateVariableFilter& f, double x) const
    {
        switch (e.settings.filterMode) {
        case 1: return f.Process(x);
        case 2: f.Process(x); return f.Highpass();
        case 3: f.Process(x); return f.Bandpass();
        case 4: f.Process(x); return f.Notch();
        default: return x;
        }
    }

    static double Output(double x) { return std::fabs(x) < FLT_MIN ? 0.0 : x; }

    KelpaEngine& e;
    int controlPeriod = 882;
    int controlCounter = 0;
    long long jitterCounter = 0;
};

Stereo RenderReference(ReferenceChain& chain, Stereo& input, int blockSize)
{
    return RenderInBlocks(input, blockSize, [&chain](const double* const* in, double* const* out, int frames) {
        chain.Block(in, out, frames);
    });
}

}   // namespace

// Jitter and the sample-and-hold wave included: with one seed the engine gives, sample for sample, what
// the one-sample-at-a-time order gives, whatever the block size.
TEST(KelpaEngine, MatchesTheSampleBySampleOrderExactly)
{
    struct Case
    {
        const char* what;
        double rate;
        int blockSize;
        double jitterRate;
        int wave;
        double ringAmount;
        VoiceLanes lanes;
    };
    const VoiceLanes wide = WidestVoiceLanes();   // AVX2 where the processor has it
    const Case kCases[] = {
        {"44.1 kHz, blocks of 1", 44100.0, 1, 10.0, 5, 0.4, wide},
        {"44.1 kHz, blocks of 441, jitter faster than the control tick", 44100.0, 441, 300.0, 5, 0.4, wide},
        {"48 kHz, blocks of 4096, no ring modulation", 48000.0, 4096, 7.3, 3, 0.0, wide},
        {"96 kHz, odd blocks of 333", 96000.0, 333, 0.9, 5, 1.0, wide},
        {"44.1 kHz, blocks of 441, two lanes", 44100.0, 441, 10.0, 5, 0.4, VoiceLanes::kSse2},
        {"48 kHz, blocks of 4096, one lane", 48000.0, 4096, 7.3, 3, 0.0, VoiceLanes::kScalar},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        KelpaEngine engine(42), yardstick(42);
        for (KelpaEngine* e : {&engine, &yardstick}) {
            Busy(e->settings);
            e->settings.levelJitter = 0.5;
            e->settings.sizeJitter = 0.3;
            e->settings.ratioJitter = 0.2;
            e->settings.jitterRate = c.jitterRate;
            e->settings.lfoWave[1] = c.wave;
            e->settings.density = 2;
            e->settings.ringAmount = c.ringAmount;
        }
        ReferenceChain reference(yardstick);
        engine.Reset(c.rate);
        reference.Reset(c.rate);
        engine.SetVoiceLanes(c.lanes);
        Stereo input = Noise(static_cast<int>(c.rate * 0.6), 3);
        const Stereo expected = RenderReference(reference, input, 1);
        const Stereo actual = Render(engine, input, c.blockSize);
        ASSERT_TRUE(SameSamples(expected, actual));
        EXPECT_EQ(yardstick.ring.ringPhase, engine.ring.ringPhase);
        EXPECT_EQ(yardstick.ring.ringSine, engine.ring.ringSine);
    }
}

TEST(KelpaEngine, BlocksOfOne64And4096GiveTheSameOutput)
{
    Stereo input = Noise(30000, 11);
    std::vector<Stereo> outputs;
    for (int blockSize : {1, 64, 4096}) {
        KelpaEngine engine;   // clock-seeded: no jitter and no sample-and-hold, so the seed plays no part
        Busy(engine.settings);
        engine.settings.sizeJitter = 0.0;
        engine.Reset(44100.0);
        outputs.push_back(Render(engine, input, blockSize));
    }
    EXPECT_TRUE(SameSamples(outputs[0], outputs[1]));
    EXPECT_TRUE(SameSamples(outputs[0], outputs[2]));
}

TEST(KelpaEngine, DryWetZeroPassesTheInputUnchanged)
{
    KelpaEngine engine(1);
    Busy(engine.settings);
    engine.settings.levelJitter = 1.0;
    engine.settings.dryWet = 0.0;
    engine.settings.gainDb = 6.0;
    Stereo input = Noise(20000, 5, 0.9);
    const Stereo output = Render(engine, input, 512);
    EXPECT_TRUE(SameSamples(input, output));
}

// Voices that replay their input unchanged: no window, ratio 1, one repeat, no size jitter, and no
// delay in the mix. Each channel's sum is then its input times the number of voices that sound.
namespace {
void SetPlainVoices(KelpaSettings& s)
{
    s.windowShape = MemoryWindow::kNone;
    s.ratio = 1.0;
    s.repeats = 1;
    s.sizeJitter = 0.0;
    s.delayMix = 0.0;
}
}   // namespace

// Window None, ratio 1, repeats 1 and no jitter from the start: every voice returns its input, so each
// channel is twice the input; gain -70 dB scales the processed path by 10^-3.5.
TEST(KelpaEngine, PlainVoicesDoubleTheInputAndGainScalesIt)
{
    struct Case { const char* what; double gainDb; double factor; };
    const Case kCases[] = {{"0 dB", 0.0, 2.0}, {"-70 dB", -70.0, 2.0 * std::pow(10.0, -3.5)}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        KelpaEngine engine(3);
        KelpaSettings& s = engine.settings;
        SetPlainVoices(s);
        s.gainDb = c.gainDb;
        Stereo input = Noise(10000, 8);
        const Stereo output = Render(engine, input, 1000);
        for (int n = 0; n < input.Frames(); ++n) {
            ASSERT_NEAR(c.factor * input.left[n], output.left[n], 1e-12) << n;
            ASSERT_NEAR(c.factor * input.right[n], output.right[n], 1e-12) << n;
        }
    }
}

// A missing channel reads as silence and a missing output is left alone.
TEST(KelpaEngine, NullChannelsReadAsSilenceAndAreNotWritten)
{
    Stereo input = Noise(3000, 31), silentRight = input;
    for (double& v : silentRight.right) v = 0.0;
    KelpaEngine a(8), b(8);
    Busy(a.settings);
    Busy(b.settings);
    Stereo withNull(3000), expected = Render(b, silentRight, 3000);
    const double* in[2] = {input.left.data(), nullptr};
    double* out[2] = {withNull.left.data(), nullptr};
    a.ProcessBlock(in, out, 3000);
    EXPECT_EQ(expected.left, withNull.left);
}

// NaN and infinities from the host are taken as silence: the output is what zeros there would give.
TEST(KelpaEngine, NonFiniteInputCountsAsZero)
{
    Stereo bad = Noise(8000, 21), zeroed = bad;
    const double kBad[] = {NAN, INFINITY, -INFINITY};
    for (int n = 100, i = 0; n < 8000; n += 97, ++i) {
        bad.left[n] = kBad[i % 3];
        bad.right[n + 1] = kBad[(i + 1) % 3];
        zeroed.left[n] = 0.0;
        zeroed.right[n + 1] = 0.0;
    }
    KelpaEngine a(7), b(7);
    Busy(a.settings);
    Busy(b.settings);
    const Stereo fromBad = Render(a, bad, 256);
    const Stereo fromZeros = Render(b, zeroed, 256);
    EXPECT_TRUE(SameSamples(fromZeros, fromBad));
    for (double v : fromBad.left) ASSERT_TRUE(std::isfinite(v));
}

TEST(KelpaEngine, ResetKeepsUsableRatesWithinTheEngineRange)
{
    struct Case { const char* what; double requested; double expectedRate; };
    const Case kCases[] = {
        {"48 kHz is taken", 48000.0, 48000.0},
        {"NaN keeps the rate", NAN, 48000.0},
        {"infinity keeps the rate", INFINITY, 48000.0},
        {"0 keeps the rate", 0.0, 48000.0},
        {"negative keeps the rate", -44100.0, 48000.0},
        {"a tiny rate is raised to 1 kHz", 1.0, 1000.0},
        {"a huge rate is held at 768 kHz", 1e7, 768000.0},
        {"back to 48 kHz", 48000.0, 48000.0},
    };
    KelpaEngine engine(1);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        engine.Reset(c.requested);
        EXPECT_EQ(c.expectedRate, engine.SampleRate());
        EXPECT_EQ(static_cast<int>(c.expectedRate * 0.02), engine.ControlPeriod());
    }
}

TEST(KelpaEngine, ResetRescalesEveryVoiceAndClearsTheSignal)
{
    KelpaEngine engine(1);
    Busy(engine.settings);
    Stereo input = Noise(5000, 2);
    Render(engine, input, 512);
    engine.Reset(48000.0);
    EXPECT_EQ(52800, engine.delayLeft.length);    // 1.1 s at the new rate
    EXPECT_EQ(960, engine.ControlPeriod());
    for (int i = 0; i < MemoryVoiceBank::kMaxVoices; ++i) {   // inactive voices too
        SCOPED_TRACE(i);
        EXPECT_EQ(48000.0, engine.voices.left[i].sampleRate);
        EXPECT_EQ(static_cast<int>(48000.0 / 44100.0 * 11466), engine.voices.right[i].capacity);
        for (int n = 0; n < engine.voices.left[i].capacity; n += 97) ASSERT_EQ(0.0, engine.voices.left[i].Sample(n));
    }
    for (int n = 0; n < engine.delayRight.length; ++n) ASSERT_EQ(0.0, engine.delayRight.Sample(n));
}

TEST(KelpaEngine, TicksFallAtFixedDistancesAndAnEmptyBlockMovesNothing)
{
    KelpaEngine engine(1);
    engine.Reset(48000.0);
    Stereo input = Noise(1000, 4);
    Render(engine, input, 1000);
    EXPECT_EQ(1000 - 960, engine.ControlCounter());
    EXPECT_EQ(1000 % 4800, engine.JitterCounter());   // 48000 / 10 Hz

    Stereo before = Noise(16, 6);
    Stereo out = before;
    engine.ProcessBlock(nullptr, nullptr, 0);
    const double* in[2] = {before.left.data(), before.right.data()};
    engine.ProcessBlock(in, out.Pointers(), 0);
    EXPECT_TRUE(SameSamples(before, out));
    EXPECT_EQ(40, engine.ControlCounter());
    EXPECT_EQ(1000, engine.JitterCounter());
    EXPECT_EQ(1000, engine.HostRefreshCounter());
}

// A lower rate shortens every period below where its counter already stands: the counter wraps after the
// next sample instead of running on past the period and never ticking again.
TEST(KelpaEngine, CountersBeyondAShorterPeriodWrapAtTheNextSample)
{
    struct Case { const char* what; int frames; long long (*counter)(const KelpaEngine&); };
    const Case kCases[] = {
        {"control: 900 of 960, then a period of 441", 900,
         [](const KelpaEngine& e) -> long long { return e.ControlCounter(); }},
        {"jitter: 4700 of 4800, then a period of 2205", 4700,
         [](const KelpaEngine& e) -> long long { return e.JitterCounter(); }},
        {"host refresh: 90000 of 96000, then a period of 44100", 90000,
         [](const KelpaEngine& e) -> long long { return e.HostRefreshCounter(); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        KelpaEngine engine(1);
        engine.Reset(48000.0);
        Stereo input(c.frames);
        Render(engine, input, 4096);
        ASSERT_EQ(c.frames, c.counter(engine));
        engine.Reset(22050.0);
        Stereo one(1);
        Render(engine, one, 1);
        EXPECT_EQ(0, c.counter(engine));
        Render(engine, one, 1);
        EXPECT_EQ(1, c.counter(engine));
    }
}

// Switching the filter off keeps its state; switching back resumes from it.
TEST(KelpaEngine, FilterSwitchedOffResumesWhereItStopped)
{
    KelpaEngine engine(1);
    Busy(engine.settings);
    Stereo input = Noise(4000, 12);
    Render(engine, input, 256);
    const double lowState = engine.filterLeft.lowState, bandState = engine.filterLeft.bandState;
    engine.settings.filterMode = KelpaFilterMode::kNone;
    Render(engine, input, 256);
    EXPECT_EQ(lowState, engine.filterLeft.lowState);
    EXPECT_EQ(bandState, engine.filterLeft.bandState);
}

// A tail after the signal stops never brings subnormal numbers into the states or the output.
TEST(KelpaEngine, SilenceAfterSignalLeavesNoSubnormals)
{
    KelpaEngine engine(1);
    Busy(engine.settings);
    engine.settings.delayTimeMs = 1;
    engine.settings.feedback = 0.9;
    engine.settings.delayMix = 1.0;
    engine.settings.filterMode = KelpaFilterMode::kHpf;
    engine.settings.gainDb = -70.0;
    Stereo signal = Noise(4410, 13);
    Render(engine, signal, 512);
    Stereo silence(44100);
    for (int second = 0; second < 20; ++second) {
        const Stereo out = Render(engine, silence, 512);
        for (int n = 0; n < out.Frames(); ++n) {
            ASSERT_TRUE(out.left[n] == 0.0 || std::fabs(out.left[n]) >= FLT_MIN) << second << ":" << n;
            ASSERT_TRUE(out.right[n] == 0.0 || std::fabs(out.right[n]) >= FLT_MIN) << second << ":" << n;
        }
    }
    auto normalOrZero = [](double v) { return v == 0.0 || std::fabs(v) >= DBL_MIN; };
    for (int n = 0; n < engine.delayLeft.length; ++n) ASSERT_TRUE(normalOrZero(engine.delayLeft.Sample(n)));
    EXPECT_TRUE(normalOrZero(engine.filterLeft.bandState));
    EXPECT_TRUE(normalOrZero(engine.filterLeft.lowState));
}

// Many parameter sets, rates from 8 to 384 kHz with changes between them, and ragged blocks: every
// output is finite (the sanitizers watch every buffer and table access).
TEST(KelpaEngine, RandomSettingsRatesAndBlocksStayFiniteAndInBounds)
{
    std::mt19937 generator(2024);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(generator); };
    auto whole = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(generator); };
    auto corner = [&](double lo, double hi) {   // the ends of a range come up often
        const int pick = whole(0, 3);
        return pick == 0 ? lo : pick == 1 ? hi : uniform(lo, hi);
    };
    const double kRates[] = {8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0};
    KelpaEngine engine(99);
    for (int round = 0; round < 40; ++round) {
        KelpaSettings& s = engine.settings;
        s.sizeMs = whole(10, 200);
        s.ratio = corner(0.0, 2.0);
        s.windowShape = whole(0, 2);
        s.repeats = whole(1, 128);
        s.freeze = whole(0, 3) == 0;
        s.levelJitter = corner(0.0, 1.0);
        s.sizeJitter = corner(0.0, 1.0);
        s.ratioJitter = corner(0.0, 1.0);
        s.jitterRate = corner(0.0001, 440.0);
        s.density = whole(0, 2);
        s.ringFrequency = whole(1, 3000);
        s.ringAmount = corner(0.0, 1.0);
        s.filterMode = whole(0, 4);
        s.cutoff = corner(20.0, 11000.0);
        s.resonance = corner(0.0, 1.9);
        s.delayTimeMs = whole(1, 1000);
        s.feedback = corner(0.0, 0.99);
        s.delayMix = corner(0.0, 1.0);
        for (int k = 0; k < 4; ++k) {
            s.lfoWave[k] = whole(0, 5);
            s.lfoRate[k] = corner(0.0, 40.0);
        }
        for (int t = 0; t < KelpaTarget::kCount; ++t) {
            for (int k = 0; k < 4; ++k) s.modAmount[t][k] = whole(0, 1) ? corner(0.0, 1.0) : 0.0;
            s.modDepth[t] = corner(0.0, 1.0);
        }
        s.gainDb = corner(-70.0, 6.0);
        s.dryWet = corner(0.0, 1.0);
        if (round % 3 == 0) engine.Reset(kRates[whole(0, 8)]);
        Stereo input = Noise(whole(2000, 12000), round, round % 5 == 0 ? 1e30 : 1.0);
        int start = 0;
        Stereo output(input.Frames());
        while (start < input.Frames()) {
            const int frames = std::min(whole(1, 3000), input.Frames() - start);
            const double* in[2] = {input.left.data() + start, input.right.data() + start};
            double* out[2] = {output.left.data() + start, output.right.data() + start};
            engine.ProcessBlock(in, out, frames);
            start += frames;
        }
        for (int n = 0; n < output.Frames(); ++n) {
            ASSERT_TRUE(std::isfinite(output.left[n]) && std::isfinite(output.right[n])) << round << ":" << n;
        }
    }
}

// A preset must sound the same on every system. With the chain's portable parts (voices with the "Tri"
// window, LFOs, matrix, jitter, delay, gain) the output has the same bits natively and for win64; this
// fingerprint also catches any unintended change of the sound.
TEST(KelpaEngine, GivesTheSameSamplesOnEverySystem)
{
    KelpaEngine engine(2026);
    Busy(engine.settings);
    KelpaSettings& s = engine.settings;
    s.windowShape = MemoryWindow::kTri;
    s.filterMode = KelpaFilterMode::kNone;
    s.ringAmount = 0.0;
    s.lfoWave[2] = 5;
    s.lfoWave[3] = 0;
    s.modAmount[KelpaTarget::kSize][2] = 0.8;
    s.modAmount[KelpaTarget::kRatio][3] = 0.6;
    s.levelJitter = 0.3;
    s.sizeJitter = 0.2;
    s.ratioJitter = 0.1;
    Stereo input(44100);
    std::uint32_t x = 1;
    for (int n = 0; n < input.Frames(); ++n) {   // integer noise: the same input everywhere
        x = x * 1664525u + 1013904223u;
        input.left[n] = (x >> 8) / 16777216.0 - 0.5;
        x = x * 1664525u + 1013904223u;
        input.right[n] = (x >> 8) / 16777216.0 - 0.5;
    }
    const Stereo output = Render(engine, input, 512);
    std::uint64_t hash = 1469598103934665603ull;
    for (int n = 0; n < output.Frames(); ++n) {
        for (double v : {output.left[n], output.right[n]}) {
            std::uint64_t bits;
            std::memcpy(&bits, &v, 8);
            hash = (hash ^ bits) * 1099511628211ull;
        }
    }
    EXPECT_EQ(0xeaa292a4315ace48ull, hash) << std::hex << hash;
}

namespace {

// Gain in dB of the whole chain for a small sine at probeHz, with plain voices (each channel twice its input),
// no ring, no delay, 0 dB: the filter mode alone shapes it. Peak of the last quarter second against 2 × input.
double ChainGainDb(int filterMode, double probeHz)
{
    const double rate = 44100.0, amplitude = 0.001;   // small: the filter's tanh stays linear
    KelpaEngine engine(4);
    KelpaSettings& s = engine.settings;
    SetPlainVoices(s);
    s.gainDb = 0.0;
    s.filterMode = filterMode;
    s.cutoff = 1000.0;
    engine.Reset(rate);
    Stereo input(static_cast<int>(rate));
    for (int n = 0; n < input.Frames(); ++n) {
        input.left[n] = input.right[n] = amplitude * std::sin(kTwoPi * probeHz * n / rate);
    }
    const Stereo output = Render(engine, input, 512);
    double peak = 0.0;
    for (int n = input.Frames() * 3 / 4; n < input.Frames(); ++n) {
        peak = std::max(peak, std::max(std::fabs(output.left[n]), std::fabs(output.right[n])));
    }
    return 20.0 * std::log10(peak / (2.0 * amplitude) + 1e-12);
}

}   // namespace

// Each "Filter" mode by what it does to tones below, at and above a 1 kHz cutoff: swapping two modes fails
// here, not only in a fingerprint.
TEST(KelpaEngine, EachFilterModeShapesTheChainByItsOwnResponse)
{
    struct Case { const char* what; int mode; double probeHz; double minDb; double maxDb; };
    const Case kCases[] = {
        {"None passes the bass", KelpaFilterMode::kNone, 100.0, -0.1, 0.1},
        {"None passes the treble", KelpaFilterMode::kNone, 10000.0, -0.1, 0.1},
        {"Lpf passes the bass", KelpaFilterMode::kLpf, 100.0, -0.5, 0.5},
        {"Lpf cuts the treble", KelpaFilterMode::kLpf, 10000.0, -200.0, -30.0},
        {"Hpf cuts the bass", KelpaFilterMode::kHpf, 100.0, -200.0, -30.0},
        {"Hpf passes the treble", KelpaFilterMode::kHpf, 10000.0, -1.5, 0.5},
        {"Bpf cuts the bass", KelpaFilterMode::kBpf, 100.0, -200.0, -15.0},
        {"Bpf passes the cutoff at 1 / damping", KelpaFilterMode::kBpf, 1000.0, -6.8, -5.3},
        {"Bpf cuts the treble", KelpaFilterMode::kBpf, 10000.0, -200.0, -15.0},
        {"Notch passes the bass", KelpaFilterMode::kNotch, 100.0, -0.5, 0.5},
        {"Notch cancels the cutoff", KelpaFilterMode::kNotch, 1000.0, -200.0, -20.0},
        {"Notch passes the treble", KelpaFilterMode::kNotch, 10000.0, -1.5, 0.5},
        {"an unknown mode is None", 7, 10000.0, -0.1, 0.1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const double db = ChainGainDb(c.mode, c.probeHz);
        EXPECT_GE(db, c.minDb);
        EXPECT_LE(db, c.maxDb);
    }
}

// The jitter tick comes every smallest whole number of samples not below sampleRate / "Jitter Rate"; a rate
// of 0 gives an endless period: one tick at the start, then the counter only runs on.
TEST(KelpaEngine, JitterCounterWrapsAtTheWholePeriod)
{
    struct Case { const char* what; double jitterRate; long long expectedCounter; };
    const Case kCases[] = {
        {"whole period of 4410", 10.0, 20000 % 4410},
        {"a fractional period rounds up to 4415", 9.99, 20000 % 4415},
        {"faster than the rate ticks every sample", 50000.0, 0},
        {"a rate of 0 never wraps", 0.0, 20000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        KelpaEngine engine(3);
        engine.settings.jitterRate = c.jitterRate;
        engine.Reset(44100.0);
        Stereo input(20000);
        Render(engine, input, 1000);
        EXPECT_EQ(c.expectedCounter, engine.JitterCounter());
    }
}
