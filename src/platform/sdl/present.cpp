// The SDL presentation of frames: one window, its renderer and a streaming texture in the
// surface's 16-bit format.
#include <SDL.h>

#include "platform/sdl/sdl_display.h"

namespace sdl {

namespace {

constexpr int kOwnWindowWidth = 640;
constexpr int kOwnWindowHeight = 480;

struct Presentation {
    SDL_Window* attached = nullptr;
    std::uint32_t attachedId = 0;
    SDL_Window* own = nullptr;
    std::uint32_t ownId = 0;
    bool videoStarted = false;
    bool headless = false;
    bool windowed = false;
    bool keepAttached = false;  // the attached window keeps the state its owner gave it
    bool fullScreen = false;    // the display is taken
    SDL_Renderer* renderer = nullptr;
    bool ownRenderer = false;
    SDL_Window* rendererWindow = nullptr;
    SDL_Texture* texture = nullptr;
    std::uint32_t textureFormat = SDL_PIXELFORMAT_UNKNOWN;
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_Window* savedWindow = nullptr;  // the window whose windowed place `saved` holds
    SDL_Rect saved{};
};

Presentation state;

void DropTexture() {
    if (state.texture != nullptr) {
        SDL_DestroyTexture(state.texture);
        state.texture = nullptr;
    }
    state.textureFormat = SDL_PIXELFORMAT_UNKNOWN;
    state.textureWidth = 0;
    state.textureHeight = 0;
}

void DropRenderer() {
    DropTexture();
    if (state.renderer != nullptr && state.ownRenderer) {
        SDL_DestroyRenderer(state.renderer);
    }
    state.renderer = nullptr;
    state.ownRenderer = false;
    state.rendererWindow = nullptr;
}

// The window is gone when SDL no longer knows its id: its owner destroyed it without detaching
// it, or SDL was shut down. Its renderer and texture went with it.
bool Vanished(SDL_Window* window, std::uint32_t id) {
    return window != nullptr &&
           (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetWindowFromID(id) != window);
}

void ForgetWindow(SDL_Window* window) {
    if (state.rendererWindow == window) {
        state.texture = nullptr;
        state.textureFormat = SDL_PIXELFORMAT_UNKNOWN;
        state.renderer = nullptr;
        state.ownRenderer = false;
        state.rendererWindow = nullptr;
    }
    if (state.savedWindow == window) {
        state.savedWindow = nullptr;
    }
}

void ForgetVanishedWindows() {
    if (Vanished(state.attached, state.attachedId)) {
        ForgetWindow(state.attached);
        state.attached = nullptr;
        state.attachedId = 0;
    }
    if (Vanished(state.own, state.ownId)) {
        ForgetWindow(state.own);
        state.own = nullptr;
        state.ownId = 0;
    }
    if (state.videoStarted && SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        state.videoStarted = false;
    }
}

void DropOwnWindow() {
    if (state.own != nullptr) {
        if (state.rendererWindow == state.own) {
            DropRenderer();
        }
        if (state.savedWindow == state.own) {
            state.savedWindow = nullptr;
        }
        SDL_DestroyWindow(state.own);
        state.own = nullptr;
        state.ownId = 0;
    }
    if (state.videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.videoStarted = false;
    }
}

// A full-screen desktop window. The window is first moved over the whole display by hand: with a
// window manager it then takes the full-screen state, and where there is none (a bare X server)
// nothing else would resize it. Its windowed place is kept for leaving full screen.
void EnterFullScreen(SDL_Window* window) {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        return;
    }
    state.savedWindow = window;
    SDL_GetWindowPosition(window, &state.saved.x, &state.saved.y);
    SDL_GetWindowSize(window, &state.saved.w, &state.saved.h);
    SDL_Rect bounds;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void LeaveFullScreen(SDL_Window* window) {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0) {
        return;
    }
    SDL_SetWindowFullscreen(window, 0);
    if (state.savedWindow == window) {
        SDL_SetWindowSize(window, state.saved.w, state.saved.h);
        SDL_SetWindowPosition(window, state.saved.x, state.saved.y);
        state.savedWindow = nullptr;
    }
}

// Creating an OpenGL renderer may make the window anew, at its windowed place; so the full-screen
// state is applied once the window has its renderer.
void ApplyFullScreen(SDL_Window* window) {
    if (window == nullptr || state.windowed || window != state.rendererWindow ||
        (window == state.attached && state.keepAttached)) {
        return;
    }
    if (state.fullScreen) {
        EnterFullScreen(window);
    } else {
        LeaveFullScreen(window);
    }
}

// The window to show frames in, made when needed; null when headless or when none can be made.
SDL_Window* TargetWindow() {
    if (state.attached != nullptr) {
        return state.attached;
    }
    if (state.headless) {
        return nullptr;
    }
    if (state.own == nullptr) {
        if (!state.videoStarted) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                return nullptr;
            }
            state.videoStarted = true;
        }
        state.own = SDL_CreateWindow("Wavelle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     kOwnWindowWidth, kOwnWindowHeight, SDL_WINDOW_SHOWN);
        if (state.own == nullptr) {
            return nullptr;
        }
        state.ownId = SDL_GetWindowID(state.own);
    }
    return state.own;
}

SDL_Renderer* TargetRenderer(SDL_Window* window) {
    if (state.renderer != nullptr && state.rendererWindow == window) {
        return state.renderer;
    }
    DropRenderer();
    // A window has at most one renderer: use the one the window's owner made, if any.
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    bool own = false;
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (renderer == nullptr) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        own = renderer != nullptr;
    }
    if (renderer == nullptr) {
        return nullptr;
    }
    state.renderer = renderer;
    state.ownRenderer = own;
    state.rendererWindow = window;
    return renderer;
}

SDL_Texture* TargetTexture(SDL_Renderer* renderer, std::uint32_t format, int width, int height) {
    if (state.texture != nullptr && state.textureFormat == format && state.textureWidth == width &&
        state.textureHeight == height) {
        return state.texture;
    }
    DropTexture();
    state.texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (state.texture != nullptr) {
        // Nearest-pixel scaling: the picture looks as a 320x240 mode looks on a monitor.
        SDL_SetTextureScaleMode(state.texture, SDL_ScaleModeNearest);
        state.textureFormat = format;
        state.textureWidth = width;
        state.textureHeight = height;
    }
    return state.texture;
}

// The largest rectangle of the picture's aspect that fits the output, centred.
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

}  // namespace

void AttachPresentationWindow(SDL_Window* window) {
    ForgetVanishedWindows();
    if (window == state.attached) {
        return;
    }
    if (state.rendererWindow != nullptr && state.rendererWindow == state.attached) {
        DropRenderer();
    }
    state.attached = window;
    state.keepAttached = false;
    state.attachedId = window != nullptr ? SDL_GetWindowID(window) : 0;
    if (window != nullptr) {
        DropOwnWindow();
        if (state.fullScreen) {
            ApplyFullScreen(window);
        }
    }
}

void SetPresentationHeadless(bool headless) {
    state.headless = headless;
    if (headless) {
        DropOwnWindow();
    }
}

void PresentationUseWindowOf(std::uintptr_t handle) {
    ForgetVanishedWindows();
    if (state.attached != nullptr || handle == 0 || handle > 0xFFFFFFFFu ||
        SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    SDL_Window* window = SDL_GetWindowFromID(static_cast<std::uint32_t>(handle));
    if (window == nullptr) {
        return;
    }
    AttachPresentationWindow(window);
    // A window made full screen by its owner is full screen already; any other stays as it is.
    state.keepAttached = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0;
}

void SetPresentationWindowed(bool windowed) {
    state.windowed = windowed;
}

SDL_Window* PresentationWindow() {
    ForgetVanishedWindows();
    return state.attached != nullptr ? state.attached : state.own;
}

void ShutdownPresentation() {
    ForgetVanishedWindows();
    DropRenderer();
    DropOwnWindow();
    state.fullScreen = false;
}

void PresentationTakeDisplay() {
    ForgetVanishedWindows();
    state.fullScreen = true;
    ApplyFullScreen(PresentationWindow());
}

void PresentationReleaseDisplay() {
    ForgetVanishedWindows();
    if (state.fullScreen) {
        state.fullScreen = false;
        ApplyFullScreen(PresentationWindow());
    }
    // The run is over: the renderer made for the owner's window goes while the window exists,
    // since the owner may destroy the window without detaching it first.
    if (state.rendererWindow != nullptr && state.rendererWindow == state.attached) {
        DropRenderer();
    }
}

void PresentationShow(const void* pixels, std::int32_t pitch, int width, int height,
                      std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask) {
    if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width * 2) {
        return;
    }
    std::uint32_t format = SDL_MasksToPixelFormatEnum(16, redMask, greenMask, blueMask, 0);
    if (format != SDL_PIXELFORMAT_RGB565 && format != SDL_PIXELFORMAT_RGB555) {
        return;
    }
    ForgetVanishedWindows();
    SDL_Window* window = TargetWindow();
    if (window == nullptr) {
        return;
    }
    SDL_Renderer* renderer = TargetRenderer(window);
    if (renderer == nullptr) {
        return;
    }
    ApplyFullScreen(window);
    SDL_Texture* texture = TargetTexture(renderer, format, width, height);
    if (texture == nullptr || SDL_UpdateTexture(texture, nullptr, pixels, pitch) != 0) {
        return;
    }
    int outWidth = 0;
    int outHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &outWidth, &outHeight) != 0 || outWidth <= 0 ||
        outHeight <= 0) {
        return;
    }
    SDL_Rect dst = FitRect(outWidth, outHeight, width, height);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_RenderPresent(renderer);
}

}  // namespace sdl
