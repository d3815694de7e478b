// The high-definition draw with AVX2: eight output pixels at a time. The pairs of a row are
// fetched by cell column with gathers and interpolated with one multiply-add each; the four
// background pixels around each sample point are gathered and blended with byte multiply-adds
// horizontally and 16-bit products vertically, which give the reference's sums exactly (the
// largest, 255 x 16 x 16, still fits an unsigned 16-bit lane). Only these functions use AVX2.
#include "ripple/hd_draw.h"

#if defined(__i386__) || defined(__x86_64__)

#include <immintrin.h>

#define HD_AVX2 __attribute__((target("avx2")))
#define HD_DRAW_TARGET HD_AVX2
#include "ripple/hd_draw_rows.h"

namespace {

// Eight 32-bit lanes, each a pair of 16-bit values, as four 16-bit copies of each lane's pair
// member: lanes 0, 1 of each half (lo) or 2, 3 (hi), each spread over 64 bits.
HD_AVX2 inline __m256i SpreadLo(__m256i twice) {
    return _mm256_unpacklo_epi32(twice, twice);
}
HD_AVX2 inline __m256i SpreadHi(__m256i twice) {
    return _mm256_unpackhi_epi32(twice, twice);
}
// A 16-bit value in each lane, copied into both halves of the lane.
HD_AVX2 inline __m256i Twice(__m256i v) {
    const __m256i low = _mm256_and_si256(v, _mm256_set1_epi32(0xFFFF));
    return _mm256_or_si256(low, _mm256_slli_epi32(low, 16));
}

template <bool kGloss>
HD_AVX2 void Rows(const HdRowsArgs& a, int first, int end) {
    const __m256i maxX = _mm256_set1_epi32((a.waterWidth - 1) << kHdSubPixelBits);
    const __m256i maxY = _mm256_set1_epi32((a.waterHeight - 1) << kHdSubPixelBits);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i fifteen = _mm256_set1_epi32(15);
    const __m256i sixteen = _mm256_set1_epi32(16);
    const __m256i sixteenWords = _mm256_set1_epi16(16);
    const __m256i maxChannel = _mm256_set1_epi16(255);
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i stride = _mm256_set1_epi32(static_cast<int>(a.backgroundStride));
    const __m256i lanes = _mm256_setr_epi32(0, 16, 32, 48, 64, 80, 96, 112);
    // The channels the gloss reaches, as 16-bit words in the order blue, green, red, unused.
    const short blue = (a.glossMask & 4) ? -1 : 0, green = (a.glossMask & 2) ? -1 : 0,
                red = (a.glossMask & 1) ? -1 : 0;
    const __m256i glossed = _mm256_setr_epi16(blue, green, red, 0, blue, green, red, 0, blue, green,
                                              red, 0, blue, green, red, 0);
    const std::uint32_t* bg = a.background;
    const int s = static_cast<int>(a.backgroundStride);
    const int* bg00 = reinterpret_cast<const int*>(bg);
    const int* bg10 = reinterpret_cast<const int*>(bg + 1);
    const int* bg01 = reinterpret_cast<const int*>(bg + s);
    const int* bg11 = reinterpret_cast<const int*>(bg + s + 1);

    HdRowPairs p;
    for (int y = first; y < end; ++y) {
        HdPrepareRow(a, y, p);
        std::uint8_t* out = a.out + y * a.pitch;
        const __m256i rowY = _mm256_set1_epi32(y << kHdSubPixelBits);
        int x = 0;
        for (; x + 8 <= a.waterWidth; x += 8) {
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.colCell + x));
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.colWeight + x));
            const __m256i dx = _mm256_srai_epi32(
                _mm256_madd_epi16(_mm256_i32gather_epi32(p.dx, c, 4), w), kHdWeightBits);
            const __m256i dy = _mm256_srai_epi32(
                _mm256_madd_epi16(_mm256_i32gather_epi32(p.dy, c, 4), w), kHdWeightBits);
            __m256i sx = _mm256_add_epi32(
                _mm256_add_epi32(_mm256_set1_epi32(x << kHdSubPixelBits), lanes), dx);
            __m256i sy = _mm256_add_epi32(rowY, dy);
            sx = _mm256_min_epi32(_mm256_max_epi32(sx, zero), maxX);
            sy = _mm256_min_epi32(_mm256_max_epi32(sy, zero), maxY);
            const __m256i at =
                _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(sy, kHdSubPixelBits), stride),
                                 _mm256_srli_epi32(sx, kHdSubPixelBits));
            const __m256i p00 = _mm256_i32gather_epi32(bg00, at, 4);
            const __m256i p10 = _mm256_i32gather_epi32(bg10, at, 4);
            const __m256i p01 = _mm256_i32gather_epi32(bg01, at, 4);
            const __m256i p11 = _mm256_i32gather_epi32(bg11, at, 4);

            // Byte weights (16 - wx, wx) per channel; 16-bit weights wy and 16 - wy.
            const __m256i wx = _mm256_and_si256(sx, fifteen);
            const __m256i wxBytes =
                Twice(_mm256_or_si256(_mm256_sub_epi32(sixteen, wx), _mm256_slli_epi32(wx, 8)));
            const __m256i wyTwice = Twice(_mm256_and_si256(sy, fifteen));
            const __m256i wyLo = SpreadLo(wyTwice), wyHi = SpreadHi(wyTwice);
            const __m256i topLo =
                _mm256_maddubs_epi16(_mm256_unpacklo_epi8(p00, p10), SpreadLo(wxBytes));
            const __m256i topHi =
                _mm256_maddubs_epi16(_mm256_unpackhi_epi8(p00, p10), SpreadHi(wxBytes));
            const __m256i bottomLo =
                _mm256_maddubs_epi16(_mm256_unpacklo_epi8(p01, p11), SpreadLo(wxBytes));
            const __m256i bottomHi =
                _mm256_maddubs_epi16(_mm256_unpackhi_epi8(p01, p11), SpreadHi(wxBytes));
            __m256i lo = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(topLo, _mm256_sub_epi16(sixteenWords, wyLo)),
                                 _mm256_mullo_epi16(bottomLo, wyLo)),
                8);
            __m256i hi = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(topHi, _mm256_sub_epi16(sixteenWords, wyHi)),
                                 _mm256_mullo_epi16(bottomHi, wyHi)),
                8);
            if (kGloss) {
                const __m256i lift = Twice(_mm256_srai_epi32(
                    _mm256_madd_epi16(_mm256_i32gather_epi32(p.lift, c, 4), w), kHdWeightBits));
                const __m256i liftLo = _mm256_and_si256(SpreadLo(lift), glossed);
                const __m256i liftHi = _mm256_and_si256(SpreadHi(lift), glossed);
                lo = _mm256_max_epi16(_mm256_min_epi16(_mm256_sub_epi16(lo, liftLo), maxChannel),
                                      _mm256_srli_epi16(lo, 1));
                hi = _mm256_max_epi16(_mm256_min_epi16(_mm256_sub_epi16(hi, liftHi), maxChannel),
                                      _mm256_srli_epi16(hi, 1));
            }
            const __m256i pixels = _mm256_and_si256(_mm256_packus_epi16(lo, hi), colour);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), pixels);
        }
        for (; x < a.waterWidth; ++x) HdPixel<kGloss>(a, p, x, y, out);
    }
}

HD_AVX2 void Draw(const HdRowsArgs& a, int first, int end) {
    if (a.glossMask & 7)
        Rows<true>(a, first, end);
    else
        Rows<false>(a, first, end);
}

}  // namespace

HdPath HdPathAvx2() {
    return {"avx2", Draw};
}

#else

HdPath HdPathAvx2() {
    return {"avx2", nullptr};
}

#endif
