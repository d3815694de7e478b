// The saver window's exit rules and password gate, driven through its real message handlers
// on a real window of the platform.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/password.h"
#include "platform/system.h"
#include "shell/frame_loop.h"
#include "shell/saver_wnd.h"
#include "shell/test_windowing.h"

namespace {

using plat::Point;

std::intptr_t PointParam(int x, int y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
}

// Tells the test when the window object is gone.
class ProbeSaverWnd : public CSaverWnd {
public:
    explicit ProbeSaverWnd(bool* deleted) : deleted_(deleted) {}
    ~ProbeSaverWnd() override { *deleted_ = true; }

private:
    bool* deleted_;
};

class SaverWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareTestWindowing();
        plat::SetClockForTesting(&clock_);
        desktop_.cursor = Point{311, 177};  // where the cursor is when the saver starts
        plat::SetDesktopForTesting(&desktop_);
        plat::SetPostMessageHookForTesting(
            [this](plat::WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
                posted_.push_back({w, m, wp, lp});
                return true;
            });
        wnd_ = new ProbeSaverWnd(&deleted_);
        ASSERT_TRUE(wnd_->Create("Wavelle", 0, 0));
        handle_ = wnd_->GetSafeHwnd();
        ASSERT_NE(handle_, 0u);
        posted_.clear();
    }

    void TearDown() override {
        plat::SetPasswordVerifierForTesting({});
        if (!deleted_ && plat::CWnd::FromHandle(handle_)) wnd_->DestroyWindow();
        plat::SetPostMessageHookForTesting({});
        // The teardown posts the quit message; later tests must not find it.
        plat::Msg msg;
        while (plat::PeekMessage(msg, plat::PM_REMOVE)) {
        }
        plat::SetClockForTesting(nullptr);
        plat::SetDesktopForTesting(nullptr);
        EndTestWindowing();
    }

    std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
        return wnd_->WindowProc(message, wParam, lParam);
    }

    // The user moves the mouse.
    void MoveCursor(int x, int y) { desktop_.cursor = Point{x, y}; }

    // What timer 1 does when it first fires.
    void SettleAt(int x, int y) {
        MoveCursor(x, y);
        clock_.Advance(kSettleTimeMs);
        Send(plat::WM_TIMER, kSettleTimerId);
    }

    int ClosesPosted() const {
        int n = 0;
        for (const auto& p : posted_)
            if (p.window == handle_ && p.message == plat::WM_CLOSE && p.wParam == 0 &&
                p.lParam == 0)
                ++n;
        return n;
    }

    bool WindowAlive() const { return !deleted_ && plat::CWnd::FromHandle(handle_) != nullptr; }

    struct Posted {
        plat::WindowHandle window;
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    plat::FakeClock clock_;
    plat::FakeDesktop desktop_;
    std::vector<Posted> posted_;
    ProbeSaverWnd* wnd_ = nullptr;
    plat::WindowHandle handle_ = 0;
    bool deleted_ = false;
};

struct InputCase {
    const char* what;
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool closes;
};

// Any key or button, and losing activation, ask to close from the very start; mouse movement
// does not count until the settling time has recorded the cursor's position.
TEST_F(SaverWndTest, InputBeforeTheSettlingTime) {
    clock_.Advance(1000);
    const InputCase cases[] = {
        {"mouse move", plat::WM_MOUSEMOVE, 0, PointParam(5, 9), false},
        {"mouse move to (-1, -1)", plat::WM_MOUSEMOVE, 0, PointParam(-1, -1), false},
        {"key", plat::WM_KEYDOWN, 0x41, 1, true},
        {"system key", plat::WM_SYSKEYDOWN, 0x12, 1, true},
        {"left button", plat::WM_LBUTTONDOWN, 1, PointParam(5, 9), true},
        {"middle button", plat::WM_MBUTTONDOWN, 0x10, PointParam(5, 9), true},
        {"right button", plat::WM_RBUTTONDOWN, 2, PointParam(5, 9), true},
        {"deactivated", plat::WM_ACTIVATE, plat::WA_INACTIVE, 0, true},
        {"activated", plat::WM_ACTIVATE, 1, 0, false},
        {"application deactivated", plat::WM_ACTIVATEAPP, 0, 0, true},
        {"application activated", plat::WM_ACTIVATEAPP, 1, 0, false},
    };
    for (const InputCase& c : cases) {
        posted_.clear();
        Send(c.message, c.wParam, c.lParam);
        EXPECT_EQ(ClosesPosted(), c.closes ? 1 : 0) << c.what;
        EXPECT_TRUE(WindowAlive()) << c.what;
    }
}

TEST_F(SaverWndTest, MovementCountsFromTheRecordedPointOnwards) {
    // Until the settling time there is no reference.
    EXPECT_EQ(wnd_->LastMouse().x, -1);
    EXPECT_EQ(wnd_->LastMouse().y, -1);
    SettleAt(100, 80);
    const Point at{100, 80};
    ASSERT_EQ(wnd_->LastMouse().x, at.x);
    ASSERT_EQ(wnd_->LastMouse().y, at.y);
    const struct {
        int dx, dy;
        bool closes;
    } moves[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {-1, 0, true}, {0, -1, true}};
    for (const auto& m : moves) {
        posted_.clear();
        Send(plat::WM_MOUSEMOVE, 0, PointParam(at.x + m.dx, at.y + m.dy));
        EXPECT_EQ(ClosesPosted(), m.closes ? 1 : 0) << m.dx << "," << m.dy;
    }
    // Movement does not move the reference: a move back to it still changes nothing.
    posted_.clear();
    Send(plat::WM_MOUSEMOVE, 0, PointParam(at.x, at.y));
    EXPECT_EQ(ClosesPosted(), 0);
    EXPECT_TRUE(WindowAlive());
}

TEST_F(SaverWndTest, CloseFromOutsideIsIgnored) {
    int asked = 0;
    plat::SetPasswordVerifierForTesting([&](plat::WindowHandle) { return ++asked, true; });
    Send(plat::WM_CLOSE);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(WindowAlive());
    EXPECT_FALSE(wnd_->CloseRequested());
}

TEST_F(SaverWndTest, ScreenSaveAndCloseCommandsAreSwallowed) {
    int asked = 0;
    plat::SetPasswordVerifierForTesting([&](plat::WindowHandle) { return ++asked, true; });
    // Even with a close already asked for, neither command closes the window.
    Send(plat::WM_KEYDOWN, 0x41, 1);
    posted_.clear();
    // The low four bits of a system command are the system's own; they may be set.
    for (std::uintptr_t command :
         {plat::SC_SCREENSAVE, plat::SC_CLOSE, plat::SC_CLOSE | 0x3u, plat::SC_SCREENSAVE | 0x2u})
        Send(plat::WM_SYSCOMMAND, command);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ClosesPosted(), 0);
    EXPECT_TRUE(WindowAlive());
}

TEST_F(SaverWndTest, RefusedPasswordKeepsTheSaverAndAsksAgainAtTheNextInput) {
    SettleAt(10, 10);
    plat::Point duringCheck{-7, -7};
    plat::WindowHandle owner = 0;
    bool checking = false;
    std::intptr_t cursorResult = 0;
    std::intptr_t ncDeactivate = -1;
    bool paintedDuringCheck = true;
    plat::SetPasswordVerifierForTesting([&](plat::WindowHandle w) {
        owner = w;
        checking = wnd_->CheckingPassword();
        // Input and closes that arrive while the dialog shows do nothing.
        posted_.clear();
        Send(plat::WM_KEYDOWN, 0x41, 1);
        Send(plat::WM_MOUSEMOVE, 0, PointParam(300, 200));
        Send(plat::WM_CLOSE);
        cursorResult = Send(plat::WM_SETCURSOR, handle_, 1);
        ncDeactivate = Send(plat::WM_NCACTIVATE, 0);
        // Nothing is drawn while the dialog shows: a paint leaves the frame schedule alone.
        nextFrameTime = 0;
        Send(plat::WM_PAINT);
        paintedDuringCheck = nextFrameTime != 0;
        // The user moved the mouse while answering.
        MoveCursor(40, 30);
        duringCheck = Point{40, 30};
        return false;
    });
    Send(plat::WM_KEYDOWN, 0x41, 1);
    ASSERT_EQ(ClosesPosted(), 1);
    Send(plat::WM_CLOSE);

    EXPECT_EQ(owner, handle_);
    EXPECT_TRUE(checking);
    EXPECT_FALSE(paintedDuringCheck) << "a frame was drawn while the password check showed";
    EXPECT_EQ(ClosesPosted(), 0) << "input during the check asked to close";
    EXPECT_EQ(cursorResult, 1);
    EXPECT_NE(ncDeactivate, 0) << "the dialog could not take the activation";
    EXPECT_TRUE(WindowAlive());
    EXPECT_FALSE(wnd_->CheckingPassword());
    EXPECT_TRUE(wnd_->CloseRequested());
    EXPECT_EQ(wnd_->LastMouse().x, duringCheck.x);
    EXPECT_EQ(wnd_->LastMouse().y, duringCheck.y);
    // Drawing again: a paint produces a frame at once and restarts the schedule.
    nextFrameTime = 0;
    Send(plat::WM_PAINT);
    EXPECT_EQ(nextFrameTime, clock_.TimeGetTime() + framePeriod);
    // Back to hiding the cursor and holding on to the activation.
    EXPECT_EQ(Send(plat::WM_SETCURSOR, handle_, 1), 1);
    EXPECT_EQ(Send(plat::WM_NCACTIVATE, 0), 0);

    // The mouse still where the dialog left it: nothing. One pixel further: ask again.
    Send(plat::WM_MOUSEMOVE, 0, PointParam(duringCheck.x, duringCheck.y));
    EXPECT_EQ(ClosesPosted(), 0);
    Send(plat::WM_MOUSEMOVE, 0, PointParam(duringCheck.x + 1, duringCheck.y));
    EXPECT_EQ(ClosesPosted(), 1);

    // Accepted this time: the window is destroyed, the object deletes itself and the
    // message loop is told to end.
    plat::SetPostMessageHookForTesting({});
    plat::SetPasswordVerifierForTesting([](plat::WindowHandle) { return true; });
    Send(plat::WM_CLOSE);
    EXPECT_TRUE(deleted_);
    EXPECT_EQ(plat::CWnd::FromHandle(handle_), nullptr);
    plat::Msg msg;
    bool quit = false;
    while (plat::PeekMessage(msg, plat::PM_REMOVE)) quit = quit || msg.message == plat::WM_QUIT;
    EXPECT_TRUE(quit);
}

// Without a password to ask (the NT platform checks it itself; the desktop's locker on Linux),
// the first input ends the saver.
TEST_F(SaverWndTest, WithoutAPasswordCheckTheFirstInputCloses) {
    plat::SetPostMessageHookForTesting({});
    Send(plat::WM_LBUTTONDOWN, 1, PointParam(3, 4));
    plat::Msg msg;
    while (!deleted_ && plat::PeekMessage(msg, plat::PM_REMOVE))
        if (msg.message != plat::WM_QUIT) plat::DispatchMessage(msg);
    EXPECT_TRUE(deleted_);
}

TEST_F(SaverWndTest, ActivationIsHeldAndTheCursorHidden) {
    EXPECT_EQ(Send(plat::WM_NCACTIVATE, 0), 0);
    EXPECT_NE(Send(plat::WM_NCACTIVATE, 1), 0);
    EXPECT_EQ(Send(plat::WM_SETCURSOR, handle_, 1), 1);
}

}  // namespace
