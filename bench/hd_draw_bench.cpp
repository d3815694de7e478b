// One high-definition frame over busy water with gloss: the reference and every path this
// processor runs on one core at 1920 x 1080 and 3840 x 2160, and the dispatched path with the
// worker pool; and each vector path drawing over the frame before, as a run's window does.
// Goals: 1920 x 1080 within 1.5 ms on one AVX2 core, 3840 x 2160 within 4 ms with the pool.
// The pool has a thread for each processor the bench may run on (its context line "pool
// threads" says how many): kept to one core, the pool's figures are one core's too.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/dib_image.h"
#include "ripple/hd_background.h"
#include "ripple/hd_draw.h"
#include "ripple/hd_pictures.h"
#include "ripple/ripple_engine.h"
#include "ripple/water_pass.h"

namespace {

// A field after two hundred passes with twenty drops each and little damping: rings
// everywhere, steep enough to displace the picture by dozens of pixels (the worst case for the
// draw's reads). `calm`: the standard settings' water instead, a drop every thirty passes
// (two a second at 60 frames) with the standard damping, after twenty seconds of them, when
// rings and still water lie side by side as in a run. `early`: that many passes fewer.
std::vector<std::int32_t> MakeField(bool calm, int early = 0) {
    {
        std::vector<std::int32_t> prev(kFieldCells, 0), work(kFieldCells, 0);
        std::vector<std::uint8_t> background(640 * 241, 0), target(640 * 240, 0);
        std::srand(1);
        for (int frame = 0; frame < (calm ? 1200 : 200) - early; ++frame) {
            for (int d = 0; d < (calm ? (frame % 30 == 0) : 20); ++d)
                work[CRippleEngine::Cell(std::rand() % kWaterWidth, std::rand() % kWaterHeight)] =
                    std::rand() % 7000 + 1000;
            WaterPassArgs a;
            a.prev = prev.data() + CRippleEngine::Cell(0, 0);
            a.work = work.data() + CRippleEngine::Cell(0, 0);
            a.background = background.data();
            a.backgroundPitch = 640;
            a.backgroundSize = static_cast<std::ptrdiff_t>(background.size());
            a.target = target.data();
            a.targetPitch = 640;
            a.refract = 7;
            a.decay = calm ? 6 : 10;
            WaterPlainReference(a);
            prev.swap(work);
        }
        return prev;
    }
}

const std::vector<std::int32_t>& Field(bool calm) {
    static const std::vector<std::int32_t> busy = MakeField(false), standard = MakeField(true);
    return calm ? standard : busy;
}

// The field one pass before Field's.
const std::vector<std::int32_t>& FieldBefore(bool calm) {
    static const std::vector<std::int32_t> busy = MakeField(false, 1),
                                           standard = MakeField(true, 1);
    return calm ? standard : busy;
}

HdBackground Pattern(const HdGeometry& g) {
    HdBackground background;
    background.Allocate(g.waterWidth, g.waterHeight);
    for (int y = 0; y < g.waterHeight; ++y)
        for (int x = 0; x < g.waterWidth; ++x)
            background.Row(y)[x] = static_cast<std::uint32_t>((x * 7) ^ (y * 13) ^ (x * y));
    background.RepeatEdges();
    return background;
}

// A run's frame as the window's buffer takes it: drawn over the frame before, where only what
// changed is drawn (the two fields one pass apart, one over the other in turn).
void UpdateFrame(benchmark::State& state, const HdPath* path, int width, int height, bool pool,
                 bool calm) {
    HdDrawer drawer(width, height);
    const HdBackground background = Pattern(drawer.Geometry());
    std::vector<std::uint8_t> out(static_cast<size_t>(width) * height * 4);
    const std::int32_t* fields[] = {FieldBefore(calm).data() + CRippleEngine::Cell(0, 0),
                                    Field(calm).data() + CRippleEngine::Cell(0, 0)};
    const HdPath& p = path ? *path : DispatchedHdPath();
    std::vector<HdRect> changed;
    drawer.Draw(fields[0], 7, 7, background, out.data(), width * 4, p, pool);
    int next = 1;
    for (auto _ : state) {
        drawer.Update(fields[next], 7, 7, background, out.data(), width * 4, true, changed, p,
                      pool);
        next ^= 1;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(width) * height / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void DrawFrame(benchmark::State& state, const HdPath* path, int width, int height, bool pool,
               bool calm) {
    HdDrawer drawer(width, height);
    const HdBackground background = Pattern(drawer.Geometry());
    std::vector<std::uint8_t> out(static_cast<size_t>(width) * height * 4);
    const std::int32_t* field = Field(calm).data() + CRippleEngine::Cell(0, 0);
    const HdPath& p = path ? *path : DispatchedHdPath();
    for (auto _ : state) {
        drawer.Draw(field, 7, 7, background, out.data(), width * 4, p, pool);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(width) * height / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

// The start of a run over a built-in picture: its large painting decoded and fitted.
void BM_HdBuiltInBackground(benchmark::State& state) {
    const HdGeometry g = HdFit(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    HdBackground bg;
    for (auto _ : state)
        if (!HdLoadBuiltIn(bg, g.waterWidth, g.waterHeight, 140)) state.SkipWithError("no picture");
}
BENCHMARK(BM_HdBuiltInBackground)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

// A size change later in the run: the painting, decoded at the start, fitted again from a copy.
void BM_HdBuiltInRefit(benchmark::State& state) {
    const HdGeometry g = HdFit(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const HdPictureData data = HdBuiltInPicture(140);
    DibImage decoded;
    if (!data.data || !decoded.LoadJpegData(data.data, data.size) || !decoded.ConvertTo24()) {
        state.SkipWithError("no picture");
        return;
    }
    HdBackground bg;
    for (auto _ : state) {
        DibImage copy;
        if (!copy.CopyFrom(decoded.info, decoded.bits) ||
            !HdFitPicture(bg, g.waterWidth, g.waterHeight, copy, 0))
            state.SkipWithError("not fitted");
    }
}
BENCHMARK(BM_HdBuiltInRefit)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

const bool registered = [] {
    benchmark::AddCustomContext("pool threads", std::to_string(HdPoolThreads()));
    int count = 0;
    const HdPath* paths = HdPathsAvailable(count);
    const struct { int w, h; } sizes[] = {{640, 480}, {1920, 1080}, {3840, 2160}};
    for (const auto& s : sizes) {
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        for (bool calm : {false, true}) {
            const std::string name = "BM_HdDraw/" + size + (calm ? "/standard-water/" : "/busy/");
            for (int i = 0; i < count; ++i)
                benchmark::RegisterBenchmark((name + paths[i].name).c_str(), DrawFrame, &paths[i],
                                             s.w, s.h, false, calm)
                    ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + DispatchedHdPath().name + "+pool").c_str(),
                                         DrawFrame, nullptr, s.w, s.h, true, calm)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            const std::string update =
                "BM_HdUpdate/" + size + (calm ? "/standard-water/" : "/busy/");
            for (int i = 1; i < count; ++i)
                benchmark::RegisterBenchmark((update + paths[i].name).c_str(), UpdateFrame,
                                             &paths[i], s.w, s.h, false, calm)
                    ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((update + DispatchedHdPath().name + "+pool").c_str(),
                                         UpdateFrame, nullptr, s.w, s.h, true, calm)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    return true;
}();

}  // namespace
