// The settling timer of the saver window, run by the window layer's own timers on the fake
// clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "shell/saver_wnd.h"
#include "shell/test_windowing.h"

namespace {

// Counts the settling timer's ticks, then passes each timer on, so the real handling still runs.
// The counter belongs to the test and must outlive the window.
class CountingSaverWnd : public CSaverWnd {
public:
    explicit CountingSaverWnd(int* ticks) : ticks_(ticks) {}
    void OnTimer(std::uintptr_t id) override {
        if (id == kSettleTimerId) ++*ticks_;
        CSaverWnd::OnTimer(id);
    }

private:
    int* ticks_;
};

// Run after a clock step so that due timers reach OnTimer. WM_QUIT is taken off the queue but not
// dispatched.
void Pump() {
    plat::Msg msg;
    while (plat::PeekMessage(msg, plat::PM_REMOVE))
        if (msg.message != plat::WM_QUIT) plat::DispatchMessage(msg);
}

TEST(SaverWndTimer, MovementCountsOnlyAfterTheSettlingTimeAndTheTimerFiresOnce) {
    ScopedTestWindowing windowing;
    plat::FakeClock clock;
    plat::SetClockForTesting(&clock);
    int closes = 0;
    plat::SetPostMessageHookForTesting(
        [&](plat::WindowHandle, std::uint32_t m, std::uintptr_t, std::intptr_t) {
            closes += m == plat::WM_CLOSE;
            return true;
        });
    int ticks = 0;
    auto* wnd = new CountingSaverWnd(&ticks);
    ASSERT_TRUE(wnd->Create("Wavelle", 0, 0));
    const plat::WindowHandle handle = wnd->GetSafeHwnd();
    // The position is packed with y in the high 16 bits and x in the low ones: x 44, y 33.
    const std::intptr_t away = (33 << 16) | 44;

    clock.Advance(1000);
    Pump();
    wnd->WindowProc(plat::WM_MOUSEMOVE, 0, away);
    EXPECT_EQ(closes, 0) << "a move 1 s after the start ended the saver";
    wnd->WindowProc(plat::WM_KEYDOWN, 0x20, 1);
    EXPECT_EQ(closes, 1) << "a key 1 s after the start did not end the saver";

    // With 1000 ms already gone, this stops one millisecond short of the settling time; the next
    // single millisecond must bring the tick.
    clock.Advance(kSettleTimeMs - 1000 - 1);
    Pump();
    EXPECT_EQ(ticks, 0);
    clock.Advance(1);
    Pump();
    EXPECT_EQ(ticks, 1);
    const plat::Point at = wnd->LastMouse();
    EXPECT_FALSE(at.x == -1 && at.y == -1);
    clock.Advance(10 * kSettleTimeMs);
    Pump();
    EXPECT_EQ(ticks, 1) << "timer 1 was not stopped";

    // The count still holds the key's close. A move to the remembered point is no movement; one
    // pixel further is.
    closes = 0;
    wnd->WindowProc(plat::WM_MOUSEMOVE, 0, (at.y << 16) | at.x);
    EXPECT_EQ(closes, 0);
    wnd->WindowProc(plat::WM_MOUSEMOVE, 0, (at.y << 16) | (at.x + 1));
    EXPECT_EQ(closes, 1);

    if (plat::CWnd::FromHandle(handle)) wnd->DestroyWindow();
    plat::SetPostMessageHookForTesting({});
    plat::Msg msg;
    while (plat::PeekMessage(msg, plat::PM_REMOVE)) {
    }
    // The fake clock is a local, so it is detached before the test returns.
    plat::SetClockForTesting(nullptr);
}

}  // namespace
