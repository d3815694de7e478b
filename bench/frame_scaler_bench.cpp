// Drawing a whole 320x240 frame into a window buffer: the per-frame cost of showing the picture
// where rendering is in software (1024x768, 1920x1080 and 3840x2160 screens, 32-bit pixels).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/frame_scaler.h"

namespace {

void BM_FrameScalerWholeFrame(benchmark::State& state) {
    const int screenW = static_cast<int>(state.range(0));
    const int screenH = static_cast<int>(state.range(1));
    std::vector<std::uint16_t> frame(320 * 240);
    std::uint32_t seed = 12345;
    for (auto& p : frame) {
        seed = seed * 1103515245u + 12345u;
        p = static_cast<std::uint16_t>(seed >> 16);
    }
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(screenW * screenH));
    // The picture's aspect kept: as wide as the screen allows at its full height.
    const int w = screenH * 4 / 3 <= screenW ? screenH * 4 / 3 : screenW;
    const int h = w * 3 / 4;
    const SDL_Rect dst{(screenW - w) / 2, (screenH - h) / 2, w, h};
    sdl::FrameScaler scaler;
    scaler.Configure(
        320, 240, plat::kLayout565, dst, 4, [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
        });
    for (auto _ : state) {
        scaler.Invalidate();
        benchmark::DoNotOptimize(scaler.Draw(frame.data(), 640, buffer.data(), screenW * 4));
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_FrameScalerWholeFrame)
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
