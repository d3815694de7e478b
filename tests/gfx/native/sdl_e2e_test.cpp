// End to end on Linux: two layers composed by the klDraw layer on the SDL display, shown in a
// full-screen window of a real X server and read back with a screenshot.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "common/native/scoped_env.h"
#include "common/native/sdl_reset.h"
#include "common/promises.h"
#include "gfx/e2e_two_layers.h"
#include "gfx/kldraw.h"
#include "gfx/kldraw_testing.h"
#include "gfx/layers.h"
#include "platform/display_backend.h"
#include "platform/native/sdl_xvfb.h"
#include "platform/sdl/sdl_display.h"

namespace {

// Presents the frame again until a screenshot of the 640x480 screen shows it twice enlarged
// over all of it (the window is mapped and sized asynchronously); the pixels that differ.
int ScreenMismatches(const std::vector<std::uint16_t>& frame) {
    xtest::Screenshot shot;
    int wrong = -1;
    for (int attempt = 0; attempt < 50 && wrong != 0; ++attempt) {
        SDL_PumpEvents();
        klDrawPresent();
        if (!shot.Take() || shot.width != 640 || shot.height != 480) {
            SDL_Delay(100);
            continue;
        }
        wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (!xtest::Near(shot.At(x, y), xtest::From565(frame[(y / 2) * 320 + x / 2])))
                    ++wrong;
        if (wrong != 0) SDL_Delay(100);
    }
    return wrong;
}

class SdlEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        klDrawResetForTesting();
        plat::SetDisplayBackend(nullptr);  // the platform's own: soft surfaces in an SDL window
    }
    void TearDown() override {
        FreeLayers();
        klDrawTerm();
        klDrawResetForTesting();
        sdl::ShutdownPresentation();
        testenv::ResetSdl();
        server_.reset();
    }
    testenv::ScopedEnv videoDriver_{"SDL_VIDEODRIVER", "x11"};
    std::unique_ptr<xtest::XvfbServer> server_;
};

TEST_F(SdlEndToEnd, TwoLayersOneTurnedFillTheScreen) {
    server_ = std::make_unique<xtest::XvfbServer>(640, 480, 24);
    if (!server_->Running()) WAVELLE_SKIP_UNLESS_PROMISED(testenv::XServerPromised(), "no Xvfb");
    displayWindow = 1;  // the saver window's handle; the presentation makes its own window
    ASSERT_EQ(klDrawInit(320, 240, 16), 1) << klDrawLastErrorForTesting();
    InitLayers();
    e2e::ComposeAndPresent();
    std::vector<std::uint16_t> frame = e2e::Read(backSurface);
    e2e::ExpectScene(frame);
    ASSERT_NE(sdl::PresentationWindow(), nullptr) << server_->Display() << ": " << SDL_GetError();

    EXPECT_EQ(ScreenMismatches(frame), 0) << "screen pixels that differ from the frame";

    // Giving the display back leaves full screen.
    klDrawTerm();
    SDL_PumpEvents();
    EXPECT_EQ(SDL_GetWindowFlags(sdl::PresentationWindow()) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(SdlEndToEnd, TheWindowThatTakesTheDisplayShowsTheFrames) {
    server_ = std::make_unique<xtest::XvfbServer>(640, 480, 24);
    if (!server_->Running()) WAVELLE_SKIP_UNLESS_PROMISED(testenv::XServerPromised(), "no Xvfb");
    // The saver window of a windowed run, as the window layer makes it; its handle is its id.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << server_->Display() << ": " << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("saver", 0, 0, 640, 480, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    displayWindow = SDL_GetWindowID(window);
    ASSERT_EQ(klDrawInit(320, 240, 16), 1) << klDrawLastErrorForTesting();
    InitLayers();
    e2e::ComposeAndPresent();
    EXPECT_EQ(sdl::PresentationWindow(), window);                       // no second window
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);  // left as it was made
    EXPECT_EQ(ScreenMismatches(e2e::Read(backSurface)), 0);

    // The run ends: the display is given back, then the window layer destroys its window.
    klDrawTerm();
    SDL_DestroyWindow(window);
    EXPECT_EQ(sdl::PresentationWindow(), nullptr);
}

}  // namespace
