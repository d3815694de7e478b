// Black top-most windows over the monitors beside the saver's, passing their input on to it.
#include <vector>

#include "platform/monitors.h"
#include "platform/win32/windows_api.h"

namespace plat {

namespace {

const char kCoverClass[] = "WavelleMonitorCover";
HWND saver = nullptr;
std::vector<HWND> covers;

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
    HWND cover = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kCoverClass,
                                   "", WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                   nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (cover != nullptr) {
        ::ShowWindow(cover, SW_SHOWNOACTIVATE);
        ::UpdateWindow(cover);
        covers.push_back(cover);
    }
    return TRUE;
}

}  // namespace

// The covers here are black whatever is asked: the water is drawn on the saver's monitor only.
void CoverOtherMonitors(WindowHandle saverWindow, OtherMonitors) {
    UncoverOtherMonitors();
    saver = reinterpret_cast<HWND>(saverWindow);
    if (saver == nullptr || !RegisterCoverClass()) return;
    HMONITOR own = ::MonitorFromWindow(saver, MONITOR_DEFAULTTOPRIMARY);
    ::EnumDisplayMonitors(nullptr, nullptr, CoverMonitor, reinterpret_cast<LPARAM>(own));
}

int OwnWaterMonitors() {
    return 0;
}

void ShowOnOwnWaterMonitor(int, const void*, std::int32_t, int, int) {}

void UncoverOtherMonitors() {
    for (HWND cover : covers) ::DestroyWindow(cover);
    covers.clear();
    saver = nullptr;
}

}  // namespace plat
