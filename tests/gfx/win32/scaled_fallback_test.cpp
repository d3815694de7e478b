// The scaled presentation on the real DirectDraw: where the 320x240x16 mode is refused, the
// frames are composed exactly as in the exclusive mode (same back surface, bit for bit, for the
// same seed) and what is shown in the window is that frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/memory_profile.h"
#include "gfx/kldraw.h"
#include "gfx/kldraw_testing.h"
#include "gfx/layers.h"
#include "gfx/win32/win32_test_window.h"
#include "platform/display_backend.h"
#include "platform/hd_source.h"
#include "platform/profile_store.h"
#include "platform/win32/windows_api.h"
#include "ripple/ripple_engine.h"
#include "settings/settings.h"
#include "shell/engine_run.h"
#include "shell/frame_loop.h"
#include "shell/tasks.h"

namespace {

using Frame = std::vector<std::uint16_t>;

// The real DirectDraw, except that no display mode can be set (as on most of today's displays).
class ModeRefusingDisplay final : public plat::Display {
public:
    // Takes over the caller's reference to the inner display and gives it back in Release.
    explicit ModeRefusingDisplay(plat::Display* inner) : inner_(inner) {}
    plat::Result SetCooperativeLevel(plat::WindowHandle window, std::uint32_t flags) override {
        return inner_->SetCooperativeLevel(window, flags);
    }
    // Refuses without asking the inner display, so klDrawInit meets the same answer even where the
    // mode could be set, and goes on to the scaled presentation.
    plat::Result SetDisplayMode(std::uint32_t, std::uint32_t, std::uint32_t) override {
        return plat::kNotImplemented;
    }
    plat::Result CreateSurface(const plat::SurfaceDesc& desc, plat::Surface*& out) override {
        return inner_->CreateSurface(desc, out);
    }
    plat::Result RestoreDisplayMode() override { return inner_->RestoreDisplayMode(); }
    plat::Result FlipToGDISurface() override { return inner_->FlipToGDISurface(); }
    // Forwarded, so that the fallback itself runs on the real display and not on an imitation.
    plat::Result UseScaledPresentation(plat::WindowHandle window, std::uint32_t bits) override {
        return inner_->UseScaledPresentation(window, bits);
    }
    // The inner display goes first, while inner_ can still be read; after the delete no member may
    // be touched. The object must therefore come from new, as it does in CreateDisplay.
    void Release() override {
        inner_->Release();
        delete this;
    }

private:
    // Private, so that the wrapper cannot be put on the stack or deleted from outside; Release is
    // the way to end it.
    ~ModeRefusingDisplay() override = default;
    plat::Display* inner_;
};

// Hands out the platform's display in a ModeRefusingDisplay and passes sound and screen depth
// straight through. It holds no state of its own, so one instance can serve several runs.
class ModeRefusingBackend final : public plat::DisplayBackend {
public:
    plat::Result CreateDisplay(plat::Display*& out) override {
        plat::Display* inner = nullptr;
        const plat::Result r = plat::PlatformDisplayBackend().CreateDisplay(inner);
        // Without an inner display there is nothing to wrap: the platform's result is passed on
        // and out stays as the caller set it.
        if (r != plat::kOk || inner == nullptr) return r;
        out = new ModeRefusingDisplay(inner);
        return plat::kOk;
    }
    plat::Result CreateSound(plat::SoundDevice*& out) override {
        return plat::PlatformDisplayBackend().CreateSound(out);
    }
    int ScreenDepth(plat::WindowHandle window) override {
        return plat::PlatformDisplayBackend().ScreenDepth(window);
    }
};

constexpr std::time_t kSeed = 20261220;
// Follows the contract of std::time, including the optional output pointer, but gives the same
// time at each call. Runs that seed themselves from it therefore start from the same seed, without
// which their frames could not be compared bit for bit.
std::time_t SeedClock(std::time_t* out) {
    if (out) *out = kSeed;
    return kSeed;
}

// The 320 x 240 area of a surface, read through a lock; empty when it cannot be read.
Frame Read(plat::Surface* surface) {
    Frame pixels;
    plat::SurfaceDesc desc;
    if (surface == nullptr || surface->Lock(desc, plat::DDLOCK_WAIT) != plat::kOk) return pixels;
    // A larger surface is accepted and its top left 320 x 240 pixels are taken; a smaller one
    // leaves the result empty. Either way the lock is given back below, because the early return
    // covers just the case in which no lock was obtained.
    if (desc.surface != nullptr && desc.width >= kScreenWidth && desc.height >= kScreenHeight) {
        pixels.resize(kScreenWidth * kScreenHeight);
        for (int y = 0; y < kScreenHeight; ++y) {
            // Copied row by row because the pitch may be larger than the 640 bytes of pixels in a
            // row; a single copy would then carry padding into the frame.
            std::memcpy(&pixels[static_cast<std::size_t>(y) * kScreenWidth],
                        static_cast<const char*>(desc.surface) + y * desc.pitch, kScreenWidth * 2);
        }
    }
    surface->Unlock();
    return pixels;
}

// When the start fails, up stays false and both frames stay empty, so callers check up or the size
// before they index into a frame.
struct RunResult {
    bool up = false;
    std::string trace;
    Frame back;    // the composed frame
    Frame screen;  // what the front surface shows
};

// Gives each test a clean klDraw layer, a profile in memory to put settings in, a fixed seed clock
// and a window. A test writes settings through profile_, then either calls RunFrames, which starts
// and ends a whole run, or starts the systems itself and leaves the rest to TearDown.
class ScaledFallback : public ::testing::Test {
protected:
    void SetUp() override {
        klDrawResetForTesting();
        auto owned = std::make_unique<testing_support::MemoryProfile>();
        // The pointer is taken before ownership moves to the profile store, and is valid until
        // TearDown replaces the profile.
        profile_ = owned.get();
        plat::SetAppProfile(std::move(owned));
        engineSeedClock = SeedClock;
    }
    void TearDown() override {
        // Repeats the clean-up at the end of RunFrames, since a test that starts the display
        // itself, or stops at a failed ASSERT, arrives here with everything still up. The engine
        // and the layers go before the display they were built on.
        RippleEngine.Reset();
        FreeLayers();
        klDrawTerm();
        klDrawResetForTesting();
        SetTraceHookForTesting(nullptr);
        plat::SetDisplayBackend(nullptr);
        plat::SetAppProfile(nullptr);
        engineSeedClock = std::time;
        plat::SetHighDefinitionSource(nullptr);
        window_.Pump();
    }

    // A saver run of `frames` frames from the settings on `backend` (null: the platform's own).
    RunResult RunFrames(plat::DisplayBackend* backend, int frames) {
        RunResult run;
        plat::SetDisplayBackend(backend);
        // The hook refers to the local result, so it is removed again before the function returns.
        // It keeps just the lines of klDrawInit, which tell whether the exclusive mode or the
        // fallback was taken.
        SetTraceHookForTesting([&run](const char* line) {
            if (std::strncmp(line, "klDrawInit:", 11) == 0) run.trace += line;
        });
        // Settings come from the profile, so the test has to fill it before calling RunFrames.
        LoadSettings();
        displayWindow = window_.Handle();
        run.up = klDrawInit(kScreenWidth, kScreenHeight, 16) == 1;
        if (run.up) {
            InitLayers();
            InitTasks();
            SetRootSteps(rootSteps);
            for (int frame = 0; frame < frames; ++frame) {
                RunTasks();
                DrawLayers();
                klDrawPresent();
                window_.Pump();
            }
            // Read before the clean-up below, which ends the display and its surfaces.
            run.back = Read(backSurface);
            run.screen = Read(frontSurface);
        }
        RippleEngine.Reset();
        FreeLayers();
        klDrawTerm();
        klDrawResetForTesting();
        SetTraceHookForTesting(nullptr);
        plat::SetDisplayBackend(nullptr);
        window_.Pump();
        return run;
    }

    testing_support::MemoryProfile* profile_ = nullptr;
    win32test::TestWindow window_;
};

// Tells the tests whether a 320x240x16 mode has been promised: with the variable set to exactly
// "1" a missing exclusive mode is a failure, otherwise a reason to skip.
bool InVirtualDesktop() {
    const char* flag = std::getenv("WAVELLE_WINE_DESKTOP");
    return flag != nullptr && std::strcmp(flag, "1") == 0;
}

struct Scene {
    const char* name;
    int bkType;
    int wLight;
    const char* picture;  // under the source tree, for bkType 2
};

TEST_F(ScaledFallback, FramesEqualTheExclusiveModesForTheSameSeed) {
    const Scene scenes[] = {
        {"built-in picture, no gloss", 0, 0, nullptr},
        {"second picture, gloss", 1, 5, nullptr},
        {"user's picture fitted on a colour", 2, 2, "/tests/image/fixtures/bmp24.bmp"},
    };
    // Declared outside the loop so that it outlives each run that uses it; RunFrames returns to
    // the platform's backend at its end.
    ModeRefusingBackend refusing;
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        profile_->ints["bkType"] = scene.bkType;
        profile_->ints["wLight"] = scene.wLight;
        profile_->ints["bkColor"] = 0x00336699;
        if (scene.picture)
            profile_->strings["bkImagePath"] = std::string(WAVELLE_SOURCE_DIR) + scene.picture;

        const RunResult scaled = RunFrames(&refusing, 40);
        ASSERT_TRUE(scaled.up) << klDrawLastErrorForTesting();
        EXPECT_NE(scaled.trace.find("scaled fallback"), std::string::npos) << scaled.trace;
        EXPECT_NE(scaled.trace.find("can't change screen resolution"), std::string::npos);
        ASSERT_EQ(scaled.back.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
        // The window shows the composed frame, and the frame is not blank.
        EXPECT_EQ(scaled.screen, scaled.back);
        // Counts the pixels that differ from the first one, not the number of colours. A blank
        // frame gives 0; more than 1000 of the 76800 must differ. The size check above makes sure
        // there is a first pixel.
        int distinct = 0;
        for (std::uint16_t p : scaled.back) distinct += p != scaled.back[0];
        EXPECT_GT(distinct, 1000);

        const RunResult exclusive = RunFrames(nullptr, 40);
        // Being up is not enough: the platform's own backend may have taken the scaled fallback
        // too, and then the comparison would set the fallback against itself.
        if (!exclusive.up || exclusive.trace.find("exclusive") == std::string::npos) {
            if (InVirtualDesktop()) {
                ADD_FAILURE() << "no exclusive mode in the virtual desktop: " << exclusive.trace;
            } else {
                GTEST_SKIP() << "320x240x16 is not available here to compare with";
            }
            // ADD_FAILURE records the failure but does not leave the test, so this return keeps
            // the comparison below from running; the remaining scenes are not tried either.
            return;
        }
        // Must hold before the loop, which uses one index for both frames.
        ASSERT_EQ(exclusive.back.size(), scaled.back.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < scaled.back.size(); ++i)
            differing += scaled.back[i] != exclusive.back[i];
        EXPECT_EQ(differing, 0u) << "pixels that differ from the exclusive mode's frame";
    }
}

// A mode change of the desktop during a scaled run: the next present finds the display lost and
// restores the surfaces; the frames after it are shown again.
TEST_F(ScaledFallback, ADesktopModeChangeRestoresTheSurfaces) {
    if (!InVirtualDesktop())
        GTEST_SKIP() << "the desktop's mode is changed only in a virtual desktop";
    ModeRefusingBackend refusing;
    plat::SetDisplayBackend(&refusing);
    std::string trace;
    // Unlike in RunFrames, all lines are kept, because the message looked for comes from the
    // restore and not from klDrawInit.
    SetTraceHookForTesting([&trace](const char* line) { trace += line; });
    LoadSettings();
    displayWindow = window_.Handle();
    ASSERT_EQ(klDrawInit(kScreenWidth, kScreenHeight, 16), 1);
    InitLayers();
    InitTasks();
    SetRootSteps(rootSteps);
    auto frame = [this] {
        RunTasks();
        DrawLayers();
        klDrawPresent();
        window_.Pump();
    };
    for (int i = 0; i < 5; ++i) frame();
    // Shows that start and ordinary frames cause no restore, so that one found later can be put
    // down to the mode change.
    ASSERT_EQ(trace.find("surface restore"), std::string::npos);

    DEVMODEA mode{};
    // Windows requires the structure's size before the call, and dmFields tells it which of the
    // members below to use. CDS_FULLSCREEN makes the change temporary, and the later call with a
    // null mode returns to the desktop's registered settings.
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = 320;
    mode.dmPelsHeight = 240;
    mode.dmBitsPerPel = 16;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    ASSERT_EQ(::ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    window_.Pump();
    for (int i = 0; i < 3; ++i) frame();
    ::ChangeDisplaySettingsA(nullptr, 0);
    window_.Pump();
    EXPECT_NE(trace.find("surface restore complete."), std::string::npos) << trace;
    for (int i = 0; i < 3; ++i) frame();
    const Frame back = Read(backSurface);
    EXPECT_EQ(Read(frontSurface), back);  // shown again after the restore
    // Two surfaces that could not be read would both give empty frames and compare equal; the
    // count then stays 0 and the last check fails.
    int distinct = 0;
    for (std::uint16_t p : back) distinct += p != back[0];
    EXPECT_GT(distinct, 1000);
}

}  // namespace

// The high-definition quality keeps the desktop's mode even where 320x240x16 could be set: the
// run starts in the scaled presentation, and the water it composes is the exclusive mode's.
TEST_F(ScaledFallback, HighDefinitionKeepsTheDesktopModeWithTheSameWater) {
    if (!InVirtualDesktop()) GTEST_SKIP() << "320x240x16 is set only in a virtual desktop";
    // Does one complete run at the given quality through the shell's own start, frame and shutdown
    // functions, and cleans up so that it can be called again. Both runs read the seed clock set
    // by the fixture.
    const auto run = [this](int quality) {
        RunResult result;
        profile_->ints["wQuality"] = quality;
        SetTraceHookForTesting([&result](const char* line) {
            if (std::strncmp(line, "klDrawInit:", 11) == 0) result.trace += line;
        });
        LoadSettings();
        // StartSystems reports success as 0, whereas klDrawInit reports it as 1.
        result.up = StartSystems(window_.Handle()) == 0;
        if (result.up) {
            for (int frame = 0; frame < 40; ++frame) {
                ProduceFrame(true);
                window_.Pump();
            }
            result.back = Read(backSurface);
            result.screen = Read(frontSurface);
        }
        RippleEngine.Reset();
        SystemShutdown();
        klDrawResetForTesting();
        SetTraceHookForTesting(nullptr);
        // Removes whatever source the high-definition run may have left, so that the standard run
        // starts without one.
        plat::SetHighDefinitionSource(nullptr);
        window_.Pump();
        return result;
    };
    const RunResult high = run(1);
    ASSERT_TRUE(high.up) << klDrawLastErrorForTesting();
    EXPECT_NE(high.trace.find("desktop mode kept"), std::string::npos) << high.trace;
    EXPECT_EQ(high.trace.find("exclusive"), std::string::npos) << high.trace;
    EXPECT_EQ(high.screen, high.back);

    const RunResult standard = run(0);
    ASSERT_TRUE(standard.up) << klDrawLastErrorForTesting();
    EXPECT_NE(standard.trace.find("exclusive full screen"), std::string::npos) << standard.trace;
    // Rules out that the comparison below passes on two empty frames.
    ASSERT_EQ(high.back.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    // Compared as a bool, so that a failure prints the message and not the contents of two frames
    // of 76800 pixels.
    EXPECT_TRUE(high.back == standard.back) << "the composed frames differ";
}
