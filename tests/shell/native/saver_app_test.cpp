// Start-up by mode on Linux, with the settings in a real INI file of a private config directory.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/native/scoped_env.h"
#include "common/native/sdl_reset.h"

#include "platform/clock.h"
#include "platform/display_backend.h"
#include "platform/messages.h"
#include "platform/profile_store.h"
#include "platform/soft/soft_display.h"
#include "platform/system.h"
#include "platform/window.h"
#include "settings/settings.h"
#include "shell/frame_loop.h"
#include "shell/saver_app.h"

namespace {

// SDL's offscreen video loads the GL libraries and unloads them when it quits; an allocation of
// theirs that lives as long as the process could then no longer be named by the leak checker,
// so they stay loaded.
struct KeepGlLibrariesLoaded {
    KeepGlLibrariesLoaded() {
        for (const char* name : {"libEGL.so.1", "libEGL_mesa.so.0", "libGL.so.1", "libGLX.so.0",
                                 "libGLdispatch.so.0"}) {
            dlopen(name, RTLD_NOW | RTLD_NODELETE);
        }
    }
} keepGlLibrariesLoaded;

class SaverAppStart : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/wavelle-app-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        configDir = dir;
        configHome = std::make_unique<testenv::ScopedEnv>("XDG_CONFIG_HOME", dir);
        SaverSettings = SaverSettingsRecord{};
    }
    void TearDown() override {
        plat::SetCommandLineForProcess(nullptr);
        plat::SetAppProfile(nullptr);
        testenv::ResetSdl();
        configHome.reset();
        std::error_code ec;
        std::filesystem::remove_all(configDir, ec);
        EXPECT_FALSE(ec) << ec.message();
    }
    std::string IniPath() const { return configDir + "/Orvanta/Wavelle.ini"; }
    std::string Ini() const {
        std::ifstream in(IniPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Start(const char* line) {
        plat::SetCommandLineForProcess(line);
        CSaverApp app;
        const bool loop = app.InitInstance();
        EXPECT_EQ(app.running, 0);
        return loop;
    }

    std::string configDir;
    std::unique_ptr<testenv::ScopedEnv> configHome;
    testenv::ScopedEnv videoDriver{"SDL_VIDEODRIVER", "offscreen"};
    // Frames are drawn without GL, whose drivers this test does not own.
    testenv::ScopedEnv renderDriver{"SDL_RENDER_DRIVER", "software"};
};

// The configure mode ("wavelle", "wavelle /c") opens the GTK dialog: its runs, with and without
// a display, are those of tests/e2e/linux_config.sh and tests/config_ui/native.
TEST_F(SaverAppStart, ModesThatEndAtOnceWriteTheSettingsOnce) {
    for (const char* line : {"wavelle /a 5678", "wavelle /x", "wavelle -"}) {
        unlink(IniPath().c_str());
        EXPECT_FALSE(Start(line)) << line;
        const std::string ini = Ini();
        for (const char* key :
             {"wLight=", "wFrameRate=", "wSmooth=", "wDecay=", "eBPS=", "eRandom=", "eCenter=",
              "eCorner=", "bkType=", "bkImagePath=", "bkColor=", "wQuality=", "wMonitors="}) {
            EXPECT_NE(ini.find(key), std::string::npos) << line << ": " << key;
        }
        EXPECT_EQ(ini.find("TotalTime"), std::string::npos) << line;
        EXPECT_NE(ini.find("[Engine20]"), std::string::npos) << line;
    }
}

TEST_F(SaverAppStart, SettingsAreLoadedBeforeTheyAreWrittenBack) {
    { std::ofstream out(IniPath().substr(0, IniPath().rfind('/')) + "/../Orvanta/Wavelle.ini"); }
    const std::string dir = configDir + "/Orvanta";
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    {
        std::ofstream out(IniPath());
        out << "[Engine20]\nwLight=5\nbkImagePath=/home/u/pic.jpg\nTotalTime=123456\n";
    }
    EXPECT_FALSE(Start("wavelle /x"));
    const std::string ini = Ini();
    EXPECT_NE(ini.find("wLight=5"), std::string::npos);
    EXPECT_NE(ini.find("bkImagePath=/home/u/pic.jpg"), std::string::npos);
    EXPECT_NE(ini.find("TotalTime=123456"), std::string::npos);
}

TEST_F(SaverAppStart, PreviewWithoutAWindowAndAFailedRunWriteNothing) {
    // Handle 0 names no window: the preview ends without drawing.
    for (const char* line : {"wavelle /p 0", "wavelle /l"}) {
        EXPECT_FALSE(Start(line)) << line;
        EXPECT_NE(access(IniPath().c_str(), F_OK), 0) << line;
    }
    // The display cannot take the mode: the run does not start.
    soft::SoftBackend failing;
    failing.Faults().displayMode = true;
    plat::SetDisplayBackend(&failing);
    EXPECT_FALSE(Start("wavelle /s"));
    plat::SetDisplayBackend(nullptr);
    EXPECT_NE(access(IniPath().c_str(), F_OK), 0);
    EXPECT_EQ(failing.LiveDisplays(), 0);
}

TEST_F(SaverAppStart, ARunStartsAndItsEndSavesTheTimeShown) {
    plat::FakeClock clock(90000);
    plat::SetClockForTesting(&clock);
    plat::SetCommandLineForProcess("wavelle /s");
    {
        CSaverApp app;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.running, 1);
        plat::CWnd* wnd = app.m_pMainWnd;
        ASSERT_NE(wnd, nullptr);
        RunFrame(true);  // the first frame starts the engine
        clock.Advance(2500);
        // The window's end is the run's end; the loop is told to stop.
        wnd->DestroyWindow();
        EXPECT_EQ(app.running, 0);
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        plat::Msg msg;
        bool quit = false;
        while (plat::PeekMessage(msg, plat::PM_REMOVE)) quit = quit || msg.message == plat::WM_QUIT;
        EXPECT_TRUE(quit);
    }
    plat::SetClockForTesting(nullptr);
    const std::string ini = Ini();
    EXPECT_NE(ini.find("TotalTime=2500"), std::string::npos) << ini;
    EXPECT_NE(ini.find("wLight="), std::string::npos);
}

// A stored speed outside the table, through a whole run: the saver runs at the standard 40 frames
// a second and the file ends up holding the standard entry 0. The cursor is put back where the
// run found it.
TEST_F(SaverAppStart, AnUnknownSpeedRunsAtFortyFramesASecondAndIsStoredAsTheStandardOne) {
    ASSERT_TRUE(std::filesystem::create_directories(configDir + "/Orvanta"));
    {
        std::ofstream out(IniPath());
        out << "[Engine20]\nwFrameRate=7\neBPS=1\nTotalTime=10\n";
    }
    plat::FakeClock clock(90000);
    plat::SetClockForTesting(&clock);
    plat::FakeDesktop desktop;
    desktop.cursor = plat::Point{55, 66};
    plat::SetDesktopForTesting(&desktop);
    plat::SetCommandLineForProcess("wavelle /s");
    {
        CSaverApp app;
        ASSERT_TRUE(app.InitInstance());
        plat::CWnd* wnd = app.m_pMainWnd;
        ASSERT_NE(wnd, nullptr);
        RunFrame(true);  // the first frame starts the engine, which sets the rate
        EXPECT_EQ(framePeriod, 25u);
        RunFrame(true);  // the new schedule's first frame is due at once
        // One second of the clock, a millisecond at a time: forty frames.
        int frames = 0;
        for (int ms = 0; ms < 1000; ++ms) {
            clock.Advance(1);
            const std::uint32_t due = nextFrameTime;
            RunFrame(true);
            if (nextFrameTime != due) ++frames;
        }
        EXPECT_EQ(frames, 40);
        desktop.cursor = plat::Point{300, 200};  // the mouse moved during the run
        wnd->DestroyWindow();
        plat::Msg msg;
        while (plat::PeekMessage(msg, plat::PM_REMOVE)) {
        }
    }
    plat::SetDesktopForTesting(nullptr);
    plat::SetClockForTesting(nullptr);
    EXPECT_EQ(desktop.cursor.x, 55);
    EXPECT_EQ(desktop.cursor.y, 66);
    const std::string ini = Ini();
    EXPECT_NE(ini.find("\nwFrameRate=0\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\neBPS=1\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\nTotalTime=1010\n"), std::string::npos) << ini;
}

}  // namespace
