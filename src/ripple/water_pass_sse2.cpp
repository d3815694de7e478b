// The water pass with SSE2: eight cells at a time, the heights in two registers of 32-bit lanes
// and the pixels in one register of 16-bit lanes. On 32-bit x86 only these functions use SSE2.
//
// The in-place order holds as in the AVX2 path: a group loads its cells' old heights, those one
// to the right (the last one not yet written) and those of the row below before it stores. The
// kernel sum is regrouped around column sums formed once per row, the next row's while this one
// is worked on, as there.
#include "ripple/water_pass.h"

#if defined(__i386__) || defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "ripple/ripple_engine.h"

#define WAVELLE_SSE2 __attribute__((target("sse2")))
#define WAVELLE_WATER_TARGET WAVELLE_SSE2
#include "ripple/water_pass_pixels.h"

namespace {

constexpr int W = kFieldStride;
// The column-sum buffers start this many columns left of the water: a group reads them two
// columns beyond either side.
constexpr int kSumLead = 8;
constexpr int kSumColumns = kSumLead + kWaterWidth + kSumLead;

// This path's instruction set, for what the paths share (water_pass_pixels.h).
struct Sse2 {
    // SSE2 has no blend: the calm cells are put back with masks.
    static constexpr bool kBlend = false;
    // The pass; kMask < 0: the plain pass, otherwise the gloss pass with that gloss mask, by
    // bytes or by shifts.
    template <int kMask, bool kBytes>
    WAVELLE_SSE2 static int Pass(const WaterPassArgs& a);
};

WAVELLE_SSE2 inline __m128i Load(const std::int32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

WAVELLE_SSE2 inline void Store(std::int32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

WAVELLE_SSE2 inline __m128i Add(__m128i a, __m128i b) {
    return _mm_add_epi32(a, b);
}

WAVELLE_SSE2 inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The sums one and two rows above and below the four columns from sum column i (that is, from
// column i - kSumLead) of the row at `row`.
WAVELLE_SSE2 inline void ColumnSums(const std::int32_t* row, int i, std::int32_t* nearSums,
                                    std::int32_t* farSums) {
    const std::int32_t* p = row + i - kSumLead;
    Store(nearSums + i, Add(Load(p - W), Load(p + W)));
    Store(farSums + i, Add(Load(p - 2 * W), Load(p + 2 * W)));
}

// The new heights of four cells and their refraction offsets; stores the heights.
struct Four {
    __m128i n, dx, dy;
};

WAVELLE_SSE2 inline Four Step(const std::int32_t* p, const std::int32_t* ns, const std::int32_t* fs,
                              std::int32_t* w, __m128i decay, __m128i refract) {
    const __m128i k = Add(Add(Load(fs - 1), Load(fs + 1)), Add(Load(ns - 2), Load(ns + 2)));
    const __m128i f = Add(Load(fs), Add(Load(p - 2), Load(p + 2)));
    const __m128i nn = Add(Load(ns), Add(Load(p - 1), Load(p + 1)));
    const __m128i xd = Add(Load(ns - 1), Load(ns + 1));
    const __m128i sum = _mm_srai_epi32(
        Add(Add(_mm_srai_epi32(k, 2), _mm_srai_epi32(f, 1)), Add(Add(nn, nn), xd)), 3);
    const __m128i old = Load(w);
    const __m128i right = Load(w + 1);
    const __m128i down = Load(w + W);
    __m128i n = _mm_sub_epi32(sum, old);
    n = _mm_sub_epi32(n, _mm_sra_epi32(n, decay));
    Four r;
    r.n = n;
    r.dx = _mm_sra_epi32(_mm_sub_epi32(n, right), refract);
    r.dy = _mm_sra_epi32(_mm_sub_epi32(n, down), refract);
    Store(w, n);
    return r;
}

// Source offsets of four cells by the fast form, dx and dy being in 16 bits: dy * pitch in one
// multiply-add; where the address leaves the memory (unsigned above `last`), the cell's own.
WAVELLE_SSE2 inline __m128i Offsets(const Four& c, __m128i here, __m128i pitch, __m128i last) {
    const __m128i at = Add(Add(here, _mm_madd_epi16(c.dy, pitch)), Add(c.dx, c.dx));
    const __m128i sign = _mm_set1_epi32(static_cast<std::int32_t>(0x80000000u));
    const __m128i outside = _mm_cmpgt_epi32(_mm_xor_si128(at, sign), last);
    return Select(outside, here, at);
}

template <int kMask, bool kBytes>
WAVELLE_SSE2 int Sse2::Pass(const WaterPassArgs& a) {
    constexpr bool kGloss = kMask >= 0;
    constexpr int kGlossMask = kGloss ? kMask : 0;
    const GlossSetup gloss = MakeGlossSetup<kGlossMask>(a);
    const __m128i decay = _mm_cvtsi32_si128(a.decay & 31);
    const __m128i refract = _mm_cvtsi32_si128(a.refract & 31);
    const __m128i pitch = _mm_set1_epi32(static_cast<std::int32_t>(a.backgroundPitch));
    // The last offset a pixel may have, biased for signed comparison as unsigned.
    const __m128i last = _mm_set1_epi32(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(a.backgroundSize - 2) ^ 0x80000000u));
    const __m128i bias16 = _mm_set1_epi32(0x8000);
    const __m128i high16 = _mm_set1_epi32(static_cast<std::int32_t>(0xFFFF0000u));
    const __m128i rangeHigh = _mm_set1_epi32(kWaterRangeLimit);
    const __m128i rangeLow = _mm_set1_epi32(-kWaterRangeLimit);
    const __m128i calmHigh = _mm_set1_epi32(kWaterCalmLimit);
    const __m128i calmLow = _mm_set1_epi32(-kWaterCalmLimit);
    const std::uint8_t* bg = a.background;
    __m128i beyond = _mm_setzero_si128(), aboveCalm = _mm_setzero_si128();

    // The column sums of this row and of the next, formed while this one is worked on.
    alignas(16) std::int32_t sums[2][2][kSumColumns];
    // A row's source offsets and new heights (saturated to 16 bits), for its pixels.
    alignas(16) std::uint32_t rowSources[kWaterWidth];
    alignas(16) std::int16_t rowHeights[kWaterWidth];
    const std::int32_t* prevRow = a.prev;
    std::int32_t* workRow = a.work;
    std::uint8_t* outRow = a.target;
    std::ptrdiff_t bgRowOffset = 0;
    for (int i = 0; i < kSumColumns; i += 4) ColumnSums(prevRow, i, sums[0][0], sums[0][1]);
    for (int y = 0; y < a.rows; ++y) {
        const std::int32_t* nearSums = sums[y & 1][0];
        const std::int32_t* farSums = sums[y & 1][1];
        std::int32_t* nextNear = sums[~y & 1][0];
        std::int32_t* nextFar = sums[~y & 1][1];
        const bool more = y + 1 < a.rows;
        if (more) {
            for (int i = 0; i < kSumLead; i += 4) {
                ColumnSums(prevRow + W, i, nextNear, nextFar);
                ColumnSums(prevRow + W, kSumLead + kWaterWidth + i, nextNear, nextFar);
            }
        }
        __m128i here =
            Add(_mm_set1_epi32(static_cast<std::int32_t>(bgRowOffset)), _mm_setr_epi32(0, 2, 4, 6));
        for (int x = 0; x < kWaterWidth; x += 8, here = Add(here, _mm_set1_epi32(16))) {
            if (more) {
                ColumnSums(prevRow + W, kSumLead + x, nextNear, nextFar);
                ColumnSums(prevRow + W, kSumLead + x + 4, nextNear, nextFar);
            }
            const std::int32_t* ns = nearSums + kSumLead + x;
            const std::int32_t* fs = farSums + kSumLead + x;
            const Four lo = Step(prevRow + x, ns, fs, workRow + x, decay, refract);
            const Four hi = Step(prevRow + x + 4, ns + 4, fs + 4, workRow + x + 4, decay, refract);
            for (const __m128i& n : {lo.n, hi.n}) {
                beyond = _mm_or_si128(beyond, _mm_or_si128(_mm_cmpgt_epi32(n, rangeHigh),
                                                           _mm_cmpgt_epi32(rangeLow, n)));
                aboveCalm = _mm_or_si128(aboveCalm, _mm_or_si128(_mm_cmpgt_epi32(n, calmHigh),
                                                                 _mm_cmpgt_epi32(calmLow, n)));
            }

            // The fast form needs dx and dy in 16 bits: dx + 2^15 and dy + 2^15 below 2^16.
            const __m128i wide = _mm_or_si128(_mm_or_si128(Add(lo.dx, bias16), Add(lo.dy, bias16)),
                                              _mm_or_si128(Add(hi.dx, bias16), Add(hi.dy, bias16)));
            std::uint32_t* at = rowSources + x;
            if (_mm_movemask_epi8(
                    _mm_cmpeq_epi32(_mm_and_si128(wide, high16), _mm_setzero_si128())) == 0xFFFF) {
                _mm_store_si128(reinterpret_cast<__m128i*>(at), Offsets(lo, here, pitch, last));
                _mm_store_si128(reinterpret_cast<__m128i*>(at + 4),
                                Offsets(hi, Add(here, _mm_set1_epi32(8)), pitch, last));
            } else {
                alignas(16) std::int32_t dxs[8], dys[8], ats[8];
                _mm_store_si128(reinterpret_cast<__m128i*>(dxs), lo.dx);
                _mm_store_si128(reinterpret_cast<__m128i*>(dxs + 4), hi.dx);
                _mm_store_si128(reinterpret_cast<__m128i*>(dys), lo.dy);
                _mm_store_si128(reinterpret_cast<__m128i*>(dys + 4), hi.dy);
                WaterSourceOffsets(bgRowOffset + 2 * x, dxs, dys, 8, a, ats);
                std::memcpy(at, ats, sizeof ats);
            }
            if (kGloss) {
                _mm_store_si128(reinterpret_cast<__m128i*>(rowHeights + x),
                                _mm_packs_epi32(lo.n, hi.n));
            }
        }
        RowPixels<Sse2, kMask, kBytes>(bg, rowSources, rowHeights, outRow, gloss);
        prevRow += W;
        workRow += W;
        outRow += a.targetPitch;
        bgRowOffset += a.backgroundPitch;
    }
    return (_mm_movemask_epi8(beyond) == 0 ? 0 : kWaterBeyondRange) |
           (_mm_movemask_epi8(aboveCalm) == 0 ? 0 : kWaterAboveCalm);
}

}  // namespace

WaterPath WaterPathSse2() {
    return {"sse2", WaterEntries<Sse2>::Gloss, WaterEntries<Sse2>::Plain};
}

#else

WaterPath WaterPathSse2() {
    return {"sse2", nullptr, nullptr};
}

#endif
