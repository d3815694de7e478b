// What every high-definition path does the same way, included by each path's source under its
// own instruction set (HD_DRAW_TARGET): the interpolation of one output row's heights between
// two cell rows, into the packed pairs the pixel loop interpolates between two cell columns.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ripple/hd_draw.h"

#ifndef HD_DRAW_TARGET
#define HD_DRAW_TARGET
#endif

namespace {

// Per cell column of one output row: each value with the next column's beside it, as two
// 16-bit halves (low: this column, high: the next one), the pair that the weights of
// HdRowsArgs::colWeight interpolate in one multiply-add.
// The arrays run sixteen entries past the last column, zero, for paths that load sixteen columns
// from any column of the water.
inline constexpr int kHdPairColumns = kHdCellCols + 16;
struct HdRowPairs {
    std::int32_t dx[kHdPairColumns];    // horizontal difference of the offsets (to the right)
    std::int32_t dy[kHdPairColumns];    // vertical difference of the offsets (downward)
    std::int32_t lift[kHdPairColumns];  // gloss
};

inline std::int32_t HdPair(std::int32_t low, std::int32_t high) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(low) & 0xFFFFu) |
                                     (static_cast<std::uint32_t>(high) << 16));
}

// Interpolates between a and b with weight f of b in 256ths, rounding toward minus infinity.
inline std::int32_t HdLerp(std::int32_t a, std::int32_t b, std::int32_t f) {
    return (a * (256 - f) + b * f) >> kHdWeightBits;
}

HD_DRAW_TARGET inline void HdPrepareRow(const HdRowsArgs& a, int y, HdRowPairs& p) {
    const int f = a.rowFrac[y];
    const std::int16_t* g0 = a.offset + a.rowCell[y] * kHdCellCols;
    const std::int16_t* g1 = g0 + kHdCellCols;
    const std::int16_t* g2 = g1 + kHdCellCols;
    const std::int16_t* l0 = a.lift + a.rowCell[y] * kHdCellCols;
    const std::int16_t* l1 = l0 + kHdCellCols;
    // Offsets stay within +-16,383 sixteenths, so their differences and every weighted mean of
    // them fit 16 bits.
    std::int32_t g[kHdCellCols], dy[kHdCellCols], lift[kHdCellCols];
    for (int c = 0; c < kHdCellCols; ++c) {
        g[c] = HdLerp(g0[c], g1[c], f);
        dy[c] = HdLerp(g0[c] - g1[c], g1[c] - g2[c], f);
        lift[c] = HdLerp(l0[c], l1[c], f);
    }
    std::int32_t dx[kHdCellCols];
    for (int c = 0; c + 1 < kHdCellCols; ++c) dx[c] = g[c] - g[c + 1];
    dx[kHdCellCols - 1] = 0;
    for (int c = 0; c + 1 < kHdCellCols; ++c) {
        p.dx[c] = HdPair(dx[c], dx[c + 1]);
        p.dy[c] = HdPair(dy[c], dy[c + 1]);
        p.lift[c] = HdPair(lift[c], lift[c + 1]);
    }
    for (int c = kHdCellCols - 1; c < kHdPairColumns; ++c) p.dx[c] = p.dy[c] = p.lift[c] = 0;
}

// The runs [from, to) of water columns of row y to be drawn, one after the other: the whole row,
// or over the last frame the runs over changed cells. A path that draws `group` pixels at a
// time gets runs of whole groups where the row allows: the pixels added come out as the last
// frame has them, and a run that starts among them is joined to the one before.
class HdSpans {
public:
    HdSpans(const HdRowsArgs& a, int y, int group = 1)
        : a_(a),
          changed_(a.changedCells ? a.changedCells + a.rowCell[y] * kHdCellCols : nullptr),
          cell_(a.colCell[0]),
          last_(a.colCell[a.waterWidth - 1]),
          group_(group) {}
    bool Next(int& from, int& to) {
        if (changed_ == nullptr) {
            if (done_) return false;
            done_ = true;
            from = 0;
            to = a_.waterWidth;
            return true;
        }
        // The marks are bytes of 0 or 1: eight at a time while all eight are alike.
        Skip(0);
        while (cell_ <= last_ && changed_[cell_] == 0) ++cell_;
        if (cell_ > last_) return false;
        from = a_.cellFirstColumn[cell_];
        for (;;) {
            Skip(0x0101010101010101u);
            while (cell_ <= last_ && changed_[cell_] != 0) ++cell_;
            to = a_.cellFirstColumn[cell_];
            const int whole =
                std::min(a_.waterWidth, from + (to - from + group_ - 1) / group_ * group_);
            while (cell_ <= last_ && a_.cellFirstColumn[cell_] < whole && changed_[cell_] == 0)
                ++cell_;
            if (cell_ > last_ || a_.cellFirstColumn[cell_] >= whole) {
                to = whole;
                return true;
            }
        }
    }

private:
    // Passes the words of eight marks that are all `word`, none beyond the last cell.
    void Skip(std::uint64_t word) {
        for (std::uint64_t v; cell_ + 8 <= last_ + 1; cell_ += 8) {
            std::memcpy(&v, changed_ + cell_, sizeof v);
            if (v != word) break;
        }
    }

    const HdRowsArgs& a_;
    const std::uint8_t* changed_;
    int cell_, last_;
    int group_;
    bool done_ = false;
};

// The weighted mean of a packed pair with the weights of HdRowsArgs::colWeight.
inline std::int32_t HdWeighted(std::int32_t pair, std::int32_t weights) {
    const std::int32_t lo = static_cast<std::int16_t>(pair & 0xFFFF);
    const std::int32_t hi = static_cast<std::int16_t>(static_cast<std::uint32_t>(pair) >> 16);
    const std::int32_t w0 = weights & 0xFFFF;
    const std::int32_t w1 = static_cast<std::int32_t>(static_cast<std::uint32_t>(weights) >> 16);
    return (lo * w0 + hi * w1) >> kHdWeightBits;
}

// One output pixel, water column x of row y whose pairs are `p`: the reference's arithmetic,
// also the vector paths' for the columns left over after their last full group.
template <bool kGloss>
inline void HdPixel(const HdRowsArgs& a, const HdRowPairs& p, int x, int y, std::uint8_t* out) {
    const std::int32_t maxX = (a.waterWidth - 1) << kHdSubPixelBits;
    const std::int32_t maxY = (a.waterHeight - 1) << kHdSubPixelBits;
    const int c = a.colCell[x];
    const std::int32_t w = a.colWeight[x];
    const std::int32_t sx = std::clamp((x << kHdSubPixelBits) + HdWeighted(p.dx[c], w), 0, maxX);
    const std::int32_t sy = std::clamp((y << kHdSubPixelBits) + HdWeighted(p.dy[c], w), 0, maxY);
    const std::int32_t wx = sx & 15, wy = sy & 15;
    const std::uint32_t* s =
        a.background + (sy >> kHdSubPixelBits) * a.backgroundStride + (sx >> kHdSubPixelBits);
    const std::uint32_t p00 = s[0], p10 = s[1];
    const std::uint32_t p01 = s[a.backgroundStride], p11 = s[a.backgroundStride + 1];
    const std::int32_t lift = kGloss ? HdWeighted(p.lift[c], w) : 0;
    std::uint32_t pixel = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const int shift = 8 * ch;
        const auto v = [shift](std::uint32_t q) {
            return static_cast<std::int32_t>((q >> shift) & 0xFF);
        };
        const std::int32_t top = v(p00) * (16 - wx) + v(p10) * wx;
        const std::int32_t bottom = v(p01) * (16 - wx) + v(p11) * wx;
        std::int32_t value = (top * (16 - wy) + bottom * wy) >> 8;
        // Bits 0, 1, 2 of the mask are red, green, blue: channels 2, 1, 0 here. A trough
        // brightens up to white, a crest darkens to half the value at most.
        if (kGloss && (a.glossMask >> (2 - ch) & 1) != 0)
            value = std::max(std::min(value - lift, 255), value >> 1);
        pixel |= static_cast<std::uint32_t>(value) << shift;
    }
    std::memcpy(out + 4 * static_cast<std::ptrdiff_t>(x), &pixel, 4);
}

}  // namespace
