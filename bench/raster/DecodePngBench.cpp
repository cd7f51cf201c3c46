/*
 * Builds a 910 × 547 PNG in memory with libpng once per case, before timing starts, then times
 * DecodePngMemory on those bytes, in RGB and RGBA. MakePng fills the rows and hands them to Write,
 * which streams the encoded bytes into a vector through Append. If any libpng step fails, the
 * vector comes back empty and the case is skipped.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <png.h>

#include "raster/DecodePngMemory.h"
#include "raster/RasterBitmap.h"

// Decoding the editor's background: a 910 x 547 RGB PNG, counted in pixels per second.
namespace
{
constexpr int kWidth = 910, kHeight = 547;   // pixels

// libpng's write callback: each encoded chunk is appended to the vector that Write registered as
// the io pointer.
void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}

bool Write(png_structp png, png_infop info, int colourType, std::vector<uint8_t>* out, png_bytepp rows)
{
    // libpng long-jumps here on any write error. The jump target must be in this function, because
    // it is the one making the png_write calls.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, Append, Flush);
    png_set_IHDR(png, info, kWidth, kHeight, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

// A picture with gradients and fine texture, so that it compresses about as well as artwork does.
std::vector<uint8_t> MakePng(int colourType)
{
    // PNG_COLOR_TYPE_RGBA gives 4 bytes per pixel; any other type passed here is written as 3.
    const int channels = colourType == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    std::vector<uint8_t> samples(static_cast<size_t>(kWidth) * kHeight * channels);
    std::vector<png_bytep> rows;
    uint32_t noise = 1;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = samples.data() + static_cast<size_t>(y) * kWidth * channels;
        rows.push_back(row);
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top 3 bits of the generator give a grain of 0 to 7. Sums wrap in the cast: at x
            // = 909 the red is 254 + 7 = 261, stored as 5.
            const uint8_t grain = static_cast<uint8_t>(noise >> 29);
            row[x * channels + 0] = static_cast<uint8_t>(x * 255 / kWidth + grain);
            row[x * channels + 1] = static_cast<uint8_t>(y * 255 / kHeight + grain);
            row[x * channels + 2] = static_cast<uint8_t>((x + y) / 6 + grain);
            // The left half is opaque. The right half takes y cut to a byte, so row 300 gets alpha
            // 44.
            if (channels == 4) row[x * channels + 3] = static_cast<uint8_t>(x < kWidth / 2 ? 255 : y);
        }
    }
    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A missing info struct or a failed Write leaves no partial file behind, and BM_DecodePng
    // treats the empty result as a skip.
    if (!info || !Write(png, info, colourType, &file, rows.data())) file.clear();
    png_destroy_write_struct(&png, &info);
    return file;
}
}

static void BM_DecodePng(benchmark::State& state)
{
    const std::vector<uint8_t> file = MakePng(static_cast<int>(state.range(0)));
    if (file.empty()) {
        state.SkipWithError("libpng could not write the picture");
        return;
    }
    for (auto _ : state) {
        // The unique_ptr frees each decoded bitmap inside the loop, so freeing it counts in the
        // time.
        std::unique_ptr<RasterBitmap> b(DecodePngMemory(file.data(), static_cast<int>(file.size()), nullptr));
        benchmark::DoNotOptimize(b.get());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    // Records the compressed size, so the RGB and RGBA rates can be set against how much data each
    // decode reads.
    state.counters["fileBytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_DecodePng)->Arg(PNG_COLOR_TYPE_RGB)->Arg(PNG_COLOR_TYPE_RGBA)->Unit(benchmark::kMillisecond);
