// The layout of a pixel, described once from the bit masks a surface reports: where each colour
// channel's field lies (shift), how wide it is (bits) and how many low bits an 8-bit component
// loses in it (loss); and the two rules by which a channel's value is widened back to eight
// bits, each named where it is required.
#pragma once

#include <cstdint>

namespace plat {

// Widens a channel value of `bits` bits to eight bits by GDI's rule: the value's top bits,
// repeated below it until eight bits are filled ((v << 3) | (v >> 2) for five bits); a field
// wider than eight bits gives its top eight. Required wherever a 16-bit pixel is read back as
// GDI reads it: GetPixel of the soft drawing context (a colour read and written again gives the
// same pixel), the bit fields of 16- and 32-bit BMP files (the stand-in for LoadImage, whose
// pixels GDI then draws) and the screen that the snapshot writes out.
constexpr std::uint8_t WidenRepeat(std::uint32_t value, int bits) {
    if (bits <= 0) return 0;
    if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
    std::uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += bits) {
        const int move = 8 - filled - bits;
        out |= move >= 0 ? value << move : value >> -move;
    }
    return static_cast<std::uint8_t>(out & 0xFFu);
}

// Widens a channel value of `bits` bits (1 to 16) to the nearest of the 256 levels, value * 255
// / max rounded to nearest. Required where a frame is enlarged into a true-colour window buffer
// (the SDL frame scaler), so that the channel's levels are evenly spread as a display shows
// them. It differs from WidenRepeat by one level at some values (five bits: 3, 7, 24, 28).
constexpr std::uint8_t WidenNearest(std::uint32_t value, int bits) {
    if (bits <= 0) return 0;
    const std::uint32_t top = (1u << bits) - 1u;
    return static_cast<std::uint8_t>((value * 255u + top / 2u) / top);
}

// One colour channel: the field of `bits` bits from bit `shift` up.
struct Channel {
    std::uint32_t mask = 0;  // as the surface reports it
    int shift = 0;           // zero bits below the lowest set bit; 0 for an empty mask
    int bits = 0;            // set bits from `shift` up to the first clear one

    static constexpr Channel FromMask(std::uint32_t mask) {
        Channel c;
        c.mask = mask;
        if (mask == 0) return c;
        while (((mask >> c.shift) & 1u) == 0) ++c.shift;
        while (c.shift + c.bits < 32 && ((mask >> (c.shift + c.bits)) & 1u) != 0) ++c.bits;
        return c;
    }
    // The mask moved down to bit 0.
    constexpr std::uint32_t Field() const { return mask >> shift; }
    // How many low bits an 8-bit component loses in this channel (0 at eight bits or more).
    constexpr int Loss() const { return bits >= 8 ? 0 : 8 - bits; }
    // The channel's value in `pixel`.
    constexpr std::uint32_t Value(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        const std::uint64_t max = (std::uint64_t{1} << bits) - 1u;
        return static_cast<std::uint32_t>((pixel >> shift) & max);
    }
    // An 8-bit component put into the channel as GDI converts a colour: its top bits.
    constexpr std::uint32_t Narrow(unsigned component8) const {
        if (bits == 0) return 0;
        const unsigned c = component8 & 0xFFu;
        return bits >= 8 ? c << (shift + bits - 8) : (c >> (8 - bits)) << shift;
    }
    constexpr std::uint8_t WidenRepeatOf(std::uint32_t pixel) const {
        return WidenRepeat(Value(pixel), bits);
    }
    constexpr std::uint8_t WidenNearestOf(std::uint32_t pixel) const {
        return WidenNearest(Value(pixel), bits);
    }
    constexpr bool operator==(const Channel& o) const {
        return mask == o.mask && shift == o.shift && bits == o.bits;
    }
};

// The three colour channels of a pixel.
struct PixelLayout {
    Channel red;
    Channel green;
    Channel blue;

    static constexpr PixelLayout FromMasks(std::uint32_t redMask, std::uint32_t greenMask,
                                           std::uint32_t blueMask) {
        return PixelLayout{Channel::FromMask(redMask), Channel::FromMask(greenMask),
                           Channel::FromMask(blueMask)};
    }
    // The pixel of an 8-bit colour, each component narrowed to its channel's top bits.
    constexpr std::uint32_t Narrow(unsigned r8, unsigned g8, unsigned b8) const {
        return red.Narrow(r8) | green.Narrow(g8) | blue.Narrow(b8);
    }
    constexpr bool operator==(const PixelLayout& o) const {
        return red == o.red && green == o.green && blue == o.blue;
    }
    constexpr bool operator!=(const PixelLayout& o) const { return !(*this == o); }
};

// The two 16-bit layouts that displays use.
inline constexpr PixelLayout kLayout565 = PixelLayout::FromMasks(0xF800, 0x07E0, 0x001F);
inline constexpr PixelLayout kLayout555 = PixelLayout::FromMasks(0x7C00, 0x03E0, 0x001F);

}  // namespace plat
