// The interpolation of one output row's heights between two cell rows (HdPrepareRow) with AVX2,
// sixteen columns at a time: included after hd_draw_rows.h by the paths whose instruction sets
// hold AVX2 (HD_DRAW_TARGET).
#pragma once

#include <immintrin.h>

namespace {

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
