/*
 * Registers a window class, opens a topmost 640 x 480 popup of it and empties the thread's message
 * queue after creation and destruction, so that pending messages are handled before a test goes
 * on.
 */
#include "gfx/win32/win32_test_window.h"

#include "platform/win32/windows_api.h"

namespace win32test {

namespace {

const char kClassName[] = "WavelleDisplayTestWindow";

void RegisterOnce() {
    static bool registered = false;
    if (registered) {
        return;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kClassName;
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    // A refused registration leaves the flag false, so the next window tries again.
    registered = ::RegisterClassA(&wc) != 0;
}

}  // namespace

TestWindow::TestWindow() {
    RegisterOnce();
    HWND hwnd =
        ::CreateWindowExA(WS_EX_TOPMOST, kClassName, "Wavelle test", WS_POPUP | WS_VISIBLE, 0, 0,
                          640, 480, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    // A failed creation gives 0, which the destructor takes as nothing to destroy.
    handle_ = reinterpret_cast<plat::WindowHandle>(hwnd);
    Pump();
}

TestWindow::~TestWindow() {
    if (handle_ != 0) {
        ::DestroyWindow(reinterpret_cast<HWND>(handle_));
        Pump();
    }
}

void TestWindow::Pump() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

}  // namespace win32test
