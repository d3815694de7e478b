// Windows over HWND: one window procedure for every class we register, dispatching to the
// window object stored with the window.
#include <map>
#include <string>
#include <utility>

#include "platform/draw_context.h"
#include "platform/system.h"
#include "platform/win32/hdc_context.h"
#include "platform/win32/windows_api.h"
#include "platform/window.h"

namespace plat {

namespace {

CWnd* creating = nullptr;  // the object whose window CreateEx is making

// The console display's power state, as the system reports it to a window that asked for it
// (PBT_POWERSETTINGCHANGE with GUID_CONSOLE_DISPLAY_STATE: 0 off, 1 on, 2 dimmed). Declared
// here: the headers declare them only for systems newer than the oldest this program runs on.
constexpr WPARAM kPowerSettingChange = 0x8013;
constexpr GUID kConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
struct PowerSetting {
    GUID setting;
    DWORD dataLength;
    UCHAR data[1];
};
bool displayOff = false;
HWND powerWatched = nullptr;  // the window registered for the display's power state

void NotePowerSetting(LPARAM lParam) {
    const auto* setting = reinterpret_cast<const PowerSetting*>(lParam);
    if (setting == nullptr || setting->dataLength < sizeof(DWORD) ||
        !::IsEqualGUID(setting->setting, kConsoleDisplayState)) {
        return;
    }
    DWORD state = 0;
    __builtin_memcpy(&state, setting->data, sizeof(state));
    displayOff = state == 0;
}

// Asks the system to tell `hwnd` when the display goes off and on. Systems before Vista have
// no such report: there the display counts as on.
void WatchDisplayPower(HWND hwnd) {
    if (hwnd == powerWatched) return;
    powerWatched = hwnd;
    displayOff = false;
    using Register = HANDLE(WINAPI*)(HANDLE, LPCGUID, DWORD);
    HMODULE user32 = ::GetModuleHandleA("user32.dll");
    const FARPROC entry =
        user32 != nullptr ? ::GetProcAddress(user32, "RegisterPowerSettingNotification") : nullptr;
    if (entry == nullptr) return;
    Register fn = nullptr;
    static_assert(sizeof(fn) == sizeof(entry));
    __builtin_memcpy(&fn, &entry, sizeof(fn));
    // DEVICE_NOTIFY_WINDOW_HANDLE; the registration ends with the window.
    fn(hwnd, &kConsoleDisplayState, 0);
}

LRESULT CALLBACK WavelleWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* wnd = reinterpret_cast<CWnd*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!wnd && creating) {
        wnd = creating;
        creating = nullptr;
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(wnd));
        wnd->AttachHandle(reinterpret_cast<WindowHandle>(hwnd));
    }
    if (message == WM_POWERBROADCAST && wParam == kPowerSettingChange) NotePowerSetting(lParam);
    if (!wnd) return ::DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    return wnd->WindowProc(message, wParam, lParam);
}

HINSTANCE Module() {
    return ::GetModuleHandleA(nullptr);
}

LPCSTR IntResource(int id) {
    return reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id)));
}

}  // namespace

const char* RegisterWndClass(std::uint32_t classStyle, int iconId) {
    static std::map<std::pair<std::uint32_t, int>, std::string> names;
    auto found = names.find({classStyle, iconId});
    if (found != names.end()) return found->second.c_str();
    std::string name = "WavelleWnd:" + std::to_string(classStyle) + ":" + std::to_string(iconId);
    WNDCLASSA wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = WavelleWndProc;
    wc.hInstance = Module();
    wc.hIcon = iconId != 0 ? ::LoadIconA(Module(), IntResource(iconId)) : nullptr;
    wc.hCursor = nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = name.c_str();
    if (!::RegisterClassA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    return names.emplace(std::make_pair(classStyle, iconId), std::move(name)).first->second.c_str();
}

bool CWnd::CreateEx(std::uint32_t exStyle, const char* className, const char* caption,
                    std::uint32_t style, const Rect& rect, WindowHandle parent, std::uint32_t id) {
    if (hwnd_ != 0 || !className) return false;
    creating = this;
    // A child's id travels in the menu argument; a top-level window has no menu.
    HMENU menu =
        (style & WS_CHILD) != 0 ? reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)) : nullptr;
    HWND hwnd = ::CreateWindowExA(exStyle, className, caption, style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top,
                                  reinterpret_cast<HWND>(parent), menu, Module(), nullptr);
    creating = nullptr;
    return hwnd != nullptr;
}

bool CWnd::DestroyWindow() {
    if (hwnd_ == 0) return false;
    return ::DestroyWindow(reinterpret_cast<HWND>(hwnd_)) != FALSE;
}

std::uintptr_t CWnd::SetTimer(std::uintptr_t id, std::uint32_t elapseMs) {
    return ::SetTimer(reinterpret_cast<HWND>(hwnd_), id, elapseMs, nullptr);
}

bool CWnd::KillTimer(std::uintptr_t id) {
    return ::KillTimer(reinterpret_cast<HWND>(hwnd_), id) != FALSE;
}

void CWnd::GetClientRect(Rect& rect) const {
    RECT r{};
    ::GetClientRect(reinterpret_cast<HWND>(hwnd_), &r);
    rect = Rect{r.left, r.top, r.right, r.bottom};
}

CWnd* CWnd::FromHandle(WindowHandle handle) {
    HWND hwnd = reinterpret_cast<HWND>(handle);
    if (!hwnd || !::IsWindow(hwnd)) return nullptr;
    if (::GetWindowLongPtrA(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(WavelleWndProc)) {
        return nullptr;
    }
    return reinterpret_cast<CWnd*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

std::intptr_t CWnd::DefaultProcessing(std::uint32_t message, std::uintptr_t wParam,
                                      std::intptr_t lParam) {
    return ::DefWindowProcA(reinterpret_cast<HWND>(hwnd_), message, wParam, lParam);
}

PaintContext::PaintContext(CWnd& wnd) : wnd_(wnd) {
    auto* ps = new PAINTSTRUCT{};
    ::BeginPaint(reinterpret_cast<HWND>(wnd_.GetSafeHwnd()), ps);
    platform_ = ps;
}

DrawContext* PaintContext::dc() {
    auto* ps = static_cast<PAINTSTRUCT*>(platform_);
    if (!dc_ && ps && ps->hdc) dc_ = std::make_unique<win32::HdcDrawContext>(ps->hdc);
    return dc_.get();
}

PaintContext::~PaintContext() {
    dc_.reset();
    auto* ps = static_cast<PAINTSTRUCT*>(platform_);
    ::EndPaint(reinterpret_cast<HWND>(wnd_.GetSafeHwnd()), ps);
    delete ps;
}

bool WindowCanBeSeen(WindowHandle window) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    if (hwnd == nullptr || !::IsWindow(hwnd)) return true;
    WatchDisplayPower(hwnd);
    if (!::IsWindowVisible(hwnd) || ::IsIconic(hwnd) || displayOff) return false;
    // Nothing of a window that other windows cover entirely is left to draw on.
    HDC dc = ::GetDC(hwnd);
    if (dc == nullptr) return true;
    RECT clip{};
    const int kind = ::GetClipBox(dc, &clip);
    ::ReleaseDC(hwnd, dc);
    return kind != NULLREGION;
}

void SleepForMessage(std::uint32_t ms) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
}

}  // namespace plat
