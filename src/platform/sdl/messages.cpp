// The SDL layer's message queue: posted messages, SDL input translated into window messages,
// and timers checked against the millisecond clock.
#include <SDL.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/app.h"
#include "platform/clock.h"
#include "platform/foreign_window.h"
#include "platform/messages.h"
#include "platform/sdl/cover_windows.h"
#include "platform/sdl/sdl_state.h"
#include "platform/window.h"

namespace sdl {

using plat::WindowHandle;

namespace {

volatile sig_atomic_t hangupSeen = 0;

void OnHangup(int) {
    hangupSeen = 1;
}

// SDL turns SIGINT and SIGTERM into SDL_QUIT; the terminal closing (SIGHUP) ends the run the
// same way, through the normal teardown. A hang-up that the caller ignores (nohup) stays
// ignored.
void CatchHangup() {
    struct sigaction old {};
    if (sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = OnHangup;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

bool HasValue(const char* value) {
    return value != nullptr && value[0] != '\0';
}

// SDL's stand-ins for a display: nothing that they show is seen.
bool IsInvisibleDriver(const char* name) {
    return name != nullptr &&
           (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

}  // namespace

bool InitVideoSubsystem() {
    // Set at the default priority: SDL_VIDEO_ALLOW_SCREENSAVER in the environment still wins.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_DEFAULT);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool EnsureVideo() {
    State& s = Get();
    if (s.videoReady) return true;
    if (s.videoFailed) return false;
    // The close box of the last window must not end the program behind the window's back;
    // SDL_QUIT then means a signal.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Without a display SDL falls back to a driver that shows nothing; only a user who asks for
    // a driver by name gets one of those. Without Wayland only X is tried, so that a missing X
    // display is not followed by other drivers' complaints.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool driverAsked = asked != nullptr && asked[0] != '\0';
    const bool x11 = HasValue(SDL_getenv("DISPLAY"));
    const bool wayland = HasValue(SDL_getenv("WAYLAND_DISPLAY"));
    const char* why = nullptr;
    std::string detail;
    if (!driverAsked && !x11 && !wayland) {
        why = "DISPLAY is not set";
    } else {
        if (!driverAsked && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (!InitVideoSubsystem()) {
            if (!driverAsked && !wayland) {
                detail = std::string("cannot open the X display \"") + SDL_getenv("DISPLAY") + "\"";
                // SDL's own reason, for the rare display that is there and still refuses.
                const char* reason = SDL_GetError();
                if (reason != nullptr && reason[0] != '\0' && std::strchr(reason, '\n') == nullptr)
                    detail += std::string(" (") + reason + ")";
                why = detail.c_str();
            } else {
                why = SDL_GetError();
            }
        } else if (!driverAsked && IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            why = "no usable display";
        }
    }
    if (why != nullptr) {
        s.videoFailed = true;
        std::fprintf(stderr, "wavelle: no display: %s\n", why);
        return false;
    }
    CatchHangup();
    s.videoReady = true;
    return true;
}

WindowRecord* Find(WindowHandle hwnd) {
    State& s = Get();
    auto it = s.windows.find(hwnd);
    return it == s.windows.end() ? nullptr : &it->second;
}

void Queue(WindowHandle hwnd, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    plat::Msg m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = plat::TimeGetTime();
    int x = 0;
    int y = 0;
    if (Get().videoReady) SDL_GetGlobalMouseState(&x, &y);
    m.pt = plat::Point{x, y};
    Get().queue.push_back(m);
}

namespace {

std::intptr_t PackPoint(int x, int y) {
    const auto lo = static_cast<std::uint16_t>(static_cast<std::int16_t>(x));
    const auto hi = static_cast<std::uint16_t>(static_cast<std::int16_t>(y));
    return static_cast<std::intptr_t>(static_cast<std::uint32_t>(lo) |
                                      (static_cast<std::uint32_t>(hi) << 16));
}

// The cursor shape is asked for as Windows asks: hit-test code 1 (the client area) and the
// mouse message that caused the question.
void QueueSetCursor(WindowHandle hwnd) {
    Queue(hwnd, plat::WM_SETCURSOR, hwnd,
          1 | (static_cast<std::intptr_t>(plat::WM_MOUSEMOVE) << 16));
}

// Virtual-key codes for the keys that have one; every key is a key press all the same.
std::uintptr_t VirtualKey(const SDL_Keysym& key) {
    const SDL_Keycode sym = key.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<std::uintptr_t>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<std::uintptr_t>(sym);
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<std::uintptr_t>(0x70 + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_ESCAPE:
            return 0x1B;
        case SDLK_RETURN:
            return 0x0D;
        case SDLK_SPACE:
            return 0x20;
        case SDLK_TAB:
            return 0x09;
        case SDLK_BACKSPACE:
            return 0x08;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return 0x10;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return 0x11;
        case SDLK_LALT:
        case SDLK_RALT:
            return 0x12;
        default:
            return static_cast<std::uintptr_t>(key.scancode) & 0xFFu;
    }
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
    const WindowHandle hwnd = e.windowID;
    WindowRecord* rec = Find(hwnd);
    if (!rec) {
        if (e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            RepaintCover(e.windowID);
        return;
    }
    switch (e.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            rec->needsPaint = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            rec->hidden = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            rec->hidden = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            rec->minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            rec->minimized = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A window that SDL has hidden to remake it loses the focus only for that moment.
            if (rec->hidden) break;
            Queue(hwnd, plat::WM_NCACTIVATE, 0, 0);
            Queue(hwnd, plat::WM_ACTIVATE, plat::WA_INACTIVE, 0);
            Queue(hwnd, plat::WM_ACTIVATEAPP, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Queue(hwnd, plat::WM_ACTIVATEAPP, 1, 0);
            Queue(hwnd, plat::WM_NCACTIVATE, 1, 0);
            Queue(hwnd, plat::WM_ACTIVATE, 1, 0);
            break;
        case SDL_WINDOWEVENT_ENTER:
            // As on Windows, a window that the cursor enters (also by appearing under it) is
            // asked for the cursor shape at once, not only at the next move.
            QueueSetCursor(hwnd);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Queue(hwnd, plat::WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

// The window that input of SDL's window `id` is for: input on a cover of another monitor is
// the saver window's, at the point (x, y) of the saver's client area.
WindowHandle InputWindow(std::uint32_t id, int& x, int& y) {
    const WindowHandle owner = CoverOwner(id, x, y);
    return owner != 0 ? owner : id;
}

void Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            std::intptr_t lParam =
                1 | (static_cast<std::intptr_t>(e.key.keysym.scancode & 0xFF) << 16);
            if (alt) lParam |= static_cast<std::intptr_t>(1) << 29;
            int x = 0;
            int y = 0;
            Queue(InputWindow(e.key.windowID, x, y), alt ? plat::WM_SYSKEYDOWN : plat::WM_KEYDOWN,
                  VirtualKey(e.key.keysym), lParam);
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            std::uint32_t message = plat::WM_LBUTTONDOWN;
            std::uintptr_t flags = 0x0001;  // MK_LBUTTON
            if (e.button.button == SDL_BUTTON_MIDDLE) {
                message = plat::WM_MBUTTONDOWN;
                flags = 0x0010;
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                message = plat::WM_RBUTTONDOWN;
                flags = 0x0002;
            }
            int x = e.button.x;
            int y = e.button.y;
            const WindowHandle hwnd = InputWindow(e.button.windowID, x, y);
            Queue(hwnd, message, flags, PackPoint(x, y));
            break;
        }
        case SDL_MOUSEMOTION: {
            int x = e.motion.x;
            int y = e.motion.y;
            const WindowHandle hwnd = InputWindow(e.motion.windowID, x, y);
            // As on Windows: the cursor shape is asked for before each move is reported.
            QueueSetCursor(hwnd);
            Queue(hwnd, plat::WM_MOUSEMOVE, 0, PackPoint(x, y));
            break;
        }
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(e.window);
            break;
        case SDL_QUIT: {
            // A signal: end like any other close, with the main window's own teardown.
            plat::CWnd* main = plat::AfxGetMainWnd();
            if (main && main->GetSafeHwnd()) {
                main->DestroyWindow();
            } else {
                plat::PostQuitMessage(0);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace

// A window made from another program's window goes when that window goes, as a child window
// goes with its parent on Windows. Looked at a few times a second.
void DestroyOrphans() {
    static std::uint32_t lastLook = 0;
    const std::uint32_t now = plat::TimeGetTime();
    if (now - lastLook < 100) return;
    lastLook = now;
    std::vector<WindowHandle> gone;
    for (const auto& [handle, rec] : Get().windows)
        if (rec.foreign && plat::ForeignWindowGone(rec.foreignId)) gone.push_back(handle);
    for (WindowHandle handle : gone)
        if (WindowRecord* rec = Find(handle)) rec->wnd->DestroyWindow();
}

void PumpEvents() {
    if (!Get().videoReady) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
    if (hangupSeen != 0) {
        hangupSeen = 0;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        Translate(quit);
    }
    PumpCoverEvents();
    DestroyOrphans();
}

}  // namespace sdl

namespace plat::detail {

bool PlatformPostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) {
    if (window != 0 && !sdl::Find(window)) return false;
    sdl::Queue(window, message, wParam, lParam);
    return true;
}

}  // namespace plat::detail
