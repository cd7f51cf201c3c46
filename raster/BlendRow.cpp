/*
 * Blends a row of packed 32-bit pixels from src into dest in place, under a weight w where 256 is
 * full strength and alpha is the top byte. SelectBlendRow maps a mode, optionally ORed with
 * kUseSourceAlpha, to one row function; the alpha variants scale w by each source pixel's alpha
 * first. Where an SSE2 helper exists it handles a leading run of pixels and returns how many it
 * finished, and the scalar loops carry on from that offset.
 */
#include "raster/BlendRow.h"

#include <cstring>

#include "raster/BlendRowSse2.h"
#include "raster/Blit.h"
#include "raster/HsvAdjust.h"

namespace
{
inline int Clamp255(long long v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }
inline int ByteOf(uint32_t pixel, int i) { return static_cast<int>(pixel >> (8 * i) & 0xFF); }

// One channel of each blend, d and s in 0 .. 255, w = weight * 256.
struct MixOp
{
    // w 0 keeps d and w 256 gives s; d 200, s 100, w 128 gives 100 + 100 * 128 / 256 = 150.
    static int Apply(int d, int s, int w) { return Clamp255(s + (d - s) * (256 - w) / 256); }
};
struct AddOp
{
    static int Apply(int d, int s, int w) { return Clamp255(d + s * w / 256); }
};
struct DodgeOp
{
    static int Apply(int d, int s, int w)
    {
        const int t = s * w / 256;
        // d 100, s 128, w 256 gives t 128 and 100 * 256 / 128 = 200; t reaches 255 only when s and
        // w are both at maximum, and then any nonzero d clamps to 255.
        return t <= 254 ? Clamp255(d * 256 / (256 - t)) : Clamp255(d * 256);   // full strength: 0 or 255
    }
};
struct MultiplyOp
{
    static int Apply(int d, int s, int w)
    {
        // Moves from d at w 0 to d * s / 256 at w 256 in 1/65536 units: d 200, s 128, w 256 gives
        // 200 * 32768 / 65536 = 100.
        return Clamp255(d * (static_cast<long long>(s) * w + (256LL - w) * 256) / 65536);
    }
};
struct SoftLightOp
{
    static int Apply(int d, int s, int w)
    {
        // k is the source's pull in 1/32768 units; at w 0 it is 32768, which leaves d unchanged.
        const long long k = static_cast<long long>(s) * w + (256LL - w) * 128;
        return Clamp255(d * ((32768 - k) * d / 256 + k) / 32768);
    }
};

template <typename Op>
uint32_t PerByte(uint32_t d, uint32_t s, int w)
{
    uint32_t out = 0;
    // Every byte, alpha included, goes through the operator.
    for (int i = 0; i < 4; ++i) out |= static_cast<uint32_t>(Op::Apply(ByteOf(d, i), ByteOf(s, i), w)) << (8 * i);
    return out;
}

// The weight scaled by a source pixel's alpha: w * (sA + 1) / 256.
inline int AlphaWeight(uint32_t s, int w) { return w * static_cast<int>((s >> 24) + 1) / 256; }

template <typename Op>
void PerByteRow(uint32_t* dest, const uint32_t* src, int count, int w)
{
    for (int i = 0; i < count; ++i) dest[i] = PerByte<Op>(dest[i], src[i], w);
}

// skipTransparent: pixels whose source alpha is 0 stay exactly as they are.
template <typename Op, bool skipTransparent>
void PerByteAlphaRow(uint32_t* dest, const uint32_t* src, int count, int w)
{
    for (int i = 0; i < count; ++i) {
        // Instantiations without the skip still apply a zero-alpha source, at weight w / 256.
        if (skipTransparent && (src[i] >> 24) == 0) continue;
        dest[i] = PerByte<Op>(dest[i], src[i], AlphaWeight(src[i], w));
    }
}

void HsvRow(uint32_t* dest, const uint32_t* src, int count, int w)
{
    for (int i = 0; i < count; ++i) dest[i] = HsvAdjustPixel(dest[i], src[i], w);
}

void HsvAlphaRow(uint32_t* dest, const uint32_t* src, int count, int w)
{
    for (int i = 0; i < count; ++i) dest[i] = HsvAdjustPixel(dest[i], src[i], AlphaWeight(src[i], w));
}

// Alpha over below full weight: a = w * (sA + 1) / 256 of the source shows through.
void PartialAlphaOverRow(uint32_t* dest, const uint32_t* src, int count, int w)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        if ((s >> 24) == 0) continue;
        const int a = AlphaWeight(s, w);
        const uint32_t d = dest[i];
        // Destination alpha grows by the effective weight and saturates at 255.
        uint32_t out = static_cast<uint32_t>(Clamp255(ByteOf(d, 3) + a)) << 24;
        for (int c = 0; c < 3; ++c) out |= static_cast<uint32_t>(MixOp::Apply(ByteOf(d, c), ByteOf(s, c), a)) << (8 * c);
        dest[i] = out;
    }
}

// Mode 0 below full weight, four pixels at a time where the weight allows it.
void MixRow(uint32_t* dest, const uint32_t* src, int count, int w)
{
    // The SSE2 path runs only strictly between 0 and 256; at either end the scalar loop handles
    // the whole row.
    const int done = w > 0 && w < 256 ? MixSse2(dest, src, count, w) : 0;
    PerByteRow<MixOp>(dest + done, src + done, count - done, w);
}

// kAdd and the alpha add, four pixels at a time for weights up to full.
template <bool scaleByAlpha>
void AddRow(uint32_t* dest, const uint32_t* src, int count, int w)
{
    const int done = w > 0 && w <= 256 ? AddSse2(dest, src, count, w, scaleByAlpha) : 0;
    if (scaleByAlpha) PerByteAlphaRow<AddOp, true>(dest + done, src + done, count - done, w);
    else PerByteRow<AddOp>(dest + done, src + done, count - done, w);
}
}

void CopyRow(uint32_t* dest, const uint32_t* src, int count, int)
{
    std::memmove(dest, src, static_cast<size_t>(count) * 4);
}

void AverageRow(uint32_t* dest, const uint32_t* src, int count, int)
{
    // Halving each byte before adding keeps every sum at most 254, so no carry spills into the
    // next channel; 255 and 255 give 254.
    for (int i = 0; i < count; ++i) dest[i] = ((src[i] >> 1) & 0x7F7F7F7F) + ((dest[i] >> 1) & 0x7F7F7F7F);
}

void ChannelCopyRow(uint32_t* dest, const uint32_t* src, int count, int mode)
{
    // Bits 2-3 of mode pick the destination byte and bits 0-1 the source byte: mode 7 copies
    // source byte 3 into destination byte 1, leaving the other three.
    const int destShift = 8 * ((mode >> 2) & 3);
    const int srcShift = 8 * (mode & 3);
    const uint32_t keep = ~(0xFFu << destShift);
    for (int i = 0; i < count; ++i) dest[i] = (dest[i] & keep) | ((src[i] >> srcShift & 0xFF) << destShift);
}

void AlphaOverRow(uint32_t* dest, const uint32_t* src, int count, int w)
{
    if (w > 256) w = 256;   // beyond full weight there is nothing more to lay over
    // The SSE2 helper is called at any weight; what it leaves goes to the partial path below full
    // weight or to the loop below at full weight.
    const int done = AlphaOverSse2(dest, src, count, w);
    dest += done;
    src += done;
    count -= done;
    if (w < 256) {
        PartialAlphaOverRow(dest, src, count, w);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        const int sA = static_cast<int>(s >> 24);
        if (sA == 0) continue;
        if (sA == 255) {
            dest[i] = s;   // opaque: the source colour with alpha 255
            continue;
        }
        const uint32_t d = dest[i];
        uint32_t out = static_cast<uint32_t>(Clamp255(ByteOf(d, 3) + sA)) << 24;
        for (int c = 0; c < 3; ++c) {
            const int sc = ByteOf(s, c);
            // The mix divides by 256 against a 255 scale: sA 128, sc 0, dc 200 gives 200 * 127 /
            // 256 = 99.
            out |= static_cast<uint32_t>(sc + (ByteOf(d, c) - sc) * (255 - sA) / 256) << (8 * c);
        }
        dest[i] = out;
    }
}

BlendRowFunction SelectBlendRow(uint32_t mode)
{
    using namespace RasterBlendMode;
    switch (mode) {
    case kMix: return MixRow;
    case kAdd: return AddRow<false>;
    case kDodge: return PerByteRow<DodgeOp>;
    case kMultiply: return PerByteRow<MultiplyOp>;
    case kSoftLight: return PerByteRow<SoftLightOp>;
    case kHsvAdjust: return HsvRow;
    case kUseSourceAlpha | kMix: return AlphaOverRow;
    case kUseSourceAlpha | kAdd: return AddRow<true>;
    case kUseSourceAlpha | kDodge: return PerByteAlphaRow<DodgeOp, false>;
    case kUseSourceAlpha | kMultiply: return PerByteAlphaRow<MultiplyOp, true>;
    case kUseSourceAlpha | kSoftLight: return PerByteAlphaRow<SoftLightOp, false>;
    case kUseSourceAlpha | kHsvAdjust: return HsvAlphaRow;
    // Any other combination yields null, so callers must check the result before calling it.
    default: return nullptr;
    }
}
