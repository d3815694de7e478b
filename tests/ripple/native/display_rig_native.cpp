// Natively the display is the soft one, 5-6-5 with a pitch wider than the row.
#include "common/promises.h"
#include "gfx/kldraw.h"
#include "gfx/kldraw_testing.h"
#include "gfx/layers.h"
#include "platform/display_backend.h"
#include "platform/soft/soft_display.h"
#include "ripple/display_rig.h"

namespace ripple_test {

namespace {
soft::SoftBackend& Backend() {
    static soft::SoftBackend backend([] {
        soft::SoftOptions o;
        o.extraPitchBytes = 36;
        return o;
    }());
    return backend;
}
}  // namespace

bool DisplayExpected() {
    return testenv::DisplayModePromised();
}

DisplayRig::DisplayRig() {
    plat::SetDisplayBackend(&Backend());
    klDrawResetForTesting();
    displayWindow = 1;  // the soft display takes any window; nothing is posted to this one
    up_ = klDrawInit(320, 240, 16) != 0 && InitLayers() != 0;
}

DisplayRig::~DisplayRig() {
    klDrawResetForTesting();
    plat::SetDisplayBackend(nullptr);
}

}  // namespace ripple_test
