// Whether the water can be seen at all. On X the window's map state and its visibility (fully
// covered or not) come as events on a connection of our own, which asks for nothing else of the
// window, so SDL's and the window owner's events are left alone; the display's power state is
// asked of the DPMS extension now and then. Elsewhere (Wayland) only SDL's own minimised state
// is known.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

#include <cstdint>

#include "platform/clock.h"
#include "platform/sdl/sdl_state.h"
#include "platform/sdl/x_windows.h"
#include "platform/system.h"

namespace sdl {

namespace {

// The display's power state is a round trip to the server: asked at most this often.
constexpr std::uint32_t kPowerLookMs = 500;

struct Watch {
    plat::WindowHandle handle = 0;  // our window whose X window is watched
    Display* display = nullptr;
    bool opened = false;    // the connection was tried (and is not tried again on failure)
    Window window = 0;      // the X window watched, 0 for none
    bool mapped = true;     // viewable: mapped, and every ancestor mapped
    bool obscured = false;  // fully covered by other windows
    bool dpms = false;      // the server has the DPMS extension
    bool powerOff = false;  // the display is in standby, suspend or off
    std::uint32_t lastPowerLook = 0;
    bool powerLooked = false;
};

Watch watch;

// The X window behind a window of ours: the other program's window for one made from it, else
// SDL's own; 0 when it is no X window (Wayland).
Window XWindowOf(const WindowRecord& rec) {
    if (rec.foreign) return static_cast<Window>(rec.foreignId);
    if (rec.window == nullptr) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(rec.window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

Display* Connection() {
    if (!watch.opened) {
        watch.opened = true;
        IgnoreXErrors();
        watch.display = XOpenDisplay(nullptr);
        int event = 0;
        int error = 0;
        watch.dpms = watch.display != nullptr && DPMSQueryExtension(watch.display, &event, &error);
    }
    return watch.display;
}

void StartWatching(Display* display, plat::WindowHandle handle, Window window) {
    if (watch.window != 0) XSelectInput(display, watch.window, NoEventMask);
    watch.handle = handle;
    watch.window = window;
    watch.obscured = false;
    XSelectInput(display, window, VisibilityChangeMask | StructureNotifyMask);
    XWindowAttributes attrs{};
    // A window that is gone (an X error, recorded) counts as seen: its end is noticed elsewhere.
    watch.mapped =
        XGetWindowAttributes(display, window, &attrs) == 0 || attrs.map_state == IsViewable;
}

void TakeEvents(Display* display) {
    while (XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.xany.window != watch.window) continue;
        switch (e.type) {
            case VisibilityNotify:
                watch.obscured = e.xvisibility.state == VisibilityFullyObscured;
                break;
            case UnmapNotify:
                watch.mapped = false;
                break;
            case MapNotify:
                // Visibility is reported again once it is mapped; until then it counts as seen.
                watch.mapped = true;
                watch.obscured = false;
                break;
            case DestroyNotify:
                watch.window = 0;
                watch.mapped = true;
                watch.obscured = false;
                break;
            default:
                break;
        }
    }
}

void LookAtPower(Display* display) {
    if (!watch.dpms) return;
    const std::uint32_t now = plat::TimeGetTime();
    if (watch.powerLooked && now - watch.lastPowerLook < kPowerLookMs) return;
    watch.powerLooked = true;
    watch.lastPowerLook = now;
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    watch.powerOff = DPMSInfo(display, &level, &enabled) && enabled && level != DPMSModeOn;
}

}  // namespace

void ForgetVisibility(plat::WindowHandle handle) {
    if (handle == 0 || handle != watch.handle) return;
    // The connection goes with the window: one left open would outlive its X server.
    if (watch.display != nullptr) XCloseDisplay(watch.display);
    watch = Watch();
}

}  // namespace sdl

namespace plat {

bool WindowCanBeSeen(WindowHandle window) {
    const sdl::WindowRecord* rec = sdl::Find(window);
    if (rec == nullptr || !sdl::Get().videoReady) return true;
    if (rec->minimized) return false;
    const Window xWindow = sdl::XWindowOf(*rec);
    if (xWindow == 0) return true;
    Display* display = sdl::Connection();
    if (display == nullptr) return true;
    if (window != sdl::watch.handle || xWindow != sdl::watch.window)
        sdl::StartWatching(display, window, xWindow);
    sdl::TakeEvents(display);
    sdl::LookAtPower(display);
    return sdl::watch.mapped && !sdl::watch.obscured && !sdl::watch.powerOff;
}

void SleepForMessage(std::uint32_t ms) {
    WaitForMessageOrTime(TimeGetTime() + ms);
}

}  // namespace plat
