// Presentation on SDL: the front surface's 320x240 area is shown in an SDL window, scaled to fill
// it with the aspect kept (black bars), in the surface's own 16-bit format.
//
// The saver window of the shell is attached here; when none is attached, presentation makes a
// window of its own the first time a frame is shown, unless it was told to be headless.
// Taking the display (exclusive full screen with a display mode) makes the window a full-screen
// desktop window, unless a windowed run was asked for; giving the display back leaves full
// screen.
#pragma once

#include <cstdint>

#include "platform/pixel_layout.h"

struct SDL_Window;

namespace sdl {

// The window that frames are shown in from now on; null detaches it. The caller keeps it and
// detaches it before destroying it.
void AttachPresentationWindow(SDL_Window* window);
// No window at all: frames are composed and presented, and shown nowhere. (A --window run,
// which keeps its window as it is instead of going full screen, is SetWindowed of sdl_state.h.)
void SetPresentationHeadless(bool headless);
// The window frames are shown in: the attached one, the presentation's own, or null.
SDL_Window* PresentationWindow();
// Lets go of the renderer and of the presentation's own window; settings stay.
void ShutdownPresentation();

// The window behind a window handle of the window layer (an SDL window id), attached when it is
// one and no window is attached yet. A window that its owner did not make full screen is kept
// as it is (a windowed run).
void PresentationUseWindowOf(std::uintptr_t handle);

// What the display backend tells the presentation.
void PresentationTakeDisplay();     // exclusive full screen and a display mode
void PresentationReleaseDisplay();  // the display mode restored
// Shows `width` x `height` 16-bit pixels at `pixels` (rows `pitch` bytes apart) in `layout`
// (plat::kLayout565 or plat::kLayout555). Other layouts are not shown.
void PresentationShow(const void* pixels, std::int32_t pitch, int width, int height,
                      const plat::PixelLayout& layout);

}  // namespace sdl
