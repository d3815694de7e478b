// Where a platform's presentation takes a frame drawn at the output's own resolution instead of
// enlarging the 320 x 240 frame: the core registers what draws it, a presentation that can hand
// out a 32-bit buffer of the output (0x00RRGGBB pixels) calls it. The same on every platform
// (hd_source.cpp): no backend part.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// Draws the frame into `pixels`, width x height pixels with rows `pitch` bytes apart; false when
// there is nothing to draw (the standard frame is shown then).
using HighDefinitionSource = bool (*)(std::uint8_t* pixels, std::ptrdiff_t pitch, int width,
                                      int height);

// Null: the standard frame only.
void SetHighDefinitionSource(HighDefinitionSource source);
HighDefinitionSource GetHighDefinitionSource();

}  // namespace plat
