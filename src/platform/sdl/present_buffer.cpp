// The window-buffer path, where rendering is done in software anyway: the frame scaler draws
// each frame straight into the window's own pixel buffer (X shared memory), and only what
// changed is sent to the screen. No rendering pipeline at all.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/hd_source.h"
#include "platform/sdl/presentation.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_state.h"

namespace sdl {

namespace {

// Notes uncovered and re-shown windows, whose buffer must then be sent again whole.
int WatchExposure(void*, SDL_Event* event) {
    BufferState& b = Get().buffer;
    if (event->type == SDL_WINDOWEVENT && event->window.windowID == b.exposedWindowId.load() &&
        (event->window.event == SDL_WINDOWEVENT_EXPOSED ||
         event->window.event == SDL_WINDOWEVENT_SHOWN ||
         event->window.event == SDL_WINDOWEVENT_RESTORED ||
         event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        b.exposed = true;
    }
    return 1;
}

// A buffer of 32-bit pixels with red, green and blue in the bytes of 0x00RRGGBB.
bool HoldsXrgb(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u &&
           f->Bmask == 0x000000FFu;
}

// The high-definition frame drawn by its source straight into the window's buffer: over the
// frame before where the buffer still holds it, and then only what changed is sent; false when
// there is none or the buffer does not hold its pixels (the standard frame then).
bool ShowHighDefinition(SDL_Window* window, SDL_Surface* surface) {
    const plat::HighDefinitionUpdate update = plat::GetHighDefinitionUpdate();
    const plat::HighDefinitionSource source = plat::GetHighDefinitionSource();
    if ((update == nullptr && source == nullptr) || !HoldsXrgb(surface)) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    BufferState& b = Get().buffer;
    const BufferState::SharpFrame now{surface, surface->pixels, surface->pitch, surface->w,
                                      surface->h};
    // Uncovered, or of another size: what the screen shows is not what the buffer holds.
    const bool exposed = b.exposed.exchange(false);
    const bool kept = !exposed && b.sharp == now;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const bool drawn = update != nullptr ? update(pixels, surface->pitch, surface->w, surface->h,
                                                  kept, b.sharpChanged)
                                         : source(pixels, surface->pitch, surface->w, surface->h);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!drawn) {
        // The standard frame is sent whole then.
        if (exposed) b.exposed = true;
        b.sharp = BufferState::SharpFrame{};
        return false;
    }
    // The standard frame's bars and picture are gone: drawn again whole when it comes back.
    b.target = ScalerTarget{};
    b.sharp = now;
    if (update == nullptr || !kept) {
        SDL_UpdateWindowSurface(window);
        return true;
    }
    b.sharpRects.clear();
    for (const plat::HighDefinitionRect& r : b.sharpChanged)
        b.sharpRects.push_back(SDL_Rect{r.x, r.y, r.width, r.height});
    if (!b.sharpRects.empty())
        SDL_UpdateWindowSurfaceRects(window, b.sharpRects.data(),
                                     static_cast<int>(b.sharpRects.size()));
    return true;
}

}  // namespace

// Set before anything asks for a window's buffer, and again after SDL_Quit has cleared all
// hints: SDL would otherwise make an OpenGL texture behind the window's back wherever OpenGL
// exists, even in software.
bool SetBufferHint() {
    return SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT) ==
           SDL_TRUE;
}
[[maybe_unused]] const bool bufferHintSet = SetBufferHint();

void StartBufferPath(SDL_Window* window) {
    Get().buffer.exposedWindowId = SDL_GetWindowID(window);
    // Added anew each time, since SDL forgets its watches when it is shut down.
    SDL_DelEventWatch(WatchExposure, nullptr);
    SDL_AddEventWatch(WatchExposure, nullptr);
}

// The bars are drawn, and everything sent, only when the buffer is new (first frame, a new
// window size).
void ShowInBuffer(SDL_Window* window, const Frame& frame) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    BufferState& buf = Get().buffer;
    if (surface == nullptr) {
        // A video driver without window buffers of its own (Wayland): SDL would make one only
        // through a renderer behind the window's back, which the hint above forbids. Such a
        // window is drawn by the renderer path instead of showing nothing. X always has them:
        // there a missing buffer is tried again with the next frame.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
            buf.unusable = true;
            DropFramePath();
        }
        return;
    }
    if (surface->w <= 0 || surface->h <= 0) {
        return;
    }
    if (ShowHighDefinition(window, surface)) return;
    buf.sharp = BufferState::SharpFrame{};
    bool sendAll = buf.exposed.exchange(false);
    const SDL_PixelFormat* layout = surface->format;
    const ScalerTarget target{surface,        surface->pixels, surface->w,   surface->h,
                              layout->format, frame.width,     frame.height, frame.format};
    if (!(target == buf.target)) {
        const SDL_Rect dst = FitRect(surface->w, surface->h, frame.width, frame.height);
        if (!buf.scaler.Configure(frame.width, frame.height, frame.layout, dst,
                                  layout->BytesPerPixel,
                                  [layout](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
                                      return SDL_MapRGB(layout, r, g, b);
                                  })) {
            // A buffer layout the scaler does not draw (3 bytes a pixel): the renderer then.
            buf.unusable = true;
            DropFramePath();
            return;
        }
        buf.target = target;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(layout, 0, 0, 0));
        sendAll = true;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    const std::vector<SDL_Rect>& drawn =
        buf.scaler.Draw(frame.pixels, frame.pitch, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (sendAll) {
        SDL_UpdateWindowSurface(window);
    } else if (!drawn.empty()) {
        SDL_UpdateWindowSurfaceRects(window, drawn.data(), static_cast<int>(drawn.size()));
    }
}

void ForgetBufferPath() {
    Get().buffer.target = ScalerTarget{};
    Get().buffer.sharp = BufferState::SharpFrame{};
    Get().buffer.exposedWindowId = 0;
}

}  // namespace sdl
