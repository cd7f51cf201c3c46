#include "raster/DecodePngMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <png.h>

#include "raster/RasterMemBitmap.h"

// libpng reports errors by a long jump back into ArmedDecode. A long jump skips destructors, so
// every function on the stack between there and libpng holds only trivially destructible locals,
// and everything to release afterwards lives in DecodeState, owned by DecodePngMemory.
namespace
{
// Where the read callback takes its bytes from.
struct MemoryReader
{
    const unsigned char* next;
    int remaining;   // bytes
};

struct DecodeState
{
    png_alloc_size_t allocationLimit;   // bytes libpng may take in one allocation
    png_structp png;
    png_infop info;
    MemoryReader reader;
    RasterBitmap* target;    // the caller's, or null
    RasterBitmap* created;   // made here; deleted again on failure
    RasterBitmap* bitmap;    // the one decoded into
    png_bytepp rows;         // malloc'd row table
    png_uint_32 width, height;
};

// A request past the end fails the decode at once. (Delivering zeros instead would fail it too,
// since no chunk survives them, but only after libpng had read as many zeros as a corrupt length
// field claims: gigabytes.)
void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    const png_size_t available = static_cast<png_size_t>(reader->remaining);
    const png_size_t take = count < available ? count : available;
    std::memcpy(out, reader->next, take);
    reader->next += take;
    reader->remaining -= static_cast<int>(take);
    if (take < count) png_error(png, "read past the end of the data");
}

// libpng's own allocations (structures, row buffers, chunk data) never need much more than the
// file itself; a corrupt length field must not make it take and clear gigabytes first.
constexpr png_alloc_size_t kAllocationHeadroom = 16 << 20;   // bytes: rows of very wide images

png_voidp LimitedAllocate(png_structp png, png_alloc_size_t size)
{
    const DecodeState* state = static_cast<const DecodeState*>(png_get_mem_ptr(png));
    return size <= state->allocationLimit ? std::malloc(size) : nullptr;
}

void LimitedFree(png_structp, png_voidp block)
{
    std::free(block);
}

// Asks libpng for 8-bit samples in the order A, R, G, B whatever the file holds.
void RequestTransforms(png_structp png, png_infop info)
{
    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparency) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (bitDepth < 8) png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // A tRNS chunk has just become an alpha channel; a filler would not be added to it and the
    // alpha would stay last, so it is moved to the front like a declared one.
    if ((colourType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency) png_set_swap_alpha(png);
    else png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    png_set_interlace_handling(png);
}

// The bitmap to decode into, sized to the image; false when it cannot take that size.
bool ChooseBitmap(DecodeState& state)
{
    const int width = static_cast<int>(state.width);   // libpng keeps both below 2^31
    const int height = static_cast<int>(state.height);
    if (state.target) {
        state.target->Resize(width, height);
        state.bitmap = state.target;
    } else {
        state.created = new (std::nothrow) RasterMemBitmap(width, height, 4);
        if (!state.created) return false;
        state.bitmap = state.created;
    }
    RasterBitmap& b = *state.bitmap;
    return b.Width() == width && b.Height() == height && b.Bits() != nullptr;
}

// Rows are found through Row(), so a bottom-up target gets the picture upright as well.
bool BuildRowTable(DecodeState& state)
{
    state.rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * state.height));
    if (!state.rows) return false;
    for (png_uint_32 i = 0; i < state.height; ++i)
        state.rows[i] = reinterpret_cast<png_bytep>(state.bitmap->Row(static_cast<int>(i)));
    return true;
}

// Runs libpng from the header to the last row of the image. Arms the long jump: holds no object with a
// destructor, and neither do the steps it calls.
bool ArmedDecode(DecodeState* state)
{
    png_structp png = state->png;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &state->reader, ReadFromMemory);
    // No chunk can hold more than the whole file; a length field claiming gigabytes must not get them.
    png_set_chunk_malloc_max(png, static_cast<png_alloc_size_t>(state->reader.remaining));
    png_read_info(png, state->info);
    state->width = png_get_image_width(png, state->info);
    state->height = png_get_image_height(png, state->info);
    RequestTransforms(png, state->info);
    png_read_update_info(png, state->info);
    if (!ChooseBitmap(*state) || !BuildRowTable(*state)) return false;
    // Done once the last row is in: what follows the image data (the end marker, trailing
    // chunks) is not read, so a file that lost only its tail still gives its picture.
    png_read_image(png, state->rows);
    return true;
}

// Each pixel's bytes A, R, G, B become the word 0xAARRGGBB stored little-endian: B, G, R, A.
void ConvertToBgra(RasterBitmap& bitmap, int width, int height)
{
    for (int r = 0; r < height; ++r) {
        unsigned char* p = reinterpret_cast<unsigned char*>(bitmap.Row(r));
        for (int i = 0; i < width; ++i, p += 4) {
            const unsigned char a = p[0], red = p[1], green = p[2], blue = p[3];
            p[0] = blue;
            p[1] = green;
            p[2] = red;
            p[3] = a;
        }
    }
}
}

RasterBitmap* DecodePngMemory(const void* data, int length, RasterBitmap* target)
{
    if (!data || length < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) return nullptr;
    DecodeState state = {};
    state.reader = {static_cast<const unsigned char*>(data), length};
    state.target = target;
    state.allocationLimit = static_cast<png_alloc_size_t>(length) + kAllocationHeadroom;
    state.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr, &state, LimitedAllocate,
        LimitedFree);
    if (!state.png) return nullptr;
    state.info = png_create_info_struct(state.png);
    const bool decoded = state.info && ArmedDecode(&state);
    png_destroy_read_struct(&state.png, state.info ? &state.info : nullptr, nullptr);
    std::free(state.rows);
    if (!decoded) {
        delete state.created;
        return nullptr;
    }
    ConvertToBgra(*state.bitmap, static_cast<int>(state.width), static_cast<int>(state.height));
    return state.bitmap;
}

bool IsPngFileName(const char* fileName)
{
    if (!fileName) return false;
    const char* dot = std::strrchr(fileName, '.');
    if (!dot) return false;
    const char* extension = dot + 1;
    const char* png = "png";
    for (int i = 0; i < 4; ++i) {
        char c = extension[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != png[i]) return false;
    }
    return true;
}
