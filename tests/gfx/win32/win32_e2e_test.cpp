// End to end on Windows: two layers composed on the real DirectDraw display and presented; the
// primary surface, what the screen shows, is read back.
#include <gtest/gtest.h>

#include "common/promises.h"
#include "gfx/e2e_two_layers.h"
#include "gfx/kldraw.h"
#include "gfx/kldraw_testing.h"
#include "gfx/layers.h"
#include "gfx/win32/win32_test_window.h"
#include "platform/display_backend.h"

namespace {

class Win32EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        klDrawResetForTesting();
        plat::SetDisplayBackend(nullptr);  // the platform's own: DirectDraw
    }
    void TearDown() override {
        FreeLayers();
        klDrawTerm();
        klDrawResetForTesting();
        window_.Pump();
    }
    win32test::TestWindow window_;
};

TEST_F(Win32EndToEnd, TwoLayersOneTurnedReachThePrimarySurface) {
    displayWindow = window_.Handle();
    if (klDrawInit(320, 240, 16) != 1) {
        WAVELLE_SKIP_UNLESS_PROMISED(
            testenv::DisplayModePromised(),
            "320x240x16 is not available here: " << klDrawLastErrorForTesting());
    }
    InitLayers();
    window_.Pump();
    e2e::ComposeAndPresent();
    window_.Pump();

    std::vector<std::uint16_t> screen = e2e::Read(frontSurface);
    e2e::ExpectScene(screen);
    EXPECT_EQ(screen, e2e::Read(backSurface));  // the whole composed frame is on the screen
}

}  // namespace
