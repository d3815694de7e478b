// Windows of other programs: the window that the display settings hand to the preview.
//
// A backend provides GetForeignClientRect and ForeignWindowGone (its foreign_window.cpp), both
// harmless for a handle that names no window.
#pragma once

#include "platform/types.h"

namespace plat {

// The client rectangle (from (0, 0)) of `window`, a window that need not be ours; false when
// the handle names no window. A handle that names none is harmless: nothing is drawn, nothing
// fails on the way.
bool GetForeignClientRect(WindowHandle window, Rect& rect);

// True when `window`, a window of another program, no longer exists.
bool ForeignWindowGone(WindowHandle window);

}  // namespace plat
