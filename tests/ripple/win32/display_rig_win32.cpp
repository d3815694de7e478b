// On Windows the display is the real DirectDraw, taken through a test window. It exists only in
// a virtual desktop with 16-bit colour (the Wine test runner makes one and says so).
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "common/promises.h"
#include "gfx/kldraw.h"
#include "gfx/kldraw_testing.h"
#include "gfx/layers.h"
#include "gfx/win32/win32_test_window.h"
#include "platform/display_backend.h"
#include "ripple/display_rig.h"

namespace ripple_test {

namespace {
win32test::TestWindow& Window() {
    static win32test::TestWindow window;
    return window;
}
}  // namespace

bool DisplayExpected() {
    return testenv::DisplayModePromised();
}

DisplayRig::DisplayRig() {
    plat::SetDisplayBackend(nullptr);
    klDrawResetForTesting();
    displayWindow = Window().Handle();
    up_ = klDrawInit(320, 240, 16) != 0 && InitLayers() != 0;
    if (!up_) std::fprintf(stderr, "display: %s\n", klDrawLastErrorForTesting().c_str());
    Window().Pump();
}

DisplayRig::~DisplayRig() {
    klDrawResetForTesting();
    Window().Pump();
}

}  // namespace ripple_test
