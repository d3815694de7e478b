// The engine's start in a saver run, on the real graphics layer and task runtime: the frame and
// drop rates applied, the emitter task, the run clock, and the end of a run without water.
#include "shell/engine_run.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "gfx/kldraw.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "ripple/display_rig.h"
#include "ripple/drop_emitter.h"
#include "ripple/ripple_engine.h"
#include "settings/settings.h"
#include "shell/frame_loop.h"
#include "shell/saver_wnd.h"
#include "shell/tasks.h"

namespace {

class StartEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = SaverSettings;
        SaverSettings = SaverSettingsRecord{};
        plat::SetClockForTesting(&clock_);
        plat::SetPostMessageHookForTesting(
            [this](plat::WindowHandle window, std::uint32_t msg, std::uintptr_t, std::intptr_t) {
                if (msg == plat::WM_CLOSE) ++closes_[window];
                return true;
            });
        mainWindow_.AttachHandle(kMainWindow);
        app_.m_pMainWnd = &mainWindow_;
        rig_ = std::make_unique<ripple_test::DisplayRig>();
        if (!rig_->up()) {
            if (ripple_test::DisplayExpected()) FAIL() << "the display did not come up";
            GTEST_SKIP() << "no display for this test";
        }
        InitTasks();
        SetRootSteps(idleSteps);
        RippleEngine.Reset();
        dropRate = dropCredit = 0.0;
        dropPlaces = DropPlaces{};
    }
    void TearDown() override {
        InitTasks();
        RippleEngine.Reset();
        RippleEngine.targetObject = RippleEngine.backgroundObject = -1;
        RippleEngine.layer = nullptr;
        dropRate = dropCredit = 0.0;
        dropPlaces = DropPlaces{};
        rig_.reset();
        app_.m_pMainWnd = nullptr;
        mainWindow_.AttachHandle(0);
        plat::SetPostMessageHookForTesting(nullptr);
        plat::SetClockForTesting(nullptr);
        SaverSettings = saved_;
    }

    static constexpr plat::WindowHandle kMainWindow = 0x6262;
    SaverSettingsRecord saved_;
    plat::FakeClock clock_{5000};
    plat::CWinApp app_;
    CSaverWnd mainWindow_;  // the saver window of the run, without a real window
    std::unique_ptr<ripple_test::DisplayRig> rig_;
    std::map<plat::WindowHandle, int> closes_;  // WM_CLOSE messages posted, by window
};

TEST_F(StartEngineTest, TheDefaults) {
    const std::int32_t tasksBefore = taskCount;
    StartEngine();
    EXPECT_EQ(framePeriod, 25u);  // 40 frames per second
    EXPECT_DOUBLE_EQ(dropRate, 0.05);
    EXPECT_EQ(dropCredit, 0.0);
    // The drops fall where the settings say: at random points only.
    EXPECT_EQ(dropPlaces.random, 1);
    EXPECT_EQ(dropPlaces.center, 0);
    EXPECT_EQ(dropPlaces.corner, 0);
    EXPECT_EQ(RippleEngine.state, 1);
    EXPECT_EQ(RippleEngine.glossMask, 7);
    EXPECT_TRUE(RippleEngine.render == &CRippleEngine::RenderGloss);
    EXPECT_EQ(RippleEngine.refractShift, 7);
    EXPECT_EQ(RippleEngine.decayShift, 6);
    EXPECT_EQ(taskCount, tasksBefore + 1);
    EXPECT_EQ(SaverSettings.startTick, 5000u);
    EXPECT_TRUE(closes_.empty());
    // The emitter runs in every pass and renders: the fields flip each frame.
    RunTasks();
    EXPECT_EQ(RippleEngine.current, 1);
    RunTasks();
    EXPECT_EQ(RippleEngine.current, 0);
}

TEST_F(StartEngineTest, RatesAndCorrections) {
    const struct {
        int frameRate, bps, light;
        std::uint32_t period;
        double rate;
        bool gloss;
        int storedFrameRate, storedBps;
    } cases[] = {
        {7, 0, 0, 25, 2.0 * 0.001 * 25.0, true, 0, 0},     // bad speed: 40 fps, stored as 0
        {4, 1, 1, 100, 7.9 * 0.001 * 100.0, false, 4, 1},  // the largest rate, 0.79; no gloss
        {1, 4, 3, 12, 0.53 * 0.001 * (1000.0 / 80), true, 1, 4},
        {2, -3, 2, 16, 2.0 * 0.001 * (1000.0 / 60), true, 2, 0},  // bad drop count: 2 a second
        {5, 5, 0, 25, 2.0 * 0.001 * 25.0, true, 0, 0},            // one past the end of each table
        {3, 3, 0, 33, 0.9 * 0.001 * (1000.0 / 30), true, 3, 3},
        {-1, 2, 0, 25, 4.0 * 0.001 * 25.0, true, 0, 2},
    };
    for (const auto& c : cases) {
        InitTasks();
        SetRootSteps(idleSteps);
        SaverSettings = SaverSettingsRecord{};
        SaverSettings.wFrameRate = c.frameRate;
        SaverSettings.eBPS = c.bps;
        SaverSettings.wLight = c.light;
        StartEngine();
        EXPECT_EQ(framePeriod, c.period) << c.frameRate;
        EXPECT_DOUBLE_EQ(dropRate, c.rate) << c.frameRate;
        EXPECT_EQ(RippleEngine.render == &CRippleEngine::RenderGloss, c.gloss) << c.frameRate;
        EXPECT_EQ(SaverSettings.wFrameRate, c.storedFrameRate) << c.frameRate;
        EXPECT_EQ(SaverSettings.eBPS, c.storedBps) << c.bps;
    }
}

TEST_F(StartEngineTest, AFailedSetupAddsNoTaskAndAsksToClose) {
    while (klDrawCreateObject() != 0) {
    }
    closes_.clear();
    const std::int32_t tasksBefore = taskCount;
    StartEngine();
    EXPECT_EQ(RippleEngine.state, 0);
    EXPECT_EQ(taskCount, tasksBefore);
    EXPECT_EQ(SaverSettings.startTick, 0u);
    // One close from the graphics layer's report to the display's window; the engine's start
    // asks the main window to close, and has the saver window end the run by its own request.
    const std::map<plat::WindowHandle, int> want{{displayWindow, 1}, {kMainWindow, 2}};
    EXPECT_EQ(closes_, want);
    EXPECT_TRUE(mainWindow_.CloseRequested());
}

}  // namespace
