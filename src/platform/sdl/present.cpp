// The SDL presentation of frames: one window, and either its renderer with a streaming texture
// in the surface's 16-bit format, or, where rendering is done in software anyway, the window's
// own pixel buffer drawn by the frame scaler (X shared memory, no rendering pipeline at all).
#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/sdl/frame_scaler.h"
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
    SDL_Window* rendererWindow = nullptr;  // the window set up for frames, by either way
    bool useSurface = false;  // frames go to the window's pixel buffer, not to `renderer`
    SDL_Texture* texture = nullptr;
    std::uint32_t textureFormat = SDL_PIXELFORMAT_UNKNOWN;
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_Window* savedWindow = nullptr;  // the window whose windowed place `saved` holds
    SDL_Rect saved{};

    // The window buffer the scaler was set up for, and the frames it was set up for.
    FrameScaler scaler;
    SDL_Surface* surface = nullptr;
    void* surfacePixels = nullptr;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    std::uint32_t surfaceFormat = SDL_PIXELFORMAT_UNKNOWN;
    int frameWidth = 0;
    int frameHeight = 0;
    std::uint32_t frameFormat = SDL_PIXELFORMAT_UNKNOWN;
    bool bufferUnusable = false;
};

Presentation state;
// The window was uncovered: what the buffer holds must be sent to the screen again. Set by an
// event watch, which may run on whichever thread sends an event.
std::atomic<bool> exposed{false};
std::atomic<std::uint32_t> exposedWindowId{0};

void ForgetTexture() {
    state.texture = nullptr;
    state.textureFormat = SDL_PIXELFORMAT_UNKNOWN;
    state.textureWidth = 0;
    state.textureHeight = 0;
}

void ForgetSurface() {
    state.useSurface = false;
    state.surface = nullptr;
    state.surfacePixels = nullptr;
    state.surfaceWidth = 0;
    state.surfaceHeight = 0;
    state.surfaceFormat = SDL_PIXELFORMAT_UNKNOWN;
    state.frameWidth = 0;
    state.frameHeight = 0;
    state.frameFormat = SDL_PIXELFORMAT_UNKNOWN;
    exposedWindowId = 0;
}

void DropTexture() {
    if (state.texture != nullptr) {
        SDL_DestroyTexture(state.texture);
    }
    ForgetTexture();
}

// Forgets the renderer, its texture and the window's buffer without destroying any of them.
void ForgetRenderer() {
    ForgetTexture();
    state.renderer = nullptr;
    state.ownRenderer = false;
    state.rendererWindow = nullptr;
    ForgetSurface();
}

void DropRenderer() {
    DropTexture();
    if (state.renderer != nullptr && state.ownRenderer) {
        SDL_DestroyRenderer(state.renderer);
    }
    ForgetRenderer();
}

// The window is gone when SDL no longer knows its id: its owner destroyed it without detaching
// it, or SDL was shut down. Its renderer and texture went with it.
bool Vanished(SDL_Window* window, std::uint32_t id) {
    return window != nullptr &&
           (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetWindowFromID(id) != window);
}

void ForgetWindow(SDL_Window* window) {
    if (state.rendererWindow == window) {
        ForgetRenderer();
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
// state is applied once the window is set up for frames.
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

// A window's buffer is to be the X server's shared memory, and not a texture of an OpenGL
// renderer that SDL would otherwise make behind the window's back wherever OpenGL exists, even
// in software. Set before anything asks for a window's buffer, and again after SDL_Quit has
// cleared all hints; a setting in the environment wins.
bool SetBufferHint() {
    return SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT) ==
           SDL_TRUE;
}
[[maybe_unused]] const bool bufferHintSet = SetBufferHint();

// Whether SDL's renderer here draws in software: its own software renderer, or OpenGL on one
// of Mesa's software rasterisers. Then a texture, a scaled copy and a buffer swap per frame
// cost far more than drawing the frame into the window's buffer directly. Asked once, of a
// hidden window, so that the saver's window is not made anew for an OpenGL renderer it would
// not use.
bool RendersInSoftware() {
    static int answer = -1;
    if (answer >= 0) return answer != 0;
    answer = 0;
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    if (probe == nullptr) return false;
    if (SDL_Renderer* renderer = SDL_CreateRenderer(probe, -1, 0)) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer, &info) == 0) {
            if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
                (info.flags & SDL_RENDERER_ACCELERATED) == 0) {
                answer = 1;
            } else if (info.name != nullptr && std::strncmp(info.name, "opengl", 6) == 0 &&
                       SDL_GL_GetCurrentContext() != nullptr) {
                using GetString = const unsigned char* (*)(unsigned int);
                auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
                constexpr unsigned int kGlRenderer = 0x1F01;
                const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
                if (name != nullptr) {
                    const char* text = reinterpret_cast<const char*>(name);
                    answer = std::strstr(text, "llvmpipe") != nullptr ||
                                     std::strstr(text, "softpipe") != nullptr ||
                                     std::strstr(text, "Software Rasterizer") != nullptr
                                 ? 1
                                 : 0;
                }
            }
        }
        SDL_DestroyRenderer(renderer);
    } else {
        answer = 1;  // no renderer at all: the window's buffer is all there is
    }
    SDL_DestroyWindow(probe);
    return answer != 0;
}

// Notes uncovered and re-shown windows, whose buffer must then be sent again whole.
int WatchExposure(void*, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT && event->window.windowID == exposedWindowId.load() &&
        (event->window.event == SDL_WINDOWEVENT_EXPOSED ||
         event->window.event == SDL_WINDOWEVENT_SHOWN ||
         event->window.event == SDL_WINDOWEVENT_RESTORED)) {
        exposed = true;
    }
    return 1;
}

// Sets the window up for frames, by its renderer or by its buffer; false when neither works.
bool PrepareWindow(SDL_Window* window) {
    if (state.rendererWindow == window && (state.renderer != nullptr || state.useSurface)) {
        return true;
    }
    DropRenderer();
    // A window has at most one renderer: use the one the window's owner made, if any.
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    SetBufferHint();
    // Another program's window is drawn by its buffer alone: a renderer would make it anew.
    const bool foreign = (SDL_GetWindowFlags(window) & SDL_WINDOW_FOREIGN) != 0;
    if (renderer == nullptr && !state.bufferUnusable && (foreign || RendersInSoftware())) {
        state.useSurface = true;
        state.rendererWindow = window;
        exposedWindowId = SDL_GetWindowID(window);
        // Added anew each time, since SDL forgets its watches when it is shut down.
        SDL_DelEventWatch(WatchExposure, nullptr);
        SDL_AddEventWatch(WatchExposure, nullptr);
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
    state.renderer = renderer;
    state.ownRenderer = own;
    state.rendererWindow = window;
    return true;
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

// Draws the frame into the window's buffer and sends what changed to the screen. The bars are
// drawn, and everything sent, only when the buffer is new (first frame, a new window size).
void ShowInBuffer(SDL_Window* window, const std::uint16_t* pixels, std::int32_t pitch, int width,
                  int height, std::uint32_t format) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) {
        return;
    }
    bool sendAll = exposed.exchange(false);
    if (surface != state.surface || surface->pixels != state.surfacePixels ||
        surface->w != state.surfaceWidth || surface->h != state.surfaceHeight ||
        surface->format->format != state.surfaceFormat || width != state.frameWidth ||
        height != state.frameHeight || format != state.frameFormat) {
        const SDL_PixelFormat* layout = surface->format;
        const SDL_Rect dst = FitRect(surface->w, surface->h, width, height);
        const std::uint32_t masks[2][3] = {{0xF800, 0x07E0, 0x001F}, {0x7C00, 0x03E0, 0x001F}};
        const std::uint32_t* m = masks[format == SDL_PIXELFORMAT_RGB565 ? 0 : 1];
        if (!state.scaler.Configure(width, height, m[0], m[1], m[2], dst, layout->BytesPerPixel,
                                    [layout](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
                                        return SDL_MapRGB(layout, r, g, b);
                                    })) {
            // A buffer layout the scaler does not draw (3 bytes a pixel): the renderer then.
            state.bufferUnusable = true;
            DropRenderer();
            return;
        }
        state.surface = surface;
        state.surfacePixels = surface->pixels;
        state.surfaceWidth = surface->w;
        state.surfaceHeight = surface->h;
        state.surfaceFormat = layout->format;
        state.frameWidth = width;
        state.frameHeight = height;
        state.frameFormat = format;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(layout, 0, 0, 0));
        sendAll = true;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    const std::vector<SDL_Rect>& drawn =
        state.scaler.Draw(pixels, pitch, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (sendAll) {
        SDL_UpdateWindowSurface(window);
    } else if (!drawn.empty()) {
        SDL_UpdateWindowSurfaceRects(window, drawn.data(), static_cast<int>(drawn.size()));
    }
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

void PresentationUncovered(SDL_Window* window) {
    if (window != nullptr && window == state.rendererWindow) {
        exposed = true;
    }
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
    if (window == nullptr || !PrepareWindow(window)) {
        return;
    }
    ApplyFullScreen(window);
    if (state.useSurface) {
        ShowInBuffer(window, static_cast<const std::uint16_t*>(pixels), pitch, width, height,
                     format);
        return;
    }
    SDL_Renderer* renderer = state.renderer;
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
