#pragma once

#include <string>
#include <vector>

// Plain WAV files for the offline host: reads 16/24/32-bit integer PCM and 32/64-bit float
// (also in the extensible header form) and writes 16/24/32-bit PCM or 32-bit float. Samples are
// held as doubles, interleaved, integer formats scaled to -1 … 1.
struct WavAudio
{
    int channels = 0;
    int sampleRate = 0;   // Hz
    std::vector<double> samples;   // frames × channels, interleaved

    int Frames() const { return channels > 0 ? static_cast<int>(samples.size() / channels) : 0; }
};

enum class WavFormat { kPcm16, kPcm24, kPcm32, kFloat32 };

// false with `error` set when the file cannot be read or is not a WAV form this reads.
bool ReadWav(const std::string& path, WavAudio* audio, std::string* error);
// Integer formats clip to full scale and write NaN as 0. false with `error` set on failure.
bool WriteWav(const std::string& path, const WavAudio& audio, WavFormat format, std::string* error);
// "pcm16", "pcm24", "pcm32", "float"; false for anything else.
bool ParseWavFormat(const std::string& name, WavFormat* format);
