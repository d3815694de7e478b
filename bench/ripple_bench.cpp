// One update-and-render pass at 320 x 240 on soft surfaces, over water full of waves.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "gfx/kldraw.h"
#include "gfx/kldraw_testing.h"
#include "gfx/layers.h"
#include "platform/display_backend.h"
#include "platform/soft/soft_display.h"
#include "ripple/ripple_engine.h"

namespace {

// Brings the display up on soft surfaces, prepares the engine over a solid background and
// stirs the water until it is busy everywhere.
class WaterRig {
public:
    explicit WaterRig(int glossMask) {
        plat::SetDisplayBackend(&backend_);
        klDrawResetForTesting();
        displayWindow = 1;  // the soft display wants a window handle; none is used
        ok_ = klDrawInit(320, 240, 16) != 0 && InitLayers() != 0;
        RippleSetup s;
        s.glossMask = glossMask;
        s.refractShift = 7;
        s.decayShift = 10;
        s.fillColor = 0x00C08040;
        ok_ = ok_ && RippleEngine.Setup(s);
        std::srand(1);
        for (int frame = 0; ok_ && frame < 200; ++frame) {
            for (int d = 0; d < 20; ++d)
                RippleEngine.AddDrop(std::rand() % 320, std::rand() % 240,
                                     std::rand() % 7000 + 1000);
            RippleEngine.Render();
        }
    }
    ~WaterRig() {
        RippleEngine.Reset();
        klDrawResetForTesting();
        plat::SetDisplayBackend(nullptr);
    }
    bool ok() const { return ok_; }

private:
    soft::SoftBackend backend_;
    bool ok_ = false;
};

void BM_RenderGloss(benchmark::State& state) {
    WaterRig rig(7);
    if (!rig.ok()) state.SkipWithError("no display");
    for (auto _ : state) RippleEngine.RenderGloss();
}
BENCHMARK(BM_RenderGloss)->Unit(benchmark::kMicrosecond);

void BM_RenderPlain(benchmark::State& state) {
    WaterRig rig(0);
    if (!rig.ok()) state.SkipWithError("no display");
    for (auto _ : state) RippleEngine.RenderPlain();
}
BENCHMARK(BM_RenderPlain)->Unit(benchmark::kMicrosecond);

}  // namespace
