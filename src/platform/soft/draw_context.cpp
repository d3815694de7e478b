// The soft drawing context: GDI's operations over a 16-bit pixel buffer.
#include <algorithm>
#include <cstring>

#include "codec/bmp_format.h"
#include "platform/soft/soft_bitmap.h"
#include "platform/soft/soft_dc.h"

namespace soft {

namespace {

// A ColorRef keeps red in its lowest byte, then green, then blue: 0x00332211 splits into red 0x11,
// green 0x22 and blue 0x33.
unsigned Red(plat::ColorRef c) {
    return c & 0xFFu;
}
unsigned Green(plat::ColorRef c) {
    return (c >> 8) & 0xFFu;
}
unsigned Blue(plat::ColorRef c) {
    return (c >> 16) & 0xFFu;
}

// Maps destination offset i of n onto a source offset of m (nearest neighbour, dropping or
// repeating source pixels).
int Scale(int i, int n, int m) {
    // The product is taken in 64 bits so that large sizes don't overflow. For i below n the result
    // stays below m: stretching 2 pixels to 4 gives 0, 0, 1, 1, and shrinking 8 to 4 gives 0, 2,
    // 4, 6.
    return static_cast<int>(static_cast<std::int64_t>(i) * m / n);
}

}  // namespace

// Copies the description, not the pixels: the memory must outlive this context.
SoftDC::SoftDC(const PixelBuffer& buffer) : buffer_(buffer) {}

std::uint16_t SoftDC::ToPixel(plat::ColorRef color) const {
    return static_cast<std::uint16_t>(buffer_.layout.Narrow(Red(color), Green(color), Blue(color)));
}

plat::ColorRef SoftDC::FromPixel(std::uint16_t pixel) const {
    const plat::PixelLayout& l = buffer_.layout;
    return plat::Rgb(l.red.WidenRepeatOf(pixel), l.green.WidenRepeatOf(pixel),
                     l.blue.WidenRepeatOf(pixel));
}

// Drops pixels outside the buffer, so callers may pass any coordinates. The pitch is halved
// because it counts bytes while the pointer moves in pixels.
void SoftDC::Put(int x, int y, std::uint16_t pixel) {
    if (x < 0 || y < 0 || x >= buffer_.width || y >= buffer_.height) return;
    buffer_.pixels[static_cast<std::ptrdiff_t>(y) * (buffer_.pitchBytes / 2) + x] = pixel;
}

// Clips to the buffer first. A rectangle that is empty, inverted or wholly outside leaves the
// loops with nothing to do.
void SoftDC::FillSolid(const plat::Rect& rect, plat::ColorRef color) {
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, buffer_.width);
    const int bottom = std::min(rect.bottom, buffer_.height);
    const std::uint16_t pixel = ToPixel(color);
    for (int y = top; y < bottom; ++y) {
        std::uint16_t* row =
            buffer_.pixels + static_cast<std::ptrdiff_t>(y) * (buffer_.pitchBytes / 2);
        for (int x = left; x < right; ++x) row[x] = pixel;
    }
}

plat::ColorRef SoftDC::GetPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= buffer_.width || y >= buffer_.height) return plat::kInvalidColor;
    return FromPixel(buffer_.pixels[static_cast<std::ptrdiff_t>(y) * (buffer_.pitchBytes / 2) + x]);
}

// Returns the colour as stored, not as asked for: red 100 in a five-bit channel is kept as 12 and
// comes back as 99.
plat::ColorRef SoftDC::SetPixel(int x, int y, plat::ColorRef color) {
    if (x < 0 || y < 0 || x >= buffer_.width || y >= buffer_.height) return plat::kInvalidColor;
    const std::uint16_t pixel = ToPixel(color);
    Put(x, y, pixel);
    return FromPixel(pixel);
}

plat::ColorRef SoftDC::SetBkColor(plat::ColorRef color) {
    const plat::ColorRef old = bkColor_;
    bkColor_ = color;
    return old;
}

// Draws no text; it only fills the rectangle with the colour last given to SetBkColor.
bool SoftDC::ExtTextOutOpaque(const plat::Rect& rect) {
    FillSolid(rect, bkColor_);
    return true;
}

// 0 reports a refused mode and leaves the old one in place. The stored mode is only handed back by
// the next call and does not alter drawing.
int SoftDC::SetStretchBltMode(int mode) {
    if (mode < 1 || mode > 4) return 0;
    const int old = stretchMode_;
    stretchMode_ = mode;
    return old;
}

// With equal sizes Scale returns its offset unchanged, so the stretch becomes a plain copy.
bool SoftDC::BitBlt(int x, int y, int w, int h, const plat::Bitmap& src, int sx, int sy) {
    return StretchBlt(x, y, w, h, src, sx, sy, w, h);
}

bool SoftDC::StretchBlt(int x, int y, int w, int h, const plat::Bitmap& src, int sx, int sy, int sw,
                        int sh) {
    const auto* bitmap = dynamic_cast<const SoftBitmap*>(&src);
    // The pointer form of dynamic_cast gives null for a foreign bitmap instead of throwing.
    // Negative sizes are refused, so there is no mirrored drawing.
    if (bitmap == nullptr || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
    for (int j = 0; j < h; ++j) {
        const int dy = y + j;
        const int srcY = sy + Scale(j, h, sh);
        // Rows outside either picture are skipped one by one, so a partly visible copy keeps its
        // scale and still succeeds.
        if (dy < 0 || dy >= buffer_.height || srcY < 0 || srcY >= bitmap->Height()) continue;
        const std::uint8_t* row = bitmap->Row(srcY);
        for (int i = 0; i < w; ++i) {
            const int dx = x + i;
            const int srcX = sx + Scale(i, w, sw);
            if (dx < 0 || dx >= buffer_.width || srcX < 0 || srcX >= bitmap->Width()) continue;
            const std::uint8_t* p = row + srcX * 3;
            Put(dx, dy, ToPixel(plat::Rgb(p[0], p[1], p[2])));
        }
    }
    return true;
}

int SoftDC::StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                          const void* bits, const void* info) {
    if (bits == nullptr || info == nullptr || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return 0;
    const auto* header = static_cast<const std::uint8_t*>(info);
    const DibHeader dib = DibHeader::Read(header);
    // The size field read unsigned: the colour table follows the whole header.
    const auto headerSize = static_cast<std::uint32_t>(dib.size);
    if (headerSize < static_cast<std::uint32_t>(kDibHeaderSize)) return 0;
    const std::int32_t width = dib.width;
    const std::int32_t height = dib.height;
    const int bpp = dib.bitsPerPixel;
    // INT32_MIN is refused because negating it for the row count below would overflow.
    if (width <= 0 || height == 0 || height == INT32_MIN || dib.compression != 0) return 0;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return 0;
    const bool bottomUp = height > 0;
    const int rows = bottomUp ? height : -height;
    const std::uint32_t colorsUsed = dib.TableEntries();
    const std::uint8_t* table = header + headerSize;
    // DIB rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, and (120 +
    // 31) / 32 * 4 gives 16 bytes.
    const auto stride =
        static_cast<std::ptrdiff_t>((static_cast<std::int64_t>(width) * bpp + 31) / 32 * 4);
    const auto* data = static_cast<const std::uint8_t*>(bits);

    // The source rectangle's top row, counted from the top of the picture.
    const int top = bottomUp ? rows - (sy + sh) : sy;
    for (int j = 0; j < h; ++j) {
        const int dy = y + j;
        const int srcY = top + Scale(j, h, sh);
        if (dy < 0 || dy >= buffer_.height || srcY < 0 || srcY >= rows) continue;
        // srcY counts from the top, but a bottom-up DIB stores its last row first: with 10 rows,
        // srcY 0 reads stored row 9.
        const std::uint8_t* row = data + (bottomUp ? rows - 1 - srcY : srcY) * stride;
        for (int i = 0; i < w; ++i) {
            const int dx = x + i;
            const int srcX = sx + Scale(i, w, sw);
            if (dx < 0 || dx >= buffer_.width || srcX < 0 || srcX >= width) continue;
            plat::ColorRef color = 0;
            // Pixels are stored blue, green, red; at 32 bits the fourth byte is skipped.
            if (bpp >= 24) {
                const std::uint8_t* p = row + srcX * (bpp / 8);
                color = plat::Rgb(p[2], p[1], p[0]);
            } else {
                // The leftmost pixel sits in the highest bits of its byte. At 4 bits, srcX 3
                // starts at bit 12: byte 1, shifted by 8 - 4 - 4 = 0, which is the low half.
                const int bit = srcX * bpp;
                const unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1u);
                // An index beyond the colour table stays black rather than reading past the
                // table's entries.
                if (index < colorsUsed) {
                    const std::uint8_t* q = table + index * 4;
                    color = plat::Rgb(q[2], q[1], q[0]);
                }
            }
            Put(dx, dy, ToPixel(color));
        }
    }
    // The number of source rows asked for, even when clipping left some or all of them undrawn; 0
    // is kept for failure.
    return sh;
}

}  // namespace soft
