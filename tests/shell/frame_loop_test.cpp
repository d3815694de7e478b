// The frame schedule over a fake clock, with the display on soft surfaces.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/kldraw.h"
#include "gfx/kldraw_testing.h"
#include "gfx/layers.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/display_backend.h"
#include "platform/soft/soft_display.h"
#include "platform/window.h"
#include "shell/engine_run.h"
#include "shell/frame_loop.h"
#include "shell/tasks.h"

namespace {

plat::FakeClock* theClock = nullptr;
std::vector<std::uint32_t> taskPasses;  // clock values of the counting task's steps

void CountStep() {
    taskPasses.push_back(theClock->TimeGetTime());
}
const StepFunction countSteps[] = {CountStep};

class TestApp : public plat::CWinApp {};

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        // The display is taken through the main window; a handle is all it needs here.
        window.AttachHandle(0x1234);
        app.m_pMainWnd = &window;
        klDrawResetForTesting();
        plat::SetDisplayBackend(&backend);
        plat::SetClockForTesting(&clock);
        theClock = &clock;
        taskPasses.clear();
        ASSERT_EQ(SystemStartup(), 0) << klDrawLastErrorForTesting();
    }
    void TearDown() override {
        SystemShutdown();
        InitTasks();
        klDrawResetForTesting();
        plat::SetClockForTesting(nullptr);
        plat::SetDisplayBackend(nullptr);
        theClock = nullptr;
        window.AttachHandle(0);
    }
    // The engine stays out of it: a plain root and one counting task.
    void UseCountingTask() {
        SetRootSteps(idleSteps);
        ASSERT_NE(AddTask(countSteps, 100, 1, 4), nullptr);
    }
    int Presents() const { return backend.PresentCount(); }

    TestApp app;
    plat::CWnd window;
    soft::SoftBackend backend;
    plat::FakeClock clock{50000};
};

TEST_F(FrameLoop, PeriodIsTheTruncatedQuotientAndTheNextFrameIsDueAtOnce) {
    const struct {
        int fps;
        std::uint32_t period;
    } rates[] = {{10, 100}, {30, 33},  {40, 25},  {60, 16},  {80, 12},
                 {7, 142},  {1000, 1}, {0, 1000}, {-5, 1000}};
    UseCountingTask();
    for (const auto& r : rates) {
        clock.Advance(3);
        taskPasses.clear();
        SetFrameRate(r.fps);
        EXPECT_EQ(framePeriod, r.period) << r.fps;
        RunFrame(true);
        EXPECT_EQ(taskPasses.size(), 1u) << r.fps;
        EXPECT_EQ(nextFrameTime, clock.TimeGetTime() + r.period) << r.fps;
    }
}

TEST_F(FrameLoop, SixtyFramesPerSecondComeSixteenMillisecondsApart) {
    UseCountingTask();
    const std::uint32_t start = clock.TimeGetTime();
    const int presentsBefore = Presents();
    // The loop polls every millisecond for 100 ms.
    for (int ms = 0; ms <= 100; ++ms) {
        RunFrame(true);
        clock.Advance(1);
    }
    const std::vector<std::uint32_t> expected = {start,      start + 16, start + 32, start + 48,
                                                 start + 64, start + 80, start + 96};
    EXPECT_EQ(taskPasses, expected);
    EXPECT_EQ(Presents() - presentsBefore, 7);
}

TEST_F(FrameLoop, PaintPresentsWithoutTasksAndRestartsTheSchedule) {
    UseCountingTask();
    RunFrame(true);  // the frame due at once
    clock.Advance(10);
    const int presentsBefore = Presents();
    RunFrame(false);
    EXPECT_EQ(Presents() - presentsBefore, 1);
    EXPECT_EQ(taskPasses.size(), 1u);
    // The frame that was due 6 ms later now comes one period after the paint.
    const std::uint32_t paintTime = clock.TimeGetTime();
    clock.Advance(15);
    RunFrame(true);
    EXPECT_EQ(taskPasses.size(), 1u);
    clock.Advance(1);
    RunFrame(true);
    ASSERT_EQ(taskPasses.size(), 2u);
    EXPECT_EQ(taskPasses[1], paintTime + 16);
}

TEST_F(FrameLoop, LateFramesAreCaughtUpOnePerPassEachWithItsTasks) {
    UseCountingTask();
    RunFrame(true);
    taskPasses.clear();
    // Held up for three periods (and a bit): the next three passes each make a frame.
    clock.Advance(3 * 16 + 5);
    const int presentsBefore = Presents();
    for (int pass = 0; pass < 5; ++pass) RunFrame(true);
    EXPECT_EQ(taskPasses.size(), 3u);
    EXPECT_EQ(Presents() - presentsBefore, 3);
}

TEST_F(FrameLoop, TheScheduleKeepsItsPaceAcrossTheClockWrap) {
    UseCountingTask();
    // Due at 0xFFFFFFF8, then 8, 24, ... after the wrap.
    clock.Set(0xFFFFFFF8u);
    SetFrameRate(60);
    for (int ms = 0; ms < 60; ++ms) {
        RunFrame(true);
        clock.Advance(1);
    }
    const std::vector<std::uint32_t> expected = {0xFFFFFFF8u, 8, 24, 40};
    EXPECT_EQ(taskPasses, expected);

    // A loop held up over the wrap (a dialog) catches up instead of stopping.
    taskPasses.clear();
    clock.Set(0xFFFFFFF0u);
    SetFrameRate(60);
    clock.Set(20);
    for (int pass = 0; pass < 4; ++pass) RunFrame(true);
    EXPECT_EQ(taskPasses.size(), 3u);
}

TEST_F(FrameLoop, StartupRunsTheRootStartOnceInTheFirstFrame) {
    // Observed from a task of its own: the root task is the list's head.
    static std::vector<int> rootStepSeen;
    rootStepSeen.clear();
    static const StepFunction watchSteps[] = {[] {
        const Task* root = currentTask;
        while (root->prev != nullptr) root = root->prev;
        EXPECT_EQ(root->steps, rootSteps);
        rootStepSeen.push_back(root->step);
    }};
    ASSERT_NE(AddTask(watchSteps, 32000, 1, 4), nullptr);
    for (int frame = 0; frame < 4; ++frame) {
        clock.Advance(100);
        RunFrame(true);
    }
    EXPECT_EQ(rootStepSeen, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(FrameLoop, ShutdownReleasesTheDisplayAndAFailedStartupSaysSo) {
    EXPECT_EQ(SystemShutdown(), true);
    EXPECT_EQ(backend.LiveSurfaces(), 0);
    EXPECT_EQ(backend.LiveDisplays(), 0);
    EXPECT_EQ(backend.LiveSoundDevices(), 0);
    EXPECT_EQ(layerHead, nullptr);

    backend.Faults().displayMode = true;
    EXPECT_EQ(SystemStartup(), 1);
    EXPECT_EQ(backend.LiveDisplays(), 0);
    backend.Faults().displayMode = false;

    // Without a sound device the run goes on.
    backend.Faults().createSound = true;
    EXPECT_EQ(SystemStartup(), 0);
    EXPECT_EQ(backend.LiveSoundDevices(), 0);
}

}  // namespace
