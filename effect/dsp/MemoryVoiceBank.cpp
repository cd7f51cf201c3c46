#include "effect/dsp/MemoryVoiceBank.h"

#include "effect/dsp/DspMath.h"
#include "effect/dsp/RandomSource.h"

#include <cstdint>

namespace {

int HeldVoices(int voices)
{
    if (voices < 0) return 0;
    return voices > MemoryVoiceBank::kMaxVoices ? MemoryVoiceBank::kMaxVoices : voices;
}

// One jitter draw: (r mod modulus) / modulus, the quotient in single precision.
float Uniform(RandomSource& random, int modulus)
{
    return static_cast<float>(random.Next() % modulus) / static_cast<float>(modulus);
}

// Posts one voice's jittered gain, ratio and length; draws u1, u2, u3 in that order.
void JitterVoice(MemoryVoice& voice, RandomSource& random, double level, int grainSamples, double levelJitter,
                 double sizeJitter, double ratioJitter, double ratioSetting)
{
    const float u1 = Uniform(random, 1000);
    const double gain = level - u1 * levelJitter;
    const float u2 = Uniform(random, 2000);
    const double ratio = (u2 * ratioSetting - 1.0) * ratioJitter + ratioSetting;
    const float u3 = Uniform(random, 2000);
    const float scaledGrain = u3 * static_cast<float>(grainSamples);
    const int length = TruncToInt((scaledGrain - 1.0) * sizeJitter + grainSamples);
    voice.SetPending(length, ratio, gain);
}

}   // namespace

MemoryVoiceBank::MemoryVoiceBank(double sampleRateHz)
    : voiceCount(8), grainSamples(441), level(1.0), jitterPeriod(4410.0)
{
    // 0.26 s of signal per voice. Configure rescales the capacity from the voice's own rate (44100 Hz after
    // default construction) to sampleRateHz, so the capacity is given at that rate: at 44100 Hz this is
    // int(44100 × 0.26) = 11466, and a bank built at another rate is not scaled twice.
    const int capacity = TruncToInt(left[0].sampleRate * 0.26);
    for (int i = 0; i < kMaxVoices; ++i) {
        left[i].Configure(capacity, sampleRateHz, MemoryWindow::kHann, 0);
        right[i].Configure(capacity, sampleRateHz, MemoryWindow::kHann, 0);
    }
}

void MemoryVoiceBank::SetDensity(int density)
{
    if (density == 0) voiceCount = 8;
    else if (density == 1) voiceCount = 16;
    else if (density == 2) voiceCount = 32;
}

void MemoryVoiceBank::PostControlValues(double sizeMs, double ratio, int windowShape, int repeats, bool freeze,
                                        double sampleRateHz)
{
    grainSamples = TruncToInt(MsToSamples(sizeMs, sampleRateHz));
    // Integer product of the cycle; taken in 64 bits so no setting can overflow it.
    const double cycle = static_cast<double>(static_cast<std::int64_t>(repeats) * grainSamples);
    for (int i = 0; i < voiceCount; ++i) {
        if (windowShape < MemoryWindow::kCount) {
            left[i].windowShape = windowShape;
            right[i].windowShape = windowShape;
        }
        left[i].SetPending(grainSamples, ratio, level);
        right[i].SetPending(grainSamples, ratio, level);
        left[i].cycleLength = cycle;
        right[i].cycleLength = cycle;
        left[i].frozen = freeze;
        right[i].frozen = freeze;
    }
}

void MemoryVoiceBank::SetJitterPeriod(double sampleRateHz, double jitterRateHz)
{
    jitterPeriod = sampleRateHz / jitterRateHz;
}

void MemoryVoiceBank::JitterTick(double levelJitter, double sizeJitter, double ratioJitter, double ratioSetting,
                                 RandomSource& random)
{
    for (int i = 0; i < voiceCount; ++i) {
        JitterVoice(left[i], random, level, grainSamples, levelJitter, sizeJitter, ratioJitter, ratioSetting);
        JitterVoice(right[i], random, level, grainSamples, levelJitter, sizeJitter, ratioJitter, ratioSetting);
    }
}

void MemoryVoiceBank::SetSampleRate(double sampleRateHz, int voices)
{
    voices = HeldVoices(voices);
    for (int i = 0; i < voices; ++i) {
        left[i].SetSampleRate(sampleRateHz);
        right[i].SetSampleRate(sampleRateHz);
    }
}

void MemoryVoiceBank::Clear(int voices)
{
    voices = HeldVoices(voices);
    for (int i = 0; i < voices; ++i) {
        left[i].Clear();
        right[i].Clear();
    }
}
