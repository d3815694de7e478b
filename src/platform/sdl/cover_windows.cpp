#include "platform/sdl/cover_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/messages.h"
#include "platform/sdl/frame_scaler.h"
#include "platform/sdl/sdl_state.h"
#include "platform/sdl/x_windows.h"

namespace sdl {

namespace {

struct Cover {
    Window window = 0;
    SDL_Rect bounds{};  // the display it covers, in SDL's coordinates
    // Where it shows the frames: the window's picture, made once, and the scaler that fills it.
    XImage* image = nullptr;
    GC gc = nullptr;
    // The picture's pixels lie in memory shared with the X server, which reads them from there
    // (no copy through the connection); null where they are the program's own. Its own
    // allocation: Xlib keeps its address in the picture.
    std::unique_ptr<XShmSegmentInfo> shared;
    // Sent from the shared memory, and maybe not yet read by the server: the next frame must not
    // be drawn there before it has been.
    bool inFlight = false;
    unsigned long masks[3] = {};  // the visual's red, green and blue bits
    FrameScaler scaler;
    int frameWidth = 0, frameHeight = 0;  // the frames the scaler is set up for; 0 for none
    bool sendAll = true;                  // new, or uncovered: the whole picture goes again
    // The picture holds 0x00RRGGBB pixels, the high-definition draw's own: the water can be
    // drawn there at the monitor's resolution (a 16-bit visual gets the standard frame).
    bool xrgb = false;
    // The picture holds the high-definition frame drawn last: the next is drawn over it.
    bool sharpShown = false;
    std::vector<plat::HighDefinitionRect> sharpChanged;
};

// Where there is no X (Wayland) the covers are SDL windows, full screen on their displays.
struct SdlCover {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;  // the frames, once the same water is shown
    SDL_Texture* sharp = nullptr;    // the high-definition water, at the output's size
    std::uint32_t id = 0;
    SDL_Rect bounds{};
};

struct Covers {
    plat::OtherMonitors show = plat::OtherMonitors::kBlack;
    Display* display = nullptr;
    plat::WindowHandle owner = 0;
    SDL_Rect ownerBounds{};
    Cursor noCursor = 0;
    std::vector<Cover> windows;
    std::vector<SdlCover> sdlWindows;
};

Covers covers;
plat::OtherMonitors nextShow = plat::OtherMonitors::kBlack;
// The layout of the saver's frames, which the frames of water of their own share.
Frame lastFrame;

bool ShowsWater() {
    return covers.show == plat::OtherMonitors::kSameWater ||
           covers.show == plat::OtherMonitors::kOwnWater;
}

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

Cover* FindCover(Window window) {
    for (Cover& c : covers.windows)
        if (c.window == window) return &c;
    return nullptr;
}

// One colour channel of an 8-bit value as the visual's `mask` holds it.
unsigned long Channel(std::uint8_t value, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = __builtin_ctzl(mask);
    const int bits = __builtin_popcountl(mask);
    const unsigned long v = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                      : static_cast<unsigned long>(value) >> (8 - bits);
    return (v << shift) & mask;
}

// Whether the picture's format is one the frame scaler and the high-definition draw write:
// 16 or 32 bits a pixel in this machine's byte order.
bool Drawable(const XImage* image) {
    const std::uint16_t one = 1;
    const bool lsbHost = *reinterpret_cast<const unsigned char*>(&one) == 1;
    return (image->bits_per_pixel == 16 || image->bits_per_pixel == 32) &&
           image->byte_order == (lsbHost ? LSBFirst : MSBFirst);
}

// The errors the server answered while WithoutErrors waited.
int trappedErrors = 0;

int CountError(Display*, XErrorEvent*) {
    ++trappedErrors;
    return 0;
}

// Runs `requests` on `display` and waits for their answers, with any error they cause counted
// here rather than given to the handler in force (Xlib's own would end the process); true when
// `requests` did and no error came.
template <typename Requests>
bool WithoutErrors(Display* display, Requests requests) {
    XSync(display, False);
    trappedErrors = 0;
    const XErrorHandler before = XSetErrorHandler(CountError);
    const bool ok = requests();
    XSync(display, False);
    XSetErrorHandler(before);
    return ok && trappedErrors == 0;
}

// Whether the server reads the very segment attached as `image`'s: a pixel written there, put
// into a pixmap of its own and read back, is the one written. (A server reached through a
// forwarded connection attaches the segment of that number on its own machine, if there is
// one: what it showed would be another program's memory.) Only read by the server.
bool ServerReadsSegment(Display* display, Window window, GC gc, XImage* image,
                        unsigned long colourBits) {
    const unsigned long mark = (0x00A5C35Aul ^ static_cast<unsigned long>(getpid())) & colourBits;
    XPutPixel(image, 0, 0, mark);
    const Pixmap probe = XCreatePixmap(display, window, 1, 1, static_cast<unsigned>(image->depth));
    XShmPutImage(display, probe, gc, image, 0, 0, 0, 0, 1, 1, False);
    XImage* back = XGetImage(display, probe, 0, 0, 1, 1, AllPlanes, ZPixmap);
    const bool same = back != nullptr && (XGetPixel(back, 0, 0) & colourBits) == mark;
    if (back != nullptr) XDestroyImage(back);
    XFreePixmap(display, probe);
    XPutPixel(image, 0, 0, 0);
    return same;
}

// The picture in a segment of shared memory that the server has attached, or null (no MIT-SHM,
// a server that cannot reach the segment: a remote one, or one that refuses): the picture is
// then the program's own memory, sent through the connection. The segment is marked for removal
// as soon as both ends hold it, so that it goes with them however the program ends.
XImage* SharedImage(Display* display, Visual* visual, int depth, Cover& c) {
    if (!XShmQueryExtension(display)) return nullptr;
    auto info = std::make_unique<XShmSegmentInfo>();
    info->shmid = -1;
    XImage* image =
        XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, info.get(),
                        static_cast<unsigned>(c.bounds.w), static_cast<unsigned>(c.bounds.h));
    if (image == nullptr) return nullptr;
    if (Drawable(image))
        info->shmid = shmget(IPC_PRIVATE,
                             static_cast<std::size_t>(image->bytes_per_line) *
                                 static_cast<std::size_t>(image->height),
                             IPC_CREAT | 0600);
    void* at = info->shmid >= 0 ? shmat(info->shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (at == reinterpret_cast<void*>(-1)) {
        if (info->shmid >= 0) shmctl(info->shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return nullptr;
    }
    info->shmaddr = image->data = static_cast<char*>(at);
    info->readOnly = True;
    // A server that cannot attach it answers with an error.
    bool attached = WithoutErrors(display, [&] { return XShmAttach(display, info.get()) != 0; });
    shmctl(info->shmid, IPC_RMID, nullptr);
    if (attached) {
        const unsigned long colourBits = visual->red_mask | visual->green_mask | visual->blue_mask;
        const bool same = WithoutErrors(display, [&] {
            return ServerReadsSegment(display, c.window, c.gc, image, colourBits);
        });
        if (!same) {
            XShmDetach(display, info.get());
            XSync(display, False);
            attached = false;
        }
    }
    if (!attached) {
        shmdt(at);
        image->data = nullptr;  // not the picture's to free
        XDestroyImage(image);
        return nullptr;
    }
    c.shared = std::move(info);
    return image;
}

// The picture a cover shows the frames in: the size of its window, in the screen's own visual.
// Only true-colour visuals whose pictures are Drawable are drawn; on any other the cover stays
// black.
void PrepareImage(Display* display, int screen, Cover& c) {
    Visual* visual = DefaultVisual(display, screen);
    if (visual == nullptr || visual->c_class != TrueColor) return;
    const int depth = DefaultDepth(display, screen);
    c.gc = XCreateGC(display, c.window, 0, nullptr);
    XImage* image = SharedImage(display, visual, depth, c);
    if (image == nullptr) {
        image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                             static_cast<unsigned>(c.bounds.w), static_cast<unsigned>(c.bounds.h),
                             32, 0);
        if (image == nullptr) return;
        image->data =
            Drawable(image)
                ? static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line),
                                                 static_cast<std::size_t>(c.bounds.h)))
                : nullptr;
        if (image->data == nullptr) {
            XDestroyImage(image);
            return;
        }
    }
    c.image = image;
    c.masks[0] = visual->red_mask;
    c.masks[1] = visual->green_mask;
    c.masks[2] = visual->blue_mask;
    c.xrgb = image->bits_per_pixel == 32 && c.masks[0] == 0x00FF0000u &&
             c.masks[1] == 0x0000FF00u && c.masks[2] == 0x000000FFu;
}

// Sends the rectangle (x, y, width, height) of the cover's picture to its window.
void Send(Cover& c, int x, int y, int width, int height) {
    if (c.shared != nullptr) {
        XShmPutImage(covers.display, c.window, c.gc, c.image, x, y, x, y,
                     static_cast<unsigned>(width), static_cast<unsigned>(height), False);
        c.inFlight = true;
    } else {
        XPutImage(covers.display, c.window, c.gc, c.image, x, y, x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    }
}

// Before the picture is drawn again: the server has read what was sent of it (one round trip,
// which answers for every cover of the connection).
void AwaitServerRead(Cover& c) {
    if (!c.inFlight) return;
    XSync(covers.display, False);
    for (Cover& other : covers.windows) other.inFlight = false;
}

// The high-definition water drawn by `hd` into the picture, over the frame before where the
// picture holds it, and what was drawn sent (all of it when the cover was uncovered); false when
// the picture cannot hold it or there is nothing to draw (the standard frame then).
bool ShowSharpOnXCover(Cover& c, const plat::HighDefinitionDraw& hd) {
    const bool kept = c.sharpShown && !c.sendAll;
    c.sharpShown =
        c.xrgb && hd.Update(reinterpret_cast<std::uint8_t*>(c.image->data), c.image->bytes_per_line,
                            c.bounds.w, c.bounds.h, kept, c.sharpChanged);
    if (!c.sharpShown) return false;
    // The standard frame's bars and picture are gone: set up and drawn again whole if it comes
    // back.
    c.frameWidth = c.frameHeight = 0;
    if (c.sendAll) {
        Send(c, 0, 0, c.bounds.w, c.bounds.h);
        c.sendAll = false;
        return true;
    }
    for (const plat::HighDefinitionRect& r : c.sharpChanged) Send(c, r.x, r.y, r.width, r.height);
    return true;
}

void ShowOnXCover(Cover& c, const Frame& frame, const plat::HighDefinitionDraw& hd) {
    if (c.image == nullptr || c.gc == nullptr) return;
    AwaitServerRead(c);
    if (ShowSharpOnXCover(c, hd)) return;
    if (c.frameWidth != frame.width || c.frameHeight != frame.height) {
        const SDL_Rect dst = FitRect(c.bounds.w, c.bounds.h, frame.width, frame.height);
        const unsigned long* m = c.masks;
        const bool ok = c.scaler.Configure(
            frame.width, frame.height, frame.layout, dst, c.image->bits_per_pixel / 8,
            [m](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
                return static_cast<std::uint32_t>(Channel(r, m[0]) | Channel(g, m[1]) |
                                                  Channel(b, m[2]));
            });
        c.frameWidth = ok ? frame.width : 0;
        c.frameHeight = ok ? frame.height : 0;
        if (!ok) return;
        // The bars are the picture's black, drawn once with it.
        std::memset(c.image->data, 0,
                    static_cast<std::size_t>(c.image->bytes_per_line) *
                        static_cast<std::size_t>(c.bounds.h));
        c.scaler.Invalidate();
        c.sendAll = true;
    }
    const std::vector<SDL_Rect>& drawn =
        c.scaler.Draw(frame.pixels, frame.pitch, c.image->data, c.image->bytes_per_line);
    if (c.sendAll) {
        Send(c, 0, 0, c.bounds.w, c.bounds.h);
        c.sendAll = false;
        return;
    }
    for (const SDL_Rect& r : drawn) Send(c, r.x, r.y, r.w, r.h);
}

// The high-definition water drawn by `hd` into a streaming texture at the output's size and
// shown; false when there is none or it cannot be drawn (the standard frame then).
bool ShowSharpOnSdlCover(SdlCover& c, const plat::HighDefinitionDraw& hd) {
    int w = 0, h = 0, tw = 0, th = 0;
    if (hd.draw == nullptr || SDL_GetRendererOutputSize(c.renderer, &w, &h) != 0 || w <= 0 ||
        h <= 0) {
        return false;
    }
    if (c.sharp != nullptr &&
        (SDL_QueryTexture(c.sharp, nullptr, nullptr, &tw, &th) != 0 || tw != w || th != h)) {
        SDL_DestroyTexture(c.sharp);
        c.sharp = nullptr;
    }
    // 0x00RRGGBB in each 32-bit pixel, the draw's own layout.
    if (c.sharp == nullptr)
        c.sharp = SDL_CreateTexture(c.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    w, h);
    void* pixels = nullptr;
    int pitch = 0;
    if (c.sharp == nullptr || SDL_LockTexture(c.sharp, nullptr, &pixels, &pitch) != 0) return false;
    const bool drawn = hd(static_cast<std::uint8_t*>(pixels), pitch, w, h);
    SDL_UnlockTexture(c.sharp);
    if (!drawn) return false;
    SDL_RenderCopy(c.renderer, c.sharp, nullptr, nullptr);
    SDL_RenderPresent(c.renderer);
    return true;
}

void ShowOnSdlCover(SdlCover& c, const Frame& frame, const plat::HighDefinitionDraw& hd) {
    if (c.renderer == nullptr) return;
    if (ShowSharpOnSdlCover(c, hd)) return;
    int w = 0, h = 0, tw = 0, th = 0;
    std::uint32_t format = 0;
    if (c.texture != nullptr &&
        (SDL_QueryTexture(c.texture, &format, nullptr, &tw, &th) != 0 || format != frame.format ||
         tw != frame.width || th != frame.height)) {
        SDL_DestroyTexture(c.texture);
        c.texture = nullptr;
    }
    if (c.texture == nullptr) {
        c.texture = SDL_CreateTexture(c.renderer, frame.format, SDL_TEXTUREACCESS_STREAMING,
                                      frame.width, frame.height);
        if (c.texture == nullptr) return;
    }
    if (SDL_GetRendererOutputSize(c.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
    SDL_UpdateTexture(c.texture, nullptr, frame.pixels, frame.pitch);
    SDL_SetRenderDrawColor(c.renderer, 0, 0, 0, 255);
    SDL_RenderClear(c.renderer);
    const SDL_Rect dst = FitRect(w, h, frame.width, frame.height);
    SDL_RenderCopy(c.renderer, c.texture, nullptr, &dst);
    SDL_RenderPresent(c.renderer);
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

void SetCoverContent(plat::OtherMonitors show) {
    nextShow = show;
}

void ShowOnCovers(const Frame& frame) {
    lastFrame = frame;
    lastFrame.pixels = nullptr;
    if (covers.show != plat::OtherMonitors::kSameWater) return;
    // Each cover keeps its own high-definition tables and background: numbered in one row.
    int index = 0;
    for (Cover& c : covers.windows) ShowOnXCover(c, frame, plat::SameWaterDraw(index++));
    for (SdlCover& c : covers.sdlWindows) ShowOnSdlCover(c, frame, plat::SameWaterDraw(index++));
    if (covers.display != nullptr && !covers.windows.empty()) XFlush(covers.display);
}

int OwnWaterCovers() {
    if (covers.show != plat::OtherMonitors::kOwnWater) return 0;
    return static_cast<int>(covers.windows.size() + covers.sdlWindows.size());
}

void ShowOnOwnWaterCover(int index, const void* pixels, std::int32_t pitch, int width, int height,
                         const plat::HighDefinitionDraw& hd) {
    if (index < 0 || index >= OwnWaterCovers() || pixels == nullptr || width <= 0 || height <= 0 ||
        pitch < width * 2 || lastFrame.format == SDL_PIXELFORMAT_UNKNOWN) {
        return;
    }
    Frame frame = lastFrame;
    frame.pixels = static_cast<const std::uint16_t*>(pixels);
    frame.pitch = pitch;
    frame.width = width;
    frame.height = height;
    const auto x = static_cast<std::size_t>(index);
    if (x < covers.windows.size()) {
        ShowOnXCover(covers.windows[x], frame, hd);
        XFlush(covers.display);
    } else {
        ShowOnSdlCover(covers.sdlWindows[x - covers.windows.size()], frame, hd);
    }
}

bool CoversAreXWindows() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

void CoverOtherDisplays(SDL_Window* owner, plat::WindowHandle ownerHandle) {
    UncoverDisplays(covers.owner);
    const int count = SDL_GetNumVideoDisplays();
    const int ownerDisplay = owner != nullptr ? SDL_GetWindowDisplayIndex(owner) : -1;
    if (ownerDisplay < 0 || count < 2) return;
    covers.show = nextShow;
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
        const bool water = ShowsWater();
        // A cover with the water draws it again when it is uncovered.
        if (water) attrs.event_mask |= ExposureMask;
        attrs.cursor = covers.noCursor;
        const Window window = XCreateWindow(
            display, root, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
            static_cast<unsigned>(bounds.h), 0, CopyFromParent, InputOutput, CopyFromParent,
            CWOverrideRedirect | CWBackPixel | CWEventMask | CWCursor, &attrs);
        XStoreName(display, window, "Wavelle");
        XMapRaised(display, window);
        covers.windows.emplace_back();
        Cover& c = covers.windows.back();
        c.window = window;
        c.bounds = bounds;
        if (water) PrepareImage(display, screen, c);
    }
    XFlush(display);
}

void UncoverDisplays(plat::WindowHandle ownerHandle) {
    if (ownerHandle == 0 || ownerHandle != covers.owner) return;
    if (covers.display != nullptr) {
        for (const Cover& c : covers.windows) {
            if (c.shared != nullptr) {
                // The server lets go of the segment too, and with that it is gone.
                XShmDetach(covers.display, c.shared.get());
                shmdt(c.shared->shmaddr);
                c.image->data = nullptr;
            }
            if (c.image != nullptr) XDestroyImage(c.image);  // and its pixels, if its own
            if (c.gc != nullptr) XFreeGC(covers.display, c.gc);
            XDestroyWindow(covers.display, c.window);
        }
        if (covers.noCursor != 0) XFreeCursor(covers.display, covers.noCursor);
        XCloseDisplay(covers.display);
    }
    for (const SdlCover& c : covers.sdlWindows) {
        if (c.texture != nullptr) SDL_DestroyTexture(c.texture);
        if (c.sharp != nullptr) SDL_DestroyTexture(c.sharp);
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
        Cover* c = FindCover(e.xany.window);
        if (c == nullptr) continue;
        // Points as the owner's client area counts them (it lies at its display's origin).
        const int dx = c->bounds.x - covers.ownerBounds.x;
        const int dy = c->bounds.y - covers.ownerBounds.y;
        switch (e.type) {
            case Expose:
                c->sendAll = true;
                break;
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
