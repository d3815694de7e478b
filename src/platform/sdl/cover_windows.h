// The other monitors during a full-screen run: each display of SDL's list other than the one
// with the water gets a window over all of it for as long as the saver's window exists, black
// or showing the saver's frames scaled to the display (plat::OtherMonitors).
// Input on them is the saver window's input, so the exit rules hold on every monitor.
//
// On X they are plain X windows on a connection of their own, not SDL windows: they must never
// take the input focus from the saver's window (its loss ends the saver), the X server paints
// them black by itself, and they may lie on another X screen, where SDL cannot place a window;
// frames reach them as X images on that connection, scaled by the frame scaler.
// Without X (Wayland) only SDL can make a window: there they are SDL windows, made before the
// saver's window is shown, which then takes the focus.
#pragma once

#include <SDL.h>

#include "platform/monitors.h"
#include "platform/sdl/presentation.h"
#include "platform/types.h"

namespace sdl {

// What the next covers show.
void SetCoverContent(plat::OtherMonitors show);
// Shows a frame of the saver's window on every cover that shows the same water.
void ShowOnCovers(const Frame& frame);
// The covers with water of their own, and one frame of it (in the layout of the saver's frames:
// nothing before the first of those).
int OwnWaterCovers();
// `hd` draws that water at the cover's resolution where the cover can show it.
void ShowOnOwnWaterCover(int index, const void* pixels, std::int32_t pitch, int width, int height,
                         const plat::HighDefinitionDraw& hd);

// Covers every display but that of `owner` (the saver's full-screen window; `ownerHandle` is
// the handle its input is given to).
void CoverOtherDisplays(SDL_Window* owner, plat::WindowHandle ownerHandle);
// Destroys the covers of `ownerHandle`, if it has any.
void UncoverDisplays(plat::WindowHandle ownerHandle);
// Queues the input that reached the covers as the owner's key, button and mouse-move messages.
void PumpCoverEvents();

// Whether the covers are X windows (SDL's X driver); else (Wayland) they are SDL windows, which
// are made before the saver's window is shown so that they never take its input focus.
bool CoversAreXWindows();
// For an SDL cover window: the owner's handle, with the point (x, y) in the cover made a point of
// the owner's client area; 0 for any other window.
plat::WindowHandle CoverOwner(std::uint32_t windowId, int& x, int& y);
// Paints an SDL cover black again (after SDL said it was exposed or resized); false for any other
// window.
bool RepaintCover(std::uint32_t windowId);

}  // namespace sdl
