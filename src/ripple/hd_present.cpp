#include "ripple/hd_present.h"

#include "platform/hd_source.h"
#include "ripple/hd_background.h"
#include "ripple/hd_draw.h"
#include "ripple/ripple_engine.h"

namespace {

// The tables and the background of the size last drawn.
struct HdPresentState {
    HdDrawer drawer;
    HdBackground background;
    HdEngineBackdrop backdrop;  // the engine's picture, decoded once for the run
    bool tried = false;         // the background was prepared for the drawer's size,
    bool prepared = false;      // and could be
};

HdPresentState& State() {
    static HdPresentState state;
    return state;
}

bool DrawFrame(std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height) {
    const CRippleEngine& e = RippleEngine;
    if (e.state == 0 || pixels == nullptr || width <= 0 || height <= 0 || pitch < 4LL * width)
        return false;
    HdPresentState& s = State();
    const HdGeometry& g = s.drawer.Geometry();
    if (!s.tried || g.width != width || g.height != height) {
        // Once per size: a background that cannot be prepared is not tried again every frame.
        s.drawer.Resize(width, height);
        const HdGeometry& now = s.drawer.Geometry();
        s.prepared = s.backdrop.Prepare(s.background, now.waterWidth, now.waterHeight);
        s.tried = true;
    }
    if (!s.prepared) return false;
    s.drawer.Draw(e.height[e.current ^ 1] + CRippleEngine::Cell(0, 0), e.refractShift, e.glossMask,
                  s.background, pixels, pitch);
    return true;
}

}  // namespace

void UseHighDefinition(bool on) {
    // A new run may show another background.
    State().tried = false;
    State().backdrop.Forget();
    plat::SetHighDefinitionSource(on ? DrawFrame : nullptr);
}
