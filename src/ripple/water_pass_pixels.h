// What the vector paths of the water pass share: the pixel half (fetching eight source pixels and
// glossing them in 16-bit lanes, a row at a time) and the entry points that pick a path's pass for
// the gloss mask and the pixel layout. Each path includes this inside its own file after defining
// WAVELLE_WATER_TARGET as its target attribute, so that every function here is compiled for that
// path's instructions and inlined into its pass; all of it has internal linkage.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "ripple/ripple_engine.h"
#include "ripple/water_pass.h"

namespace {

WAVELLE_WATER_TARGET inline std::uint64_t PixelAt(const std::uint8_t* bg, std::uint32_t at) {
    std::uint16_t v;
    std::memcpy(&v, bg + at, sizeof v);
    return v;
}

// The pixels at eight offsets, as four 16-bit values in each of two 64-bit words.
struct EightPixels {
    std::uint64_t low, high;
};

// The offsets are read two at a time where general registers hold 64 bits; the empty
// statements keep the compiler from moving the pixels into vector registers one by one.
#if defined(__x86_64__)
WAVELLE_WATER_TARGET inline EightPixels FetchPixels(const std::uint8_t* bg,
                                                    const std::uint32_t* at) {
    std::uint64_t v[8];
    for (int i = 0; i < 4; ++i) {
        std::uint64_t pair;
        std::memcpy(&pair, at + 2 * i, sizeof pair);
        v[2 * i] = PixelAt(bg, static_cast<std::uint32_t>(pair));
        v[2 * i + 1] = PixelAt(bg, static_cast<std::uint32_t>(pair >> 32));
    }
    for (std::uint64_t& p : v) asm("" : "+r"(p));
    EightPixels p;
    p.low = v[0] | v[1] << 16 | v[2] << 32 | v[3] << 48;
    p.high = v[4] | v[5] << 16 | v[6] << 32 | v[7] << 48;
    return p;
}
#else
WAVELLE_WATER_TARGET inline EightPixels FetchPixels(const std::uint8_t* bg,
                                                    const std::uint32_t* at) {
    std::uint32_t v[8];
    for (int i = 0; i < 8; ++i) {
        v[i] = static_cast<std::uint32_t>(PixelAt(bg, at[i]));
        asm("" : "+r"(v[i]));
    }
    EightPixels p;
    p.low = (v[0] | v[1] << 16) | static_cast<std::uint64_t>(v[2] | v[3] << 16) << 32;
    p.high = (v[4] | v[5] << 16) | static_cast<std::uint64_t>(v[6] | v[7] << 16) << 32;
    return p;
}
#endif

// What the gloss needs besides the pixels and the heights, fixed for a pass.
struct GlossSetup {
    // The channels that keep their value: those not glossed.
    __m128i keep;
    // Form by channel shifts: the three shift counts.
    __m128i rs, gs, bs;
    // Form in bytes: red and blue sit each in their own byte of the pixel, green is moved into
    // red's place. A channel c at bit k of its byte is worked on as c << k.
    __m128i rbMask;   // the glossed ones of red and blue, in place
    __m128i rbFill;   // per byte (1 << k) - 1: the rounding that halves c << k upwards
    __m128i rbScale;  // per byte 1 << k of the glossed channels: lift times it is lift << k
    __m128i redMask, redFill, redScale;  // red's place, for green
    __m128i greenMove;                   // from green's place to red's
};

// The gloss by bytes applies to layouts with red in bits 8..15 and blue in bits 0..7 (as
// 5-6-5 and 5-5-5 have), and green below red.
inline bool GlossFitsBytes(const WaterPassArgs& a) {
    return a.redShift >= 8 && a.redShift <= 11 && a.blueShift >= 0 && a.blueShift <= 3 &&
           a.greenShift >= 0 && a.greenShift <= a.redShift;
}

template <int kMask>
WAVELLE_WATER_TARGET inline GlossSetup MakeGlossSetup(const WaterPassArgs& a) {
    constexpr bool kR = (kMask & 1) != 0, kG = (kMask & 2) != 0, kB = (kMask & 4) != 0;
    const auto field = [](int shift) { return 31u << (shift & 31); };
    GlossSetup g;
    g.keep = _mm_set1_epi16(static_cast<short>((kR ? 0u : field(a.redShift)) |
                                               (kG ? 0u : field(a.greenShift)) |
                                               (kB ? 0u : field(a.blueShift))));
    g.rs = _mm_cvtsi32_si128(a.redShift);
    g.gs = _mm_cvtsi32_si128(a.greenShift);
    g.bs = _mm_cvtsi32_si128(a.blueShift);
    const int rk = (a.redShift - 8) & 7, bk = a.blueShift & 7;
    const unsigned redFill = ((1u << rk) - 1) << 8, blueFill = (1u << bk) - 1;
    g.rbMask = _mm_set1_epi16(
        static_cast<short>((kR ? field(a.redShift) : 0u) | (kB ? field(a.blueShift) : 0u)));
    g.rbFill = _mm_set1_epi16(static_cast<short>(redFill | blueFill));
    g.rbScale =
        _mm_set1_epi16(static_cast<short>((kR ? 1u << (rk + 8) : 0u) | (kB ? 1u << bk : 0u)));
    g.redMask = _mm_set1_epi16(static_cast<short>(field(a.redShift)));
    g.redFill = _mm_set1_epi16(static_cast<short>(redFill));
    g.redScale = _mm_set1_epi16(static_cast<short>(1u << (rk + 8)));
    g.greenMove = _mm_cvtsi32_si128((a.redShift - a.greenShift) & 15);
    return g;
}

// One glossed channel of eight pixels in 16-bit lanes, by shifts: v - lift, at most 31 and at
// least v >> 1. `lift` is saturated to 16 bits: it is at least 2047 where the saturation acts,
// and every such lift gives v >> 1 (or 31 for the negative ones) as the exact one does.
WAVELLE_WATER_TARGET inline __m128i GlossChannel(__m128i pixel, __m128i shift, __m128i lift) {
    const __m128i v = _mm_and_si128(_mm_srl_epi16(pixel, shift), _mm_set1_epi16(31));
    const __m128i t = _mm_sub_epi16(v, lift);
    const __m128i g = _mm_min_epi16(_mm_max_epi16(t, _mm_srli_epi16(v, 1)), _mm_set1_epi16(31));
    return _mm_sll_epi16(g, shift);
}

// Glossed channels in bytes, each as c << k, with the lift split into its part up (at most 16)
// and down (at most 31), both times 1 << k. For up >= 0: c - min(up, ceil(c / 2)) is
// max(c - lift, c >> 1), since ceil(c / 2) <= 16; for down: c + down, the byte saturating, at
// most 31. One of the two is zero.
WAVELLE_WATER_TARGET inline __m128i GlossBytes(__m128i v, __m128i fill, __m128i mask, __m128i up,
                                               __m128i down) {
    const __m128i halfUp = _mm_and_si128(_mm_avg_epu8(v, fill), mask);
    const __m128i t = _mm_sub_epi8(v, _mm_min_epu8(up, halfUp));
    return _mm_min_epu8(_mm_adds_epu8(t, down), mask);
}

// The gloss of eight pixels with new heights n16 (saturated to 16 bits, zero only where the
// height is zero): glossed channels lose the lift n >> 4; calm cells keep their pixel whole.
template <int kMask, bool kBytes, bool kBlend>
WAVELLE_WATER_TARGET inline __m128i GlossPixels(__m128i pixel, __m128i n16, const GlossSetup& g) {
    constexpr bool kR = (kMask & 1) != 0, kG = (kMask & 2) != 0, kB = (kMask & 4) != 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i lift = _mm_srai_epi16(n16, 4);
    __m128i out = _mm_and_si128(pixel, g.keep);
    if (kBytes && (kR || kG || kB)) {
        const __m128i up = _mm_min_epi16(_mm_max_epi16(lift, zero), _mm_set1_epi16(16));
        const __m128i down =
            _mm_min_epi16(_mm_max_epi16(_mm_sub_epi16(zero, lift), zero), _mm_set1_epi16(31));
        __m128i upRb = zero, downRb = zero;
        if (kR || kB) {
            upRb = _mm_mullo_epi16(up, g.rbScale);
            downRb = _mm_mullo_epi16(down, g.rbScale);
            out = _mm_or_si128(
                out, GlossBytes(_mm_and_si128(pixel, g.rbMask), g.rbFill, g.rbMask, upRb, downRb));
        }
        if (kG) {
            // With red glossed its scaled lift serves green too: green works in red's place,
            // and the blue byte of the result is masked off.
            const __m128i upG = kR ? upRb : _mm_mullo_epi16(up, g.redScale);
            const __m128i downG = kR ? downRb : _mm_mullo_epi16(down, g.redScale);
            const __m128i v = _mm_and_si128(_mm_sll_epi16(pixel, g.greenMove), g.redMask);
            out = _mm_or_si128(
                out, _mm_srl_epi16(GlossBytes(v, g.redFill, g.redMask, upG, downG), g.greenMove));
        }
    } else {
        if (kR) out = _mm_or_si128(out, GlossChannel(pixel, g.rs, lift));
        if (kG) out = _mm_or_si128(out, GlossChannel(pixel, g.gs, lift));
        if (kB) out = _mm_or_si128(out, GlossChannel(pixel, g.bs, lift));
    }
    const __m128i calm = _mm_cmpeq_epi16(n16, zero);
    if constexpr (kBlend) {
        return _mm_blendv_epi8(out, pixel, calm);
    } else {
        return _mm_or_si128(_mm_and_si128(calm, pixel), _mm_andnot_si128(calm, out));
    }
}

// The pixels of one row, from the source offsets and (with gloss) the new heights, saturated to
// 16 bits, that the path's height loop left for it. Apart from the heights, each group's chain
// of work stays short and the groups overlap. Eight loads of 16 bits, put together in general
// registers: on the processors at hand they beat a gather. kMask < 0: the plain pass.
template <class Isa, int kMask, bool kBytes>
WAVELLE_WATER_TARGET __attribute__((always_inline)) inline void RowPixels(
    const std::uint8_t* bg, const std::uint32_t* sources, const std::int16_t* heights,
    std::uint8_t* outRow, const GlossSetup& gloss) {
    constexpr bool kGloss = kMask >= 0;
    constexpr int kGlossMask = kGloss ? kMask : 0;
    for (int x = 0; x < kWaterWidth; x += 8) {
        const EightPixels px = FetchPixels(bg, sources + x);
        std::uint8_t* out = outRow + 2 * x;
        if (!kGloss) {
            std::memcpy(out, &px.low, 8);
            std::memcpy(out + 8, &px.high, 8);
            continue;
        }
        const __m128i pixel =
            _mm_set_epi64x(static_cast<long long>(px.high), static_cast<long long>(px.low));
        const __m128i n16 = _mm_load_si128(reinterpret_cast<const __m128i*>(heights + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         GlossPixels<kGlossMask, kBytes, Isa::kBlend>(pixel, n16, gloss));
    }
}

// The entry points of a path whose instruction set `Isa` offers its pass as
// `Isa::Pass<kMask, kBytes>` (kMask < 0: plain; kBytes: the gloss by bytes). The gloss mask and
// the way to gloss are chosen once per pass; geometries whose offsets do not fit 32-bit lanes
// take the reference.
template <class Isa>
struct WaterEntries {
    template <int kMask>
    static int GlossWith(const WaterPassArgs& a) {
        return GlossFitsBytes(a) ? Isa::template Pass<kMask, true>(a)
                                 : Isa::template Pass<kMask, false>(a);
    }

    static int Gloss(const WaterPassArgs& a) {
        if (!WaterFitsVectorPaths(a)) return WaterGlossReference(a);
        switch (a.glossMask & 7) {
            case 0:
                return GlossWith<0>(a);
            case 1:
                return GlossWith<1>(a);
            case 2:
                return GlossWith<2>(a);
            case 3:
                return GlossWith<3>(a);
            case 4:
                return GlossWith<4>(a);
            case 5:
                return GlossWith<5>(a);
            case 6:
                return GlossWith<6>(a);
            default:
                return GlossWith<7>(a);
        }
    }

    static int Plain(const WaterPassArgs& a) {
        if (!WaterFitsVectorPaths(a)) return WaterPlainReference(a);
        return Isa::template Pass<-1, true>(a);
    }
};

}  // namespace
