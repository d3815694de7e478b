// One frame of the graphics layer on soft surfaces: the engine's full-screen keyed copy layer
// drawn onto the back surface, then presented.
#include <benchmark/benchmark.h>

#include "gfx/kldraw.h"
#include "gfx/kldraw_testing.h"
#include "gfx/layers.h"
#include "platform/display_backend.h"
#include "platform/messages.h"
#include "platform/soft/soft_display.h"

namespace {

// Brings up the graphics layer on a soft backend in a chosen pixel layout, fills one 320 x 240
// object and hangs it on a visible layer, so that the benchmark loop times only DrawLayers and
// klDrawPresent. The setup's outcome is kept in a flag, which the benchmark checks before its
// loop.
class Frame {
public:
    explicit Frame(plat::PixelLayout layout) : backend_(Options(layout)) {
        klDrawResetForTesting();
        plat::SetDisplayBackend(&backend_);
        plat::SetPostMessageHookForTesting([](auto...) { return true; });
        displayWindow = 1;
        // The && chain stops at the first failure: InitLayers runs only after klDrawInit gave 1,
        // and a failed start leaves id 0, which clears ok_ below.
        ok_ = klDrawInit(320, 240, 16) == 1 && InitLayers() == 1;
        const int id = ok_ ? klDrawCreateObject() : 0;
        ok_ = ok_ && id > 0;
        if (!ok_) return;
        // Water-like content with a few keyed pixels, as the engine's render leaves it.
        plat::SurfaceDesc desc;
        if (objectTable[id].surface->Lock(desc, plat::DDLOCK_WAIT) == plat::kOk) {
            auto* base = static_cast<std::uint8_t*>(desc.surface);
            for (std::uint32_t y = 0; y < desc.height; ++y) {
                // The pitch counts bytes, so the row is found on the byte pointer before the cast
                // to 16-bit pixels.
                auto* row = reinterpret_cast<std::uint16_t*>(
                    base + y * static_cast<std::uint32_t>(desc.pitch));
                for (std::uint32_t x = 0; x < desc.width; ++x) {
                    // At (0, 0) the sum is 0 and the pixel is keyed; at (1, 0) it is 7, giving 1 ^
                    // 0 = 1. Within 320 x 240, x ^ y stays below 512 and cannot equal 0xF81F.
                    row[x] =
                        static_cast<std::uint16_t>((x * 7 + y * 13) % 997 == 0 ? 0xF81F : x ^ y);
                }
            }
            objectTable[id].surface->Unlock();
        }
        DrawLayer* layer = AddLayer(1);
        layer->object = id;
        layer->srcRight = 320;
        layer->srcBottom = 240;
        layer->visible = 1;
    }
    // This body runs before backend_ is destroyed, so the global pointer is cleared while its
    // target still exists.
    ~Frame() {
        klDrawResetForTesting();
        plat::SetPostMessageHookForTesting(nullptr);
        plat::SetDisplayBackend(nullptr);
    }
    bool ok() const { return ok_; }

private:
    static soft::SoftOptions Options(plat::PixelLayout layout) {
        soft::SoftOptions options;
        options.layout = layout;
        return options;
    }
    soft::SoftBackend backend_;
    bool ok_ = false;
};

void BM_DrawLayersAndPresent(benchmark::State& state) {
    Frame frame(state.range(0) == 565 ? plat::kLayout565 : plat::kLayout555);
    if (!frame.ok()) {
        state.SkipWithError("the soft display could not be set up");
        return;
    }
    for (auto _ : state) {
        DrawLayers();
        benchmark::DoNotOptimize(klDrawPresent());
    }
    state.SetItemsProcessed(state.iterations());
    // Two bytes a pixel, counted twice for the copy and the present: 307200 bytes an iteration.
    state.SetBytesProcessed(state.iterations() * 320 * 240 * 2 * 2);
}
BENCHMARK(BM_DrawLayersAndPresent)->Arg(565)->Arg(555)->Unit(benchmark::kMicrosecond);

}  // namespace
