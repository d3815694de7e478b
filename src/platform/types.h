// Basic types shared by the core and the platform layers.
#pragma once

#include <cstdint>

namespace plat {

// A window of the platform: an HWND on Windows, an X window id or SDL window id elsewhere.
using WindowHandle = std::uintptr_t;

// A colour value 0x00BBGGRR.
using ColorRef = std::uint32_t;
inline constexpr ColorRef kInvalidColor = 0xFFFFFFFFu;  // CLR_INVALID

constexpr ColorRef Rgb(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}

// Result codes of the display operations: 0 is success.
using Result = std::int32_t;
inline constexpr Result kOk = 0;
inline constexpr Result kGenericFailure = static_cast<Result>(0x80004005u);  // E_FAIL
inline constexpr Result kNotImplemented = static_cast<Result>(0x80004001u);  // E_NOTIMPL
inline constexpr Result DDERR_SURFACELOST = static_cast<Result>(0x887601C2u);
inline constexpr Result DDERR_WASSTILLDRAWING = static_cast<Result>(0x8876021Cu);

// A rectangle; right and bottom are exclusive.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

}  // namespace plat
