// The high-definition draw with AVX2: eight output pixels at a time. The pairs of a row are
// fetched by cell column (a permutation of one load where eight pixels lie over at most eight
// cells, else a gather) and interpolated with one multiply-add each. The four background pixels
// around the eight sample points come, where the points lie close together (calm or gently
// sloping water), from a few loads of the rows they lie in and permutations; elsewhere from
// 64-bit gathers of each pixel with its right neighbour. They are blended with byte
// multiply-adds horizontally and 16-bit products vertically, which give the reference's sums
// exactly (the largest, 255 x 16 x 16, still fits an unsigned 16-bit lane). Only these functions
// use AVX2.
#include "ripple/hd_draw.h"

#if defined(__i386__) || defined(__x86_64__)

#include <immintrin.h>

#define HD_AVX2 __attribute__((target("avx2")))
#define HD_DRAW_TARGET HD_AVX2
#include "ripple/hd_draw_rows.h"
#include "ripple/hd_draw_rows_avx2.h"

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

// The low 16 bits of lanes 0, 1 (4, 5) each copied into four words: per pixel, one value for
// each of its channels, in the order the low byte unpacks give the pixels.
HD_AVX2 inline __m256i SpreadLow(__m256i v) {
    const __m256i order = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0,
                                           1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
    return _mm256_shuffle_epi8(v, order);
}
// The same for lanes 2, 3 (6, 7), the order of the high byte unpacks.
HD_AVX2 inline __m256i SpreadHigh(__m256i v) {
    const __m256i order = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,
                                           8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    return _mm256_shuffle_epi8(v, order);
}

// The pixels `span` (each 0..7) after `s`.
HD_AVX2 inline __m256i Pick(const int* s, __m256i span) {
    return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)),
                                       span);
}

// In every lane, the least of the eight lanes' low halves and the least of their high halves
// (unsigned 16-bit).
HD_AVX2 inline __m256i Least(__m256i v) {
    v = _mm256_min_epu16(v, _mm256_permute2x128_si256(v, v, 1));
    v = _mm256_min_epu16(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm256_min_epu16(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
}

// The four pixels around eight sample points: top left, top right, bottom left, bottom right.
struct Quad {
    __m256i tl, tr, bl, br;
};

// The same pixels as the byte unpacks of left and right give them: each pixel's channels
// interleaved with its right neighbour's, pixels 0, 1 | 4, 5 (low) and 2, 3 | 6, 7 (high).
struct Pairs4 {
    __m256i topLow, topHigh, bottomLow, bottomHigh;
};

HD_AVX2 inline Pairs4 Interleave(const Quad& q) {
    return {_mm256_unpacklo_epi8(q.tl, q.tr), _mm256_unpackhi_epi8(q.tl, q.tr),
            _mm256_unpacklo_epi8(q.bl, q.br), _mm256_unpackhi_epi8(q.bl, q.br)};
}

// Eight sample points' pixels `at` after `top`, each with its right neighbour in one 64-bit
// gather, and those below them.
HD_AVX2 inline Pairs4 GatherPairs(const long long* top, const long long* bottom, __m256i at) {
    // b, g, r, x of the left pixel interleaved with those of the right one.
    const __m256i order = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0,
                                           4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m128i atLow = _mm256_castsi256_si128(at), atHigh = _mm256_extracti128_si256(at, 1);
    const __m256i t03 = _mm256_i32gather_epi64(top, atLow, 4);
    const __m256i t47 = _mm256_i32gather_epi64(top, atHigh, 4);
    const __m256i b03 = _mm256_i32gather_epi64(bottom, atLow, 4);
    const __m256i b47 = _mm256_i32gather_epi64(bottom, atHigh, 4);
    return {_mm256_shuffle_epi8(_mm256_permute2x128_si256(t03, t47, 0x20), order),
            _mm256_shuffle_epi8(_mm256_permute2x128_si256(t03, t47, 0x31), order),
            _mm256_shuffle_epi8(_mm256_permute2x128_si256(b03, b47, 0x20), order),
            _mm256_shuffle_epi8(_mm256_permute2x128_si256(b03, b47, 0x31), order)};
}

// The pixels `span` after `s`: each 0..7, or with kWide 0..15 (`upper` set in the lanes past
// seven).
template <bool kWide>
HD_AVX2 inline __m256i PickRow(const int* s, __m256i span, __m256 upper) {
    const __m256i near = Pick(s, span);
    if (!kWide) return near;
    return _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(near), _mm256_castsi256_ps(Pick(s + 8, span)), upper));
}

// The pixels around eight sample points whose columns and rows lie `span` (16-bit halves:
// columns, rows) from the pixel at `corner`: within eight columns (or sixteen with kWide) and
// two rows.
template <bool kWide>
HD_AVX2 inline void Fetch(Quad& q, const int* corner, std::ptrdiff_t stride, __m256i span,
                          __m256i secondRow) {
    const __m256 upper = _mm256_castsi256_ps(_mm256_slli_epi32(span, 28));
    const int* t = corner;
    const int* b = t + stride;
    q = {PickRow<kWide>(t, span, upper), PickRow<kWide>(t + 1, span, upper),
         PickRow<kWide>(b, span, upper), PickRow<kWide>(b + 1, span, upper)};
    if (!_mm256_testz_si256(span, secondRow)) {
        // Lanes one row further down: their top row is this bottom one.
        const __m256i lower = _mm256_cmpgt_epi32(span, _mm256_set1_epi32(0xFFFF));
        const int* u = b + stride;
        q.tl = _mm256_blendv_epi8(q.tl, q.bl, lower);
        q.tr = _mm256_blendv_epi8(q.tr, q.br, lower);
        q.bl = _mm256_blendv_epi8(q.bl, PickRow<kWide>(u, span, upper), lower);
        q.br = _mm256_blendv_epi8(q.br, PickRow<kWide>(u + 1, span, upper), lower);
    }
}

// Four pixels' 16-bit channels (pixels 0, 1 | 4, 5 or 2, 3 | 6, 7, as the byte unpacks order
// them) blended from the interleaved left and right pixels of the top and bottom rows, with
// byte weights (16 - wx, wx) and 16-bit weights wy. top x (16 - wy) + bottom x wy is written
// top x 16 + (bottom - top) x wy: the terms may wrap 16 bits, their sum (at most 65,280)
// comes out exact.
HD_AVX2 inline __m256i Blend(__m256i top, __m256i bottom, __m256i wxBytes, __m256i wy) {
    const __m256i t = _mm256_maddubs_epi16(top, wxBytes);
    const __m256i b = _mm256_maddubs_epi16(bottom, wxBytes);
    const __m256i sum =
        _mm256_add_epi16(_mm256_slli_epi16(t, 4), _mm256_mullo_epi16(_mm256_sub_epi16(b, t), wy));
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
    // Lane offsets from the least column and row (16-bit halves): beyond seven columns or one
    // row, and one row further down.
    const __m256i beyondSpan = _mm256_set1_epi32(static_cast<int>(0xFFFEFFF8u));
    const __m256i secondRow = _mm256_set1_epi32(0x00010000);
    const __m256i beyondWideSpan = _mm256_set1_epi32(static_cast<int>(0xFFFEFFF0u));
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const std::ptrdiff_t stride = a.backgroundStride;
    const __m256i strideLanes = _mm256_set1_epi32(static_cast<int>(stride));
    const __m256i lanes = _mm256_setr_epi32(0, 16, 32, 48, 64, 80, 96, 112);
    // The channels the gloss reaches, as 16-bit words in the order blue, green, red, unused.
    const short blue = (a.glossMask & 4) ? -1 : 0, green = (a.glossMask & 2) ? -1 : 0,
                red = (a.glossMask & 1) ? -1 : 0;
    const __m256i glossed = _mm256_setr_epi16(blue, green, red, 0, blue, green, red, 0, blue, green,
                                              red, 0, blue, green, red, 0);
    const int* const background = reinterpret_cast<const int*>(a.background);
    const long long* const top = reinterpret_cast<const long long*>(a.background);
    const long long* const bottom =
        reinterpret_cast<const long long*>(a.background + a.backgroundStride);
    // The last column from which eight pixels and their right neighbours stay within the row
    // (the spare column included).
    const int lastSpan = a.waterWidth - 8;
    const int lastWideSpan = a.waterWidth - 16;
    // Held here: the stores into the output could otherwise be any of them.
    const std::int32_t* const colCell = a.colCell;
    const std::int32_t* const colWeight = a.colWeight;

    HdRowPairs p;
    for (int y = first; y < end; ++y) {
        std::uint8_t* out = a.out + y * a.pitch;
        const __m256i rowY = _mm256_set1_epi32(y << kHdSubPixelBits);
        HdSpans spans(a, y, 8);
        for (int from = 0, to = 0, prepared = 0; spans.Next(from, to); prepared = 1) {
            if (!prepared) PrepareRow(a, y, p);
            int x = from;
            for (; x + 8 <= to; x += 8) {
                const int c0 = colCell[x];
                const bool near = colCell[x + 7] - c0 < 8;
                const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colCell + x));
                const __m256i w =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colWeight + x));
                const __m256i pairsDx = Pairs(p.dx, c, c0, near);
                const __m256i pairsDy = Pairs(p.dy, c, c0, near);
                const __m256i pairsLift = kGloss ? Pairs(p.lift, c, c0, near) : zero;
                if (_mm256_testz_si256(
                        _mm256_or_si256(_mm256_or_si256(pairsDx, pairsDy), pairsLift),
                        _mm256_set1_epi32(-1))) {
                    // Still water under all eight: each pixel is the background's own, neither
                    // blended nor glossed.
                    _mm256_storeu_si256(
                        reinterpret_cast<__m256i*>(out + 4 * x),
                        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(
                                             background + y * stride + x)),
                                         colour));
                    continue;
                }
                const __m256i dx = _mm256_srai_epi32(_mm256_madd_epi16(pairsDx, w), kHdWeightBits);
                const __m256i dy = _mm256_srai_epi32(_mm256_madd_epi16(pairsDy, w), kHdWeightBits);
                __m256i sx = _mm256_add_epi32(
                    _mm256_add_epi32(_mm256_set1_epi32(x << kHdSubPixelBits), lanes), dx);
                __m256i sy = _mm256_add_epi32(rowY, dy);
                sx = _mm256_min_epi32(_mm256_max_epi32(sx, zero), maxX);
                sy = _mm256_min_epi32(_mm256_max_epi32(sy, zero), maxY);
                const __m256i ix = _mm256_srli_epi32(sx, kHdSubPixelBits);
                const __m256i iy = _mm256_srli_epi32(sy, kHdSubPixelBits);

                // Neighbouring sample points move together: where eight of them lie within eight
                // columns and two rows, two loads per row and a permutation fetch their pixels
                // (within sixteen columns, twice that and a blend). Elsewhere each pixel is
                // gathered.
                Quad q;
                Pairs4 pairs;
                const __m256i both = _mm256_or_si256(ix, _mm256_slli_epi32(iy, 16));
                const __m256i corner = Least(both);
                const int x0 = _mm_extract_epi16(_mm256_castsi256_si128(corner), 0);
                const int y0 = _mm_extract_epi16(_mm256_castsi256_si128(corner), 1);
                const __m256i span = _mm256_sub_epi16(both, corner);
                const int* const corner0 = background + y0 * stride + x0;
                if (x0 <= lastSpan && _mm256_testz_si256(span, beyondSpan)) {
                    Fetch<false>(q, corner0, stride, span, secondRow);
                    pairs = Interleave(q);
                } else if (x0 <= lastWideSpan && _mm256_testz_si256(span, beyondWideSpan)) {
                    Fetch<true>(q, corner0, stride, span, secondRow);
                    pairs = Interleave(q);
                } else {
                    pairs = GatherPairs(top, bottom,
                                        _mm256_add_epi32(_mm256_mullo_epi32(iy, strideLanes), ix));
                }

                // Per pixel, (16 - wx) | wx << 8 and wy as 16-bit words, spread over the four
                // channels of the pixel in the order of the byte unpacks.
                const __m256i wx = _mm256_and_si256(sx, fifteen);
                const __m256i wxBytes =
                    _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(wx, 8), wx), sixteen);
                const __m256i wy = _mm256_and_si256(sy, fifteen);
                __m256i lo =
                    Blend(pairs.topLow, pairs.bottomLow, SpreadLow(wxBytes), SpreadLow(wy));
                __m256i hi =
                    Blend(pairs.topHigh, pairs.bottomHigh, SpreadHigh(wxBytes), SpreadHigh(wy));
                if (kGloss) {
                    const __m256i lift =
                        _mm256_srai_epi32(_mm256_madd_epi16(pairsLift, w), kHdWeightBits);
                    lo = Gloss(lo, _mm256_and_si256(SpreadLow(lift), glossed));
                    hi = Gloss(hi, _mm256_and_si256(SpreadHigh(lift), glossed));
                }
                // Within each 128-bit half the two packed groups are pixels 0, 1 and 2, 3 (4, 5 and
                // 6, 7): back in order.
                const __m256i pixels = _mm256_packus_epi16(lo, hi);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x),
                                    _mm256_and_si256(pixels, colour));
            }
            for (; x < to; ++x) HdPixel<kGloss>(a, p, x, y, out);
        }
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
    return {"avx2", Draw, Cells};
}

#else

HdPath HdPathAvx2() {
    return {"avx2", nullptr};
}

#endif
