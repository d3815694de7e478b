// The water pass with SSE2: eight cells at a time, the heights in two registers of 32-bit lanes
// and the pixels in one register of 16-bit lanes. On 32-bit x86 only these functions use SSE2.
//
// The in-place order holds as in the AVX2 path: a group loads its cells' old heights, those one
// to the right (the last one not yet written) and those of the row below before it stores.
#include "ripple/water_pass.h"

#if defined(__i386__) || defined(__x86_64__)

#include <emmintrin.h>

#include <cstring>

#include "ripple/ripple_engine.h"

#define WAVELLE_SSE2 __attribute__((target("sse2")))

namespace {

WAVELLE_SSE2 inline __m128i Load(const std::int32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

WAVELLE_SSE2 inline __m128i Add(__m128i a, __m128i b) {
    return _mm_add_epi32(a, b);
}

WAVELLE_SSE2 inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The new heights of four cells and their refraction offsets; stores the heights.
struct Four {
    __m128i n, dx, dy;
};

WAVELLE_SSE2 inline Four Step(const std::int32_t* p, std::int32_t* w, __m128i decay,
                              __m128i refract) {
    constexpr int W = kFieldStride;
    const __m128i k =
        Add(Add(Add(Load(p - 2 * W - 1), Load(p + 2 * W + 1)),
                Add(Load(p - 2 * W + 1), Load(p + 2 * W - 1))),
            Add(Add(Load(p - W - 2), Load(p + W + 2)), Add(Load(p - W + 2), Load(p + W - 2))));
    const __m128i f = Add(Add(Load(p - 2 * W), Load(p + 2 * W)), Add(Load(p - 2), Load(p + 2)));
    const __m128i nn = Add(Add(Load(p - W), Load(p + W)), Add(Load(p - 1), Load(p + 1)));
    const __m128i xd =
        Add(Add(Load(p - W - 1), Load(p + W + 1)), Add(Load(p - W + 1), Load(p + W - 1)));
    const __m128i sum = _mm_srai_epi32(
        Add(Add(_mm_srai_epi32(k, 2), _mm_srai_epi32(f, 1)), Add(_mm_slli_epi32(nn, 1), xd)), 3);
    const __m128i old = Load(w);
    const __m128i right = Load(w + 1);
    const __m128i down = Load(w + W);
    __m128i n = _mm_sub_epi32(sum, old);
    n = _mm_sub_epi32(n, _mm_sra_epi32(n, decay));
    Four r;
    r.n = n;
    r.dx = _mm_sra_epi32(_mm_sub_epi32(n, right), refract);
    r.dy = _mm_sra_epi32(_mm_sub_epi32(n, down), refract);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), n);
    return r;
}

// All ones in the lanes whose value keeps its meaning in 16 bits.
WAVELLE_SSE2 inline __m128i Fits16(__m128i v) {
    return _mm_cmpeq_epi32(_mm_srai_epi32(_mm_slli_epi32(v, 16), 16), v);
}

// Source offsets of four cells by the fast form: dy * pitch + dx * 2 in one multiply-add.
WAVELLE_SSE2 inline __m128i Offsets(const Four& c, __m128i here, __m128i coef, __m128i last) {
    const __m128i packed =
        _mm_or_si128(_mm_and_si128(c.dy, _mm_set1_epi32(0xFFFF)), _mm_slli_epi32(c.dx, 16));
    const __m128i at = Add(here, _mm_madd_epi16(packed, coef));
    const __m128i outside =
        _mm_or_si128(_mm_cmpgt_epi32(_mm_setzero_si128(), at), _mm_cmpgt_epi32(at, last));
    return Select(outside, here, at);
}

// One glossed channel of eight pixels, in 16-bit lanes. `lift` is saturated to 16 bits and the
// subtraction saturates: both only happen where the result is 31 or v >> 1 either way.
WAVELLE_SSE2 inline __m128i GlossChannel(__m128i pixel, __m128i shift, __m128i lift, __m128i on) {
    const __m128i v = _mm_and_si128(_mm_srl_epi16(pixel, shift), _mm_set1_epi16(31));
    const __m128i t = _mm_subs_epi16(v, lift);
    const __m128i g = _mm_min_epi16(_mm_max_epi16(t, _mm_srli_epi16(v, 1)), _mm_set1_epi16(31));
    return _mm_sll_epi16(Select(on, g, v), shift);
}

WAVELLE_SSE2 inline std::uint16_t PixelAt(const std::uint8_t* bg, std::int32_t at) {
    std::uint16_t v;
    std::memcpy(&v, bg + at, sizeof v);
    return v;
}

template <bool kGloss>
WAVELLE_SSE2 int Sse2Pass(const WaterPassArgs& a) {
    if (!WaterFitsVectorPaths(a)) {
        return (kGloss ? WaterGlossReference : WaterPlainReference)(a);
    }
    constexpr int W = kFieldStride;
    const __m128i decay = _mm_cvtsi32_si128(a.decay & 31);
    const __m128i refract = _mm_cvtsi32_si128(a.refract & 31);
    const __m128i rs = _mm_cvtsi32_si128(a.redShift);
    const __m128i gs = _mm_cvtsi32_si128(a.greenShift);
    const __m128i bs = _mm_cvtsi32_si128(a.blueShift);
    const __m128i onR = _mm_set1_epi16(static_cast<short>((a.glossMask & 1) ? -1 : 0));
    const __m128i onG = _mm_set1_epi16(static_cast<short>((a.glossMask & 2) ? -1 : 0));
    const __m128i onB = _mm_set1_epi16(static_cast<short>((a.glossMask & 4) ? -1 : 0));
    const __m128i coef = _mm_set1_epi32(static_cast<std::int32_t>(a.backgroundPitch) | (2 << 16));
    const __m128i last = _mm_set1_epi32(static_cast<std::int32_t>(a.backgroundSize - 2));
    const __m128i lanes = _mm_setr_epi32(0, 2, 4, 6);
    const std::uint8_t* bg = a.background;
    const __m128i rangeHigh = _mm_set1_epi32(kWaterRangeLimit);
    const __m128i rangeLow = _mm_set1_epi32(-kWaterRangeLimit);
    const __m128i calmHigh = _mm_set1_epi32(kWaterCalmLimit);
    const __m128i calmLow = _mm_set1_epi32(-kWaterCalmLimit);
    __m128i beyond = _mm_setzero_si128(), aboveCalm = _mm_setzero_si128();

    const std::int32_t* prevRow = a.prev;
    std::int32_t* workRow = a.work;
    std::uint8_t* outRow = a.target;
    std::ptrdiff_t bgRowOffset = 0;
    for (int y = 0; y < a.rows; ++y) {
        for (int x = 0; x < kWaterWidth; x += 8) {
            const Four lo = Step(prevRow + x, workRow + x, decay, refract);
            const Four hi = Step(prevRow + x + 4, workRow + x + 4, decay, refract);
            for (const __m128i& n : {lo.n, hi.n}) {
                beyond = _mm_or_si128(beyond, _mm_or_si128(_mm_cmpgt_epi32(n, rangeHigh),
                                                           _mm_cmpgt_epi32(rangeLow, n)));
                aboveCalm = _mm_or_si128(aboveCalm, _mm_or_si128(_mm_cmpgt_epi32(n, calmHigh),
                                                                 _mm_cmpgt_epi32(calmLow, n)));
            }

            const std::ptrdiff_t here0 = bgRowOffset + 2 * x;
            alignas(16) std::int32_t at[8];
            const __m128i fit = _mm_and_si128(_mm_and_si128(Fits16(lo.dx), Fits16(lo.dy)),
                                              _mm_and_si128(Fits16(hi.dx), Fits16(hi.dy)));
            if (_mm_movemask_epi8(fit) == 0xFFFF) {
                const __m128i hereLo = Add(_mm_set1_epi32(static_cast<std::int32_t>(here0)), lanes);
                const __m128i hereHi = Add(hereLo, _mm_set1_epi32(8));
                _mm_store_si128(reinterpret_cast<__m128i*>(at), Offsets(lo, hereLo, coef, last));
                _mm_store_si128(reinterpret_cast<__m128i*>(at + 4),
                                Offsets(hi, hereHi, coef, last));
            } else {
                alignas(16) std::int32_t dxs[8], dys[8];
                _mm_store_si128(reinterpret_cast<__m128i*>(dxs), lo.dx);
                _mm_store_si128(reinterpret_cast<__m128i*>(dxs + 4), hi.dx);
                _mm_store_si128(reinterpret_cast<__m128i*>(dys), lo.dy);
                _mm_store_si128(reinterpret_cast<__m128i*>(dys + 4), hi.dy);
                WaterSourceOffsets(here0, dxs, dys, 8, a, at);
            }
            __m128i pixel = _mm_cvtsi32_si128(PixelAt(bg, at[0]));
            pixel = _mm_insert_epi16(pixel, PixelAt(bg, at[1]), 1);
            pixel = _mm_insert_epi16(pixel, PixelAt(bg, at[2]), 2);
            pixel = _mm_insert_epi16(pixel, PixelAt(bg, at[3]), 3);
            pixel = _mm_insert_epi16(pixel, PixelAt(bg, at[4]), 4);
            pixel = _mm_insert_epi16(pixel, PixelAt(bg, at[5]), 5);
            pixel = _mm_insert_epi16(pixel, PixelAt(bg, at[6]), 6);
            pixel = _mm_insert_epi16(pixel, PixelAt(bg, at[7]), 7);

            if (kGloss) {
                const __m128i lift =
                    _mm_packs_epi32(_mm_srai_epi32(lo.n, 4), _mm_srai_epi32(hi.n, 4));
                const __m128i glossed =
                    _mm_or_si128(_mm_or_si128(GlossChannel(pixel, rs, lift, onR),
                                              GlossChannel(pixel, gs, lift, onG)),
                                 GlossChannel(pixel, bs, lift, onB));
                const __m128i calm = _mm_packs_epi32(_mm_cmpeq_epi32(lo.n, _mm_setzero_si128()),
                                                     _mm_cmpeq_epi32(hi.n, _mm_setzero_si128()));
                pixel = Select(calm, pixel, glossed);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(outRow + 2 * x), pixel);
        }
        prevRow += W;
        workRow += W;
        outRow += a.targetPitch;
        bgRowOffset += a.backgroundPitch;
    }
    return (_mm_movemask_epi8(beyond) == 0 ? 0 : kWaterBeyondRange) |
           (_mm_movemask_epi8(aboveCalm) == 0 ? 0 : kWaterAboveCalm);
}

int GlossSse2(const WaterPassArgs& a) {
    return Sse2Pass<true>(a);
}

int PlainSse2(const WaterPassArgs& a) {
    return Sse2Pass<false>(a);
}

}  // namespace

WaterPath WaterPathSse2() {
    return {"sse2", GlossSse2, PlainSse2};
}

#else

WaterPath WaterPathSse2() {
    return {"sse2", nullptr, nullptr};
}

#endif
