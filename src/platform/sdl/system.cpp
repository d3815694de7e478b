// System services over SDL: the cursor, the screen, and the message loop's primitives.
#include <SDL.h>

#include <string>

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/sdl/sdl_state.h"
#include "platform/system.h"
#include "platform/window.h"

namespace plat {

namespace {
// The string is built on first use, so code running during static initialisation can call this
// too. Callers share the one string by reference.
std::string& CommandLine() {
    static std::string line;
    return line;
}

// Takes the next message by the platform's order: posted and input messages, then the
// quit message, then paints, then timers. False when there is none.
bool NextMessage(Msg& msg, bool remove) {
    // With `remove` false nothing is consumed: the queue entry, quit flag, paint flag and timer
    // stay as they are.
    sdl::State& s = sdl::Get();
    sdl::PumpEvents();
    if (!s.queue.empty()) {
        msg = s.queue.front();
        if (remove) s.queue.pop_front();
        return true;
    }
    const std::uint32_t now = TimeGetTime();
    Msg made;
    made.time = now;
    // Reached only with an empty queue, so messages posted before the quit are still handled
    // first.
    if (s.quitPosted) {
        made.message = WM_QUIT;
        made.wParam = static_cast<std::uintptr_t>(s.quitCode);
        if (remove) s.quitPosted = false;
        msg = made;
        return true;
    }
    // The map is ordered by handle, so with several windows waiting the lowest handle paints
    // first.
    for (auto& [hwnd, rec] : s.windows) {
        if (rec.needsPaint) {
            made.hwnd = hwnd;
            made.message = WM_PAINT;
            if (remove) rec.needsPaint = false;
            msg = made;
            return true;
        }
    }
    for (auto& t : s.timers) {
        // The signed difference survives the clock's wrap: due 0xFFFFFFF0 and now 5 give 21, so
        // the timer has expired, where a plain `now >= t.due` would say no.
        if (static_cast<std::int32_t>(now - t.due) >= 0) {
            made.hwnd = t.hwnd;
            made.message = WM_TIMER;
            made.wParam = t.id;
            // Counted from now, not from the old due time, so a late timer fires once instead of
            // catching up: period 100, due 1000, taken at 1350, is next due at 1450.
            if (remove) t.due = now + t.period;
            msg = made;
            return true;
        }
    }
    return false;
}
}  // namespace

const char* GetCommandLineA() {
    return CommandLine().c_str();
}

// Null becomes an empty line. Pointers handed out earlier by GetCommandLineA must not be used
// after this.
void SetCommandLineForProcess(const char* line) {
    CommandLine() = line ? line : "";
}

WindowHandle detail::SystemGetForegroundWindow() {
    if (!sdl::Get().videoReady) return 0;
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus ? SDL_GetWindowID(focus) : 0;
}

namespace {
// With --window the saver's window stands for the screen: screen coordinates are measured
// from its top-left corner, as they are from the full-screen window's.
Point ScreenOrigin() {
    Point origin;
    if (!sdl::Get().windowed) return origin;
    for (const auto& [hwnd, rec] : sdl::Get().windows) {
        // A window made from another program's is skipped.
        if (rec.window && !rec.foreign) {
            SDL_GetWindowPosition(rec.window, &origin.x, &origin.y);
            break;
        }
    }
    return origin;
}
}  // namespace

bool detail::SystemGetCursorPos(Point& pt) {
    int x = 0;
    int y = 0;
    if (sdl::Get().videoReady) SDL_GetGlobalMouseState(&x, &y);
    const Point origin = ScreenOrigin();
    // With the window at (100, 50), a pointer at (130, 70) on the desktop is reported as (30, 20);
    // SystemSetCursorPos adds the origin back.
    pt = Point{x - origin.x, y - origin.y};
    return true;
}

bool detail::SystemSetCursorPos(int x, int y) {
    if (!sdl::Get().videoReady) return false;
    const Point origin = ScreenOrigin();
    return SDL_WarpMouseGlobal(x + origin.x, y + origin.y) == 0;
}

int GetSystemMetrics(int index) {
    if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
    // Answered before EnsureVideo, so asking in windowed mode does not start video.
    if (sdl::Get().windowed) return index == SM_CXSCREEN ? 640 : 480;
    SDL_DisplayMode mode{};
    if (!sdl::EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return index == SM_CXSCREEN ? 640 : 480;
    }
    return index == SM_CXSCREEN ? mode.w : mode.h;
}

// There is no system-wide saver flag to set on this platform.
bool SystemParametersInfo(std::uint32_t action, std::uint32_t) {
    return action == SPI_SETSCREENSAVERRUNNING;
}

bool WINNLSEnableIME(WindowHandle, bool enable) {
    if (!sdl::Get().videoReady) return false;
    if (enable) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
    return true;
}

void SetNoCursor() {
    if (sdl::Get().videoReady) SDL_ShowCursor(SDL_DISABLE);
}

void SetArrowCursor() {
    if (!sdl::Get().videoReady) return;
    // Created once and kept, which is why the video check comes first: a null from too early a
    // call would stay for good.
    static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrow) SDL_SetCursor(arrow);
    SDL_ShowCursor(SDL_ENABLE);
}

void PostQuitMessage(int exitCode) {
    sdl::Get().quitPosted = true;
    sdl::Get().quitCode = exitCode;
}

bool PeekMessage(Msg& msg, std::uint32_t removeFlags) {
    return NextMessage(msg, (removeFlags & PM_REMOVE) != 0);
}

bool GetMessage(Msg& msg) {
    for (;;) {
        // The quit message is still copied to `msg`, so the caller finds the exit code in wParam.
        if (NextMessage(msg, true)) return msg.message != WM_QUIT;
        // The second is only an upper limit; input or a timer ends the wait sooner, and the loop
        // then looks again.
        WaitForMessageOrTime(TimeGetTime() + 1000);
    }
}

bool TranslateMessage(const Msg&) {
    return false;
}

std::intptr_t DispatchMessage(const Msg& msg) {
    sdl::WindowRecord* rec = sdl::Find(msg.hwnd);
    if (!rec || !rec->wnd) return 0;
    // The handler may destroy the window, which erases its record, so `rec` must not be used after
    // this call.
    return rec->wnd->WindowProc(msg.message, msg.wParam, msg.lParam);
}

void WaitForMessageOrTime(std::uint32_t due) {
    sdl::State& s = sdl::Get();
    sdl::PumpEvents();
    if (!s.queue.empty() || s.quitPosted) return;
    for (const auto& [hwnd, rec] : s.windows) {
        if (rec.needsPaint) return;
    }
    const std::uint32_t now = TimeGetTime();
    std::int32_t wait = static_cast<std::int32_t>(due - now);
    for (const auto& t : s.timers) {
        // An overdue timer gives a negative value, which ends the function below without sleeping.
        const auto untilTimer = static_cast<std::int32_t>(t.due - now);
        if (untilTimer < wait) wait = untilTimer;
    }
    if (wait <= 0) return;
    if (s.videoReady) {
        // The null argument leaves the event in SDL's own queue for the next PumpEvents to
        // translate.
        SDL_WaitEventTimeout(nullptr, wait);
    } else {
        SDL_Delay(static_cast<Uint32>(wait));
    }
}

}  // namespace plat
