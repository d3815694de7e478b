// SoftBitmap and the BMP decoder. Every read goes through Bytes, which answers false instead of
// reading past the end; every failure returns at once.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/pixel_layout.h"
#include "platform/soft/soft_bitmap.h"

namespace soft {

SoftBitmap::SoftBitmap(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      rgb_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3, 0) {}

plat::ColorRef SoftBitmap::Pixel(int x, int y) const {
    const std::uint8_t* p = Row(y) + x * 3;
    return plat::Rgb(p[0], p[1], p[2]);
}

void SoftBitmap::SetPixel(int x, int y, plat::ColorRef color) {
    std::uint8_t* p = Row(y) + x * 3;
    p[0] = static_cast<std::uint8_t>(color & 0xFFu);
    p[1] = static_cast<std::uint8_t>((color >> 8) & 0xFFu);
    p[2] = static_cast<std::uint8_t>((color >> 16) & 0xFFu);
}

const std::uint8_t* SoftBitmap::Row(int y) const {
    return rgb_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 3;
}

std::uint8_t* SoftBitmap::Row(int y) {
    return rgb_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 3;
}

namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Has(std::size_t offset, std::size_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }
    bool U8(std::size_t offset, std::uint32_t& out) const {
        if (!Has(offset, 1)) return false;
        out = data_[offset];
        return true;
    }
    bool U16(std::size_t offset, std::uint32_t& out) const {
        if (!Has(offset, 2)) return false;
        out = static_cast<std::uint32_t>(data_[offset] | data_[offset + 1] << 8);
        return true;
    }
    bool U32(std::size_t offset, std::uint32_t& out) const {
        if (!Has(offset, 4)) return false;
        out = static_cast<std::uint32_t>(data_[offset]) |
              static_cast<std::uint32_t>(data_[offset + 1]) << 8 |
              static_cast<std::uint32_t>(data_[offset + 2]) << 16 |
              static_cast<std::uint32_t>(data_[offset + 3]) << 24;
        return true;
    }
    std::size_t size() const { return size_; }
    const std::uint8_t* at(std::size_t offset) const { return data_ + offset; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

struct Palette {
    plat::ColorRef colors[256] = {};
    unsigned count = 0;
    plat::ColorRef operator[](unsigned index) const { return index < count ? colors[index] : 0; }
};

// Writes palette entry `index` at (x, row) where `row` counts from the bottom of a bottom-up
// picture; positions outside the picture are left alone.
void PutIndexed(SoftBitmap& out, const Palette& palette, int x, int rowFromBottom, unsigned index) {
    if (x < 0 || x >= out.Width() || rowFromBottom < 0 || rowFromBottom >= out.Height()) return;
    out.SetPixel(x, out.Height() - 1 - rowFromBottom, palette[index]);
}

void DecodeRle(const Bytes& in, std::size_t pos, bool four, const Palette& palette,
               SoftBitmap& out) {
    // A column never goes past the row's end: everything beyond it is dropped anyway, and a
    // long stream of runs or moves without a line end could otherwise count past the int range.
    const int width = out.Width();
    int x = 0;
    int y = 0;  // from the bottom
    std::uint32_t count = 0;
    std::uint32_t value = 0;
    while (in.U8(pos, count) && in.U8(pos + 1, value)) {
        pos += 2;
        if (count > 0) {
            for (std::uint32_t k = 0; k < count && x < width; ++k) {
                const unsigned index = four ? ((k % 2 == 0) ? value >> 4 : value & 15u) : value;
                PutIndexed(out, palette, x++, y, index);
            }
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of picture
            return;
        } else if (value == 2) {  // move right and up
            std::uint32_t dx = 0;
            std::uint32_t dy = 0;
            if (!in.U8(pos, dx) || !in.U8(pos + 1, dy)) return;
            pos += 2;
            x = std::min(x + static_cast<int>(dx), width);
            y += static_cast<int>(dy);
        } else {  // `value` pixels given one by one, padded to a 16-bit boundary
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (!in.Has(pos, bytes)) return;
            for (std::uint32_t k = 0; k < value && x < width; ++k) {
                const std::uint8_t b = *in.at(pos + (four ? k / 2 : k));
                const unsigned index = four ? ((k % 2 == 0) ? b >> 4u : b & 15u) : b;
                PutIndexed(out, palette, x++, y, index);
            }
            pos += (bytes + 1) / 2 * 2;
        }
        if (y >= out.Height()) return;
    }
}

}  // namespace

std::unique_ptr<SoftBitmap> DecodeBmpBitmap(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) return nullptr;
    const Bytes in(data, size);
    std::uint32_t magic = 0;
    std::uint32_t offBits = 0;
    std::uint32_t headerSize = 0;
    if (!in.U16(0, magic) || magic != 0x4D42 || !in.U32(10, offBits) || !in.U32(14, headerSize)) {
        return nullptr;
    }

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t bpp = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t colorsUsed = 0;
    std::size_t entrySize = 4;
    std::uint32_t masks[3] = {0, 0, 0};
    std::size_t tablePos = 14 + static_cast<std::size_t>(headerSize);
    if (headerSize == 12) {  // the OS/2 core header: 16-bit sizes, three-byte palette entries
        std::uint32_t w = 0;
        std::uint32_t h = 0;
        if (!in.U16(18, w) || !in.U16(20, h) || !in.U16(22, planes) || !in.U16(24, bpp)) {
            return nullptr;
        }
        width = w;
        height = h;
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 1024) {
        std::uint32_t w = 0;
        std::uint32_t h = 0;
        if (!in.U32(18, w) || !in.U32(22, h) || !in.U16(26, planes) || !in.U16(28, bpp) ||
            !in.U32(30, compression) || !in.U32(46, colorsUsed)) {
            return nullptr;
        }
        width = static_cast<std::int32_t>(w);
        height = static_cast<std::int32_t>(h);
        if (compression == kBitfields) {
            // The masks follow a 40-byte header and are part of the larger ones.
            if (!in.U32(54, masks[0]) || !in.U32(58, masks[1]) || !in.U32(62, masks[2])) {
                return nullptr;
            }
            if (headerSize == 40) tablePos += 12;
        }
    } else {
        return nullptr;
    }

    const bool topDown = height < 0;
    const std::int64_t rows = topDown ? -height : height;
    if (planes != 1 || width <= 0 || rows <= 0 || width > kMaxBitmapSide || rows > kMaxBitmapSide ||
        width * rows > kMaxBitmapPixels) {
        return nullptr;
    }
    const bool rle = compression == kRle8 || compression == kRle4;
    if (compression == kRle8 && bpp != 8) return nullptr;
    if (compression == kRle4 && bpp != 4) return nullptr;
    if (compression == kBitfields && bpp != 16 && bpp != 32) return nullptr;
    if (compression > kBitfields) return nullptr;
    if (rle && topDown) return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;

    Palette palette;
    if (bpp <= 8) {
        const std::uint32_t most = 1u << bpp;
        const std::uint32_t wanted = colorsUsed == 0 || colorsUsed > most ? most : colorsUsed;
        for (std::uint32_t i = 0; i < wanted; ++i) {
            const std::size_t at = tablePos + i * entrySize;
            if (!in.Has(at, 3)) break;
            const std::uint8_t* q = in.at(at);
            palette.colors[i] = plat::Rgb(q[2], q[1], q[0]);
            palette.count = i + 1;
        }
    }
    if (bpp == 16 && compression == kRgb) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    const bool fields = bpp == 16 || compression == kBitfields;
    // Bit fields widen to eight bits as GDI widens them when it draws the picture.
    const plat::PixelLayout layout = plat::PixelLayout::FromMasks(masks[0], masks[1], masks[2]);

    // The pixels start at the file header's offset, or right after the palette when that
    // offset points nowhere useful.
    std::size_t pixelPos = offBits;
    if (pixelPos < 14 + static_cast<std::size_t>(headerSize) || pixelPos >= size) {
        pixelPos = tablePos + (bpp <= 8 ? palette.count * entrySize : 0);
    }

    // Uncompressed pixels must all be there; this also keeps a damaged header from asking for
    // a huge picture that the file cannot fill.
    const auto stride = static_cast<std::size_t>((width * bpp + 31) / 32 * 4);
    if (!rle && !in.Has(pixelPos, stride * static_cast<std::size_t>(rows))) return nullptr;

    auto out = std::make_unique<SoftBitmap>(static_cast<int>(width), static_cast<int>(rows));
    if (rle) {
        DecodeRle(in, pixelPos, compression == kRle4, palette, *out);
        return out;
    }

    for (std::int64_t r = 0; r < rows; ++r) {
        const std::size_t at = pixelPos + static_cast<std::size_t>(r) * stride;
        const std::uint8_t* row = in.at(at);
        const int y = static_cast<int>(topDown ? r : rows - 1 - r);
        for (int x = 0; x < static_cast<int>(width); ++x) {
            plat::ColorRef color = 0;
            if (bpp <= 8) {
                const std::size_t bit = static_cast<std::size_t>(x) * bpp;
                const unsigned shift = static_cast<unsigned>(8 - bpp - bit % 8);
                color = palette[(row[bit / 8] >> shift) & ((1u << bpp) - 1u)];
            } else if (fields) {
                const std::uint8_t* p = row + x * (bpp / 8);
                const std::uint32_t v = bpp == 16 ? static_cast<std::uint32_t>(p[0] | p[1] << 8)
                                                  : static_cast<std::uint32_t>(p[0]) |
                                                        static_cast<std::uint32_t>(p[1]) << 8 |
                                                        static_cast<std::uint32_t>(p[2]) << 16 |
                                                        static_cast<std::uint32_t>(p[3]) << 24;
                color = plat::Rgb(layout.red.WidenRepeatOf(v), layout.green.WidenRepeatOf(v),
                                  layout.blue.WidenRepeatOf(v));
            } else {
                const std::uint8_t* p = row + x * (bpp / 8);
                color = plat::Rgb(p[2], p[1], p[0]);
            }
            out->SetPixel(x, y, color);
        }
    }
    return out;
}

}  // namespace soft
