// A bitmap in ordinary memory: 24-bit RGB pixels, rows top-down, and the BMP decoder that makes
// one from a file's bytes (what LoadImage does on Windows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/draw_context.h"
#include "platform/types.h"

namespace soft {

class SoftBitmap final : public plat::Bitmap {
public:
    // A black bitmap; sizes below 0 count as 0.
    SoftBitmap(int width, int height);

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    // (x, y) must lie inside the bitmap.
    plat::ColorRef Pixel(int x, int y) const;
    void SetPixel(int x, int y, plat::ColorRef color);
    // Three bytes per pixel in the order red, green, blue; no padding between rows.
    const std::uint8_t* Row(int y) const;
    std::uint8_t* Row(int y);

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> rgb_;
};

// Decodes a whole BMP file (file header, info header, colour table, pixels): 1, 4, 8, 16, 24 and
// 32 bits per pixel uncompressed, RLE8 and RLE4, bottom-up and top-down. Any bytes are safe to
// pass: every read is bounds checked, and damaged or unsupported data gives null, as does an
// uncompressed file whose pixels are cut short. Pixels that an RLE stream skips or leaves out
// stay black; a stream that ends early keeps what it drew.
std::unique_ptr<SoftBitmap> DecodeBmpBitmap(const std::uint8_t* data, std::size_t size);

// The largest bitmap DecodeBmpBitmap accepts, per side and in pixels.
inline constexpr int kMaxBitmapSide = 16384;
inline constexpr std::int64_t kMaxBitmapPixels = 16LL * 1024 * 1024;

}  // namespace soft
