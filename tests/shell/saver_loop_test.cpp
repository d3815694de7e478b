// The application's own message loop: frames only during a run, each due frame with its own
// task pass, and the quit message's code as the result.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/kldraw_testing.h"
#include "platform/clock.h"
#include "platform/display_backend.h"
#include "platform/soft/soft_display.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/frame_loop.h"
#include "shell/saver_app.h"
#include "shell/tasks.h"

namespace {

// A clock that moves on by one millisecond each time it is read, as a polling loop sees it.
class SteppingClock : public plat::Clock {
public:
    std::uint32_t TimeGetTime() override { return now++; }
    std::uint32_t GetTickCount() override { return now; }
    std::uint32_t now = 100000;
};

SteppingClock* theClock = nullptr;
std::vector<std::uint32_t> passes;  // the due time of each frame, as its task sees it
std::vector<std::uint32_t> lateBy;  // how long after its due time each frame ran

void CountStep() {
    const std::uint32_t due = nextFrameTime - framePeriod;
    passes.push_back(due);
    lateBy.push_back(theClock->now - due);
    if (passes.size() == 6) plat::PostQuitMessage(7);
}
const StepFunction countSteps[] = {CountStep};

// Ends the loop after a number of idle phases when no frame does it.
class LoopApp : public CSaverApp {
public:
    int idlePhases = 0;
    int idleLimit = 3;
    bool OnIdle(long count) override {
        if (count == 0 && ++idlePhases == idleLimit) plat::PostQuitMessage(3);
        return false;
    }
};

class SaverLoop : public ::testing::Test {
protected:
    void SetUp() override {
        klDrawResetForTesting();
        plat::SetDisplayBackend(&backend);
        plat::SetClockForTesting(&clock);
        theClock = &clock;
        passes.clear();
        lateBy.clear();
        window.AttachHandle(0x4321);
        app.m_pMainWnd = &window;
        ASSERT_EQ(SystemStartup(), 0);
        SetRootSteps(idleSteps);
        ASSERT_NE(AddTask(countSteps, 100, 1, 4), nullptr);
    }
    void TearDown() override {
        SystemShutdown();
        InitTasks();
        klDrawResetForTesting();
        plat::SetClockForTesting(nullptr);
        plat::SetDisplayBackend(nullptr);
        theClock = nullptr;
        app.m_pMainWnd = nullptr;
        window.AttachHandle(0);
        // Nothing of this test stays in the queue.
        plat::Msg msg;
        while (plat::PeekMessage(msg, plat::PM_REMOVE)) {
        }
    }

    soft::SoftBackend backend;
    SteppingClock clock;
    plat::CWnd window;
    LoopApp app;
};

TEST_F(SaverLoop, DuringARunEveryDueFrameRunsItsTasks) {
    app.running = 1;
    app.idleLimit = -1;
    EXPECT_EQ(app.Run(), 7);
    ASSERT_EQ(passes.size(), 6u);
    for (std::size_t i = 1; i < passes.size(); ++i) {
        EXPECT_EQ(passes[i] - passes[i - 1], framePeriod) << i;
        // The loop looks at the clock often enough not to lose time.
        EXPECT_LT(lateBy[i], framePeriod) << i;
    }
}

TEST_F(SaverLoop, WithoutARunNoFrameIsMade) {
    const int presents = backend.PresentCount();
    app.running = 0;
    EXPECT_EQ(app.Run(), 3);
    EXPECT_TRUE(passes.empty());
    EXPECT_EQ(backend.PresentCount(), presents);
}

TEST_F(SaverLoop, WithoutAMainWindowTheLoopEndsAtOnce) {
    app.m_pMainWnd = nullptr;
    app.running = 0;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(passes.empty());
}

}  // namespace
