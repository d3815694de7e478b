// The cell values of a frame (HdCellsReference) and the interpolation of one output row's
// heights between two cell rows (HdPrepareRow) with AVX2, sixteen columns at a time: included
// after hd_draw_rows.h by the paths whose instruction sets hold AVX2 (HD_DRAW_TARGET).
#pragma once

#include <immintrin.h>

namespace {

// Eight offsets: height x scale >> shift with the 64-bit products of AVX2's signed multiply,
// shifted as unsigned values with the bits of negative ones flipped before and after, which is
// an arithmetic shift. The heights were clamped where the result passes the limit, so that it
// fits the low 32 bits of each product.
HD_DRAW_TARGET inline __m256i Offsets8(__m256i h, __m256i scale, __m128i shift) {
    const __m256i sign = _mm256_srai_epi32(h, 31);
    const __m256i even = _mm256_xor_si256(_mm256_mul_epi32(h, scale),
                                          _mm256_shuffle_epi32(sign, _MM_SHUFFLE(2, 2, 0, 0)));
    const __m256i odd = _mm256_xor_si256(_mm256_mul_epi32(_mm256_srli_epi64(h, 32), scale),
                                         _mm256_shuffle_epi32(sign, _MM_SHUFFLE(3, 3, 1, 1)));
    const __m256i lo = _mm256_srl_epi64(even, shift);
    const __m256i hi = _mm256_slli_epi64(_mm256_srl_epi64(odd, shift), 32);
    return _mm256_xor_si256(_mm256_blend_epi32(lo, hi, 0xAA), sign);
}

// HdCellsReference sixteen cells at a time, for scales that fit 31 bits.
HD_DRAW_TARGET void Cells(const HdCellRow& row) {
    if (row.scale > 0x7FFFFFFF) {
        HdCellsReference(row);
        return;
    }
    // The offsets grow with the heights: beyond the heights that reach the limit every offset
    // is held at it, so the heights are held there first.
    // Where even the largest heights stay short of it, nothing is held.
    const long long reach =
        ((static_cast<long long>(kHdOffsetLimit) + 1) << row.shift) / row.scale + 1;
    const bool held = reach <= 0x7FFFFFFF;
    const __m256i high = _mm256_set1_epi32(held ? static_cast<int>(reach) : 0x7FFFFFFF);
    const __m256i low =
        _mm256_set1_epi32(held ? -static_cast<int>(reach) : static_cast<int>(0x80000000u));
    const __m256i scale = _mm256_set1_epi64x(row.scale);
    const __m128i shift = _mm_cvtsi32_si128(row.shift);
    const __m256i offsetLimit = _mm256_set1_epi16(kHdOffsetLimit);
    const __m256i liftLimit = _mm256_set1_epi16(kHdLiftLimit);
    const __m256i one = _mm256_set1_epi8(1);
    int c = 0;
    for (; c + 16 <= row.count; c += 16) {
        const __m256i h0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.heights + c));
        const __m256i h1 =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.heights + c + 8));
        const __m256i o0 =
            Offsets8(_mm256_min_epi32(_mm256_max_epi32(h0, low), high), scale, shift);
        const __m256i o1 =
            Offsets8(_mm256_min_epi32(_mm256_max_epi32(h1, low), high), scale, shift);
        // Packing works within each 128-bit half: the quarters are put back in order after it.
        const __m256i o = _mm256_permute4x64_epi64(_mm256_packs_epi32(o0, o1), 0xD8);
        const __m256i g = _mm256_max_epi16(_mm256_min_epi16(o, offsetLimit),
                                           _mm256_sub_epi16(_mm256_setzero_si256(), offsetLimit));
        const __m256i l0 = _mm256_srai_epi32(h0, 1), l1 = _mm256_srai_epi32(h1, 1);
        const __m256i l = _mm256_permute4x64_epi64(_mm256_packs_epi32(l0, l1), 0xD8);
        const __m256i lift = _mm256_max_epi16(_mm256_min_epi16(l, liftLimit),
                                              _mm256_sub_epi16(_mm256_setzero_si256(), liftLimit));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.offset + c), g);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.lift + c), lift);
        if (row.changed != nullptr) {
            const __m256i same = _mm256_and_si256(
                _mm256_cmpeq_epi16(
                    g, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.lastOffset + c))),
                _mm256_cmpeq_epi16(
                    lift, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.lastLift + c))));
            // Sixteen words of 0 or -1 to sixteen bytes of 1 or 0.
            const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packs_epi16(same, same), 0x08);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row.changed + c),
                             _mm256_castsi256_si128(_mm256_andnot_si256(bytes, one)));
        }
    }
    HdCellRow rest = row;
    rest.heights += c;
    rest.count -= c;
    rest.offset += c;
    rest.lift += c;
    if (row.changed != nullptr) {
        rest.lastOffset += c;
        rest.lastLift += c;
        rest.changed += c;
    }
    HdCellsReference(rest);
}

// (a x (256 - f) + b x f) >> 8 in sixteen 16-bit lanes, `weights` holding 256 - f and f.
HD_DRAW_TARGET inline __m256i Lerp16(__m256i a, __m256i b, __m256i weights) {
    const __m256i lo =
        _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), weights), kHdWeightBits);
    const __m256i hi =
        _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), weights), kHdWeightBits);
    return _mm256_packs_epi32(lo, hi);
}

HD_DRAW_TARGET inline __m256i Load16(const std::int16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Sixteen packed pairs of `v` from column c: each value with the next column's.
HD_DRAW_TARGET inline void StorePairs(std::int32_t* to, const std::int16_t* v) {
    const __m256i here = Load16(v), next = Load16(v + 1);
    const __m256i lo = _mm256_unpacklo_epi16(here, next), hi = _mm256_unpackhi_epi16(here, next);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 8),
                        _mm256_permute2x128_si256(lo, hi, 0x31));
}

// HdPrepareRow sixteen columns at a time (the cell rows are padded for the last loads).
HD_DRAW_TARGET void PrepareRow(const HdRowsArgs& a, int y, HdRowPairs& p) {
    constexpr int kSteps = (kHdCellCols + 15) / 16;
    std::int16_t g[kSteps * 16 + 16], dx[kSteps * 16 + 16], dy[kSteps * 16 + 16],
        lift[kSteps * 16 + 16];
    const int f = a.rowFrac[y];
    const __m256i weights = _mm256_set1_epi32((256 - f) | (f << 16));
    const std::int16_t* g0 = a.offset + a.rowCell[y] * kHdCellCols;
    const std::int16_t* l0 = a.lift + a.rowCell[y] * kHdCellCols;
    for (int c = 0; c < kSteps * 16; c += 16) {
        const __m256i v0 = Load16(g0 + c), v1 = Load16(g0 + kHdCellCols + c),
                      v2 = Load16(g0 + 2 * kHdCellCols + c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(g + c), Lerp16(v0, v1, weights));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dy + c),
                            Lerp16(_mm256_sub_epi16(v0, v1), _mm256_sub_epi16(v1, v2), weights));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(lift + c),
                            Lerp16(Load16(l0 + c), Load16(l0 + kHdCellCols + c), weights));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(g + kSteps * 16), _mm256_setzero_si256());
    for (int c = 0; c < kSteps * 16; c += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dx + c),
                            _mm256_sub_epi16(Load16(g + c), Load16(g + c + 1)));
    dx[kHdCellCols - 1] = 0;
    // Pairs for the columns 0 .. kHdCellCols - 2; the rest are zero.
    constexpr int kVector = (kHdCellCols - 1) / 16 * 16;
    for (int c = 0; c < kVector; c += 16) {
        StorePairs(p.dx + c, dx + c);
        StorePairs(p.dy + c, dy + c);
        StorePairs(p.lift + c, lift + c);
    }
    for (int c = kVector; c + 1 < kHdCellCols; ++c) {
        p.dx[c] = HdPair(dx[c], dx[c + 1]);
        p.dy[c] = HdPair(dy[c], dy[c + 1]);
        p.lift[c] = HdPair(lift[c], lift[c + 1]);
    }
    for (int c = kHdCellCols - 1; c < kHdPairColumns; ++c) p.dx[c] = p.dy[c] = p.lift[c] = 0;
}

}  // namespace
