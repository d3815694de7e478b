// The portable half of the window class: message decoding and the handler defaults. The
// backends create and destroy the platform windows and provide the default processing.
#include "platform/window.h"

#include <vector>

#include "platform/app.h"
#include "platform/messages.h"
#include "platform/system.h"

namespace plat {

namespace {
// Each half is read as a signed 16-bit value, because a point left of or above the client area has
// negative coordinates: 0xFFFB000A gives x 10 and y -5, where an unsigned reading would make y
// 65531.
Point PointFromLParam(std::intptr_t lParam) {
    const auto bits = static_cast<std::uint32_t>(lParam);
    return Point{static_cast<std::int16_t>(bits & 0xFFFFu), static_cast<std::int16_t>(bits >> 16)};
}
std::uint32_t Low(std::uintptr_t v) {
    return static_cast<std::uint32_t>(v & 0xFFFFu);
}
std::uint32_t High(std::uintptr_t v) {
    return static_cast<std::uint32_t>((v >> 16) & 0xFFFFu);
}

// The messages being handled, innermost last. Kept outside the objects because a handler may
// destroy its own window and with it the object.
struct Frame {
    // Only compared with an object's address, not dereferenced, so a frame may outlast its object.
    const CWnd* wnd;
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};
// One stack serves every CWnd: a message sent while another is being handled lies above it, even
// when it belongs to a different window.
std::vector<Frame>& Frames() {
    static std::vector<Frame> frames;
    return frames;
}
}  // namespace

CWnd::CWnd() = default;

// An object that goes while its window is still there takes the window with it, so that no
// message reaches freed memory.
CWnd::~CWnd() {
    // Destruction sends its messages synchronously, while this destructor runs. The derived part
    // is already gone by then, so overrides of OnDestroy and PostNcDestroy are not reached; a
    // class that needs them must destroy its window earlier.
    if (hwnd_ != 0) DestroyWindow();
}

WindowHandle CWnd::GetSafeHwnd() const {
    return hwnd_;
}

bool CWnd::PostMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return PostWindowMessage(hwnd_, message, wParam, lParam);
}

std::intptr_t CWnd::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    Frames().push_back(Frame{this, message, wParam, lParam});
    // The handler may destroy the window, and the nested WM_NCDESTROY may delete this object. For
    // that reason the code below touches no member unless the message is WM_NCDESTROY itself.
    const std::intptr_t result = OnMessage(message, wParam, lParam);
    Frames().pop_back();
    // The window is gone now; the object may delete itself in here.
    if (message == WM_NCDESTROY) NcDestroyed();
    return result;
}

std::intptr_t CWnd::OnMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case WM_CREATE:
            // The result goes back to the system unchanged, because -1 here makes the creation of
            // the window fail.
            return OnCreate();
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(static_cast<std::uint32_t>(wParam), PointFromLParam(lParam));
            return 0;
        case WM_LBUTTONDOWN:
            OnLButtonDown(static_cast<std::uint32_t>(wParam), PointFromLParam(lParam));
            return 0;
        case WM_MBUTTONDOWN:
            OnMButtonDown(static_cast<std::uint32_t>(wParam), PointFromLParam(lParam));
            return 0;
        case WM_RBUTTONDOWN:
            OnRButtonDown(static_cast<std::uint32_t>(wParam), PointFromLParam(lParam));
            return 0;
        case WM_KEYDOWN:
            // The low half of lParam is the repeat count and the high half the key flags:
            // 0x00390002 gives count 2 and flags 0x39.
            OnKeyDown(static_cast<std::uint32_t>(wParam), Low(static_cast<std::uintptr_t>(lParam)),
                      High(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case WM_SYSKEYDOWN:
            OnSysKeyDown(static_cast<std::uint32_t>(wParam),
                         Low(static_cast<std::uintptr_t>(lParam)),
                         High(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case WM_ACTIVATE:
            OnActivate(Low(wParam), static_cast<WindowHandle>(lParam), High(wParam) != 0);
            return 0;
        case WM_ACTIVATEAPP:
            OnActivateApp(wParam != 0, static_cast<std::uint32_t>(lParam));
            return 0;
        case WM_NCACTIVATE:
            // When the window is being deactivated, a 0 here refuses the change, so the handler's
            // answer must be passed on.
            return OnNcActivate(wParam != 0) ? 1 : 0;
        case WM_SETCURSOR:
            return OnSetCursor(static_cast<WindowHandle>(wParam),
                               Low(static_cast<std::uintptr_t>(lParam)),
                               High(static_cast<std::uintptr_t>(lParam)))
                       ? 1
                       : 0;
        case WM_SYSCOMMAND:
            // The command is passed unmasked; Windows uses its low four bits internally, so a
            // handler has to mask with 0xFFF0 before comparing it with an SC_ value.
            OnSysCommand(static_cast<std::uint32_t>(wParam), lParam);
            return 0;
        default:
            // WM_NCDESTROY takes this path too, with the handle still set: NcDestroyed clears it
            // only after OnMessage has returned.
            return DefaultProcessing(message, wParam, lParam);
    }
}

// Replays the message with the arguments it arrived with, so an override that passes changed
// values to its base handler does not alter what the default processing sees.
std::intptr_t CWnd::Default() {
    const auto& frames = Frames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        // Searching from the innermost frame skips messages of other windows and finds this
        // object's latest one. The arguments are copied before the call, so nested messages may
        // grow the vector meanwhile.
        if (it->wnd == this) return DefaultProcessing(it->message, it->wParam, it->lParam);
    }
    return 0;
}

void CWnd::NcDestroyed() {
    // The framework's rule: when the main window goes, the message loop ends.
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // Must be cleared before PostNcDestroy: if that deletes the object, the destructor would
    // otherwise try to destroy the window again. Nothing may follow the call, as the object may be
    // gone.
    hwnd_ = 0;
    PostNcDestroy();
}

int CWnd::OnCreate() {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnTimer(std::uintptr_t) {
    Default();
}
void CWnd::OnMouseMove(std::uint32_t, Point) {
    Default();
}
void CWnd::OnLButtonDown(std::uint32_t, Point) {
    Default();
}
void CWnd::OnMButtonDown(std::uint32_t, Point) {
    Default();
}
void CWnd::OnRButtonDown(std::uint32_t, Point) {
    Default();
}
void CWnd::OnKeyDown(std::uint32_t, std::uint32_t, std::uint32_t) {
    Default();
}
void CWnd::OnSysKeyDown(std::uint32_t, std::uint32_t, std::uint32_t) {
    Default();
}
void CWnd::OnActivate(std::uint32_t, WindowHandle, bool) {
    Default();
}
void CWnd::OnActivateApp(bool, std::uint32_t) {
    Default();
}
bool CWnd::OnNcActivate(bool) {
    return Default() != 0;
}
bool CWnd::OnSetCursor(WindowHandle, std::uint32_t, std::uint32_t) {
    return Default() != 0;
}
void CWnd::OnSysCommand(std::uint32_t, std::intptr_t) {
    Default();
}
// Empty because the object may be a local or a member; only a class whose objects are made with
// new may delete itself here.
void CWnd::PostNcDestroy() {}

}  // namespace plat
