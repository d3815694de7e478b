// Windows over SDL: one SDL window per window object, handles are SDL window ids.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/clock.h"
#include "platform/draw_context.h"
#include "platform/messages.h"
#include "platform/sdl/cover_windows.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_state.h"
#include "platform/sdl/x_windows.h"
#include "platform/soft/soft_dc.h"
#include "platform/system.h"
#include "platform/window.h"

namespace plat {

const char* RegisterWndClass(std::uint32_t classStyle, int iconId) {
    // SDL windows have no classes; the name only has to be stable.
    static std::map<std::pair<std::uint32_t, int>, std::string> names;
    auto& name = names[{classStyle, iconId}];
    if (name.empty()) {
        name = "Wavelle:" + std::to_string(classStyle) + ":" + std::to_string(iconId);
    }
    return name.c_str();
}

bool CWnd::CreateEx(std::uint32_t exStyle, const char*, const char* caption, std::uint32_t style,
                    const Rect& rect, WindowHandle parent, std::uint32_t) {
    if (hwnd_ != 0) return false;
    // As on Windows: a child needs a parent.
    if ((style & WS_CHILD) != 0 && parent == 0) return false;
    if (!sdl::EnsureVideo()) return false;
    const int w = std::max(1, rect.right - rect.left);
    const int h = std::max(1, rect.bottom - rect.top);
    SDL_Window* window = nullptr;
    bool foreign = false;
    if ((style & WS_CHILD) != 0 && parent != 0 && !sdl::Find(parent)) {
        // A window of another program (the preview's parent): we draw into it directly.
        window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(parent));
        sdl::WatchForeignWindow(window);
        foreign = true;
    } else {
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if ((exStyle & WS_EX_TOPMOST) != 0) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        if ((style & WS_POPUP) != 0) flags |= SDL_WINDOW_BORDERLESS;
        const bool fullScreen = (style & WS_POPUP) != 0 && !sdl::Get().windowed;
        if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        const bool centred = (style & WS_POPUP) != 0 && sdl::Get().windowed;
        if (centred) flags &= ~static_cast<Uint32>(SDL_WINDOW_BORDERLESS);
        window = SDL_CreateWindow(
            caption ? caption : "", centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : rect.left,
            centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : rect.top, w, h, flags);
    }
    if (!window) return false;
    if ((style & WS_POPUP) != 0 && !foreign) {
        // A full-screen window has no cursor from the start, as a window class without one.
        if (!sdl::Get().windowed) SDL_ShowCursor(SDL_DISABLE);
        // The top-level window is the one the display shows its frames in.
        sdl::AttachPresentationWindow(window);
    }
    const WindowHandle handle = SDL_GetWindowID(window);
    sdl::WindowRecord rec;
    rec.wnd = this;
    rec.window = window;
    rec.foreign = foreign;
    rec.foreignId = foreign ? parent : 0;
    sdl::Get().windows[handle] = rec;
    hwnd_ = handle;
    if (WindowProc(WM_CREATE, 0, 0) == -1) {
        DestroyWindow();
        return false;
    }
    // A full-screen run leaves no monitor showing the desktop. Covers that are SDL windows come
    // first, so that the saver's window, shown last, has the focus.
    const bool covered = (style & WS_POPUP) != 0 && !foreign && !sdl::Get().windowed;
    const bool coverFirst = covered && !sdl::CoversAreXWindows();
    if (coverFirst) sdl::CoverOtherDisplays(window, handle);
    if ((style & WS_VISIBLE) != 0) {
        if (!foreign) SDL_ShowWindow(window);
        if (sdl::WindowRecord* r = sdl::Find(handle)) r->needsPaint = true;
    }
    if (covered && !coverFirst) sdl::CoverOtherDisplays(window, handle);
    return true;
}

bool CWnd::DestroyWindow() {
    const WindowHandle handle = hwnd_;
    sdl::WindowRecord* rec = sdl::Find(handle);
    if (!rec) return false;
    SDL_Window* window = rec->window;
    auto& timers = sdl::Get().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [handle](const sdl::Timer& t) { return t.hwnd == handle; }),
                 timers.end());
    WindowProc(WM_DESTROY, 0, 0);
    // The object may delete itself in here; nothing of it is touched afterwards.
    WindowProc(WM_NCDESTROY, 0, 0);
    sdl::Get().windows.erase(handle);
    auto& queue = sdl::Get().queue;
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [handle](const Msg& m) { return m.hwnd == handle; }),
                queue.end());
    if (sdl::PresentationWindow() == window) sdl::AttachPresentationWindow(nullptr);
    sdl::UncoverDisplays(handle);
    sdl::ForgetVisibility(handle);
    SDL_DestroyWindow(window);
    return true;
}

std::uintptr_t CWnd::SetTimer(std::uintptr_t id, std::uint32_t elapseMs) {
    if (!sdl::Find(hwnd_) || id == 0) return 0;
    const std::uint32_t period = std::max<std::uint32_t>(elapseMs, 10);
    for (auto& t : sdl::Get().timers) {
        if (t.hwnd == hwnd_ && t.id == id) {
            t.period = period;
            t.due = TimeGetTime() + period;
            return id;
        }
    }
    sdl::Get().timers.push_back(sdl::Timer{hwnd_, id, period, TimeGetTime() + period});
    return id;
}

bool CWnd::KillTimer(std::uintptr_t id) {
    auto& timers = sdl::Get().timers;
    const WindowHandle handle = hwnd_;
    const auto end = std::remove_if(
        timers.begin(), timers.end(),
        [handle, id](const sdl::Timer& t) { return t.hwnd == handle && t.id == id; });
    const bool found = end != timers.end();
    timers.erase(end, timers.end());
    return found;
}

void CWnd::GetClientRect(Rect& rect) const {
    rect = Rect{};
    const sdl::WindowRecord* rec = sdl::Find(hwnd_);
    if (!rec || !rec->window) return;
    SDL_GetWindowSize(rec->window, &rect.right, &rect.bottom);
}

CWnd* CWnd::FromHandle(WindowHandle handle) {
    const sdl::WindowRecord* rec = sdl::Find(handle);
    return rec ? rec->wnd : nullptr;
}

std::intptr_t CWnd::DefaultProcessing(std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow();
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0u) == SC_CLOSE) PostMessage(WM_CLOSE);
            return 0;
        case WM_NCACTIVATE:
            return 1;
        case WM_PAINT:
            if (sdl::WindowRecord* rec = sdl::Find(hwnd_)) rec->needsPaint = false;
            return 0;
        default:
            return 0;
    }
}

PaintContext::PaintContext(CWnd& wnd) : wnd_(wnd) {
    if (sdl::WindowRecord* rec = sdl::Find(wnd_.GetSafeHwnd())) rec->needsPaint = false;
}

// Drawing goes into a 16-bit picture of the client area, copied to the window at the end of
// painting. Windows that never ask for a context (the saver's, which the display presents
// into) are left alone.
DrawContext* PaintContext::dc() {
    if (dc_) return dc_.get();
    const sdl::WindowRecord* rec = sdl::Find(wnd_.GetSafeHwnd());
    if (!rec || !rec->window) return nullptr;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(rec->window, &w, &h);
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565);
    if (!picture) return nullptr;
    soft::PixelBuffer buffer;
    buffer.pixels = static_cast<std::uint16_t*>(picture->pixels);
    buffer.pitchBytes = picture->pitch;
    buffer.width = w;
    buffer.height = h;
    drawing_ = picture;
    dc_ = std::make_unique<soft::SoftDC>(buffer);
    return dc_.get();
}

PaintContext::~PaintContext() {
    dc_.reset();
    auto* picture = static_cast<SDL_Surface*>(drawing_);
    if (!picture) return;
    const sdl::WindowRecord* rec = sdl::Find(wnd_.GetSafeHwnd());
    if (rec && rec->window) {
        if (SDL_Surface* target = SDL_GetWindowSurface(rec->window)) {
            SDL_BlitSurface(picture, nullptr, target, nullptr);
            SDL_UpdateWindowSurface(rec->window);
        }
    }
    SDL_FreeSurface(picture);
}

}  // namespace plat
