// The water pass with AVX2: eight cells at a time in 32-bit lanes. Only these functions use
// AVX2; the rest of the program keeps the baseline instruction set.
//
// Why eight cells at once give the same result as the reference's cell-by-cell order: a cell's
// new height depends only on h(t) (never written by the pass) and on its own old value, and its
// refraction reads the cells to the right and below while they still hold their old values. Each
// group therefore loads the old values of its cells, of the cells one to the right (the last of
// which belongs to the next group, not yet written) and of the row below before it stores its
// new heights, and the order of the groups is the raster order.
#include "ripple/water_pass.h"

#if defined(__i386__) || defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "ripple/ripple_engine.h"

#define WAVELLE_AVX2 __attribute__((target("avx2")))

namespace {

WAVELLE_AVX2 inline std::uint16_t PixelAt(const std::uint8_t* bg, std::int32_t at) {
    std::uint16_t v;
    std::memcpy(&v, bg + at, sizeof v);
    return v;
}

WAVELLE_AVX2 inline __m256i Load(const std::int32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

WAVELLE_AVX2 inline __m256i Add(__m256i a, __m256i b) {
    return _mm256_add_epi32(a, b);
}

// One glossed channel: v - lift, at most 31 and at least v >> 1; or v where the channel is not
// glossed (`on` all zeros).
WAVELLE_AVX2 inline __m256i GlossChannel(__m256i pixel, __m128i shift, __m256i lift, __m256i on) {
    const __m256i v = _mm256_and_si256(_mm256_srl_epi32(pixel, shift), _mm256_set1_epi32(31));
    const __m256i t = _mm256_sub_epi32(v, lift);
    const __m256i g =
        _mm256_min_epi32(_mm256_max_epi32(t, _mm256_srli_epi32(v, 1)), _mm256_set1_epi32(31));
    return _mm256_sll_epi32(_mm256_blendv_epi8(v, g, on), shift);
}

template <bool kGloss>
WAVELLE_AVX2 int Avx2Pass(const WaterPassArgs& a) {
    if (!WaterFitsVectorPaths(a)) {
        return (kGloss ? WaterGlossReference : WaterPlainReference)(a);
    }
    constexpr int W = kFieldStride;
    const __m128i decay = _mm_cvtsi32_si128(a.decay & 31);
    const __m128i refract = _mm_cvtsi32_si128(a.refract & 31);
    const __m128i rs = _mm_cvtsi32_si128(a.redShift);
    const __m128i gs = _mm_cvtsi32_si128(a.greenShift);
    const __m128i bs = _mm_cvtsi32_si128(a.blueShift);
    const __m256i onR = _mm256_set1_epi32((a.glossMask & 1) ? -1 : 0);
    const __m256i onG = _mm256_set1_epi32((a.glossMask & 2) ? -1 : 0);
    const __m256i onB = _mm256_set1_epi32((a.glossMask & 4) ? -1 : 0);
    // dy * pitch + dx * 2 in one multiply-add, with dy in the low and dx in the high half.
    const __m256i coef =
        _mm256_set1_epi32(static_cast<std::int32_t>(a.backgroundPitch) | (2 << 16));
    const __m256i last = _mm256_set1_epi32(static_cast<std::int32_t>(a.backgroundSize - 2));
    const __m256i lanes = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    const std::uint8_t* bg = a.background;
    const __m256i rangeHigh = _mm256_set1_epi32(kWaterRangeLimit);
    const __m256i rangeLow = _mm256_set1_epi32(-kWaterRangeLimit);
    const __m256i calmHigh = _mm256_set1_epi32(kWaterCalmLimit);
    const __m256i calmLow = _mm256_set1_epi32(-kWaterCalmLimit);
    __m256i beyond = _mm256_setzero_si256(), aboveCalm = _mm256_setzero_si256();

    const std::int32_t* prevRow = a.prev;
    std::int32_t* workRow = a.work;
    std::uint8_t* outRow = a.target;
    std::ptrdiff_t bgRowOffset = 0;
    for (int y = 0; y < a.rows; ++y) {
        for (int x = 0; x < kWaterWidth; x += 8) {
            const std::int32_t* p = prevRow + x;
            const __m256i k = Add(
                Add(Add(Load(p - 2 * W - 1), Load(p + 2 * W + 1)),
                    Add(Load(p - 2 * W + 1), Load(p + 2 * W - 1))),
                Add(Add(Load(p - W - 2), Load(p + W + 2)), Add(Load(p - W + 2), Load(p + W - 2))));
            const __m256i f =
                Add(Add(Load(p - 2 * W), Load(p + 2 * W)), Add(Load(p - 2), Load(p + 2)));
            const __m256i nn = Add(Add(Load(p - W), Load(p + W)), Add(Load(p - 1), Load(p + 1)));
            const __m256i xd =
                Add(Add(Load(p - W - 1), Load(p + W + 1)), Add(Load(p - W + 1), Load(p + W - 1)));
            const __m256i sum =
                _mm256_srai_epi32(Add(Add(_mm256_srai_epi32(k, 2), _mm256_srai_epi32(f, 1)),
                                      Add(_mm256_slli_epi32(nn, 1), xd)),
                                  3);

            std::int32_t* w = workRow + x;
            const __m256i old = Load(w);
            const __m256i right = Load(w + 1);
            const __m256i down = Load(w + W);
            __m256i n = _mm256_sub_epi32(sum, old);
            n = _mm256_sub_epi32(n, _mm256_sra_epi32(n, decay));
            const __m256i dx = _mm256_sra_epi32(_mm256_sub_epi32(n, right), refract);
            const __m256i dy = _mm256_sra_epi32(_mm256_sub_epi32(n, down), refract);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(w), n);
            beyond = _mm256_or_si256(beyond, _mm256_or_si256(_mm256_cmpgt_epi32(n, rangeHigh),
                                                             _mm256_cmpgt_epi32(rangeLow, n)));
            aboveCalm = _mm256_or_si256(aboveCalm, _mm256_or_si256(_mm256_cmpgt_epi32(n, calmHigh),
                                                                   _mm256_cmpgt_epi32(calmLow, n)));

            // The source offset, or the cell's own pixel where the address leaves the memory.
            const __m256i here =
                Add(_mm256_set1_epi32(static_cast<std::int32_t>(bgRowOffset + 2 * x)), lanes);
            const __m256i fit = _mm256_and_si256(
                _mm256_cmpeq_epi32(_mm256_srai_epi32(_mm256_slli_epi32(dx, 16), 16), dx),
                _mm256_cmpeq_epi32(_mm256_srai_epi32(_mm256_slli_epi32(dy, 16), 16), dy));
            __m256i at;
            if (_mm256_movemask_epi8(fit) == -1) {
                const __m256i packed =
                    _mm256_or_si256(_mm256_and_si256(dy, low16), _mm256_slli_epi32(dx, 16));
                at = Add(here, _mm256_madd_epi16(packed, coef));
                const __m256i outside = _mm256_or_si256(
                    _mm256_cmpgt_epi32(_mm256_setzero_si256(), at), _mm256_cmpgt_epi32(at, last));
                at = _mm256_blendv_epi8(at, here, outside);
            } else {
                alignas(32) std::int32_t dxs[8], dys[8], ats[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(dxs), dx);
                _mm256_store_si256(reinterpret_cast<__m256i*>(dys), dy);
                WaterSourceOffsets(bgRowOffset + 2 * x, dxs, dys, 8, a, ats);
                at = _mm256_load_si256(reinterpret_cast<const __m256i*>(ats));
            }
            // Eight loads of 16 bits: on the processors at hand they beat a gather.
            alignas(32) std::int32_t offsets[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), at);
            __m128i pixels = _mm_cvtsi32_si128(PixelAt(bg, offsets[0]));
            pixels = _mm_insert_epi16(pixels, PixelAt(bg, offsets[1]), 1);
            pixels = _mm_insert_epi16(pixels, PixelAt(bg, offsets[2]), 2);
            pixels = _mm_insert_epi16(pixels, PixelAt(bg, offsets[3]), 3);
            pixels = _mm_insert_epi16(pixels, PixelAt(bg, offsets[4]), 4);
            pixels = _mm_insert_epi16(pixels, PixelAt(bg, offsets[5]), 5);
            pixels = _mm_insert_epi16(pixels, PixelAt(bg, offsets[6]), 6);
            pixels = _mm_insert_epi16(pixels, PixelAt(bg, offsets[7]), 7);
            if (!kGloss) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(outRow + 2 * x), pixels);
                continue;
            }
            __m256i pixel = _mm256_cvtepu16_epi32(pixels);

            if (kGloss) {
                const __m256i lift = _mm256_srai_epi32(n, 4);
                const __m256i glossed = _mm256_and_si256(
                    _mm256_or_si256(_mm256_or_si256(GlossChannel(pixel, rs, lift, onR),
                                                    GlossChannel(pixel, gs, lift, onG)),
                                    GlossChannel(pixel, bs, lift, onB)),
                    low16);
                const __m256i calm = _mm256_cmpeq_epi32(n, _mm256_setzero_si256());
                pixel = _mm256_blendv_epi8(glossed, pixel, calm);
            }
            const __m128i out =
                _mm_packus_epi32(_mm256_castsi256_si128(pixel), _mm256_extracti128_si256(pixel, 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(outRow + 2 * x), out);
        }
        prevRow += W;
        workRow += W;
        outRow += a.targetPitch;
        bgRowOffset += a.backgroundPitch;
    }
    return (_mm256_testz_si256(beyond, beyond) ? 0 : kWaterBeyondRange) |
           (_mm256_testz_si256(aboveCalm, aboveCalm) ? 0 : kWaterAboveCalm);
}

int GlossAvx2(const WaterPassArgs& a) {
    return Avx2Pass<true>(a);
}

int PlainAvx2(const WaterPassArgs& a) {
    return Avx2Pass<false>(a);
}

}  // namespace

WaterPath WaterPathAvx2() {
    return {"avx2", GlossAvx2, PlainAvx2};
}

#else

WaterPath WaterPathAvx2() {
    return {"avx2", nullptr, nullptr};
}

#endif
