// Pixel access over the rows of a packed bitmap whose layout has been read once, for the loops
// that touch every pixel.
#pragma once

#include <cstdint>

#include "image/dib_image.h"

// A view does not own the rows: it goes stale when the block is freed or replaced, as
// DibImage::ConvertTo24 does with a paletted one. The 64-bit stride keeps row offsets from being
// computed in int.
struct DibRowsView {
    std::uint8_t* rows = nullptr;
    std::int64_t stride = 0;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;

    // `bits` null means the rows inside `info`.
    static DibRowsView Of(const void* info, const void* bits);

    // Row y counted from the top (stored at height - 1 - y).
    std::uint8_t* Row(int y) const { return rows + (height - 1 - y) * stride; }

    // Gives the colour table index for a paletted picture and 0x00RRGGBB at 24 bits. No bounds are
    // checked.
    std::uint32_t Get(int x, int y) const {
        const std::uint8_t* row = Row(y);
        switch (bitsPerPixel) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
                return (row[x / 8] >> (7 - x % 8)) & 1u;
            case 4:
                return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0Fu;
            case 8:
                return row[x];
            case 24:
                return row[3 * x] | (static_cast<std::uint32_t>(row[3 * x + 1]) << 8) |
                       (static_cast<std::uint32_t>(row[3 * x + 2]) << 16);
            default:
                return 0;
        }
    }

    void Put(int x, int y, std::uint32_t value) const {
        std::uint8_t* row = Row(y);
        switch (bitsPerPixel) {
            case 1: {
                const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
                // Any non-zero value sets the bit, so 2 is stored as 1, not as its low bit 0.
                row[x / 8] =
                    static_cast<std::uint8_t>(value != 0 ? row[x / 8] | mask : row[x / 8] & ~mask);
                break;
            }
            case 4: {
                std::uint8_t& b = row[x / 2];
                // The other pixel in the byte is kept: with 0xAB there, storing 7 at an odd x
                // gives 0xA7, at an even x 0x7B.
                b = static_cast<std::uint8_t>(x % 2 == 0 ? (b & 0x0Fu) | ((value & 0x0Fu) << 4)
                                                         : (b & 0xF0u) | (value & 0x0Fu));
                break;
            }
            case 8:
                row[x] = static_cast<std::uint8_t>(value);
                break;
            case 24:
                row[3 * x] = static_cast<std::uint8_t>(value);
                row[3 * x + 1] = static_cast<std::uint8_t>(value >> 8);
                row[3 * x + 2] = static_cast<std::uint8_t>(value >> 16);
                break;
            default:
                break;
        }
    }
};
