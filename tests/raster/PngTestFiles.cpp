/*
 * Encodes a PngPicture into PNG bytes in memory through libpng's writer. EncodePng pads or cuts
 * the samples to whole rows and builds the row pointer table. It then creates the write and info
 * structs and hands them to Write, which sets the header and any PLTE or tRNS data and writes the
 * file through the Append callback. The structs are destroyed on every path, and a failed write
 * returns an empty vector.
 */
#include "PngTestFiles.h"

#include <png.h>

namespace
{
// Write callback: png_get_io_ptr returns the vector given to png_set_write_fn, so the bytes libpng
// emits are appended in the order it writes them.
void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The output lives in memory, so there is nothing to flush.
void Flush(png_structp) {}

// Arms the long jump of libpng's error handling, so it holds no object with a destructor.
bool Write(png_structp png, png_infop info, const PngPicture& p, std::vector<uint8_t>* out, png_bytepp rows)
{
    // A libpng error long-jumps back here with a nonzero value, and the write is reported as
    // failed instead of going on.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, Append, Flush);
    png_set_IHDR(png, info, p.width, p.height, p.bitDepth, p.colourType,
        p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!p.palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(p.palette.data()), static_cast<int>(p.palette.size() / 3));
    if (!p.paletteAlpha.empty())
        png_set_tRNS(png, info, p.paletteAlpha.data(), static_cast<int>(p.paletteAlpha.size()), nullptr);
    if (p.transparentColour) {
        png_color_16 colour = {0, p.transparentRed, p.transparentGreen, p.transparentBlue, p.transparentGrey};
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}
}

int PngRowBytes(const PngPicture& p)
{
    // Channels indexed by colour type; 1 and 5 are not PNG colour types and give a row of zero
    // bytes. For example, RGB of width 5 at 16 bits gives (5 × 3 × 16 + 7) / 8 = 30 bytes, and
    // grey of width 5 at 1 bit gives (5 + 7) / 8 = 1.
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    return (p.width * channels[p.colourType] * p.bitDepth + 7) / 8;
}

std::vector<uint8_t> EncodePng(const PngPicture& picture)
{
    std::vector<uint8_t> out;
    std::vector<png_bytep> rows;
    std::vector<uint8_t> samples = picture.samples;
    // Short sample data is zero-padded and surplus is dropped, so every row pointer below lands
    // inside the buffer.
    samples.resize(static_cast<size_t>(PngRowBytes(picture)) * picture.height);
    for (int r = 0; r < picture.height; ++r) rows.push_back(samples.data() + static_cast<size_t>(r) * PngRowBytes(picture));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Write runs only when both structs were created.
    const bool written = info && Write(png, info, picture, &out, rows.data());
    png_destroy_write_struct(&png, &info);
    // A write that fails partway may already have appended bytes, so clearing them makes every
    // failure an empty result.
    if (!written) out.clear();
    return out;
}
