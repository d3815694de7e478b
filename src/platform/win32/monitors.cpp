// Top-most windows over the monitors beside the saver's, passing their input on to it. They are
// black, or, while the scaled presentation runs, show the saver's frames or water of their own,
// each scaled to its monitor with bars of its own, or, in high definition, drawn at its resolution.
#include <cstring>
#include <vector>

#include "platform/monitors.h"
#include "platform/win32/centred_frame.h"
#include "platform/win32/monitor_covers.h"
#include "platform/win32/windows_api.h"

namespace plat {

namespace {

const char kCoverClass[] = "WavelleMonitorCover";

struct Cover {
    HWND hwnd = nullptr;
    // The last frame shown, kept for WM_PAINT; empty while the cover is black.
    std::vector<std::uint16_t> frame;
    int width = 0;
    int height = 0;
    // The high-definition water at the cover's own size (a 32-bit DIB section), and whether it
    // is what the cover shows now.
    HBITMAP sharpBitmap = nullptr;
    HDC sharpContext = nullptr;
    void* sharpBits = nullptr;
    int sharpWidth = 0;
    int sharpHeight = 0;
    bool sharpShown = false;
    // The section holds the water drawn last (only the draw writes there): the next is drawn
    // over it.
    bool sharpKept = false;
    std::vector<HighDefinitionRect> sharpChanged;
};

HWND saver = nullptr;
std::vector<Cover> covers;
OtherMonitors shown = OtherMonitors::kBlack;
bool scaledPresentation = false;
// The layout of the saver's frames, which the frames of water of their own share.
std::uint32_t frameMasks[3] = {0xF800, 0x07E0, 0x001F};

bool ShowsWater() {
    return scaledPresentation && shown != OtherMonitors::kBlack;
}

Cover* FindCover(HWND hwnd) {
    for (Cover& c : covers)
        if (c.hwnd == hwnd) return &c;
    return nullptr;
}

void FreeSharp(Cover& cover) {
    if (cover.sharpContext != nullptr) ::DeleteDC(cover.sharpContext);
    if (cover.sharpBitmap != nullptr) ::DeleteObject(cover.sharpBitmap);
    cover.sharpContext = nullptr;
    cover.sharpBitmap = nullptr;
    cover.sharpBits = nullptr;
    cover.sharpWidth = cover.sharpHeight = 0;
    cover.sharpShown = false;
    cover.sharpKept = false;
}

// Draws the cover's frame scaled into its client area, black around it; all black without one.
void Paint(HDC dc, const Cover& cover) {
    RECT client{};
    if (!::GetClientRect(cover.hwnd, &client)) return;
    if (cover.sharpShown && cover.sharpContext != nullptr) {
        // The high-definition picture holds its bars itself, pixel for pixel.
        ::BitBlt(dc, 0, 0, cover.sharpWidth, cover.sharpHeight, cover.sharpContext, 0, 0, SRCCOPY);
        return;
    }
    auto* black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    if (cover.frame.empty() || cover.width <= 0 || cover.height <= 0) {
        ::FillRect(dc, &client, black);
        return;
    }
    win32::DrawCentredFrame(dc, client, cover.frame.data(), cover.width, cover.height, frameMasks);
}

// Keeps a copy of the frame (rows `pitch` bytes apart) in the cover and draws it there now.
void ShowOnCover(Cover& cover, const std::uint16_t* pixels, std::int32_t pitch, int width,
                 int height) {
    const auto rowBytes = static_cast<std::size_t>(width) * 2;
    cover.frame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto* base = reinterpret_cast<const unsigned char*>(pixels);
    for (int y = 0; y < height; ++y) {
        std::memcpy(&cover.frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)],
                    base + static_cast<std::ptrdiff_t>(y) * pitch, rowBytes);
    }
    cover.width = width;
    cover.height = height;
    cover.sharpShown = false;
    if (HDC dc = ::GetDC(cover.hwnd)) {
        Paint(dc, cover);
        ::ReleaseDC(cover.hwnd, dc);
    }
}

// The water drawn by `hd` at the cover's own size into its DIB section and shown 1:1; false when
// there is none or it cannot be drawn (the standard frame then).
bool ShowSharpOnCover(Cover& cover, const HighDefinitionDraw& hd) {
    RECT client{};
    if (hd.draw == nullptr || !::GetClientRect(cover.hwnd, &client)) return false;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return false;
    HDC dc = ::GetDC(cover.hwnd);
    if (dc == nullptr) return false;
    if (width != cover.sharpWidth || height != cover.sharpHeight) {
        FreeSharp(cover);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows, as the draw makes them
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;  // 0x00RRGGBB
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        cover.sharpBitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        cover.sharpContext = ::CreateCompatibleDC(dc);
        if (cover.sharpBitmap == nullptr || bits == nullptr || cover.sharpContext == nullptr ||
            ::SelectObject(cover.sharpContext, cover.sharpBitmap) == nullptr) {
            // Not tried again at this size: the standard frame instead.
            FreeSharp(cover);
        } else {
            cover.sharpBits = bits;
        }
        cover.sharpWidth = width;
        cover.sharpHeight = height;
    }
    bool drawn = false;
    if (cover.sharpBits != nullptr) {
        ::GdiFlush();  // the last copy out of the section is done before it is drawn over
        // Only what changed is drawn into the section; the cover gets all of it, so that
        // whatever covered it meanwhile is drawn over too.
        cover.sharpKept = hd.Update(static_cast<std::uint8_t*>(cover.sharpBits),
                                    static_cast<std::ptrdiff_t>(width) * 4, width, height,
                                    cover.sharpKept, cover.sharpChanged);
        if (cover.sharpKept) {
            cover.sharpShown = true;
            Paint(dc, cover);
            drawn = true;
        }
    }
    ::ReleaseDC(cover.hwnd, dc);
    return drawn;
}

bool UsableFrame(const void* pixels, std::int32_t pitch, int width, int height) {
    return pixels != nullptr && width > 0 && height > 0 && pitch >= width * 2;
}

// Back to black, where a cover showed water.
void BlackenCovers() {
    for (Cover& c : covers) {
        if (c.frame.empty() && !c.sharpShown) continue;
        FreeSharp(c);
        c.frame.clear();
        c.width = c.height = 0;
        ::InvalidateRect(c.hwnd, nullptr, TRUE);
    }
}

// The point of a mouse message of `from` in the coordinates of the saver's window.
LPARAM InSaverCoordinates(HWND from, LPARAM lParam) {
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::MapWindowPoints(from, saver, &p, 1);
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

LRESULT CALLBACK CoverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool forward = saver != nullptr && ::IsWindow(saver);
    switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;  // the saver's window keeps the activation
        case WM_SETCURSOR:
            if (forward) {
                return ::SendMessageA(saver, WM_SETCURSOR, reinterpret_cast<WPARAM>(saver), lParam);
            }
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (forward) ::SendMessageA(saver, message, wParam, InSaverCoordinates(hwnd, lParam));
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (forward) ::SendMessageA(saver, message, wParam, lParam);
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0u) == SC_SCREENSAVE || (wParam & 0xFFF0u) == SC_CLOSE) return 0;
            break;
        case WM_CLOSE:
            return 0;  // a cover goes with the run, not on request
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills every pixel: no black flash under the water
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (HDC dc = ::BeginPaint(hwnd, &ps)) {
                if (const Cover* cover = FindCover(hwnd)) {
                    Paint(dc, *cover);
                } else {
                    ::FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
                }
                ::EndPaint(hwnd, &ps);
            }
            return 0;
        }
        default:
            break;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

bool RegisterCoverClass() {
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = CoverProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = kCoverClass;
        return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

BOOL CALLBACK CoverMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM saverMonitor) {
    if (reinterpret_cast<LPARAM>(monitor) == saverMonitor) return TRUE;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoA(monitor, &info)) return TRUE;
    const RECT& r = info.rcMonitor;
    HWND hwnd = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kCoverClass,
                                  "", WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                  nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (hwnd != nullptr) {
        Cover cover;
        cover.hwnd = hwnd;
        covers.push_back(std::move(cover));
        ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        ::UpdateWindow(hwnd);
    }
    return TRUE;
}

}  // namespace

void CoverOtherMonitors(WindowHandle saverWindow, OtherMonitors show) {
    UncoverOtherMonitors();
    saver = reinterpret_cast<HWND>(saverWindow);
    if (saver == nullptr || !RegisterCoverClass()) return;
    shown = show;
    HMONITOR own = ::MonitorFromWindow(saver, MONITOR_DEFAULTTOPRIMARY);
    ::EnumDisplayMonitors(nullptr, nullptr, CoverMonitor, reinterpret_cast<LPARAM>(own));
}

int OwnWaterMonitors() {
    if (!scaledPresentation || shown != OtherMonitors::kOwnWater) return 0;
    return static_cast<int>(covers.size());
}

void ShowOnOwnWaterMonitor(int index, const void* pixels, std::int32_t pitch, int width, int height,
                           const HighDefinitionDraw& hd) {
    if (index < 0 || index >= OwnWaterMonitors() || !UsableFrame(pixels, pitch, width, height)) {
        return;
    }
    Cover& cover = covers[static_cast<std::size_t>(index)];
    if (ShowSharpOnCover(cover, hd)) return;
    ShowOnCover(cover, static_cast<const std::uint16_t*>(pixels), pitch, width, height);
}

void UncoverOtherMonitors() {
    for (Cover& cover : covers) {
        FreeSharp(cover);
        ::DestroyWindow(cover.hwnd);
    }
    covers.clear();
    saver = nullptr;
    shown = OtherMonitors::kBlack;
}

}  // namespace plat

namespace win32 {

void SetCoversShowWater(bool scaled) {
    plat::scaledPresentation = scaled;
    if (!scaled) plat::BlackenCovers();
}

void ShowFrameOnCovers(const std::uint16_t* pixels, std::int32_t pitch, int width, int height,
                       const std::uint32_t masks[3]) {
    if (masks != nullptr && masks[0] != 0 && masks[1] != 0 && masks[2] != 0) {
        for (int i = 0; i < 3; ++i) plat::frameMasks[i] = masks[i];
    }
    if (!plat::ShowsWater() || plat::shown != plat::OtherMonitors::kSameWater ||
        !plat::UsableFrame(pixels, pitch, width, height)) {
        return;
    }
    // Each cover keeps its own high-definition tables and background, by its number.
    int index = 0;
    for (plat::Cover& cover : plat::covers) {
        if (!plat::ShowSharpOnCover(cover, plat::SameWaterDraw(index++)))
            plat::ShowOnCover(cover, pixels, pitch, width, height);
    }
}

}  // namespace win32
