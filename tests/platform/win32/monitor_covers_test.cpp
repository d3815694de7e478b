// The windows over the monitors beside the saver's, on the real window manager: one top-most
// window over each other monitor, exactly its rectangle; covering again replaces them, and
// uncovering destroys them. Needs two monitors or more: the Wine virtual desktop has one, so
// tests/e2e/wine_monitor_cases.sh runs these cases again on two (WAVELLE_TWO_MONITORS=1 there
// says so, and then they fail instead of skipping).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/monitors.h"
#include "platform/win32/windows_api.h"

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM out) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoA(monitor, &info)) {
        reinterpret_cast<std::vector<RECT>*>(out)->push_back(info.rcMonitor);
    }
    return TRUE;
}

std::vector<RECT> MonitorRects() {
    std::vector<RECT> rects;
    ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&rects));
    return rects;
}

BOOL CALLBACK AddWindow(HWND hwnd, LPARAM out) {
    reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
    return TRUE;
}

// The visible top-level windows of this thread that are not in `before` (the system makes
// hidden ones of its own, such as the input method's).
std::vector<HWND> NewWindows(const std::vector<HWND>& before) {
    std::vector<HWND> all;
    ::EnumThreadWindows(::GetCurrentThreadId(), AddWindow, reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> added;
    for (HWND w : all) {
        if (::IsWindowVisible(w) && std::find(before.begin(), before.end(), w) == before.end()) {
            added.push_back(w);
        }
    }
    return added;
}

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The covers shown now, besides the saver's window: each top-most and exactly over one of the
// monitors other than the saver's, and every such monitor covered once.
void ExpectCovers(const std::vector<HWND>& covers, const std::vector<RECT>& others) {
    ASSERT_EQ(covers.size(), others.size());
    std::vector<bool> covered(others.size(), false);
    for (HWND cover : covers) {
        RECT r{};
        ASSERT_TRUE(::GetWindowRect(cover, &r));
        EXPECT_NE(::GetWindowLongA(cover, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << Text(r);
        bool found = false;
        for (std::size_t i = 0; i < others.size(); ++i) {
            if (!covered[i] && Same(r, others[i])) found = covered[i] = true;
        }
        EXPECT_TRUE(found) << "a cover at " << Text(r) << " is over no other monitor";
    }
}

LRESULT CALLBACK SaverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(MonitorCovers, EachOtherMonitorIsCoveredOnceAndUncoveringDestroysTheCovers) {
    const std::vector<RECT> monitors = MonitorRects();
    if (monitors.size() < 2) {
        if (std::getenv("WAVELLE_TWO_MONITORS") != nullptr) FAIL() << "only one monitor";
        GTEST_SKIP() << "one monitor: nothing to cover";
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = SaverProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "WavelleCoverTestSaver";
    ::RegisterClassA(&wc);
    std::vector<HWND> before = NewWindows({});
    // The saver's window on the primary monitor, which is then the one left uncovered.
    HWND saver = ::CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0,
                                   200, 150, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(saver, nullptr);
    before.push_back(saver);
    HMONITOR own = ::MonitorFromWindow(saver, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO ownInfo{};
    ownInfo.cbSize = sizeof ownInfo;
    ASSERT_TRUE(::GetMonitorInfoA(own, &ownInfo));
    std::vector<RECT> others;
    for (const RECT& r : monitors) {
        if (!Same(r, ownInfo.rcMonitor)) others.push_back(r);
    }
    ASSERT_EQ(others.size(), monitors.size() - 1);

    const auto handle = reinterpret_cast<plat::WindowHandle>(saver);
    plat::CoverOtherMonitors(handle);
    const std::vector<HWND> first = NewWindows(before);
    ExpectCovers(first, others);

    // Covering again: new covers, and the old ones are gone, not merely forgotten.
    plat::CoverOtherMonitors(handle);
    const std::vector<HWND> second = NewWindows(before);
    ExpectCovers(second, others);
    for (HWND old : first) {
        EXPECT_FALSE(::IsWindow(old) &&
                     std::find(second.begin(), second.end(), old) == second.end())
            << "an old cover is still there";
    }

    plat::UncoverOtherMonitors();
    EXPECT_TRUE(NewWindows(before).empty()) << "covers are left after uncovering";
    for (HWND old : second) EXPECT_FALSE(::IsWindow(old));
    plat::UncoverOtherMonitors();  // once more: nothing to take away, nothing happens
    EXPECT_TRUE(::IsWindow(saver));

    ::DestroyWindow(saver);
    ::UnregisterClassA(wc.lpszClassName, wc.hInstance);
}

}  // namespace
