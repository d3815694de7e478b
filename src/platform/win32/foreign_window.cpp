/*
 * Asks about a window that may vanish at any time: its client area, and whether its handle is
 * still valid. A failed query leaves rect untouched.
 */
#include "platform/foreign_window.h"
#include "platform/win32/windows_api.h"

namespace plat {

bool GetForeignClientRect(WindowHandle window, Rect& rect) {
    const HWND hwnd = reinterpret_cast<HWND>(window);
    RECT r;
    if (!hwnd || !IsWindow(hwnd) || !::GetClientRect(hwnd, &r)) return false;
    rect = Rect{r.left, r.top, r.right, r.bottom};
    return true;
}

bool ForeignWindowGone(WindowHandle window) {
    return !IsWindow(reinterpret_cast<HWND>(window));
}

}  // namespace plat
