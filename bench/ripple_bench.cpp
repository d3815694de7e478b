// One update-and-render pass at 320 x 240 on soft surfaces, over water full of waves.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/kldraw.h"
#include "gfx/kldraw_testing.h"
#include "gfx/layers.h"
#include "platform/display_backend.h"
#include "platform/soft/soft_display.h"
#include "ripple/ripple_engine.h"
#include "ripple/water_pass.h"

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

// The engine's pass with its locks, through the path chosen for this processor.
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

// The pass on its own, per path, over the waves the rig leaves: fields and surfaces in memory.
class PassOnMemory {
public:
    PassOnMemory() {
        WaterRig rig(7);
        ok_ = rig.ok();
        prev_.assign(RippleEngine.height[RippleEngine.current ^ 1],
                     RippleEngine.height[RippleEngine.current ^ 1] + kFieldCells);
        work_.assign(RippleEngine.height[RippleEngine.current],
                     RippleEngine.height[RippleEngine.current] + kFieldCells);
        background_.resize(640 * 241);
        for (size_t i = 0; i < background_.size(); ++i)
            background_[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
        target_.resize(640 * 240);
    }
    bool ok() const { return ok_; }
    // One pass; the fields swap roles as in the engine.
    void Run(WaterPassFn fn) {
        WaterPassArgs a;
        a.prev = prev_.data() + CRippleEngine::Cell(0, 0);
        a.work = work_.data() + CRippleEngine::Cell(0, 0);
        a.background = background_.data();
        a.backgroundPitch = 640;
        a.backgroundSize = static_cast<std::ptrdiff_t>(background_.size());
        a.target = target_.data();
        a.targetPitch = 640;
        a.refract = 7;
        a.decay = 10;
        a.glossMask = 7;
        fn(a);
        prev_.swap(work_);
    }

private:
    bool ok_ = false;
    std::vector<std::int32_t> prev_, work_;
    std::vector<std::uint8_t> background_, target_;
};

// Mean time of one pass in nanoseconds over `passes` passes.
double MeanPassNs(PassOnMemory& m, WaterPassFn fn, int passes) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i) m.Run(fn);
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / passes;
}

// Each path's pass beside the reference, measured in the same run: the counter `x_reference`
// is the reference's time divided by this path's.
void BM_WaterPass(benchmark::State& state, const WaterPath* path, bool gloss) {
    PassOnMemory m;
    if (!m.ok()) state.SkipWithError("no display");
    int count = 0;
    const WaterPath& ref = WaterPathsAvailable(count)[0];
    const WaterPassFn fn = gloss ? path->gloss : path->plain;
    const double refNs = MeanPassNs(m, gloss ? ref.gloss : ref.plain, 200);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) m.Run(fn);
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    const double ownNs = took.count() / static_cast<double>(state.iterations());
    state.counters["reference_us"] = refNs / 1000.0;
    state.counters["x_reference"] = refNs / ownNs;
}

// One benchmark per path and render, the dispatched path under its own name too.
const bool registered = [] {
    int count = 0;
    const WaterPath* paths = WaterPathsAvailable(count);
    for (int i = 0; i < count; ++i)
        for (bool gloss : {true, false})
            benchmark::RegisterBenchmark(
                (std::string("BM_WaterPass/") + paths[i].name + (gloss ? "/gloss" : "/plain"))
                    .c_str(),
                BM_WaterPass, &paths[i], gloss)
                ->Unit(benchmark::kMicrosecond);
    for (bool gloss : {true, false})
        benchmark::RegisterBenchmark(
            (std::string("BM_WaterPass/dispatched(") + DispatchedWaterPath().name + ")" +
             (gloss ? "/gloss" : "/plain"))
                .c_str(),
            BM_WaterPass, &DispatchedWaterPath(), gloss)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
