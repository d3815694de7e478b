// The high-definition draw with SSE2: four output pixels at a time. SSE2 has no gathers, so the
// pairs and the background pixels are fetched one lane at a time; the interpolations, the
// bilinear blend and the gloss run in vector lanes with the reference's arithmetic (the blend in
// 16-bit lanes, whose largest sum, 255 x 16 x 16, fits unsigned). On 32-bit x86 only these
// functions use SSE2.
#include "ripple/hd_draw.h"

#if defined(__i386__) || defined(__x86_64__)

#include <immintrin.h>

#define HD_SSE2 __attribute__((target("sse2")))
// Set before hd_draw_rows.h is included, because that header falls back to an empty
// HD_DRAW_TARGET; this way HdPrepareRow is compiled for SSE2 as well.
#define HD_DRAW_TARGET HD_SSE2
#include "ripple/hd_draw_rows.h"

namespace {

HD_SSE2 inline __m128i Fetch(const std::int32_t* table, const std::int32_t* index) {
    return _mm_setr_epi32(table[index[0]], table[index[1]], table[index[2]], table[index[3]]);
}

// Holds each signed 32-bit lane within 0 .. top, for a top that is not negative. SSE2 has no
// 32-bit minimum or maximum, so compare masks choose the lanes.
HD_SSE2 inline __m128i Clamp(__m128i v, __m128i top) {
    v = _mm_andnot_si128(_mm_srai_epi32(v, 31), v);  // below 0: 0
    const __m128i over = _mm_cmpgt_epi32(v, top);
    return _mm_or_si128(_mm_and_si128(over, top), _mm_andnot_si128(over, v));
}

// The four pixels `d` pixels after each lane's sample point.
HD_SSE2 inline __m128i Pick(const std::uint32_t* const q[4], std::ptrdiff_t d) {
    return _mm_setr_epi32(static_cast<int>(q[0][d]), static_cast<int>(q[1][d]),
                          static_cast<int>(q[2][d]), static_cast<int>(q[3][d]));
}

// left x (16 - w) + right x w in 16-bit lanes.
HD_SSE2 inline __m128i Blend(__m128i left, __m128i right, __m128i w) {
    // Used twice per pixel: across the columns the result reaches 255 x 16 = 4080, then down the
    // rows 65,280. The low 16 bits of a product are the same signed or unsigned, so mullo serves
    // both passes.
    return _mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(_mm_set1_epi16(16), w)),
                         _mm_mullo_epi16(right, w));
}

// A 16-bit value in each lane, copied into both halves of the lane.
HD_SSE2 inline __m128i Twice(__m128i v) {
    // The mask drops the sign bits of a negative value before the copy: -3 is 0xFFFFFFFD, then
    // 0x0000FFFD, then 0xFFFDFFFD, which is -3 in both halves.
    const __m128i low = _mm_and_si128(v, _mm_set1_epi32(0xFFFF));
    return _mm_or_si128(low, _mm_slli_epi32(low, 16));
}

template <bool kGloss>
HD_SSE2 void Rows(const HdRowsArgs& a, int first, int end) {
    const __m128i maxX = _mm_set1_epi32((a.waterWidth - 1) << kHdSubPixelBits);
    const __m128i maxY = _mm_set1_epi32((a.waterHeight - 1) << kHdSubPixelBits);
    const __m128i zero = _mm_setzero_si128();
    const __m128i fifteen = _mm_set1_epi32(15);
    const __m128i maxChannel = _mm_set1_epi16(255);
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    // Distances of the four pixels from column x, in sixteenths of a pixel.
    const __m128i lanes = _mm_setr_epi32(0, 16, 32, 48);
    const short blue = (a.glossMask & 4) ? -1 : 0, green = (a.glossMask & 2) ? -1 : 0,
                red = (a.glossMask & 1) ? -1 : 0;
    // One 16-bit lane per channel, in the order of the bytes in memory. Where the mask is 0 the
    // lift becomes 0, and the gloss step then leaves the channel as it was; the fourth byte is
    // never glossed.
    const __m128i glossed = _mm_setr_epi16(blue, green, red, 0, blue, green, red, 0);
    const std::uint32_t* bg = a.background;
    const std::ptrdiff_t s = a.backgroundStride;

    HdRowPairs p;
    std::int32_t sxs[4], sys[4];
    for (int y = first; y < end; ++y) {
        std::uint8_t* out = a.out + y * a.pitch;
        const __m128i rowY = _mm_set1_epi32(y << kHdSubPixelBits);
        // Groups of four make the length of a run a multiple of four unless the right edge of the
        // water cuts it short.
        HdSpans spans(a, y, 4);
        // The row's pairs are made at its first run and kept for the later ones; a row without
        // runs skips the interpolation.
        for (int from = 0, to = 0, prepared = 0; spans.Next(from, to); prepared = 1) {
            if (!prepared) HdPrepareRow(a, y, p);
            int x = from;
            for (; x + 4 <= to; x += 4) {
                const std::int32_t* c = a.colCell + x;
                const __m128i w =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.colWeight + x));
                const __m128i pairsDx = Fetch(p.dx, c), pairsDy = Fetch(p.dy, c);
                const __m128i pairsLift = kGloss ? Fetch(p.lift, c) : zero;
                const __m128i moved = _mm_or_si128(_mm_or_si128(pairsDx, pairsDy), pairsLift);
                // With all pairs zero the sample point is the pixel itself with fractions of 0, so
                // the full blend would give the same result: p00 x 256 >> 8.
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(moved, zero)) == 0xFFFF) {
                    // Still water under all four: each pixel is the background's own, neither
                    // blended nor glossed.
                    _mm_storeu_si128(
                        reinterpret_cast<__m128i*>(out + 4 * x),
                        _mm_and_si128(
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bg + y * s + x)),
                            colour));
                    continue;
                }
                // Multiply-add gives low x w0 + high x w1 per lane, as HdWeighted does. The pair
                // (8, 24) with weights 128 and 128 gives 4096 >> 8 = 16, one whole pixel.
                const __m128i dx = _mm_srai_epi32(_mm_madd_epi16(pairsDx, w), kHdWeightBits);
                const __m128i dy = _mm_srai_epi32(_mm_madd_epi16(pairsDy, w), kHdWeightBits);
                const __m128i sx = Clamp(
                    _mm_add_epi32(_mm_add_epi32(_mm_set1_epi32(x << kHdSubPixelBits), lanes), dx),
                    maxX);
                const __m128i sy = Clamp(_mm_add_epi32(rowY, dy), maxY);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(sxs), sx);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(sys), sy);
                const std::uint32_t* q[4];
                for (int i = 0; i < 4; ++i)
                    q[i] = bg + (sys[i] >> kHdSubPixelBits) * s + (sxs[i] >> kHdSubPixelBits);
                // At the clamp limit the fraction is 0, yet the neighbours are still read: the
                // background must be readable one column and one row past the water.
                const __m128i p00 = Pick(q, 0), p10 = Pick(q, 1), p01 = Pick(q, s),
                              p11 = Pick(q, s + 1);

                const __m128i wxTwice = Twice(_mm_and_si128(sx, fifteen));
                const __m128i wyTwice = Twice(_mm_and_si128(sy, fifteen));
                // Doubling each lane again gives four equal 16-bit weights per pixel, one per
                // channel; Lo holds pixels 0 and 1, Hi pixels 2 and 3.
                const __m128i wxLo = _mm_unpacklo_epi32(wxTwice, wxTwice);
                const __m128i wxHi = _mm_unpackhi_epi32(wxTwice, wxTwice);
                const __m128i wyLo = _mm_unpacklo_epi32(wyTwice, wyTwice);
                const __m128i wyHi = _mm_unpackhi_epi32(wyTwice, wyTwice);
                const __m128i topLo =
                    Blend(_mm_unpacklo_epi8(p00, zero), _mm_unpacklo_epi8(p10, zero), wxLo);
                const __m128i topHi =
                    Blend(_mm_unpackhi_epi8(p00, zero), _mm_unpackhi_epi8(p10, zero), wxHi);
                const __m128i bottomLo =
                    Blend(_mm_unpacklo_epi8(p01, zero), _mm_unpacklo_epi8(p11, zero), wxLo);
                const __m128i bottomHi =
                    Blend(_mm_unpackhi_epi8(p01, zero), _mm_unpackhi_epi8(p11, zero), wxHi);
                // The shift must be logical: sums above 32,767 would count as negative in an
                // arithmetic one.
                __m128i lo = _mm_srli_epi16(Blend(topLo, bottomLo, wyLo), 8);
                __m128i hi = _mm_srli_epi16(Blend(topHi, bottomHi, wyHi), 8);
                if (kGloss) {
                    const __m128i lift =
                        Twice(_mm_srai_epi32(_mm_madd_epi16(pairsLift, w), kHdWeightBits));
                    const __m128i liftLo = _mm_and_si128(_mm_unpacklo_epi32(lift, lift), glossed);
                    const __m128i liftHi = _mm_and_si128(_mm_unpackhi_epi32(lift, lift), glossed);
                    // A value of 200 with lift -100 gives 300, held at 255; with lift 150 it gives
                    // 50, raised to half the value, 100.
                    lo = _mm_max_epi16(_mm_min_epi16(_mm_sub_epi16(lo, liftLo), maxChannel),
                                       _mm_srli_epi16(lo, 1));
                    hi = _mm_max_epi16(_mm_min_epi16(_mm_sub_epi16(hi, liftHi), maxChannel),
                                       _mm_srli_epi16(hi, 1));
                }
                const __m128i pixels = _mm_and_si128(_mm_packus_epi16(lo, hi), colour);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), pixels);
            }
            // Takes the last one to three columns of a run, with the same pairs.
            for (; x < to; ++x) HdPixel<kGloss>(a, p, x, y, out);
        }
    }
}

// Without a glossed channel the lift can't change a pixel, so the plain variant neither fetches it
// nor lets it keep a group from the still-water shortcut.
HD_SSE2 void Draw(const HdRowsArgs& a, int first, int end) {
    if (a.glossMask & 7)
        Rows<true>(a, first, end);
    else
        Rows<false>(a, first, end);
}

}  // namespace

HdPath HdPathSse2() {
    return {"sse2", Draw};
}

#else

// On other processors the path keeps its name but has a null draw function.
HdPath HdPathSse2() {
    return {"sse2", nullptr};
}

#endif
