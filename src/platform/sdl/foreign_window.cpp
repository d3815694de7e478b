// On X the preview's window is named by its decimal id. An id that names no window raises an
// X error, and Xlib's own handler ends the process for it; the handler installed here records
// the error instead, for the whole process, so no X error (ours or the SDL layer's) can end it.
#include "platform/foreign_window.h"

#include "platform/sdl/sdl_state.h"
#include "platform/sdl/x_windows.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdint>

namespace plat {

namespace {

int xErrors = 0;

int RecordXError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

void InstallXErrorHandler() {
    static const bool installed = [] {
        XSetErrorHandler(RecordXError);
        return true;
    }();
    (void)installed;
}

// Our own connection for looking at other programs' windows, opened on first use and kept.
Display* Connection() {
    static Display* const display = [] {
        InstallXErrorHandler();
        return XOpenDisplay(nullptr);
    }();
    return display;
}

// The attributes of `window`; false when it names no window.
bool Attributes(WindowHandle window, XWindowAttributes& attrs) {
    // X window ids have 29 bits.
    if (window == 0 || window > 0x1FFFFFFFu) return false;
    Display* display = Connection();
    if (!display) return false;
    const int errorsBefore = xErrors;
    const Status ok = XGetWindowAttributes(display, static_cast<Window>(window), &attrs);
    XSync(display, False);
    return ok && xErrors == errorsBefore;
}

}  // namespace

bool GetForeignClientRect(WindowHandle window, Rect& rect) {
    // The preview draws through SDL: without a display it says so and goes no further.
    if (!sdl::EnsureVideo()) return false;
    XWindowAttributes attrs{};
    if (!Attributes(window, attrs) || attrs.width <= 0 || attrs.height <= 0) return false;
    rect = Rect{0, 0, attrs.width, attrs.height};
    return true;
}

bool ForeignWindowGone(WindowHandle window) {
    XWindowAttributes attrs{};
    return !Attributes(window, attrs);
}

}  // namespace plat

namespace sdl {

void WatchForeignWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // Any number of clients may ask for these events of a window; input is not asked for.
    XSelectInput(info.info.x11.display, info.info.x11.window, StructureNotifyMask | ExposureMask);
    XFlush(info.info.x11.display);
}

void IgnoreXErrors() {
    plat::InstallXErrorHandler();
}

bool RootWindowOfDisplay(plat::WindowHandle& root) {
    Display* display = plat::Connection();
    if (!display) return false;
    root = static_cast<plat::WindowHandle>(DefaultRootWindow(display));
    return true;
}

}  // namespace sdl
