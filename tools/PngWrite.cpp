#include "tools/PngWrite.h"

#include <cstdio>

#include <png.h>

// libpng reports errors by a long jump back into ArmedWrite. A long jump skips destructors, so
// ArmedWrite and libpng's callbacks hold only trivially destructible locals, and what is released
// afterwards lives in WriteState, owned by WritePngFile.
namespace {

struct WriteState
{
    FILE* file;
    png_structp png;
    png_infop info;
    const uint32_t* pixels;
    int width, height, span;   // pixels
    bool keepAlpha;
};

// libpng's default warning handler prints; a writer of our own data has nothing to warn about
// that the result would not show.
void IgnoreWarning(png_structp, png_const_charp) {}

bool ArmedWrite(WriteState* state)
{
    png_structp png = state->png;
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, state->file);
    png_set_IHDR(png, state->info, static_cast<png_uint_32>(state->width), static_cast<png_uint_32>(state->height), 8,
                 state->keepAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, state->info);
    // The rows go in as they are: B, G, R swapped to R, G, B, and without alpha the fourth byte
    // of each pixel dropped. libpng copies each row before transforming it, so ours stay unchanged.
    png_set_bgr(png);
    if (!state->keepAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int r = 0; r < state->height; ++r) {
        const uint32_t* row = state->pixels + static_cast<long long>(r) * state->span;
        png_write_row(png, reinterpret_cast<png_bytep>(const_cast<uint32_t*>(row)));
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool WritePngFile(const std::string& file, const uint32_t* pixels, int width, int height, int span, bool keepAlpha,
                  std::string* error)
{
    if (!pixels || width <= 0 || height <= 0 || span < width)
        return *error = "no image to write to " + file, false;
    WriteState state = {};
    state.pixels = pixels;
    state.width = width;
    state.height = height;
    state.span = span;
    state.keepAlpha = keepAlpha;
    state.file = std::fopen(file.c_str(), "wb");
    if (!state.file) return *error = "cannot create " + file, false;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    state.info = state.png ? png_create_info_struct(state.png) : nullptr;
    const bool written = state.info && ArmedWrite(&state);
    png_destroy_write_struct(&state.png, &state.info);
    const bool closed = std::fclose(state.file) == 0;
    if (written && closed) return true;
    std::remove(file.c_str());
    return *error = "cannot write " + file, false;
}
