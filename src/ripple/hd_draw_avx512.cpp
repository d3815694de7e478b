// The high-definition draw with AVX-512 (F and BW): sixteen output pixels at a time, in the steps
// of the AVX2 path. A processor that runs 512-bit vectors as two 256-bit halves still takes each
// as one instruction, which halves the instructions a pixel costs; the permutations reach
// sixteen columns with one source and thirty-two with two, over up to four rows, so that far
// fewer sample points need a gather. The last pixels of a run are a group with the lanes past its
// end masked off. Only these functions use AVX-512.
#include "ripple/hd_draw.h"

#if defined(__i386__) || defined(__x86_64__)

// GCC 12's own AVX-512 header reads a variable it leaves undefined on purpose (its "undefined"
// vectors), which the warnings about uninitialised reads take for a fault once inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#define HD_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))
#define HD_DRAW_TARGET HD_AVX512
#include "ripple/hd_draw_rows.h"
#include "ripple/hd_draw_rows_avx2.h"

namespace {

// The pairs of sixteen consecutive pixels' cells `c`: one load and a permutation where the cells
// lie within sixteen columns (outputs at least as wide as the water), else a gather.
HD_AVX512 inline __m512i Pairs(const std::int32_t* table, __m512i c, int c0, bool near) {
    if (near)
        return _mm512_permutexvar_epi32(_mm512_sub_epi32(c, _mm512_set1_epi32(c0)),
                                        _mm512_loadu_si512(table + c0));
    return _mm512_i32gather_epi32(c, table, 4);
}

// A byte order repeated in each 128-bit lane.
HD_AVX512 inline __m512i InEachLane(__m128i order) {
    return _mm512_broadcast_i32x4(order);
}

// The low 16 bits of dwords 0, 1 of each 128-bit lane copied into four words each (per pixel, a
// value for each channel, in the order the low byte unpacks give the pixels); SpreadHigh the
// same for dwords 2, 3 and the high unpacks.
HD_AVX512 inline __m512i SpreadLow(__m512i v) {
    return _mm512_shuffle_epi8(
        v, InEachLane(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5)));
}
HD_AVX512 inline __m512i SpreadHigh(__m512i v) {
    return _mm512_shuffle_epi8(
        v, InEachLane(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13)));
}

// In every lane, the least of the sixteen lanes' low halves and the least of their high halves
// (unsigned 16-bit).
HD_AVX512 inline __m512i Least(__m512i v) {
    v = _mm512_min_epu16(v, _mm512_shuffle_i64x2(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm512_min_epu16(v, _mm512_shuffle_i64x2(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
    v = _mm512_min_epu16(v, _mm512_shuffle_epi32(v, _MM_PERM_BADC));
    return _mm512_min_epu16(v, _mm512_shuffle_epi32(v, _MM_PERM_CDAB));
}

struct Quad {
    __m512i tl, tr, bl, br;
};

// Each pixel's channels interleaved with its right neighbour's: pixels 4k, 4k + 1 of lane k
// (low) and 4k + 2, 4k + 3 (high), for the top and the bottom row.
struct Pairs4 {
    __m512i topLow, topHigh, bottomLow, bottomHigh;
};

HD_AVX512 inline Pairs4 Interleave(const Quad& q) {
    return {_mm512_unpacklo_epi8(q.tl, q.tr), _mm512_unpackhi_epi8(q.tl, q.tr),
            _mm512_unpacklo_epi8(q.bl, q.br), _mm512_unpackhi_epi8(q.bl, q.br)};
}

// Sixteen sample points' pixels `at` after `top`, each with its right neighbour in one 64-bit
// gather, and those below them.
HD_AVX512 inline Pairs4 GatherPairs(const long long* top, const long long* bottom, __m512i at,
                                    __mmask16 lanes) {
    const __m512i order =
        InEachLane(_mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
    const __m256i atLow = _mm512_castsi512_si256(at), atHigh = _mm512_extracti64x4_epi64(at, 1);
    const __mmask8 low = static_cast<__mmask8>(lanes), high = static_cast<__mmask8>(lanes >> 8);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i t07 = _mm512_mask_i32gather_epi64(zero, low, atLow, top, 4);
    const __m512i t8f = _mm512_mask_i32gather_epi64(zero, high, atHigh, top, 4);
    const __m512i b07 = _mm512_mask_i32gather_epi64(zero, low, atLow, bottom, 4);
    const __m512i b8f = _mm512_mask_i32gather_epi64(zero, high, atHigh, bottom, 4);
    // Lane k of the low halves holds pixels 4k, 4k + 1: lanes 0 and 2 of each gather.
    return {_mm512_shuffle_epi8(_mm512_shuffle_i64x2(t07, t8f, _MM_SHUFFLE(2, 0, 2, 0)), order),
            _mm512_shuffle_epi8(_mm512_shuffle_i64x2(t07, t8f, _MM_SHUFFLE(3, 1, 3, 1)), order),
            _mm512_shuffle_epi8(_mm512_shuffle_i64x2(b07, b8f, _MM_SHUFFLE(2, 0, 2, 0)), order),
            _mm512_shuffle_epi8(_mm512_shuffle_i64x2(b07, b8f, _MM_SHUFFLE(3, 1, 3, 1)), order)};
}

// The pixels `span` (each 0..15, or with kWide 0..31) after `s`.
template <bool kWide>
HD_AVX512 inline __m512i PickRow(const int* s, __m512i span) {
    if (!kWide) return _mm512_permutexvar_epi32(span, _mm512_loadu_si512(s));
    return _mm512_permutex2var_epi32(_mm512_loadu_si512(s), span, _mm512_loadu_si512(s + 16));
}

// The pixels around sixteen sample points whose columns and rows lie `span` (16-bit halves:
// columns, rows) from the pixel at `corner`: within sixteen columns (thirty-two with kWide) and
// four rows.
template <bool kWide>
HD_AVX512 inline Quad Fetch(const int* corner, std::ptrdiff_t stride, __m512i span) {
    const int* t = corner;
    const int* b = t + stride;
    Quad q{PickRow<kWide>(t, span), PickRow<kWide>(t + 1, span), PickRow<kWide>(b, span),
           PickRow<kWide>(b + 1, span)};
    const __m512i rows = _mm512_srli_epi32(span, 16);
    for (int down = 1; down < 4; ++down) {
        // Lanes `down` rows further down or more: their top row is the bottom one so far.
        const __mmask16 lower = _mm512_cmpge_epu32_mask(rows, _mm512_set1_epi32(down));
        if (lower == 0) break;
        b += stride;
        q.tl = _mm512_mask_blend_epi32(lower, q.tl, q.bl);
        q.tr = _mm512_mask_blend_epi32(lower, q.tr, q.br);
        q.bl = _mm512_mask_blend_epi32(lower, q.bl, PickRow<kWide>(b, span));
        q.br = _mm512_mask_blend_epi32(lower, q.br, PickRow<kWide>(b + 1, span));
    }
    return q;
}

// As the AVX2 path's Blend, in 512 bits.
HD_AVX512 inline __m512i Blend(__m512i top, __m512i bottom, __m512i wxBytes, __m512i wy) {
    const __m512i t = _mm512_maddubs_epi16(top, wxBytes);
    const __m512i b = _mm512_maddubs_epi16(bottom, wxBytes);
    const __m512i sum =
        _mm512_add_epi16(_mm512_slli_epi16(t, 4), _mm512_mullo_epi16(_mm512_sub_epi16(b, t), wy));
    return _mm512_srli_epi16(sum, 8);
}

HD_AVX512 inline __m512i Gloss(__m512i v, __m512i lift) {
    return _mm512_max_epi16(_mm512_min_epi16(_mm512_sub_epi16(v, lift), _mm512_set1_epi16(255)),
                            _mm512_srli_epi16(v, 1));
}

template <bool kGloss>
HD_AVX512 void Rows(const HdRowsArgs& a, int first, int end) {
    const __m512i maxX = _mm512_set1_epi32((a.waterWidth - 1) << kHdSubPixelBits);
    const __m512i maxY = _mm512_set1_epi32((a.waterHeight - 1) << kHdSubPixelBits);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i fifteen = _mm512_set1_epi32(15);
    const __m512i sixteen = _mm512_set1_epi32(16);
    // Lane offsets from the least column and row (16-bit halves) beyond fifteen (thirty-one)
    // columns or three rows.
    const __m512i beyondSpan = _mm512_set1_epi32(static_cast<int>(0xFFFCFFF0u));
    const __m512i beyondWideSpan = _mm512_set1_epi32(static_cast<int>(0xFFFCFFE0u));
    const __m512i colour = _mm512_set1_epi32(0x00FFFFFF);
    const std::ptrdiff_t stride = a.backgroundStride;
    const __m512i strideLanes = _mm512_set1_epi32(static_cast<int>(stride));
    const __m512i lanes =
        _mm512_setr_epi32(0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240);
    const short blue = (a.glossMask & 4) ? -1 : 0, green = (a.glossMask & 2) ? -1 : 0,
                red = (a.glossMask & 1) ? -1 : 0;
    const __m512i glossed = InEachLane(_mm_setr_epi16(blue, green, red, 0, blue, green, red, 0));
    const int* const background = reinterpret_cast<const int*>(a.background);
    const long long* const top = reinterpret_cast<const long long*>(a.background);
    const long long* const bottom =
        reinterpret_cast<const long long*>(a.background + a.backgroundStride);
    // The last column from which sixteen (thirty-two) pixels and their right neighbours stay
    // within the row (the spare column included).
    const int lastSpan = a.waterWidth - 16;
    const int lastWideSpan = a.waterWidth - 32;
    const std::int32_t* const colCell = a.colCell;
    const std::int32_t* const colWeight = a.colWeight;

    HdRowPairs p;
    for (int y = first; y < end; ++y) {
        std::uint8_t* out = a.out + y * a.pitch;
        const __m512i rowY = _mm512_set1_epi32(y << kHdSubPixelBits);
        const int* const row = background + y * stride;
        HdSpans spans(a, y, 16);
        for (int from = 0, to = 0, prepared = 0; spans.Next(from, to); prepared = 1) {
            if (!prepared) PrepareRow(a, y, p);
            for (int x = from; x < to; x += 16) {
                // The last group of a run may be short: its other lanes take the first
                // lane's cell and weight, and are neither read nor written elsewhere.
                const int count = to - x < 16 ? to - x : 16;
                const __mmask16 lane = static_cast<__mmask16>((1u << count) - 1u);
                const int c0 = colCell[x];
                const bool near = colCell[x + count - 1] - c0 < 16;
                const __m512i c = _mm512_mask_loadu_epi32(_mm512_set1_epi32(c0), lane, colCell + x);
                const __m512i w =
                    _mm512_mask_loadu_epi32(_mm512_set1_epi32(colWeight[x]), lane, colWeight + x);
                const __m512i pairsDx = Pairs(p.dx, c, c0, near);
                const __m512i pairsDy = Pairs(p.dy, c, c0, near);
                const __m512i pairsLift = kGloss ? Pairs(p.lift, c, c0, near) : zero;
                std::uint8_t* const to16 = out + 4 * x;
                if (_mm512_test_epi32_mask(
                        _mm512_or_si512(_mm512_or_si512(pairsDx, pairsDy), pairsLift),
                        _mm512_set1_epi32(-1)) == 0) {
                    // Still water under all of them: each pixel is the background's own.
                    _mm512_mask_storeu_epi32(
                        to16, lane,
                        _mm512_and_si512(_mm512_maskz_loadu_epi32(lane, row + x), colour));
                    continue;
                }
                const __m512i dx = _mm512_srai_epi32(_mm512_madd_epi16(pairsDx, w), kHdWeightBits);
                const __m512i dy = _mm512_srai_epi32(_mm512_madd_epi16(pairsDy, w), kHdWeightBits);
                __m512i sx = _mm512_add_epi32(
                    _mm512_add_epi32(_mm512_set1_epi32(x << kHdSubPixelBits), lanes), dx);
                __m512i sy = _mm512_add_epi32(rowY, dy);
                sx = _mm512_min_epi32(_mm512_max_epi32(sx, zero), maxX);
                sy = _mm512_min_epi32(_mm512_max_epi32(sy, zero), maxY);
                // The lanes past the end sample the first lane's point.
                sx = _mm512_mask_mov_epi32(_mm512_permutexvar_epi32(zero, sx), lane, sx);
                sy = _mm512_mask_mov_epi32(_mm512_permutexvar_epi32(zero, sy), lane, sy);
                const __m512i ix = _mm512_srli_epi32(sx, kHdSubPixelBits);
                const __m512i iy = _mm512_srli_epi32(sy, kHdSubPixelBits);

                Pairs4 pairs;
                const __m512i both = _mm512_or_si512(ix, _mm512_slli_epi32(iy, 16));
                const __m512i corner = Least(both);
                const int least = _mm_cvtsi128_si32(_mm512_castsi512_si128(corner));
                const int x0 = least & 0xFFFF, y0 = least >> 16 & 0xFFFF;
                const __m512i span = _mm512_sub_epi16(both, corner);
                const int* const corner0 = background + y0 * stride + x0;
                if (x0 <= lastSpan && _mm512_test_epi32_mask(span, beyondSpan) == 0) {
                    pairs = Interleave(Fetch<false>(corner0, stride, span));
                } else if (x0 <= lastWideSpan &&
                           _mm512_test_epi32_mask(span, beyondWideSpan) == 0) {
                    pairs = Interleave(Fetch<true>(corner0, stride, span));
                } else {
                    pairs = GatherPairs(top, bottom,
                                        _mm512_add_epi32(_mm512_mullo_epi32(iy, strideLanes), ix),
                                        lane);
                }

                const __m512i wx = _mm512_and_si512(sx, fifteen);
                const __m512i wxBytes =
                    _mm512_add_epi32(_mm512_sub_epi32(_mm512_slli_epi32(wx, 8), wx), sixteen);
                const __m512i wy = _mm512_and_si512(sy, fifteen);
                __m512i lo =
                    Blend(pairs.topLow, pairs.bottomLow, SpreadLow(wxBytes), SpreadLow(wy));
                __m512i hi =
                    Blend(pairs.topHigh, pairs.bottomHigh, SpreadHigh(wxBytes), SpreadHigh(wy));
                if (kGloss) {
                    const __m512i lift =
                        _mm512_srai_epi32(_mm512_madd_epi16(pairsLift, w), kHdWeightBits);
                    lo = Gloss(lo, _mm512_and_si512(SpreadLow(lift), glossed));
                    hi = Gloss(hi, _mm512_and_si512(SpreadHigh(lift), glossed));
                }
                // Within each 128-bit lane k the two packed groups are pixels 4k, 4k + 1 and
                // 4k + 2, 4k + 3: in order.
                _mm512_mask_storeu_epi32(to16, lane,
                                         _mm512_and_si512(_mm512_packus_epi16(lo, hi), colour));
            }
        }
    }
}

HD_AVX512 void Draw(const HdRowsArgs& a, int first, int end) {
    if (a.glossMask & 7)
        Rows<true>(a, first, end);
    else
        Rows<false>(a, first, end);
}

}  // namespace

HdPath HdPathAvx512() {
    return {"avx512", Draw, Cells};
}

#else

HdPath HdPathAvx512() {
    return {"avx512", nullptr};
}

#endif
