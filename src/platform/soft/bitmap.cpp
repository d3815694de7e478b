// SoftBitmap and the BMP decoder over the BMP parsing core (codec/bmp_format.h) under its
// "clamp" rule, as LoadImage reads a file: what is there is drawn. Every read is bounds checked;
// every failure returns at once.
#include <algorithm>
#include <cstring>
#include <memory>

#include "codec/bmp_format.h"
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

struct Palette {
    plat::ColorRef colors[256] = {};
    std::uint32_t count = 0;
    plat::ColorRef operator[](unsigned index) const { return index < count ? colors[index] : 0; }
};

// Writes palette entry `index` at (x, row) where `row` counts from the bottom of a bottom-up
// picture; positions outside the picture are left alone.
void PutIndexed(SoftBitmap& out, const Palette& palette, int x, int rowFromBottom, unsigned index) {
    if (x < 0 || x >= out.Width() || rowFromBottom < 0 || rowFromBottom >= out.Height()) return;
    out.SetPixel(x, out.Height() - 1 - rowFromBottom, palette[index]);
}

class BitmapSink final : public BmpIndexSink {
public:
    BitmapSink(SoftBitmap& out, const Palette& palette) : out_(out), palette_(palette) {}
    void Put(int x, int rowFromBottom, unsigned index) override {
        PutIndexed(out_, palette_, x, rowFromBottom, index);
    }

private:
    SoftBitmap& out_;
    const Palette& palette_;
};

}  // namespace

std::unique_ptr<SoftBitmap> DecodeBmpBitmap(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) return nullptr;
    const ByteSpan in(data, size);
    BmpHeaders h;
    if (!ParseBmpHeaders(in, h)) return nullptr;
    if (!h.core && h.headerSize > 1024) return nullptr;

    const std::int64_t width = h.width;
    const std::int64_t height = h.height;
    const std::uint32_t bpp = h.bitsPerPixel;
    const std::uint32_t compression = h.compression;
    const bool topDown = height < 0;
    const std::int64_t rows = topDown ? -height : height;
    if (h.planes != 1 || width <= 0 || rows <= 0 || width > kMaxBitmapSide ||
        rows > kMaxBitmapSide || width * rows > kMaxBitmapPixels) {
        return nullptr;
    }
    const bool rle = compression == kBmpRle8 || compression == kBmpRle4;
    if (compression == kBmpRle8 && bpp != 8) return nullptr;
    if (compression == kBmpRle4 && bpp != 4) return nullptr;
    if (compression == kBmpBitFields && bpp != 16 && bpp != 32) return nullptr;
    if (compression > kBmpBitFields) return nullptr;
    if (rle && topDown) return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;

    // The entries the file holds of what the header asks for; missing ones are black.
    Palette palette;
    std::uint32_t entries = 0;
    BmpTableEntries(h, BmpRule::kClamp, entries);
    std::uint8_t table[256 * 4];
    ReadBmpTable(in.From(h.tableOffset), h.entrySize, entries, BmpRule::kClamp, table,
                 palette.count);
    for (std::uint32_t i = 0; i < palette.count; ++i) {
        palette.colors[i] = plat::Rgb(table[i * 4 + 2], table[i * 4 + 1], table[i * 4]);
    }
    if (bpp == 16 && compression == kBmpRgb) {
        h.masks[0] = 0x7C00;
        h.masks[1] = 0x03E0;
        h.masks[2] = 0x001F;
    }
    const bool fields = bpp == 16 || compression == kBmpBitFields;
    // Bit fields widen to eight bits as GDI widens them when it draws the picture.
    const plat::PixelLayout layout =
        plat::PixelLayout::FromMasks(h.masks[0], h.masks[1], h.masks[2]);

    // The pixels start at the file header's offset, or right after the palette when that
    // offset points nowhere useful.
    std::size_t pixelPos = h.dataOffset;
    if (pixelPos < kBmpFileHeaderSize + std::size_t{h.headerSize} || pixelPos >= size) {
        pixelPos = h.tableOffset + (bpp <= 8 ? palette.count * h.entrySize : 0);
    }

    // Uncompressed pixels must all be there; this also keeps a damaged header from asking for
    // a huge picture that the file cannot fill.
    const auto stride = static_cast<std::size_t>((width * bpp + 31) / 32 * 4);
    if (!rle && !in.Has(pixelPos, stride * static_cast<std::size_t>(rows))) return nullptr;

    auto out = std::make_unique<SoftBitmap>(static_cast<int>(width), static_cast<int>(rows));
    if (rle) {
        BitmapSink sink(*out, palette);
        DecodeBmpRunLength(in.From(pixelPos), compression == kBmpRle4, out->Width(), out->Height(),
                           BmpRule::kClamp, sink);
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
                const std::uint32_t v = bpp == 16 ? LoadLe16(p) : LoadLe32(p);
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
