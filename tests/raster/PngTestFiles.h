#pragma once

#include <cstdint>
#include <vector>

// Small PNG files made in memory with libpng's writer, for the decoder tests.
struct PngPicture
{
    int width = 0, height = 0;
    int colourType = 6;                 // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> samples;       // rows as the file stores them, packed, top row first
    std::vector<uint8_t> palette;       // R, G, B per entry
    std::vector<uint8_t> paletteAlpha;  // tRNS for a palette
    bool transparentColour = false;     // tRNS for grey or RGB: the colour below is transparent
    uint16_t transparentGrey = 0, transparentRed = 0, transparentGreen = 0, transparentBlue = 0;
};

// The encoded file; empty if libpng refused the picture.
std::vector<uint8_t> EncodePng(const PngPicture& picture);

// Bytes per stored row of the picture.
int PngRowBytes(const PngPicture& picture);
