// Changing the size of a 24-bit picture: box averages when shrinking, bilinear interpolation in
// 64ths when growing, integer arithmetic throughout.
#include <cstdint>

#include "image/dib_image.h"
#include "image/dib_rows.h"

namespace {

// Clips a rectangle to the picture; one that is empty afterwards becomes the whole picture.
PixelRect ClipTo(const PixelRect* given, const DibRowsView& picture) {
    const PixelRect whole{0, 0, picture.width - 1, picture.height - 1};
    if (given == nullptr) return whole;
    PixelRect r = *given;
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right >= picture.width) r.right = picture.width - 1;
    if (r.bottom >= picture.height) r.bottom = picture.height - 1;
    if (r.right < r.left || r.bottom < r.top) return whole;
    return r;
}

void Reduce(const DibRowsView& src, const PixelRect& s, const DibRowsView& dst,
            const PixelRect& d) {
    const std::int64_t sw = s.right - s.left + 1;
    const std::int64_t sh = s.bottom - s.top + 1;
    const std::int64_t dw = d.right - d.left + 1;
    const std::int64_t dh = d.bottom - d.top + 1;
    for (std::int64_t i = d.top; i <= d.bottom; ++i) {
        std::int64_t y0 = s.top + sh * (i - d.top) / dh;
        std::int64_t y1 = s.top + sh * (i - d.top + 1) / dh;
        if (y0 < s.top) y0 = s.top;
        if (y1 > s.bottom + 1) y1 = s.bottom + 1;
        std::uint8_t* out = dst.Row(static_cast<int>(i));
        for (std::int64_t j = d.left; j <= d.right; ++j) {
            std::int64_t x0 = s.left + sw * (j - d.left) / dw;
            std::int64_t x1 = s.left + sw * (j - d.left + 1) / dw;
            if (x0 < s.left) x0 = s.left;
            if (x1 > s.right + 1) x1 = s.right + 1;
            std::uint64_t blue = 0;
            std::uint64_t green = 0;
            std::uint64_t red = 0;
            for (std::int64_t y = y0; y < y1; ++y) {
                const std::uint8_t* p = src.Row(static_cast<int>(y)) + 3 * x0;
                for (std::int64_t x = x0; x < x1; ++x, p += 3) {
                    blue += p[0];
                    green += p[1];
                    red += p[2];
                }
            }
            const auto count = static_cast<std::uint64_t>((x1 - x0) * (y1 - y0));
            std::uint8_t* q = out + 3 * j;
            q[0] = static_cast<std::uint8_t>(blue / count);
            q[1] = static_cast<std::uint8_t>(green / count);
            q[2] = static_cast<std::uint8_t>(red / count);
        }
    }
}

// Where destination step `step` of `dLen` falls in a source of `sLen`: the source offset and
// the fraction toward the next source pixel, in 64ths. The last source pixel has no next one,
// so a position at or past it takes it whole.
struct Tap {
    std::int64_t offset;
    std::int64_t fraction;
};

Tap SourceTap(std::int64_t step, std::int64_t sLen, std::int64_t dLen) {
    const std::int64_t a = step * sLen;
    const std::int64_t m = a / dLen;
    if (m >= sLen - 1) return Tap{sLen - 1, 0};
    return Tap{m, a * 64 / dLen - 64 * m};
}

void Enlarge(const DibRowsView& src, const PixelRect& s, const DibRowsView& dst,
             const PixelRect& d) {
    const std::int64_t sw = s.right - s.left + 1;
    const std::int64_t sh = s.bottom - s.top + 1;
    const std::int64_t dw = d.right - d.left + 1;
    const std::int64_t dh = d.bottom - d.top + 1;
    for (std::int64_t i = d.top; i <= d.bottom; ++i) {
        const Tap ty = SourceTap(i - d.top, sh, dh);
        const std::int64_t fy = ty.fraction;
        const std::int64_t y0 = s.top + ty.offset;
        const std::uint8_t* row0 = src.Row(static_cast<int>(y0));
        const std::uint8_t* row1 = fy != 0 ? src.Row(static_cast<int>(y0 + 1)) : row0;
        std::uint8_t* out = dst.Row(static_cast<int>(i));
        for (std::int64_t j = d.left; j <= d.right; ++j) {
            const Tap tx = SourceTap(j - d.left, sw, dw);
            const std::int64_t fx = tx.fraction;
            const std::int64_t x0 = s.left + tx.offset;
            const std::int64_t w00 = (64 - fx) * (64 - fy);
            const std::int64_t w10 = fx * (64 - fy);
            const std::int64_t w01 = (64 - fx) * fy;
            const std::int64_t w11 = fx * fy;
            std::uint8_t* q = out + 3 * j;
            for (int c = 0; c < 3; ++c) {
                // A pixel of weight 0 is not read: it may lie beyond the last column or row.
                std::int64_t sum = w00 * row0[3 * x0 + c];
                if (w10 != 0) sum += w10 * row0[3 * (x0 + 1) + c];
                if (w01 != 0) sum += w01 * row1[3 * x0 + c];
                if (w11 != 0) sum += w11 * row1[3 * (x0 + 1) + c];
                q[c] = static_cast<std::uint8_t>(sum / 4096);
            }
        }
    }
}

}  // namespace

bool Resample(const void* srcInfo, const void* srcBits, void* dstInfo, void* dstBits,
              const PixelRect* srcRect, const PixelRect* dstRect) {
    if (srcInfo == nullptr || dstInfo == nullptr) return false;
    const DibRowsView src = DibRowsView::Of(srcInfo, srcBits);
    const DibRowsView dst = DibRowsView::Of(dstInfo, dstBits);
    if (src.bitsPerPixel != 24 || dst.bitsPerPixel != 24) return false;
    if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0) return false;
    const PixelRect s = ClipTo(srcRect, src);
    const PixelRect d = ClipTo(dstRect, dst);
    const std::int64_t sw = s.right - s.left + 1;
    const std::int64_t sh = s.bottom - s.top + 1;
    const std::int64_t dw = d.right - d.left + 1;
    const std::int64_t dh = d.bottom - d.top + 1;
    // Larger in either direction: enlarged in both.
    if (sw < dw || sh < dh) {
        Enlarge(src, s, dst, d);
    } else {
        Reduce(src, s, dst, d);
    }
    return true;
}

bool DibImage::Resize(int width, int height) {
    if (!ConvertTo24()) return false;
    DibImage resized;
    if (!resized.Allocate(width, height, 24, 0)) return false;
    if (!Resample(info, bits, resized.info, resized.bits, nullptr, nullptr)) return false;
    // The resized picture takes this one's place; its header is already the plain 24-bit one
    // that a copy would make.
    Swap(resized);
    return true;
}
