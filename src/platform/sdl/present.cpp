// The SDL presentation of frames: the way a window is drawn is chosen once, when it is set up
// for frames (its renderer with a streaming texture, or, where rendering is done in software
// anyway, the window's own pixel buffer drawn by the frame scaler), and each frame then goes
// the chosen way.
#include <SDL.h>

#include "platform/sdl/cover_windows.h"
#include "platform/sdl/presentation.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_state.h"

namespace sdl {

namespace {

// Sets the window up for frames, by its renderer or by its buffer; false when neither works.
bool PrepareWindow(SDL_Window* window) {
    State& s = Get();
    if (s.frameWindow == window && s.path != FramePath::kNone) {
        return true;
    }
    DropFramePath();
    // A window has at most one renderer: use the one the window's owner made, if any.
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    SetBufferHint();
    // Another program's window is drawn by its buffer alone: a renderer would make it anew.
    const bool foreign = (SDL_GetWindowFlags(window) & SDL_WINDOW_FOREIGN) != 0;
    if (renderer == nullptr && !s.buffer.unusable && (foreign || RendersInSoftware())) {
        StartBufferPath(window);
        s.path = FramePath::kWindowBuffer;
        s.frameWindow = window;
        return true;
    }
    bool own = false;
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (renderer == nullptr) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        own = renderer != nullptr;
    }
    if (renderer == nullptr) {
        return false;
    }
    StartRendererPath(renderer, own);
    s.path = FramePath::kRenderer;
    s.frameWindow = window;
    return true;
}

}  // namespace

SDL_Rect FitRect(int outWidth, int outHeight, int width, int height) {
    SDL_Rect r{0, 0, outWidth, outHeight};
    long long wide = static_cast<long long>(outWidth) * height;
    long long tall = static_cast<long long>(outHeight) * width;
    if (wide > tall) {
        r.w = static_cast<int>(tall / height);  // bars left and right
        r.x = (outWidth - r.w) / 2;
    } else if (wide < tall) {
        r.h = static_cast<int>(wide / width);  // bars above and below
        r.y = (outHeight - r.h) / 2;
    }
    return r;
}

void DropFramePath() {
    DropRendererPath();
    ForgetFramePath();
}

void ForgetFramePath() {
    ForgetRendererPath();
    ForgetBufferPath();
    Get().path = FramePath::kNone;
    Get().frameWindow = nullptr;
}

void PresentationShow(const void* pixels, std::int32_t pitch, int width, int height,
                      const plat::PixelLayout& layout) {
    if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width * 2) {
        return;
    }
    Frame frame;
    frame.pixels = static_cast<const std::uint16_t*>(pixels);
    frame.pitch = pitch;
    frame.width = width;
    frame.height = height;
    frame.layout = layout;
    if (layout == plat::kLayout565) {
        frame.format = SDL_PIXELFORMAT_RGB565;
    } else if (layout == plat::kLayout555) {
        frame.format = SDL_PIXELFORMAT_RGB555;
    } else {
        return;
    }
    ForgetVanishedWindows();
    SDL_Window* window = TargetWindow();
    if (window == nullptr || !PrepareWindow(window)) {
        return;
    }
    ApplyFullScreen(window);
    switch (Get().path) {
        case FramePath::kWindowBuffer:
            ShowInBuffer(window, frame);
            break;
        case FramePath::kRenderer:
            ShowByRenderer(frame);
            break;
        case FramePath::kNone:
            break;
    }
    ShowOnCovers(frame);
}

}  // namespace sdl
