// The end of a saver run: settings saved with the run's time, the display released, the cursor
// put back; and nothing at all when no run is under way.
#include <gtest/gtest.h>

#include <memory>

#include "common/memory_profile.h"
#include "gfx/kldraw_testing.h"
#include "platform/clock.h"
#include "platform/display_backend.h"
#include "platform/profile_store.h"
#include "platform/soft/soft_display.h"
#include "platform/system.h"
#include "platform/window.h"
#include "settings/settings.h"
#include "shell/frame_loop.h"
#include "shell/saver_app.h"
#include "shell/tasks.h"

namespace {

using testing_support::MemoryProfile;

class StopSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        klDrawResetForTesting();
        plat::SetDisplayBackend(&backend);
        plat::SetClockForTesting(&clock);
        plat::SetDesktopForTesting(&desktop);
        auto owned = std::make_unique<MemoryProfile>();
        profile = owned.get();
        plat::SetAppProfile(std::move(owned));
        SaverSettings = SaverSettingsRecord{};
        window.AttachHandle(0x5151);
        app.m_pMainWnd = &window;
    }
    void TearDown() override {
        SystemShutdown();
        InitTasks();
        klDrawResetForTesting();
        plat::SetAppProfile(nullptr);
        plat::SetClockForTesting(nullptr);
        plat::SetDesktopForTesting(nullptr);
        plat::SetDisplayBackend(nullptr);
        app.m_pMainWnd = nullptr;
        window.AttachHandle(0);
        SaverSettings = SaverSettingsRecord{};
    }

    soft::SoftBackend backend;
    plat::FakeClock clock{70000};
    plat::FakeDesktop desktop;
    MemoryProfile* profile = nullptr;
    plat::CWnd window;
    CSaverApp app;
};

TEST_F(StopSaverTest, EndsTheRunOnceAndOnlyOnce) {
    ASSERT_EQ(SystemStartup(), 0);
    app.running = 1;
    app.startCursor = plat::Point{37, 21};
    SaverSettings.TotalTime = 1000;
    SaverSettings.startTick = clock.GetTickCount();
    clock.Advance(4000);
    // During the run the user moved the mouse.
    desktop.cursor = plat::Point{200, 150};

    app.StopSaver();
    EXPECT_EQ(app.running, 0);
    EXPECT_EQ(profile->ints["TotalTime"], 5000);
    EXPECT_EQ(profile->ints.size() + profile->strings.size(),
              static_cast<std::size_t>(kSettingCount));  // every stored value
    EXPECT_EQ(backend.LiveSurfaces(), 0);
    EXPECT_EQ(backend.LiveDisplays(), 0);
    // The cursor is put back where it was when the run started.
    EXPECT_EQ(desktop.cursor.x, 37);
    EXPECT_EQ(desktop.cursor.y, 21);
    EXPECT_EQ(desktop.cursorMoves, 1);

    // The teardown calls it again (and the window's last hook once more): nothing happens.
    const std::size_t writesAfterFirst = profile->writes.size();
    clock.Advance(500);
    app.StopSaver();
    app.StopSaver();
    EXPECT_EQ(profile->writes.size(), writesAfterFirst);
    EXPECT_EQ(profile->ints["TotalTime"], 5000);
    EXPECT_EQ(desktop.cursorMoves, 1);
}

TEST_F(StopSaverTest, WithoutARunNothingIsSavedOrReleased) {
    ASSERT_EQ(SystemStartup(), 0);
    app.StopSaver();
    EXPECT_TRUE(profile->writes.empty());
    EXPECT_EQ(desktop.cursorMoves, 0);
    EXPECT_GT(backend.LiveSurfaces(), 0);
}

}  // namespace
