// The end of a saver run: settings saved with the run's time, the display released, the cursor
// put back; and nothing at all when no run is under way.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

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

class MemoryProfile : public plat::ProfileStore {
public:
    std::map<std::string, std::string>& values;
    int& writes;
    MemoryProfile(std::map<std::string, std::string>& v, int& w) : values(v), writes(w) {}
    std::int32_t GetInt(const char*, const char*, std::int32_t def) override { return def; }
    std::string GetString(const char*, const char*, const std::string& def) override { return def; }
    bool WriteInt(const char*, const char* key, std::int32_t value) override {
        ++writes;
        values[key] = std::to_string(value);
        return true;
    }
    bool WriteString(const char*, const char* key, const std::string& value) override {
        ++writes;
        values[key] = value;
        return true;
    }
};

class StopSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        klDrawResetForTesting();
        plat::SetDisplayBackend(&backend);
        plat::SetClockForTesting(&clock);
        plat::SetAppProfile(std::make_unique<MemoryProfile>(values, writes));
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
        plat::SetDisplayBackend(nullptr);
        app.m_pMainWnd = nullptr;
        window.AttachHandle(0);
        SaverSettings = SaverSettingsRecord{};
    }

    soft::SoftBackend backend;
    plat::FakeClock clock{70000};
    std::map<std::string, std::string> values;
    int writes = 0;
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
    // Elsewhere during the run the cursor was moved.
    const bool cursorMoves = plat::SetCursorPos(200, 150);

    app.StopSaver();
    EXPECT_EQ(app.running, 0);
    EXPECT_EQ(values["TotalTime"], "5000");
    EXPECT_EQ(values.size(), 12u);
    EXPECT_EQ(backend.LiveSurfaces(), 0);
    EXPECT_EQ(backend.LiveDisplays(), 0);
    if (cursorMoves) {
        // Under Wine the cursor position reads back a little after it was set.
        plat::Point pt;
        for (int tries = 0; tries < 100; ++tries) {
            ASSERT_TRUE(plat::GetCursorPos(pt));
            if (pt.x == 37 && pt.y == 21) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(pt.x, 37);
        EXPECT_EQ(pt.y, 21);
    }

    // The teardown calls it again (and the window's last hook once more): nothing happens.
    const int writesAfterFirst = writes;
    clock.Advance(500);
    app.StopSaver();
    app.StopSaver();
    EXPECT_EQ(writes, writesAfterFirst);
    EXPECT_EQ(values["TotalTime"], "5000");
}

TEST_F(StopSaverTest, WithoutARunNothingIsSavedOrReleased) {
    ASSERT_EQ(SystemStartup(), 0);
    app.StopSaver();
    EXPECT_EQ(writes, 0);
    EXPECT_GT(backend.LiveSurfaces(), 0);
}

}  // namespace
