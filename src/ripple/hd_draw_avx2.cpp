// The high-definition draw with AVX2: eight output pixels at a time. The pairs of a row are
// fetched by cell column (a permutation of one load where eight pixels lie over at most eight
// cells, else a gather) and interpolated with one multiply-add each; the four background pixels
// around each sample point come as two 64-bit gathers of a pixel and its right neighbour, and
// are blended with byte multiply-adds horizontally and 16-bit products vertically, which give the
// reference's sums exactly (the largest, 255 x 16 x 16, still fits an unsigned 16-bit lane). Only
// these functions use AVX2.
#include "ripple/hd_draw.h"

#if defined(__i386__) || defined(__x86_64__)

#include <immintrin.h>

#define HD_AVX2 __attribute__((target("avx2")))
#define HD_DRAW_TARGET HD_AVX2
#include "ripple/hd_draw_rows.h"

namespace {

// The pairs of eight consecutive pixels' cells `c`. Where the eight cells lie within eight
// columns (outputs at least as wide as the water) one load and a permutation fetch them.
HD_AVX2 inline __m256i Pairs(const std::int32_t* table, __m256i c, int c0, bool near) {
    if (near)
        return _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table + c0)),
            _mm256_sub_epi32(c, _mm256_set1_epi32(c0)));
    return _mm256_i32gather_epi32(table, c, 4);
}

// A 16-bit value in each 32-bit lane, copied into both halves of the lane.
HD_AVX2 inline __m256i Twice(__m256i v) {
    const __m256i low = _mm256_and_si256(v, _mm256_set1_epi32(0xFFFF));
    return _mm256_or_si256(low, _mm256_slli_epi32(low, 16));
}

// The lanes 0..3 (or 4..7) of `twice` each spread over the 64 bits of its pixel's four
// channels.
HD_AVX2 inline __m256i Spread(__m128i twice) {
    const __m256i wide = _mm256_cvtepu32_epi64(twice);
    return _mm256_or_si256(wide, _mm256_slli_epi64(wide, 32));
}

// Four pixels' 16-bit channels (lanes in 64-bit parts) blended from the pixel pairs `top` and
// `bottom` (each a pixel and its right neighbour), with byte weights (16 - wx, wx) and 16-bit
// weights wy.
HD_AVX2 inline __m256i Blend(__m256i top, __m256i bottom, __m256i wxBytes, __m256i wy) {
    // b, g, r, x of the left pixel interleaved with those of the right one.
    const __m256i order = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0,
                                           4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i t = _mm256_maddubs_epi16(_mm256_shuffle_epi8(top, order), wxBytes);
    const __m256i b = _mm256_maddubs_epi16(_mm256_shuffle_epi8(bottom, order), wxBytes);
    const __m256i sum =
        _mm256_add_epi16(_mm256_mullo_epi16(t, _mm256_sub_epi16(_mm256_set1_epi16(16), wy)),
                         _mm256_mullo_epi16(b, wy));
    return _mm256_srli_epi16(sum, 8);
}

HD_AVX2 inline __m256i Gloss(__m256i v, __m256i lift) {
    return _mm256_max_epi16(_mm256_min_epi16(_mm256_sub_epi16(v, lift), _mm256_set1_epi16(255)),
                            _mm256_srli_epi16(v, 1));
}

template <bool kGloss>
HD_AVX2 void Rows(const HdRowsArgs& a, int first, int end) {
    const __m256i maxX = _mm256_set1_epi32((a.waterWidth - 1) << kHdSubPixelBits);
    const __m256i maxY = _mm256_set1_epi32((a.waterHeight - 1) << kHdSubPixelBits);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i fifteen = _mm256_set1_epi32(15);
    const __m256i sixteen = _mm256_set1_epi32(16);
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i stride = _mm256_set1_epi32(static_cast<int>(a.backgroundStride));
    const __m256i lanes = _mm256_setr_epi32(0, 16, 32, 48, 64, 80, 96, 112);
    // The channels the gloss reaches, as 16-bit words in the order blue, green, red, unused.
    const short blue = (a.glossMask & 4) ? -1 : 0, green = (a.glossMask & 2) ? -1 : 0,
                red = (a.glossMask & 1) ? -1 : 0;
    const __m256i glossed = _mm256_setr_epi16(blue, green, red, 0, blue, green, red, 0, blue, green,
                                              red, 0, blue, green, red, 0);
    const long long* top = reinterpret_cast<const long long*>(a.background);
    const long long* bottom = reinterpret_cast<const long long*>(a.background + a.backgroundStride);

    HdRowPairs p;
    for (int y = first; y < end; ++y) {
        HdPrepareRow(a, y, p);
        std::uint8_t* out = a.out + y * a.pitch;
        const __m256i rowY = _mm256_set1_epi32(y << kHdSubPixelBits);
        int x = 0;
        for (; x + 8 <= a.waterWidth; x += 8) {
            const int c0 = a.colCell[x];
            const bool near = a.colCell[x + 7] - c0 < 8;
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.colCell + x));
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.colWeight + x));
            const __m256i dx =
                _mm256_srai_epi32(_mm256_madd_epi16(Pairs(p.dx, c, c0, near), w), kHdWeightBits);
            const __m256i dy =
                _mm256_srai_epi32(_mm256_madd_epi16(Pairs(p.dy, c, c0, near), w), kHdWeightBits);
            __m256i sx = _mm256_add_epi32(
                _mm256_add_epi32(_mm256_set1_epi32(x << kHdSubPixelBits), lanes), dx);
            __m256i sy = _mm256_add_epi32(rowY, dy);
            sx = _mm256_min_epi32(_mm256_max_epi32(sx, zero), maxX);
            sy = _mm256_min_epi32(_mm256_max_epi32(sy, zero), maxY);
            const __m256i at =
                _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(sy, kHdSubPixelBits), stride),
                                 _mm256_srli_epi32(sx, kHdSubPixelBits));
            // Each sample point's pixel with its right neighbour, in one 64-bit element.
            const __m128i atLo = _mm256_castsi256_si128(at);
            const __m128i atHi = _mm256_extracti128_si256(at, 1);
            const __m256i top03 = _mm256_i32gather_epi64(top, atLo, 4);
            const __m256i top47 = _mm256_i32gather_epi64(top, atHi, 4);
            const __m256i bottom03 = _mm256_i32gather_epi64(bottom, atLo, 4);
            const __m256i bottom47 = _mm256_i32gather_epi64(bottom, atHi, 4);

            const __m256i wx = _mm256_and_si256(sx, fifteen);
            const __m256i wxBytes =
                Twice(_mm256_or_si256(_mm256_sub_epi32(sixteen, wx), _mm256_slli_epi32(wx, 8)));
            const __m256i wy = Twice(_mm256_and_si256(sy, fifteen));
            __m256i lo = Blend(top03, bottom03, Spread(_mm256_castsi256_si128(wxBytes)),
                               Spread(_mm256_castsi256_si128(wy)));
            __m256i hi = Blend(top47, bottom47, Spread(_mm256_extracti128_si256(wxBytes, 1)),
                               Spread(_mm256_extracti128_si256(wy, 1)));
            if (kGloss) {
                const __m256i lift = Twice(_mm256_srai_epi32(
                    _mm256_madd_epi16(Pairs(p.lift, c, c0, near), w), kHdWeightBits));
                lo = Gloss(lo, _mm256_and_si256(Spread(_mm256_castsi256_si128(lift)), glossed));
                hi =
                    Gloss(hi, _mm256_and_si256(Spread(_mm256_extracti128_si256(lift, 1)), glossed));
            }
            // packus takes 128-bit halves: lanes 0 1 4 5 | 2 3 6 7, put back in order.
            const __m256i pixels =
                _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), _MM_SHUFFLE(3, 1, 2, 0));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x),
                                _mm256_and_si256(pixels, colour));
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
