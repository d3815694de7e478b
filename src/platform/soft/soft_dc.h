// A drawing context over any 16-bit pixel buffer: the GDI operations of plat::DrawContext,
// converting colours the way GDI does on a 16-bit surface. A channel of n bits keeps the top n
// bits of the 8-bit component (red >> 3 for five bits, green >> 2 for six); GetPixel widens the
// value back by GDI's rule, plat::WidenRepeat ((v << 3) | (v >> 2) for five bits), so a colour
// read and written again gives the same pixel.
#pragma once

#include <cstdint>

#include "platform/draw_context.h"
#include "platform/pixel_layout.h"
#include "platform/types.h"

namespace soft {

struct PixelBuffer {
    std::uint16_t* pixels = nullptr;  // pixel (x, y) is at pixels + y * pitchBytes / 2 + x
    int pitchBytes = 0;
    int width = 0;
    int height = 0;
    plat::PixelLayout layout = plat::kLayout565;
};

class SoftDC final : public plat::DrawContext {
public:
    explicit SoftDC(const PixelBuffer& buffer);

    void FillSolid(const plat::Rect& rect, plat::ColorRef color) override;
    plat::ColorRef GetPixel(int x, int y) override;
    plat::ColorRef SetPixel(int x, int y, plat::ColorRef color) override;
    plat::ColorRef SetBkColor(plat::ColorRef color) override;
    bool ExtTextOutOpaque(const plat::Rect& rect) override;
    int SetStretchBltMode(int mode) override;
    // Draws soft::SoftBitmap sources only; any other bitmap draws nothing and fails.
    bool BitBlt(int x, int y, int w, int h, const plat::Bitmap& src, int sx, int sy) override;
    // Nearest neighbour: destination column i shows source column sx + i * sw / w, so a
    // shrinking copy drops columns and rows (COLORONCOLOR; every mode draws this way).
    bool StretchBlt(int x, int y, int w, int h, const plat::Bitmap& src, int sx, int sy, int sw,
                    int sh) override;
    // 1, 4, 8, 24 and 32 bits per pixel, BI_RGB, bottom-up (positive height) or top-down. As
    // in GDI, the source rectangle of a bottom-up DIB is measured from its bottom row.
    int StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                      const void* info) override;
    int BitsPerPixel() override { return 16; }

    // The colour in this buffer's layout.
    std::uint16_t ToPixel(plat::ColorRef color) const;
    plat::ColorRef FromPixel(std::uint16_t pixel) const;

private:
    void Put(int x, int y, std::uint16_t pixel);

    PixelBuffer buffer_;
    plat::ColorRef bkColor_ = plat::Rgb(255, 255, 255);
    int stretchMode_ = plat::BLACKONWHITE;
};

}  // namespace soft
