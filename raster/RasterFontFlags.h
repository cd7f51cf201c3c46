#pragma once

#include <cstdint>

// Flags of a RasterFont, given to SetFont.
namespace RasterFontFlag
{
constexpr uint32_t kRotate = 0x1;          // glyphs turned by 90 degrees: text runs top to bottom
constexpr uint32_t kRotateUp = 0x2;        // with kRotate: turned the other way, text runs bottom to top
constexpr uint32_t kAsciiOnly = 0x4;       // codes 0-127 rendered when the font is set; no others drawn
constexpr uint32_t kBlur = 0x10;           // five-point blur of each glyph after rendering
constexpr uint32_t kInvert = 0x20;         // coverage inverted
constexpr uint32_t kHard = 0x40;           // coverage above 130 becomes 255, the rest 0
constexpr uint32_t kShadow = 0x80;         // hard, and empty pixels right of or below a full one get 128
constexpr uint32_t kOutline = 0x100;       // hard, and empty pixels beside a full one get 128
constexpr uint32_t kOwnsFont = 0x200;      // the font deletes its platform font
constexpr uint32_t kDirectDrawing = 0x400; // the platform may draw the text itself
// Any of these keeps text on the glyph path: the platform cannot draw them.
constexpr uint32_t kGlyphOnlyEffects = 0x1F3;
constexpr uint32_t kHardEffects = kHard | kShadow | kOutline;
}

// Flags of one DrawTextInto call: the platform's text-format bits plus two of the font's own.
namespace RasterTextFlag
{
constexpr uint32_t kCentre = 0x1;
constexpr uint32_t kRight = 0x2;
constexpr uint32_t kVerticalCentre = 0x4;
constexpr uint32_t kBottom = 0x8;
constexpr uint32_t kAlignment = 0xF;
constexpr uint32_t kSingleLine = 0x20;
constexpr uint32_t kNoClip = 0x100;
constexpr uint32_t kMeasure = 0x400;
constexpr uint32_t kNoPrefix = 0x800;                // '&' is drawn, not taken as a mnemonic
constexpr uint32_t kModifyString = 0x10000;          // the platform would write into the text: never passed on
constexpr uint32_t kTranslucent = 0x40000000;        // weight scaled by the colour's alpha / 255
constexpr uint32_t kGlyphCache = 0x80000000;         // never the platform's own drawing
}
