// The Win32 window layer on real windows: messages reach the handlers, the base handlers do
// what DefWindowProc does, and the main window's end ends the loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/win32/windows_api.h"
#include "platform/window.h"

namespace {

class RecordingWnd : public plat::CWnd {
public:
    std::vector<std::string> log;
    bool* deleted = nullptr;

    static std::string At(plat::Point pt) {
        return std::to_string(pt.x) + "," + std::to_string(pt.y);
    }
    int OnCreate() override {
        log.push_back("create");
        return plat::CWnd::OnCreate();
    }
    void OnDestroy() override { log.push_back("destroy"); }
    void OnMouseMove(std::uint32_t, plat::Point pt) override { log.push_back("move " + At(pt)); }
    void OnRButtonDown(std::uint32_t, plat::Point pt) override {
        log.push_back("rbutton " + At(pt));
    }
    void OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t) override {
        log.push_back("key " + std::to_string(key) + " x" + std::to_string(repeat));
    }
    void OnActivate(std::uint32_t state, plat::WindowHandle, bool) override {
        log.push_back("activate " + std::to_string(state));
    }
    void OnTimer(std::uintptr_t id) override {
        log.push_back("timer " + std::to_string(id));
        KillTimer(id);
    }
    void OnClose() override {
        log.push_back("close");
        plat::CWnd::OnClose();
    }

protected:
    void PostNcDestroy() override {
        if (deleted) *deleted = true;
    }
};

class TestApp : public plat::CWinApp {};

HWND Hwnd(const plat::CWnd& wnd) {
    return reinterpret_cast<HWND>(wnd.GetSafeHwnd());
}

// Dispatches messages until `done` holds or WM_QUIT arrives (true), or until a generous bound
// has passed (false): under Wine on a loaded machine a timer may come late, never early.
template <class Done>
bool PumpUntil(Done done, DWORD boundMs = 30000) {
    const DWORD end = ::GetTickCount() + boundMs;
    MSG msg;
    while (!done()) {
        if (static_cast<LONG>(end - ::GetTickCount()) <= 0) return false;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return true;
            ::DispatchMessageA(&msg);
        }
        if (!done()) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return true;
}

TEST(Win32Window, MessagesReachTheHandlers) {
    RecordingWnd wnd;
    const plat::Rect rect{0, 0, 200, 100};
    ASSERT_TRUE(wnd.CreateEx(0, plat::RegisterWndClass(CS_HREDRAW | CS_VREDRAW, 139), "test",
                             WS_POPUP, rect, 0, 0));
    EXPECT_EQ(plat::CWnd::FromHandle(wnd.GetSafeHwnd()), &wnd);
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"create"}));
    wnd.log.clear();

    ::SendMessageA(Hwnd(wnd), WM_MOUSEMOVE, 0, MAKELPARAM(-3, 40));
    ::SendMessageA(Hwnd(wnd), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 8));
    ::SendMessageA(Hwnd(wnd), WM_KEYDOWN, 'Q', 3);
    ::SendMessageA(Hwnd(wnd), WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(wnd.log,
              (std::vector<std::string>{"move -3,40", "rbutton 7,8", "key 81 x3", "activate 0"}));

    // The base handlers answer as DefWindowProc does.
    EXPECT_EQ(::SendMessageA(Hwnd(wnd), WM_NCACTIVATE, FALSE, 0), TRUE);
    EXPECT_EQ(plat::CWnd::FromHandle(0), nullptr);
    EXPECT_EQ(plat::CWnd::FromHandle(reinterpret_cast<plat::WindowHandle>(::GetDesktopWindow())),
              nullptr);
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.GetSafeHwnd(), 0u);
}

TEST(Win32Window, AnObjectThatGoesTakesItsWindowWithIt) {
    HWND hwnd = nullptr;
    {
        RecordingWnd wnd;
        const plat::Rect rect{0, 0, 20, 20};
        ASSERT_TRUE(wnd.CreateEx(0, plat::RegisterWndClass(0, 0), "gone", WS_POPUP, rect, 0, 0));
        hwnd = Hwnd(wnd);
    }
    EXPECT_FALSE(::IsWindow(hwnd));
    ::SendMessageA(hwnd, WM_KEYDOWN, 'A', 1);  // nothing left to reach
}

TEST(Win32Window, DefaultCloseDestroysAndTheMainWindowEndsTheLoop) {
    TestApp app;
    auto* wnd = new RecordingWnd;
    bool gone = false;
    wnd->deleted = &gone;
    const plat::Rect rect{0, 0, 50, 50};
    ASSERT_TRUE(wnd->CreateEx(0, plat::RegisterWndClass(0, 0), "main", WS_POPUP, rect, 0, 0));
    app.m_pMainWnd = wnd;
    const HWND hwnd = Hwnd(*wnd);
    EXPECT_EQ(wnd->SetTimer(7, 10), 7u);
    EXPECT_TRUE(PumpUntil([&] { return wnd->log.size() >= 2; })) << "the timer never fired";
    EXPECT_TRUE(wnd->PostMessage(WM_CLOSE));
    EXPECT_TRUE(PumpUntil([&] { return false; })) << "no quit message";
    EXPECT_TRUE(gone);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(wnd->log, (std::vector<std::string>{"create", "timer 7", "close", "destroy"}));
    delete wnd;
}

// What the frame loop asks before each frame: a shown window can be seen; one hidden,
// minimised, or on a display that the system reports powered off cannot. (Wine clips no window
// by the top-level windows over it, so a window covered entirely is not tried here.)
TEST(Win32Window, ASaverWindowIsSeenOnlyWhileShownAndTheDisplayOn) {
    RecordingWnd wnd;
    const plat::Rect rect{0, 0, 200, 100};
    ASSERT_TRUE(
        wnd.CreateEx(0, plat::RegisterWndClass(0, 0), "seen", WS_POPUP | WS_VISIBLE, rect, 0, 0));
    const plat::WindowHandle handle = wnd.GetSafeHwnd();
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(plat::WindowCanBeSeen(handle)) << "shown";

    ::ShowWindow(Hwnd(wnd), SW_HIDE);
    EXPECT_FALSE(plat::WindowCanBeSeen(handle)) << "hidden";
    ::ShowWindow(Hwnd(wnd), SW_SHOWMINNOACTIVE);
    EXPECT_FALSE(plat::WindowCanBeSeen(handle)) << "minimised";
    ::ShowWindow(Hwnd(wnd), SW_RESTORE);
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(plat::WindowCanBeSeen(handle)) << "restored";

    // The system's report of the console display's power state (PBT_POWERSETTINGCHANGE with
    // GUID_CONSOLE_DISPLAY_STATE): 0 off, 1 on, 2 dimmed (still seen).
    struct {
        GUID setting;
        DWORD length;
        DWORD state;
    } report{{0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}},
             sizeof(DWORD),
             0};
    const auto send = [&](DWORD state) {
        report.state = state;
        ::SendMessageA(Hwnd(wnd), WM_POWERBROADCAST, 0x8013, reinterpret_cast<LPARAM>(&report));
    };
    send(0);
    EXPECT_FALSE(plat::WindowCanBeSeen(handle)) << "display off";
    send(2);
    EXPECT_TRUE(plat::WindowCanBeSeen(handle)) << "display dimmed";
    send(0);
    send(1);
    EXPECT_TRUE(plat::WindowCanBeSeen(handle)) << "display on again";
    // A report of another setting, or a short one, changes nothing.
    report.setting.Data1 ^= 1;
    send(0);
    EXPECT_TRUE(plat::WindowCanBeSeen(handle)) << "another setting";
    report.setting.Data1 ^= 1;
    report.length = 0;
    send(0);
    EXPECT_TRUE(plat::WindowCanBeSeen(handle)) << "a short report";
    wnd.DestroyWindow();
    EXPECT_TRUE(plat::WindowCanBeSeen(handle)) << "no window at all: nothing to decide";
}

// The program's manifest makes it DPI-aware, so that the system gives it physical pixels
// instead of scaling a 96-DPI picture of it. (Systems before Windows 10 have no awareness
// contexts to ask.)
TEST(Win32Window, TheProgramIsDpiAware) {
    HMODULE user32 = ::GetModuleHandleA("user32.dll");
    ASSERT_NE(user32, nullptr);
    const FARPROC context = ::GetProcAddress(user32, "GetThreadDpiAwarenessContext");
    const FARPROC awareness = ::GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext");
    ASSERT_NE(context, nullptr);
    ASSERT_NE(awareness, nullptr);
    using Context = HANDLE(WINAPI*)();
    using Awareness = int(WINAPI*)(HANDLE);
    Context getContext = nullptr;
    Awareness getAwareness = nullptr;
    __builtin_memcpy(&getContext, &context, sizeof(getContext));
    __builtin_memcpy(&getAwareness, &awareness, sizeof(getAwareness));
    EXPECT_EQ(getAwareness(getContext()), 2);  // DPI_AWARENESS_PER_MONITOR_AWARE
}

}  // namespace
