// The other monitors during a full-screen run: each display of SDL's list other than the one
// with the water gets a black window over all of it for as long as the saver's window exists.
// Input on them is the saver window's input, so the exit rules hold on every monitor.
//
// They are plain X windows on a connection of their own, not SDL windows: they must never take
// the input focus from the saver's window (its loss ends the saver), the X server paints them
// black by itself, and they may lie on another X screen, where SDL cannot place a window.
#pragma once

#include <SDL.h>

#include "platform/types.h"

namespace sdl {

// Covers every display but that of `owner` (the saver's full-screen window; `ownerHandle` is
// the handle its input is given to).
void CoverOtherDisplays(SDL_Window* owner, plat::WindowHandle ownerHandle);
// Destroys the covers of `ownerHandle`, if it has any.
void UncoverDisplays(plat::WindowHandle ownerHandle);
// Queues the input that reached the covers as the owner's key, button and mouse-move messages.
void PumpCoverEvents();

}  // namespace sdl
