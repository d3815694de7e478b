// What the scaled presentation tells the covers of the other monitors (monitors.cpp): only while
// it is on do they show water, since the exclusive mode owns the display and its frames never
// pass through memory of ours.
#pragma once

#include <cstdint>

namespace win32 {

// The scaled presentation began (true) or ended (false).
void SetCoversShowWater(bool scaled);
// A frame of the saver's own monitor, 16-bit with the given red, green and blue masks: each cover
// that shows the same water draws it scaled to its monitor, with bars of its own.
void ShowFrameOnCovers(const std::uint16_t* pixels, std::int32_t pitch, int width, int height,
                       const std::uint32_t masks[3]);

}  // namespace win32
