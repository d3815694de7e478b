// The DPI the dialogs are shown at. The system lays a dialog out from its template at the DPI of
// its monitor; what the dialog classes draw themselves (tab captions, flat buttons, the colour
// swatch, the path label, the link) takes its sizes from here so that it grows with the rest.
#pragma once

#include "platform/win32/windows_api.h"

namespace config_dpi {

// Sent to a top-level window when its monitor's DPI changes (it may be moved to another one):
// the new DPI in both words of wParam, the suggested window rectangle in lParam.
inline constexpr UINT kDpiChangedMessage = 0x02E0;

// The DPI of `window`: the window's own where the system knows it (Windows 10), else the
// system's (Windows 8.1 and before: the screen's LOGPIXELSY). Never below 96.
int WindowDpi(HWND window);

// `pixels` measured at 96 DPI, at `dpi`: rounded to the nearest pixel, never less than one
// pixel for a size that is at least one.
int Scaled(int pixels, int dpi);

// The DPI carried by kDpiChangedMessage's wParam (the vertical one, which the fonts follow).
inline int DpiOfMessage(WPARAM wParam) {
    const int dpi = static_cast<int>(HIWORD(wParam));
    return dpi >= 96 ? dpi : 96;
}

// Moves and sizes `window` to the rectangle kDpiChangedMessage suggests (its lParam), which
// keeps it where it was on the screen at its size for the new DPI.
void MoveToSuggestedRect(HWND window, LPARAM lParam);

// The dialog font `dialog` uses now (its WM_GETFONT), else the system's GUI font.
HFONT DialogFont(HWND dialog);

}  // namespace config_dpi
