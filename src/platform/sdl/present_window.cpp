// The window that frames are shown in and its full-screen state: the shell's window when one is
// attached, else a window of the presentation's own; full screen while the display is taken,
// unless the run is windowed.
#include <SDL.h>

#include "platform/sdl/presentation.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_state.h"

namespace sdl {

namespace {

constexpr int kOwnWindowWidth = 640;
constexpr int kOwnWindowHeight = 480;

// The window is gone when SDL no longer knows its id: its owner destroyed it without detaching
// it, or SDL was shut down. Its renderer and texture went with it.
bool Vanished(SDL_Window* window, std::uint32_t id) {
    return window != nullptr &&
           (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetWindowFromID(id) != window);
}

void ForgetWindow(SDL_Window* window) {
    if (Get().frameWindow == window) {
        ForgetFramePath();
    }
    if (Get().screen.savedWindow == window) {
        Get().screen.savedWindow = nullptr;
    }
}

void DropOwnWindow() {
    ScreenState& screen = Get().screen;
    if (screen.own != nullptr) {
        if (Get().frameWindow == screen.own) {
            DropFramePath();
        }
        if (screen.savedWindow == screen.own) {
            screen.savedWindow = nullptr;
        }
        SDL_DestroyWindow(screen.own);
        screen.own = nullptr;
        screen.ownId = 0;
    }
    if (screen.videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        screen.videoStarted = false;
    }
}

// A full-screen desktop window. The window is first moved over the whole display by hand: with a
// window manager it then takes the full-screen state, and where there is none (a bare X server)
// nothing else would resize it. Its windowed place is kept for leaving full screen.
void EnterFullScreen(SDL_Window* window) {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        return;
    }
    ScreenState& screen = Get().screen;
    screen.savedWindow = window;
    SDL_GetWindowPosition(window, &screen.saved.x, &screen.saved.y);
    SDL_GetWindowSize(window, &screen.saved.w, &screen.saved.h);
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
    ScreenState& screen = Get().screen;
    if (screen.savedWindow == window) {
        SDL_SetWindowSize(window, screen.saved.w, screen.saved.h);
        SDL_SetWindowPosition(window, screen.saved.x, screen.saved.y);
        screen.savedWindow = nullptr;
    }
}

}  // namespace

void ForgetVanishedWindows() {
    ScreenState& screen = Get().screen;
    if (Vanished(screen.attached, screen.attachedId)) {
        ForgetWindow(screen.attached);
        screen.attached = nullptr;
        screen.attachedId = 0;
    }
    if (Vanished(screen.own, screen.ownId)) {
        ForgetWindow(screen.own);
        screen.own = nullptr;
        screen.ownId = 0;
    }
    if (screen.videoStarted && SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        screen.videoStarted = false;
    }
}

// Creating an OpenGL renderer may make the window anew, at its windowed place; so the full-screen
// state is applied once the window is set up for frames.
void ApplyFullScreen(SDL_Window* window) {
    const State& s = Get();
    if (window == nullptr || s.windowed || window != s.frameWindow ||
        (window == s.screen.attached && s.screen.keepAttached)) {
        return;
    }
    if (s.screen.fullScreen) {
        EnterFullScreen(window);
    } else {
        LeaveFullScreen(window);
    }
}

SDL_Window* TargetWindow() {
    State& s = Get();
    ScreenState& screen = s.screen;
    if (screen.attached != nullptr) {
        return screen.attached;
    }
    if (s.headless) {
        return nullptr;
    }
    if (screen.own == nullptr) {
        if (!screen.videoStarted) {
            if (!InitVideoSubsystem()) {
                return nullptr;
            }
            screen.videoStarted = true;
        }
        screen.own = SDL_CreateWindow("Wavelle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      kOwnWindowWidth, kOwnWindowHeight, SDL_WINDOW_SHOWN);
        if (screen.own == nullptr) {
            return nullptr;
        }
        screen.ownId = SDL_GetWindowID(screen.own);
    }
    return screen.own;
}

void AttachPresentationWindow(SDL_Window* window) {
    ForgetVanishedWindows();
    State& s = Get();
    if (window == s.screen.attached) {
        return;
    }
    if (s.frameWindow != nullptr && s.frameWindow == s.screen.attached) {
        DropFramePath();
    }
    s.screen.attached = window;
    s.screen.keepAttached = false;
    s.screen.attachedId = window != nullptr ? SDL_GetWindowID(window) : 0;
    if (window != nullptr) {
        DropOwnWindow();
        if (s.screen.fullScreen) {
            ApplyFullScreen(window);
        }
    }
}

void SetPresentationHeadless(bool headless) {
    Get().headless = headless;
    if (headless) {
        DropOwnWindow();
    }
}

void PresentationUseWindowOf(std::uintptr_t handle) {
    ForgetVanishedWindows();
    if (Get().screen.attached != nullptr || handle == 0 || handle > 0xFFFFFFFFu ||
        SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    SDL_Window* window = SDL_GetWindowFromID(static_cast<std::uint32_t>(handle));
    if (window == nullptr) {
        return;
    }
    AttachPresentationWindow(window);
    // A window made full screen by its owner is full screen already; any other stays as it is.
    Get().screen.keepAttached = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0;
}

SDL_Window* PresentationWindow() {
    ForgetVanishedWindows();
    const ScreenState& screen = Get().screen;
    return screen.attached != nullptr ? screen.attached : screen.own;
}

void ShutdownPresentation() {
    ForgetVanishedWindows();
    DropFramePath();
    DropOwnWindow();
    Get().screen.fullScreen = false;
}

void PresentationTakeDisplay() {
    ForgetVanishedWindows();
    Get().screen.fullScreen = true;
    ApplyFullScreen(PresentationWindow());
}

void PresentationReleaseDisplay() {
    ForgetVanishedWindows();
    State& s = Get();
    if (s.screen.fullScreen) {
        s.screen.fullScreen = false;
        ApplyFullScreen(PresentationWindow());
    }
    // The run is over: the renderer made for the owner's window goes while the window exists,
    // since the owner may destroy the window without detaching it first.
    if (s.frameWindow != nullptr && s.frameWindow == s.screen.attached) {
        DropFramePath();
    }
}

}  // namespace sdl
