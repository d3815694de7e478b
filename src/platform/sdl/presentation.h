// What the presentation's files share. present.cpp chooses, once for each window, how frames
// reach it and shows them; present_window.cpp owns the window and its full-screen state;
// present_renderer.cpp and present_buffer.cpp are the two ways of drawing a frame into it.
// All of their state is in the SDL layer's one record (sdl_state.h).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/pixel_layout.h"

namespace sdl {

// One frame as the display hands it over: 16-bit pixels in one of the two 16-bit layouts.
struct Frame {
    const std::uint16_t* pixels = nullptr;
    std::int32_t pitch = 0;  // bytes from one row to the next
    int width = 0;
    int height = 0;
    plat::PixelLayout layout;
    std::uint32_t format =
        SDL_PIXELFORMAT_UNKNOWN;  // the layout's SDL_PIXELFORMAT_RGB565 or _RGB555
};

// The largest rectangle of the picture's aspect that fits the output, centred.
SDL_Rect FitRect(int outWidth, int outHeight, int width, int height);

// The frame path (present.cpp).
// Lets go of the renderer, its texture and the window's buffer, destroying what was made here.
void DropFramePath();
// Forgets them without destroying anything: the window they belonged to is gone.
void ForgetFramePath();

// The window and full screen (present_window.cpp).
// Forgets the windows that SDL no longer knows, and with them what was set up for them.
void ForgetVanishedWindows();
// The window to show frames in, made when needed; null when headless or when none can be made.
SDL_Window* TargetWindow();
// Puts the window set up for frames into the full-screen state the run asks for.
void ApplyFullScreen(SDL_Window* window);

// The renderer path (present_renderer.cpp).
// Whether SDL's renderer here draws in software; asked once, of a hidden window.
bool RendersInSoftware();
// Frames go through `renderer` (of the window set up for them) from now on; it is destroyed
// when the path is dropped if `own`.
void StartRendererPath(SDL_Renderer* renderer, bool own);
void ShowByRenderer(const Frame& frame);
void DropRendererPath();
void ForgetRendererPath();

// The window-buffer path (present_buffer.cpp).
// Makes the window's buffer the X server's shared memory rather than an OpenGL texture; a
// setting in the environment wins. True when the hint was set.
bool SetBufferHint();
void StartBufferPath(SDL_Window* window);
// Draws the frame into the window's buffer and sends what changed to the screen. A buffer the
// scaler cannot draw marks the buffer path unusable and drops it: the renderer then.
void ShowInBuffer(SDL_Window* window, const Frame& frame);
void ForgetBufferPath();

}  // namespace sdl
