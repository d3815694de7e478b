#include "platform/sdl/cover_windows.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/messages.h"
#include "platform/sdl/sdl_state.h"
#include "platform/sdl/x_windows.h"

namespace sdl {

namespace {

struct Cover {
    Window window = 0;
    SDL_Rect bounds{};  // the display it covers, in SDL's coordinates
};

// Where there is no X (Wayland) the covers are SDL windows, full screen on their displays.
struct SdlCover {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::uint32_t id = 0;
    SDL_Rect bounds{};
};

struct Covers {
    Display* display = nullptr;
    plat::WindowHandle owner = 0;
    SDL_Rect ownerBounds{};
    Cursor noCursor = 0;
    std::vector<Cover> windows;
    std::vector<SdlCover> sdlWindows;
};

Covers covers;

// The X screen that holds SDL's display `index`. SDL lists the displays screen by screen; where
// the server has one screen per monitor (no RandR layout over one screen), display i is on
// screen i. Otherwise every display is part of the one screen.
int XScreenOfSdlDisplay(Display* display, int index, int displayCount) {
    const int screens = ScreenCount(display);
    return screens > 1 && screens == displayCount ? index : DefaultScreen(display);
}

Cursor NoCursor(Display* display, Window root) {
    static const char empty[1] = {0};
    const Pixmap bits = XCreateBitmapFromData(display, root, empty, 1, 1);
    XColor black{};
    const Cursor cursor = XCreatePixmapCursor(display, bits, bits, &black, &black, 0, 0);
    XFreePixmap(display, bits);
    return cursor;
}

std::intptr_t Packed(int x, int y) {
    const auto lo = static_cast<std::uint16_t>(static_cast<std::int16_t>(x));
    const auto hi = static_cast<std::uint16_t>(static_cast<std::int16_t>(y));
    return static_cast<std::intptr_t>(static_cast<std::uint32_t>(lo) |
                                      (static_cast<std::uint32_t>(hi) << 16));
}

const Cover* FindCover(Window window) {
    for (const Cover& c : covers.windows)
        if (c.window == window) return &c;
    return nullptr;
}

void PaintBlack(const SdlCover& c) {
    if (c.renderer == nullptr) return;
    SDL_SetRenderDrawColor(c.renderer, 0, 0, 0, 255);
    SDL_RenderClear(c.renderer);
    SDL_RenderPresent(c.renderer);
}

void CoverWithSdlWindows(int ownerDisplay, int count) {
    for (int index = 0; index < count; ++index) {
        SDL_Rect bounds;
        if (index == ownerDisplay || SDL_GetDisplayBounds(index, &bounds) != 0) continue;
        SdlCover c;
        c.bounds = bounds;
        c.window =
            SDL_CreateWindow("Wavelle", static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(index)),
                             static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(index)), bounds.w,
                             bounds.h, SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
        if (c.window == nullptr) continue;
        c.id = SDL_GetWindowID(c.window);
        c.renderer = SDL_CreateRenderer(c.window, -1, 0);
        if (c.renderer == nullptr)
            c.renderer = SDL_CreateRenderer(c.window, -1, SDL_RENDERER_SOFTWARE);
        // The compositor shows the window once it has a picture: black from the start.
        PaintBlack(c);
        covers.sdlWindows.push_back(c);
    }
}

const SdlCover* FindSdlCover(std::uint32_t id) {
    for (const SdlCover& c : covers.sdlWindows)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

bool CoversAreXWindows() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

void CoverOtherDisplays(SDL_Window* owner, plat::WindowHandle ownerHandle) {
    UncoverDisplays(covers.owner);
    const int count = SDL_GetNumVideoDisplays();
    const int ownerDisplay = owner != nullptr ? SDL_GetWindowDisplayIndex(owner) : -1;
    if (ownerDisplay < 0 || count < 2) return;
    if (!CoversAreXWindows()) {
        covers.owner = ownerHandle;
        SDL_GetDisplayBounds(ownerDisplay, &covers.ownerBounds);
        CoverWithSdlWindows(ownerDisplay, count);
        return;
    }
    IgnoreXErrors();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    covers.display = display;
    covers.owner = ownerHandle;
    SDL_GetDisplayBounds(ownerDisplay, &covers.ownerBounds);
    for (int index = 0; index < count; ++index) {
        SDL_Rect bounds;
        if (index == ownerDisplay || SDL_GetDisplayBounds(index, &bounds) != 0) continue;
        const int screen = XScreenOfSdlDisplay(display, index, count);
        const Window root = RootWindow(display, screen);
        if (covers.noCursor == 0) covers.noCursor = NoCursor(display, root);
        XSetWindowAttributes attrs{};
        // Over everything, with no window manager's frame, and never focused by one.
        attrs.override_redirect = True;
        attrs.background_pixel = BlackPixel(display, screen);
        attrs.event_mask = KeyPressMask | ButtonPressMask | PointerMotionMask;
        attrs.cursor = covers.noCursor;
        const Window window = XCreateWindow(
            display, root, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
            static_cast<unsigned>(bounds.h), 0, CopyFromParent, InputOutput, CopyFromParent,
            CWOverrideRedirect | CWBackPixel | CWEventMask | CWCursor, &attrs);
        XStoreName(display, window, "Wavelle");
        XMapRaised(display, window);
        covers.windows.push_back(Cover{window, bounds});
    }
    XFlush(display);
}

void UncoverDisplays(plat::WindowHandle ownerHandle) {
    if (ownerHandle == 0 || ownerHandle != covers.owner) return;
    if (covers.display != nullptr) {
        for (const Cover& c : covers.windows) XDestroyWindow(covers.display, c.window);
        if (covers.noCursor != 0) XFreeCursor(covers.display, covers.noCursor);
        XCloseDisplay(covers.display);
    }
    for (const SdlCover& c : covers.sdlWindows) {
        if (c.renderer != nullptr) SDL_DestroyRenderer(c.renderer);
        SDL_DestroyWindow(c.window);
    }
    covers = Covers();
}

plat::WindowHandle CoverOwner(std::uint32_t windowId, int& x, int& y) {
    const SdlCover* c = FindSdlCover(windowId);
    if (c == nullptr) return 0;
    x += c->bounds.x - covers.ownerBounds.x;
    y += c->bounds.y - covers.ownerBounds.y;
    return covers.owner;
}

bool RepaintCover(std::uint32_t windowId) {
    const SdlCover* c = FindSdlCover(windowId);
    if (c == nullptr) return false;
    PaintBlack(*c);
    return true;
}

void PumpCoverEvents() {
    if (covers.display == nullptr) return;
    while (XPending(covers.display) > 0) {
        XEvent e;
        XNextEvent(covers.display, &e);
        const Cover* c = FindCover(e.xany.window);
        if (c == nullptr) continue;
        // Points as the owner's client area counts them (it lies at its display's origin).
        const int dx = c->bounds.x - covers.ownerBounds.x;
        const int dy = c->bounds.y - covers.ownerBounds.y;
        switch (e.type) {
            case KeyPress:
                Queue(covers.owner, plat::WM_KEYDOWN, e.xkey.keycode & 0xFFu, 1);
                break;
            case ButtonPress: {
                std::uint32_t message = plat::WM_LBUTTONDOWN;
                if (e.xbutton.button == Button2) message = plat::WM_MBUTTONDOWN;
                if (e.xbutton.button == Button3) message = plat::WM_RBUTTONDOWN;
                Queue(covers.owner, message, 0, Packed(e.xbutton.x + dx, e.xbutton.y + dy));
                break;
            }
            case MotionNotify:
                Queue(covers.owner, plat::WM_MOUSEMOVE, 0,
                      Packed(e.xmotion.x + dx, e.xmotion.y + dy));
                break;
            default:
                break;
        }
    }
}

}  // namespace sdl
