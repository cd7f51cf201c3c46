/*
 * Reads and writes RIFF/WAVE audio entirely in memory, samples as doubles interleaved by frame.
 * ReadWav loads the whole file, walks the chunks up to the data chunk and decodes it with the last
 * fmt chunk seen before it. WriteWav builds the complete byte image and then writes it in one
 * call. Integer PCM maps to -1 … 1 by dividing by 2^(bits-1), and encoding scales back, rounds and
 * clamps.
 */
#include "tools/WavFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The top byte is cast before shifting so that the shift by 24 is done unsigned rather than on a
// promoted int.
uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A read error ends the loop just like end of file, so the result tells only whether the file
// opened.
bool ReadFile(const std::string& path, std::vector<unsigned char>* bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes->insert(bytes->end(), block, block + got);
    std::fclose(file);
    return true;
}

struct FormatChunk
{
    int tag = 0;        // 1 integer PCM, 3 float
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
};

bool ParseFormat(const unsigned char* p, uint32_t size, FormatChunk* format)
{
    if (size < 16) return false;
    format->tag = Le16(p);
    format->channels = Le16(p + 2);
    format->sampleRate = static_cast<int>(Le32(p + 4));
    format->bits = Le16(p + 14);
    // An extensible format keeps its real code in the sub-format GUID at offset 24; a chunk too
    // short for it keeps 0xFFFE, which Supported rejects.
    if (format->tag == 0xFFFE && size >= 26) format->tag = Le16(p + 24);   // the sub-format GUID's first word
    return true;
}

double DecodeSample(const unsigned char* p, const FormatChunk& format)
{
    if (format.tag == 3 && format.bits == 32) {
        float value;
        std::memcpy(&value, p, 4);
        return value;
    }
    if (format.tag == 3) {
        double value;
        std::memcpy(&value, p, 8);
        return value;
    }
    if (format.bits == 16) return static_cast<int16_t>(Le16(p)) / 32768.0;
    // The three bytes go into the top of a 32-bit word so the sign lands in bit 31: bytes 00 00 80
    // give 0x80000000, which divides to -1.0.
    if (format.bits == 24) {
        const uint32_t word = static_cast<uint32_t>(p[0]) << 8 | p[1] << 16 | static_cast<uint32_t>(p[2]) << 24;
        return static_cast<int32_t>(word) / 2147483648.0;
    }
    return static_cast<int32_t>(Le32(p)) / 2147483648.0;
}

bool Supported(const FormatChunk& format)
{
    if (format.channels < 1 || format.sampleRate < 1) return false;
    if (format.tag == 1) return format.bits == 16 || format.bits == 24 || format.bits == 32;
    return format.tag == 3 && (format.bits == 32 || format.bits == 64);
}

void Put32(std::vector<unsigned char>* out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>* out, uint16_t v)
{
    out->push_back(static_cast<unsigned char>(v));
    out->push_back(static_cast<unsigned char>(v >> 8));
}

void EncodeSample(std::vector<unsigned char>* out, double x, WavFormat format)
{
    if (format == WavFormat::kFloat32) {
        const float value = static_cast<float>(x);
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        Put32(out, bits);
        return;
    }
    // A NaN has no defined integer conversion, so it is written as silence; infinities are caught
    // by the clamps below.
    if (std::isnan(x)) x = 0.0;
    const int bytes = format == WavFormat::kPcm16 ? 2 : format == WavFormat::kPcm24 ? 3 : 4;
    // full is 2^(bits-1); for 16 bits it is 32768, so 0.5 becomes 16384, 1.0 becomes 32768 and is
    // clamped to 32767, and -1.0 stays -32768.
    const double full = std::ldexp(1.0, 8 * bytes - 1);
    double scaled = std::floor(x * full + 0.5);
    if (scaled > full - 1) scaled = full - 1;
    if (scaled < -full) scaled = -full;
    const uint32_t word = static_cast<uint32_t>(static_cast<int64_t>(scaled));
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<unsigned char>(word >> (8 * i)));
}

}  // namespace

bool ReadWav(const std::string& path, WavAudio* audio, std::string* error)
{
    std::vector<unsigned char> bytes;
    if (!ReadFile(path, &bytes)) return *error = "cannot open " + path, false;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
        return *error = path + " is not a RIFF/WAVE file", false;
    FormatChunk format;
    bool haveFormat = false;
    size_t at = 12;
    // A size running past the end of the file is cut to the bytes present, so a truncated data
    // chunk still yields its whole frames.
    while (at + 8 <= bytes.size()) {
        const unsigned char* head = bytes.data() + at;
        const uint32_t size = Le32(head + 4);
        const size_t available = bytes.size() - at - 8;
        const uint32_t usable = size < available ? size : static_cast<uint32_t>(available);
        if (!std::memcmp(head, "fmt ", 4)) haveFormat = ParseFormat(head + 8, usable, &format);
        if (!std::memcmp(head, "data", 4)) {
            // The fmt chunk must come before the data chunk; a data chunk met first fails here.
            if (!haveFormat || !Supported(format)) return *error = path + ": unsupported sample format", false;
            const int frameBytes = format.channels * format.bits / 8;
            // Partial trailing frames are dropped: 1001 bytes of 16-bit stereo, 4 bytes per frame,
            // give 250 frames.
            const size_t frames = usable / frameBytes;
            audio->channels = format.channels;
            audio->sampleRate = format.sampleRate;
            audio->samples.resize(frames * format.channels);
            for (size_t i = 0; i < audio->samples.size(); ++i)
                audio->samples[i] = DecodeSample(head + 8 + i * (format.bits / 8), format);
            return true;
        }
        // Chunks are padded to even length, so an odd size skips one byte more: size 7 advances by
        // 16.
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return *error = path + ": no data chunk", false;
}

bool WriteWav(const std::string& path, const WavAudio& audio, WavFormat format, std::string* error)
{
    const int bytes = format == WavFormat::kPcm16 ? 2 : format == WavFormat::kPcm24 ? 3 : 4;
    const uint32_t dataBytes = static_cast<uint32_t>(audio.samples.size() * bytes);
    const bool isFloat = format == WavFormat::kFloat32;
    // The float fmt chunk carries a zero extension size, so the header is 46 bytes for float and
    // 44 for integer PCM; the RIFF size counts everything after its own field.
    const uint32_t formatBytes = isFloat ? 18 : 16;   // float carries the (empty) extension size
    std::vector<unsigned char> out;
    out.reserve(46 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    Put32(&out, 20 + formatBytes + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(&out, formatBytes);
    Put16(&out, isFloat ? 3 : 1);
    Put16(&out, static_cast<uint16_t>(audio.channels));
    Put32(&out, static_cast<uint32_t>(audio.sampleRate));
    Put32(&out, static_cast<uint32_t>(audio.sampleRate * audio.channels * bytes));
    Put16(&out, static_cast<uint16_t>(audio.channels * bytes));
    Put16(&out, static_cast<uint16_t>(8 * bytes));
    if (isFloat) Put16(&out, 0);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(&out, dataBytes);
    for (double x : audio.samples) EncodeSample(&out, x, format);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return *error = "cannot create " + path, false;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // Success needs both a complete write and a clean close, since buffered data may fail only at
    // fclose.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) return *error = "cannot write " + path, false;
    return true;
}

// An unknown name returns false and leaves *format unchanged.
bool ParseWavFormat(const std::string& name, WavFormat* format)
{
    if (name == "pcm16") *format = WavFormat::kPcm16;
    else if (name == "pcm24") *format = WavFormat::kPcm24;
    else if (name == "pcm32") *format = WavFormat::kPcm32;
    else if (name == "float") *format = WavFormat::kFloat32;
    else return false;
    return true;
}
