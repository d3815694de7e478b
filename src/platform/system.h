// The system services the application object and its windows use: the command line, the
// cursor, screen metrics, the screen-saver flag, the input method, and the message loop.
//
// A backend provides (its system.cpp) every function below with Windows' meaning, the three of
// the desktop (foreground window, cursor position) as detail::System*; the test desktop and
// the choice between the two are shared (system.cpp).
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace plat {

// One message of the thread's queue (the MSG record).
struct Msg {
    WindowHandle hwnd = 0;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::uint32_t time = 0;
    Point pt;
};

// GetSystemMetrics indexes.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;

// PeekMessage flags.
inline constexpr std::uint32_t PM_NOREMOVE = 0x0;
inline constexpr std::uint32_t PM_REMOVE = 0x1;

// The process command line as the system gives it: the program path first.
const char* GetCommandLineA();
// Linux builds the command line from argv; Windows ignores this.
void SetCommandLineForProcess(const char* line);

// The window that has the user's input focus, 0 when there is none.
WindowHandle GetForegroundWindow();

bool GetCursorPos(Point& pt);
bool SetCursorPos(int x, int y);

// The user's desktop as the saver sees it: the foreground window and the cursor position.
// Replaceable in tests, as the clock is (platform/clock.h).
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual WindowHandle GetForegroundWindow() = 0;
    virtual bool GetCursorPos(Point& pt) = 0;
    virtual bool SetCursorPos(int x, int y) = 0;
};

// Replaces the system's desktop; nullptr puts the system's back.
void SetDesktopForTesting(Desktop* desktop);

// A desktop whose foreground window and cursor are what the test says; a moved cursor stays
// where it was put.
class FakeDesktop : public Desktop {
public:
    WindowHandle GetForegroundWindow() override { return foreground; }
    bool GetCursorPos(Point& pt) override {
        pt = cursor;
        return true;
    }
    bool SetCursorPos(int x, int y) override {
        cursor = Point{x, y};
        ++cursorMoves;
        return true;
    }
    WindowHandle foreground = 0;
    Point cursor;
    int cursorMoves = 0;
};

namespace detail {
// The platform's own, one per backend.
WindowHandle SystemGetForegroundWindow();
bool SystemGetCursorPos(Point& pt);
bool SystemSetCursorPos(int x, int y);
}  // namespace detail
int GetSystemMetrics(int index);

// SystemParametersInfo with a value parameter (SPI_SETSCREENSAVERRUNNING takes true/false).
bool SystemParametersInfo(std::uint32_t action, std::uint32_t value);

// WINNLSEnableIME: switches the input method of `window` (0: all the thread's windows).
bool WINNLSEnableIME(WindowHandle window, bool enable);

// The cursor shape: none at all (the cursor disappears) or the standard arrow.
void SetNoCursor();
void SetArrowCursor();

// Posts WM_QUIT to the thread's queue.
void PostQuitMessage(int exitCode);

// PeekMessage over every window of the thread; true when a message was there.
bool PeekMessage(Msg& msg, std::uint32_t removeFlags);
// Takes the next message, waiting for one; false when it is WM_QUIT.
bool GetMessage(Msg& msg);
bool TranslateMessage(const Msg& msg);
std::intptr_t DispatchMessage(const Msg& msg);

// Waits until a message arrives or the millisecond clock reaches `due`, whichever comes
// first. Windows returns at once (the loop there polls); Linux sleeps on the event queue.
void WaitForMessageOrTime(std::uint32_t due);

// Whether what is drawn into `window` can be seen at all: false while the window is hidden or
// minimised, fully covered by other windows, or its display is powered off. A frame made then
// only spends power. True when the platform cannot tell.
bool WindowCanBeSeen(WindowHandle window);
// Sleeps until a message arrives or `ms` milliseconds have passed, on every platform (also
// where WaitForMessageOrTime returns at once).
void SleepForMessage(std::uint32_t ms);

}  // namespace plat
