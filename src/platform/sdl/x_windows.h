// Other programs' X windows, looked at on a connection of our own: the root window a hack draws
// into, and exposures of a window that SDL does not watch.
#pragma once

#include "platform/types.h"

namespace sdl {

// The X display can be opened: true, with the id of its default screen's root window.
bool RootWindowOfDisplay(plat::WindowHandle& root);

// Part of `window`, another program's X window, was uncovered since the last call (which is
// false the first time: it starts the watch).
bool ForeignWindowUncovered(plat::WindowHandle window);

}  // namespace sdl
