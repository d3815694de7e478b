// A 16-bit frame shown in a window of another size: the saver's own window and the covers of the
// other monitors place and draw their frames the same way, so their bars match.
#pragma once

#include <cstdint>

#include "platform/win32/windows_api.h"

namespace win32 {

// The largest rectangle of the frame's aspect inside `area`, centred.
RECT FitCentred(const RECT& area, int frameWidth, int frameHeight);

// Draws the top-down frame (`width` by `height` pixels, rows packed, with the given red, green
// and blue masks) stretched to FitCentred inside `client`, and the bars around it black.
void DrawCentredFrame(HDC dc, const RECT& client, const std::uint16_t* pixels, int width,
                      int height, const std::uint32_t masks[3]);

}  // namespace win32
