/*
 * Routes the foreground window and cursor calls to the replacement desktop while one is set,
 * otherwise to the backend's detail::System* functions.
 */
#include "platform/system.h"

namespace plat {

namespace {
// Not owned: it must outlive its use here.
Desktop* testDesktop = nullptr;
}

WindowHandle GetForegroundWindow() {
    return testDesktop ? testDesktop->GetForegroundWindow() : detail::SystemGetForegroundWindow();
}

bool GetCursorPos(Point& pt) {
    return testDesktop ? testDesktop->GetCursorPos(pt) : detail::SystemGetCursorPos(pt);
}

bool SetCursorPos(int x, int y) {
    return testDesktop ? testDesktop->SetCursorPos(x, y) : detail::SystemSetCursorPos(x, y);
}

void SetDesktopForTesting(Desktop* desktop) {
    testDesktop = desktop;
}

}  // namespace plat
