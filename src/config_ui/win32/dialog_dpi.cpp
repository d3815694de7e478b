/*
 * Works out the DPI a window is shown at and turns sizes given at 96 DPI into pixels for it.
 * WindowDpi finds the newer user32 calls by name at run time, so the program still starts where
 * they are missing, and falls back in steps to the screen's device caps.
 */
#include "config_ui/win32/dialog_dpi.h"

namespace config_dpi {

namespace {

using WindowDpiFn = UINT(WINAPI*)(HWND);
using SystemDpiFn = UINT(WINAPI*)();

// A function of user32 (always loaded in a program with windows) by name; null where this
// version of Windows has none.
template <typename Fn>
Fn User32Function(const char* name) {
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    const FARPROC entry = user32 != nullptr ? ::GetProcAddress(user32, name) : nullptr;
    Fn fn = nullptr;
    // The bytes are copied to give the pointer its real type without a cast between unrelated
    // function types; both must be the same size.
    static_assert(sizeof(fn) == sizeof(entry));
    __builtin_memcpy(&fn, &entry, sizeof(fn));
    return fn;
}

int ScreenDpi() {
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr) return 96;
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi;
}

}  // namespace

int WindowDpi(HWND window) {
    static const WindowDpiFn forWindow = User32Function<WindowDpiFn>("GetDpiForWindow");
    static const SystemDpiFn forSystem = User32Function<SystemDpiFn>("GetDpiForSystem");
    int dpi = 0;
    // GetDpiForWindow returns 0 for an invalid window, which sends the search on to the next
    // source.
    if (forWindow != nullptr && window != nullptr) dpi = static_cast<int>(forWindow(window));
    if (dpi <= 0 && forSystem != nullptr) dpi = static_cast<int>(forSystem());
    if (dpi <= 0) dpi = ScreenDpi();
    return dpi >= 96 ? dpi : 96;
}

int Scaled(int pixels, int dpi) {
    if (dpi <= 0) dpi = 96;
    const int scaled = ::MulDiv(pixels, dpi, 96);
    // MulDiv rounds: 3 pixels at 120 DPI are 3.75, so 4. Its overflow result of -1 becomes 1 when
    // pixels is positive.
    return pixels >= 1 && scaled < 1 ? 1 : scaled;
}

void MoveToSuggestedRect(HWND window, LPARAM lParam) {
    const auto* r = reinterpret_cast<const RECT*>(lParam);
    if (r == nullptr || r->right <= r->left || r->bottom <= r->top) return;
    ::SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT DialogFont(HWND dialog) {
    HFONT font = dialog != nullptr
                     ? reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0))
                     : nullptr;
    return font != nullptr ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace config_dpi
