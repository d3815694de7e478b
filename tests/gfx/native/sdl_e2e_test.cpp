// End to end on Linux: two layers composed by the klDraw layer on the SDL display, shown in a
// full-screen window of a real X server and read back with a screenshot.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "gfx/e2e_two_layers.h"
#include "gfx/kldraw.h"
#include "gfx/kldraw_testing.h"
#include "gfx/layers.h"
#include "gfx/native/sdl_xvfb.h"
#include "platform/display_backend.h"
#include "platform/sdl/sdl_display.h"

namespace {

class SdlEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        klDrawResetForTesting();
        plat::SetDisplayBackend(nullptr);  // the platform's own: soft surfaces in an SDL window
    }
    void TearDown() override {
        FreeLayers();
        klDrawTerm();
        klDrawResetForTesting();
        sdl::ShutdownPresentation();
        SDL_Quit();
        server_.reset();
    }
    std::unique_ptr<xtest::XvfbServer> server_;
};

TEST_F(SdlEndToEnd, TwoLayersOneTurnedFillTheScreen) {
    server_ = std::make_unique<xtest::XvfbServer>(640, 480, 24);
    if (!server_->Running()) GTEST_SKIP() << "no Xvfb";
    displayWindow = 1;  // the saver window's handle; the presentation makes its own window
    ASSERT_EQ(klDrawInit(320, 240, 16), 1) << klDrawLastErrorForTesting();
    InitLayers();
    e2e::ComposeAndPresent();
    std::vector<std::uint16_t> frame = e2e::Read(backSurface);
    e2e::ExpectScene(frame);
    ASSERT_NE(sdl::PresentationWindow(), nullptr);

    // The screen shows the frame twice enlarged over all of it. The window is mapped and sized
    // asynchronously: present again until the screenshot shows it.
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
    EXPECT_EQ(wrong, 0) << "screen pixels that differ from the frame";

    // Giving the display back leaves full screen.
    klDrawTerm();
    SDL_PumpEvents();
    EXPECT_EQ(SDL_GetWindowFlags(sdl::PresentationWindow()) & SDL_WINDOW_FULLSCREEN, 0u);
}

}  // namespace
