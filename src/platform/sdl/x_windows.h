// Other programs' X windows: the root window a hack draws into, and the events SDL needs of a
// window it was handed.
#pragma once

#include "platform/types.h"

struct SDL_Window;

namespace sdl {

// X errors on any connection of the process are recorded, never the end of it (Xlib's own
// handler ends the process).
void IgnoreXErrors();

// The X display can be opened: true, with the id of its default screen's root window.
bool RootWindowOfDisplay(plat::WindowHandle& root);

// SDL does not watch a window it was handed (SDL_CreateWindowFrom): this asks, on SDL's own
// connection, for the window's size changes and exposures, and for nothing else (no input), so
// that SDL follows its size and reports it uncovered as it does for its own windows.
void WatchForeignWindow(SDL_Window* window);

// Stops watching whether the window `handle` can be seen (plat::WindowCanBeSeen), as it is
// being destroyed; nothing when another window or none is watched.
void ForgetVisibility(plat::WindowHandle handle);

}  // namespace sdl
