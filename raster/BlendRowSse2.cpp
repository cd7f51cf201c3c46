#include "raster/BlendRowSse2.h"

#if defined(__SSE2__)
#include <emmintrin.h>

// The arithmetic is the scalar one carried in 16-bit lanes: |d - s| * factor stays below 65536
// because the factor never exceeds 256 while |d - s| <= 255, so a logical shift of the unsigned
// product and putting the sign back truncates toward zero exactly as the integer division does.
namespace
{
// s + (d - s) * factor / 256 per 16-bit lane, truncating toward zero.
inline __m128i Towards(__m128i s16, __m128i d16, __m128i factor16)
{
    const __m128i diff = _mm_sub_epi16(d16, s16);
    const __m128i sign = _mm_srai_epi16(diff, 15);
    const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(diff, sign), sign);
    const __m128i scaled = _mm_srli_epi16(_mm_mullo_epi16(magnitude, factor16), 8);
    return _mm_add_epi16(s16, _mm_sub_epi16(_mm_xor_si128(scaled, sign), sign));
}

// Four pixels of s + (d - s) * factor / 256 on every byte; factor32 holds one factor per pixel.
inline __m128i TowardsPixels(__m128i s, __m128i d, __m128i factor32)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_or_si128(factor32, _mm_slli_epi32(factor32, 16));
    const __m128i low = Towards(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(factor, factor));
    const __m128i high = Towards(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(factor, factor));
    return _mm_packus_epi16(low, high);
}
}

int AlphaOverSse2(uint32_t* dest, const uint32_t* src, int count, int w)
{
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
    const __m128i weight = _mm_set1_epi32(w);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        const __m128i sA = _mm_srli_epi32(s, 24);
        const __m128i transparent = _mm_cmpeq_epi32(sA, _mm_setzero_si128());
        if (_mm_movemask_epi8(transparent) == 0xFFFF) continue;   // the corners of a knob
        if (w >= 256 && _mm_movemask_epi8(_mm_cmpeq_epi32(sA, _mm_set1_epi32(255))) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), s);   // its opaque middle
            continue;
        }
        // Full weight: the colour keeps (255 - sA) / 256 of the destination and alpha gains sA.
        // Below it: a = w * (sA + 1) / 256 of the source shows, and alpha gains a.
        __m128i amount, factor;
        if (w >= 256) {
            amount = sA;
            factor = _mm_sub_epi32(_mm_set1_epi32(255), sA);
        } else {
            amount = _mm_srli_epi32(_mm_mullo_epi16(weight, _mm_add_epi32(sA, _mm_set1_epi32(1))), 8);
            factor = _mm_sub_epi32(_mm_set1_epi32(256), amount);
        }
        const __m128i colour = _mm_and_si128(TowardsPixels(s, d, factor), colourMask);
        const __m128i alpha = _mm_andnot_si128(colourMask, _mm_adds_epu8(d, _mm_slli_epi32(amount, 24)));
        const __m128i out = _mm_or_si128(_mm_and_si128(transparent, d), _mm_andnot_si128(transparent, _mm_or_si128(colour, alpha)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), out);
    }
    return i;
}

int MixSse2(uint32_t* dest, const uint32_t* src, int count, int w)
{
    const __m128i factor = _mm_set1_epi32(256 - w);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), TowardsPixels(s, d, factor));
    }
    return i;
}

int AddSse2(uint32_t* dest, const uint32_t* src, int count, int w, bool scaleByAlpha)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi32(w);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        __m128i w32 = weight;
        if (scaleByAlpha) {
            // w * (sA + 1) <= 256 * 256 does not fit 16 bits only at full weight and alpha 255.
            const __m128i sA1 = _mm_add_epi32(_mm_srli_epi32(s, 24), _mm_set1_epi32(1));
            w32 = w == 256 ? sA1 : _mm_srli_epi32(_mm_mullo_epi16(weight, sA1), 8);
        }
        const __m128i w16 = _mm_or_si128(w32, _mm_slli_epi32(w32, 16));
        // s * w / 256 <= 255 per byte, then a saturating add is the clamp.
        const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi32(w16, w16)), 8);
        const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi32(w16, w16)), 8);
        __m128i out = _mm_adds_epu8(d, _mm_packus_epi16(low, high));
        if (scaleByAlpha) {
            const __m128i transparent = _mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero);
            out = _mm_or_si128(_mm_and_si128(transparent, d), _mm_andnot_si128(transparent, out));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), out);
    }
    return i;
}

#else

int AlphaOverSse2(uint32_t*, const uint32_t*, int, int) { return 0; }
int MixSse2(uint32_t*, const uint32_t*, int, int) { return 0; }
int AddSse2(uint32_t*, const uint32_t*, int, int, bool) { return 0; }

#endif
