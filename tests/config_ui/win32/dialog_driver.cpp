/*
 * Drives modal dialogs from a test by running queued steps on the test's own thread, and reads
 * text and pixels back from their windows. A body such as DoModal blocks, so a thread timer takes
 * one step at a time from a shared queue while the dialog's message loop dispatches messages. A
 * second timer closes dialogs that stay open too long. Queue and timers are file-wide state, so
 * one run must end before another starts. Captures go through one copying routine, which gives
 * window and client pictures the same pixel layout.
 */
#include "config_ui/win32/dialog_driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>

namespace dlgtest {

namespace {

std::deque<Step> pending;
UINT_PTR stepTimer = 0;
UINT_PTR watchdogTimer = 0;
bool watchdogFired = false;

void CALLBACK StepTick(HWND, UINT, UINT_PTR id, DWORD);

void ArmStep() {
    // With no window, the system picks the timer's id and the tick arrives through whichever
    // message loop this thread is running, a nested modal one included.
    stepTimer = ::SetTimer(nullptr, 0, 40, &StepTick);
}

void CALLBACK StepTick(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (id == stepTimer) stepTimer = 0;
    // No new timer is armed here, so the chain of ticks ends with the queue.
    if (pending.empty()) return;
    // Taken off the queue before it runs, because a step may change the queue itself: a wait puts
    // itself back at the front or clears everything.
    Step step = std::move(pending.front());
    pending.pop_front();
    ArmStep();  // the next step runs after this one, or inside what this one opens
    step();
}

BOOL CALLBACK CloseWindow(HWND hwnd, LPARAM) {
    // The owner of a modal dialog is disabled, so the innermost dialog is asked first.
    if (::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd)) {
        ::PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

// This timer keeps repeating until the body returns, so an owner enabled again after its inner
// dialog closes is reached by a later tick.
void CALLBACK WatchdogTick(HWND, UINT, UINT_PTR, DWORD) {
    watchdogFired = true;
    pending.clear();
    ::EnumThreadWindows(::GetCurrentThreadId(), &CloseWindow, 0);
}

}  // namespace

void RunWithSteps(std::vector<Step> steps, const std::function<void()>& body, DWORD watchdogMs) {
    pending.assign(steps.begin(), steps.end());
    watchdogFired = false;
    ArmStep();
    watchdogTimer = ::SetTimer(nullptr, 0, watchdogMs, &WatchdogTick);
    body();
    ::KillTimer(nullptr, watchdogTimer);
    // A tick that ran the last step has already armed another, which must not outlive this run.
    if (stepTimer != 0) ::KillTimer(nullptr, stepTimer);
    stepTimer = 0;
    // Counted before clearing. After a timeout the queue is already empty, so the second check
    // adds no failure of its own.
    const std::size_t left = pending.size();
    pending.clear();
    EXPECT_FALSE(watchdogFired) << "the steps left a dialog open";
    EXPECT_EQ(left, 0u) << "the dialog ended before all steps ran";
}

namespace {

struct Wait {
    std::function<bool()> condition;
    std::function<std::string()> what;
    DWORD timeoutMs;
    DWORD started;
    bool running;
};

void RunWait(const std::shared_ptr<Wait>& wait) {
    // The time limit counts from the first try, not from when the step was built.
    if (!wait->running) {
        wait->running = true;
        wait->started = ::GetTickCount();
    }
    if (wait->condition()) return;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    if (::GetTickCount() - wait->started >= wait->timeoutMs) {
        ADD_FAILURE() << "still not so after " << wait->timeoutMs << " ms: " << wait->what();
        // The steps after it would only wait in vain: the dialogs close now.
        pending.clear();
        ::EnumThreadWindows(::GetCurrentThreadId(), &CloseWindow, 0);
        return;
    }
    // At the front, so later steps stay behind the wait; StepTick has already armed the next tick.
    pending.push_front([wait] { RunWait(wait); });  // again at the next tick
}

}  // namespace

Step WaitUntil(std::function<bool()> condition, std::function<std::string()> what,
               DWORD timeoutMs) {
    // Shared, because copies of the step must see the same start time.
    auto wait =
        std::make_shared<Wait>(Wait{std::move(condition), std::move(what), timeoutMs, 0, false});
    return [wait] { RunWait(wait); };
}

void PressKeys(const std::vector<WORD>& chord) {
    std::vector<INPUT> inputs;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < chord.size(); ++i) {
            // The second pass releases in reverse: Shift, Tab goes Shift down, Tab down, Tab up,
            // Shift up.
            const WORD key = pass == 0 ? chord[i] : chord[chord.size() - 1 - i];
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = key;
            in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
            in.ki.dwFlags = pass == 0 ? 0 : KEYEVENTF_KEYUP;
            inputs.push_back(in);
        }
    }
    const UINT sent = ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    EXPECT_EQ(sent, inputs.size()) << "SendInput";
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    ::GetClassNameW(hwnd, name, 64);
    return name;
}

HWND ActiveDialog() {
    HWND active = ::GetActiveWindow();
    return active != nullptr && ClassOf(active) == L"#32770" ? active : nullptr;
}

std::wstring Text(HWND hwnd) {
    const int length = ::GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(hwnd, &text[0], length + 1);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

// Returns once the click is handled. If the click opens a modal dialog, that is after it closes,
// and the following steps run inside it.
void Click(HWND button) {
    ::SendMessageW(button, BM_CLICK, 0, 0);
}

namespace {
struct StaticSearch {
    std::wstring text;
};
BOOL CALLBACK FindStatic(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<StaticSearch*>(lParam);
    if (ClassOf(hwnd) == L"Static" &&
        (::GetWindowLongW(hwnd, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
        const std::wstring t = Text(hwnd);
        if (!t.empty()) {
            search->text = t;
            // Stops the enumeration, so the first non-icon static with text wins.
            return FALSE;
        }
    }
    return TRUE;
}
}  // namespace

std::wstring StaticTextOf(HWND dialog) {
    StaticSearch search;
    ::EnumChildWindows(dialog, &FindStatic, reinterpret_cast<LPARAM>(&search));
    return search.text;
}

namespace {
// The `width` by `height` pixels of `source` from (x, y), row by row, read through a 32-bit DIB.
Capture CopyPixels(HDC source, int x, int y, int width, int height) {
    Capture c;
    c.width = width;
    c.height = height;
    if (width <= 0 || height <= 0) return c;
    HDC memory = ::CreateCompatibleDC(source);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height stores the top row first, so pixel (x, y) is at y * width + x; 32-bit rows
    // need no padding.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, dib);
    ::BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
    ::GdiFlush();
    // Read after the flush, since GDI may batch the copy.
    const auto* p = static_cast<const DWORD*>(bits);
    c.pixels.resize(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < c.pixels.size(); ++i) {
        // The DIB holds red in the high byte of the three and COLORREF in the low one: 0x00102030
        // becomes 0x00302010.
        c.pixels[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
    }
    ::SelectObject(memory, old);
    ::DeleteObject(dib);
    ::DeleteDC(memory);
    return c;
}
}  // namespace

COLORREF ScreenPixel(HWND hwnd, int x, int y) {
    ::UpdateWindow(hwnd);
    HDC window = ::GetDC(hwnd);
    const Capture c = CopyPixels(window, x, y, 1, 1);
    ::ReleaseDC(hwnd, window);
    return c.At(0, 0);
}

Capture CaptureClient(HWND hwnd) {
    ::UpdateWindow(hwnd);
    RECT r{};
    ::GetClientRect(hwnd, &r);
    HDC window = ::GetDC(hwnd);
    Capture c = CopyPixels(window, 0, 0, r.right, r.bottom);
    ::ReleaseDC(hwnd, window);
    return c;
}

Capture CaptureWindow(HWND hwnd) {
    ::RedrawWindow(hwnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    // The origin is the window's outer corner, so screen coordinates minus the window's left and
    // top index the capture.
    HDC window = ::GetWindowDC(hwnd);
    Capture c = CopyPixels(window, 0, 0, r.right - r.left, r.bottom - r.top);
    ::ReleaseDC(hwnd, window);
    return c;
}

// Right and bottom are exclusive, and parts of the rectangle outside the capture are skipped.
int Capture::Count(const RECT& rect, COLORREF color, int tolerance) const {
    int n = 0;
    for (int y = rect.top; y < rect.bottom && y < height; ++y) {
        for (int x = rect.left; x < rect.right && x < width; ++x) {
            if (x >= 0 && y >= 0 && Near(At(x, y), color, tolerance)) ++n;
        }
    }
    return n;
}

// Each channel is compared by itself: with tolerance 24, 100 matches 124 but not 125.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    const auto close = [tolerance](int x, int y) {
        return x - y <= tolerance && y - x <= tolerance;
    };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
           close(GetBValue(a), GetBValue(b));
}

std::string Hex(COLORREF c) {
    char text[16];
    std::snprintf(text, sizeof text, "(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

void InitControls() {
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_TAB_CLASSES | ICC_BAR_CLASSES;
    ::InitCommonControlsEx(&icc);
}

}  // namespace dlgtest
