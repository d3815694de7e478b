// The water pass with AVX2: eight cells at a time, the heights in 32-bit lanes and the pixels in
// 16-bit lanes. Only these functions use AVX2; the rest of the program keeps the baseline
// instruction set.
//
// Why eight cells at once give the same result as the reference's cell-by-cell order: a cell's
// new height depends only on h(t) (never written by the pass) and on its own old value, and its
// refraction reads the cells to the right and below while they still hold their old values. Each
// group therefore loads the old values of its cells, of the cells one to the right (the last of
// which belongs to the next group, not yet written) and of the row below before it stores its
// new heights, and the order of the groups is the raster order.
//
// The kernel sum is regrouped around the sums of the cells one and two rows above and below each
// column, formed once per row into two small buffers (the next row's while this one is worked
// on, so that their stores overlap with the arithmetic):
//   near[x] = h[y-1][x] + h[y+1][x],  far[x] = h[y-2][x] + h[y+2][x]
//   k  = far[x-1] + far[x+1] + near[x-2] + near[x+2]
//   f  = far[x] + h[y][x-2] + h[y][x+2]
//   nn = near[x] + h[y][x-1] + h[y][x+1]
//   xd = near[x-1] + near[x+1]
// Addition modulo 2^32 is associative and commutative, so each of the four sums is exactly the
// reference's before it is shifted.
#include "ripple/water_pass.h"

#if defined(__i386__) || defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "ripple/ripple_engine.h"

#define WAVELLE_AVX2 __attribute__((target("avx2")))
#define WAVELLE_WATER_TARGET WAVELLE_AVX2
#include "ripple/water_pass_pixels.h"

namespace {

constexpr int W = kFieldStride;
// The column-sum buffers start this many columns left of the water: a group reads them two
// columns beyond either side.
constexpr int kSumLead = 8;
constexpr int kSumColumns = kSumLead + kWaterWidth + kSumLead;

// This path's instruction set, for what the paths share (water_pass_pixels.h).
struct Avx2 {
    // The calm cells are blended in with one instruction.
    static constexpr bool kBlend = true;
    // The pass; kMask < 0: the plain pass, otherwise the gloss pass with that gloss mask, by
    // bytes or by shifts.
    template <int kMask, bool kBytes>
    WAVELLE_AVX2 static int Pass(const WaterPassArgs& a);
};

WAVELLE_AVX2 inline __m256i Load(const std::int32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

WAVELLE_AVX2 inline void Store(std::int32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

WAVELLE_AVX2 inline __m256i Add(__m256i a, __m256i b) {
    return _mm256_add_epi32(a, b);
}

// The sums one and two rows above and below the eight columns from sum column i (that is, from
// column i - kSumLead) of the row at `row`.
WAVELLE_AVX2 inline void ColumnSums(const std::int32_t* row, int i, std::int32_t* nearSums,
                                    std::int32_t* farSums) {
    const std::int32_t* p = row + i - kSumLead;
    Store(nearSums + i, Add(Load(p - W), Load(p + W)));
    Store(farSums + i, Add(Load(p - 2 * W), Load(p + 2 * W)));
}

template <int kMask, bool kBytes>
WAVELLE_AVX2 int Avx2::Pass(const WaterPassArgs& a) {
    constexpr bool kGloss = kMask >= 0;
    constexpr int kGlossMask = kGloss ? kMask : 0;
    const GlossSetup gloss = MakeGlossSetup<kGlossMask>(a);
    const __m128i decay = _mm_cvtsi32_si128(a.decay & 31);
    const __m128i refract = _mm_cvtsi32_si128(a.refract & 31);
    const __m256i pitch = _mm256_set1_epi32(static_cast<std::int32_t>(a.backgroundPitch));
    const __m256i last = _mm256_set1_epi32(static_cast<std::int32_t>(a.backgroundSize - 2));
    const __m256i bias16 = _mm256_set1_epi32(0x8000);
    const __m256i high16 = _mm256_set1_epi32(static_cast<std::int32_t>(0xFFFF0000u));
    const std::uint8_t* bg = a.background;
    __m256i highest = _mm256_setzero_si256(), lowest = _mm256_setzero_si256();

    // The column sums of this row and of the next, formed while this one is worked on.
    alignas(32) std::int32_t sums[2][2][kSumColumns];
    // A row's source offsets and new heights (saturated to 16 bits), for its pixels.
    alignas(32) std::uint32_t rowSources[kWaterWidth];
    alignas(16) std::int16_t rowHeights[kWaterWidth];
    const std::int32_t* prevRow = a.prev;
    std::int32_t* workRow = a.work;
    std::uint8_t* outRow = a.target;
    std::ptrdiff_t bgRowOffset = 0;
    for (int i = 0; i < kSumColumns; i += 8) ColumnSums(prevRow, i, sums[0][0], sums[0][1]);
    for (int y = 0; y < a.rows; ++y) {
        const std::int32_t* nearSums = sums[y & 1][0];
        const std::int32_t* farSums = sums[y & 1][1];
        std::int32_t* nextNear = sums[~y & 1][0];
        std::int32_t* nextFar = sums[~y & 1][1];
        const bool more = y + 1 < a.rows;
        if (more) {
            ColumnSums(prevRow + W, 0, nextNear, nextFar);
            ColumnSums(prevRow + W, kSumColumns - 8, nextNear, nextFar);
        }
        __m256i here = Add(_mm256_set1_epi32(static_cast<std::int32_t>(bgRowOffset)),
                           _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14));
        for (int x = 0; x < kWaterWidth; x += 8, here = Add(here, _mm256_set1_epi32(16))) {
            if (more) ColumnSums(prevRow + W, kSumLead + x, nextNear, nextFar);
            const std::int32_t* p = prevRow + x;
            const std::int32_t* ns = nearSums + kSumLead + x;
            const std::int32_t* fs = farSums + kSumLead + x;
            const __m256i k = Add(Add(Load(fs - 1), Load(fs + 1)), Add(Load(ns - 2), Load(ns + 2)));
            const __m256i f = Add(Load(fs), Add(Load(p - 2), Load(p + 2)));
            const __m256i nn = Add(Load(ns), Add(Load(p - 1), Load(p + 1)));
            const __m256i xd = Add(Load(ns - 1), Load(ns + 1));
            const __m256i sum = _mm256_srai_epi32(
                Add(Add(_mm256_srai_epi32(k, 2), _mm256_srai_epi32(f, 1)), Add(Add(nn, nn), xd)),
                3);

            std::int32_t* w = workRow + x;
            const __m256i old = Load(w);
            const __m256i right = Load(w + 1);
            const __m256i down = Load(w + W);
            __m256i n = _mm256_sub_epi32(sum, old);
            n = _mm256_sub_epi32(n, _mm256_sra_epi32(n, decay));
            const __m256i dx = _mm256_sra_epi32(_mm256_sub_epi32(n, right), refract);
            const __m256i dy = _mm256_sra_epi32(_mm256_sub_epi32(n, down), refract);
            Store(w, n);
            highest = _mm256_max_epi32(highest, n);
            lowest = _mm256_min_epi32(lowest, n);

            // The source offset, or the cell's own pixel where the address leaves the memory.
            // The fast form needs dx and dy in 16 bits (dx + 2^15 and dy + 2^15 below 2^16):
            // then dy * pitch is one multiply-add and no sum leaves 32 bits.
            __m256i at;
            if (_mm256_testz_si256(_mm256_or_si256(Add(dx, bias16), Add(dy, bias16)), high16)) {
                at = Add(Add(here, _mm256_madd_epi16(dy, pitch)), Add(dx, dx));
                const __m256i inside = _mm256_cmpeq_epi32(_mm256_max_epu32(at, last), last);
                at = _mm256_blendv_epi8(here, at, inside);
            } else {
                alignas(32) std::int32_t dxs[8], dys[8], ats[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(dxs), dx);
                _mm256_store_si256(reinterpret_cast<__m256i*>(dys), dy);
                WaterSourceOffsets(bgRowOffset + 2 * x, dxs, dys, 8, a, ats);
                at = _mm256_load_si256(reinterpret_cast<const __m256i*>(ats));
            }
            _mm256_store_si256(reinterpret_cast<__m256i*>(rowSources + x), at);
            if (kGloss) {
                _mm_store_si128(
                    reinterpret_cast<__m128i*>(rowHeights + x),
                    _mm_packs_epi32(_mm256_castsi256_si128(n), _mm256_extracti128_si256(n, 1)));
            }
        }
        RowPixels<Avx2, kMask, kBytes>(bg, rowSources, rowHeights, outRow, gloss);
        prevRow += W;
        workRow += W;
        outRow += a.targetPitch;
        bgRowOffset += a.backgroundPitch;
    }
    const __m256i beyond =
        _mm256_or_si256(_mm256_cmpgt_epi32(highest, _mm256_set1_epi32(kWaterRangeLimit)),
                        _mm256_cmpgt_epi32(_mm256_set1_epi32(-kWaterRangeLimit), lowest));
    const __m256i aboveCalm =
        _mm256_or_si256(_mm256_cmpgt_epi32(highest, _mm256_set1_epi32(kWaterCalmLimit)),
                        _mm256_cmpgt_epi32(_mm256_set1_epi32(-kWaterCalmLimit), lowest));
    return (_mm256_testz_si256(beyond, beyond) ? 0 : kWaterBeyondRange) |
           (_mm256_testz_si256(aboveCalm, aboveCalm) ? 0 : kWaterAboveCalm);
}

}  // namespace

WaterPath WaterPathAvx2() {
    return {"avx2", WaterEntries<Avx2>::Gloss, WaterEntries<Avx2>::Plain};
}

#else

WaterPath WaterPathAvx2() {
    return {"avx2", nullptr, nullptr};
}

#endif
