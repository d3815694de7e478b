// Drives modal dialogs from inside their message loops: steps run one per thread-timer tick, so
// a step that opens another modal dialog (the about box, a system dialog) is followed by a step
// that runs inside that dialog's loop. A watchdog ends a run whose steps did not close what
// they opened, and reports it as a failure.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config_ui/texts.h"
#include "platform/win32/windows_api.h"

namespace dlgtest {

using Step = std::function<void()>;

// Runs `body` (which normally runs a modal dialog) while `steps` run from timers inside it.
// Fails the test when the steps were not all run or the watchdog had to close windows.
void RunWithSteps(std::vector<Step> steps, const std::function<void()>& body,
                  DWORD watchdogMs = 20000);

// A step that runs again at every tick until `condition` holds, and fails the test (with the
// text `what` gives then) and closes the dialogs when it still does not after `timeoutMs`; the
// steps after it wait for it. (The run's watchdog has to allow for the waits.)
Step WaitUntil(std::function<bool()> condition, std::function<std::string()> what,
               DWORD timeoutMs = 30000);

// Presses the keys of `chord` in order and lets them go in the reverse order, as real input
// (SendInput): they reach the focused window through the message loop, with the keyboard
// state that the dialog manager reads (Shift, Ctrl, Alt).
void PressKeys(const std::vector<WORD>& chord);

// The thread's active window, when it is a dialog window (class "#32770").
HWND ActiveDialog();
std::wstring Text(HWND hwnd);
std::wstring ClassOf(HWND hwnd);
// Clicks a button as the user would with the mouse (BM_CLICK).
void Click(HWND button);
// The text of the first static control of `dialog` other than its icon.
std::wstring StaticTextOf(HWND dialog);
// The colour of a pixel of a window as it is on the screen.
COLORREF ScreenPixel(HWND hwnd, int x, int y);
// A window's client area as it is on the screen, row by row.
struct Capture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // How many pixels of `rect` are near `color`.
    int Count(const RECT& rect, COLORREF color, int tolerance = 8) const;
};
Capture CaptureClient(HWND hwnd);
// The whole window, frame and caption too, redrawn first.
Capture CaptureWindow(HWND hwnd);
// True when the two colours differ by at most `tolerance` in every channel (the test display
// keeps 16 bits per pixel).
bool Near(COLORREF a, COLORREF b, int tolerance = 8);
std::string Hex(COLORREF c);
// Sets up the common controls (tab control, tooltips) once.
void InitControls();

// Shows the texts (and so the templates) of one language for its life; gives Japanese back.
class InLanguage {
public:
    explicit InLanguage(config::Language l) { config::SetLanguage(l); }
    ~InLanguage() { config::SetLanguage(config::Language::kJapanese); }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};

}  // namespace dlgtest
