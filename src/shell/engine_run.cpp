#include "shell/engine_run.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "gfx/kldraw.h"
#include "platform/clock.h"
#include "platform/monitors.h"
#include "platform/surface.h"
#include "ripple/drop_emitter.h"
#include "ripple/engine_start.h"
#include "ripple/hd_present.h"
#include "ripple/ripple_engine.h"
#include "settings/settings.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"

std::time_t (*engineSeedClock)(std::time_t*) = std::time;

namespace {

// The water of a monitor that shows water of its own, and its high-definition draw at that
// monitor's size.
struct MonitorWater {
    OwnWater water;
    HdOutput output;
};

// The water of the other monitors that show water of their own, one engine each.
std::vector<std::unique_ptr<MonitorWater>> ownWaters;
// Whether they are drawn in high definition where their monitors can show it.
bool ownWatersSharp = false;

bool DrawOwnWater(void* context, std::uint8_t* pixels, std::ptrdiff_t pitch, int width,
                  int height) {
    MonitorWater& w = *static_cast<MonitorWater*>(context);
    return w.output.Draw(w.water.engine, pixels, pitch, width, height);
}

bool UpdateOwnWater(void* context, std::uint8_t* pixels, std::ptrdiff_t pitch, int width,
                    int height, bool kept, std::vector<plat::HighDefinitionRect>& changed) {
    MonitorWater& w = *static_cast<MonitorWater*>(context);
    return w.output.Update(w.water.engine, pixels, pitch, width, height, kept, changed);
}

// Makes the water of every monitor that shows water of its own, beside the ready main engine,
// each with a random stream of its own.
void StartOwnWaters(unsigned seed, bool sharp) {
    ownWaters.clear();
    ownWatersSharp = sharp;
    const int count = plat::OwnWaterMonitors();
    for (int i = 0; i < count; ++i) {
        auto water = std::make_unique<MonitorWater>();
        if (!water->water.engine.SetupBeside(RippleEngine)) break;
        water->water.random = seed * 2654435761u + static_cast<std::uint32_t>(i + 1) * 40503u;
        ownWaters.push_back(std::move(water));
    }
}

void EmitAllWater() {
    EmitDrops();
    for (std::size_t i = 0; i < ownWaters.size(); ++i) {
        OwnWater& water = ownWaters[i]->water;
        EmitOwnDrops(water);
        plat::Surface* surface = ObjectSurface(water.engine.targetObject);
        plat::SurfaceDesc desc;
        if (surface == nullptr || surface->Lock(desc, plat::DDLOCK_WAIT) != plat::kOk) continue;
        if (desc.surface != nullptr && desc.height >= kWaterHeight &&
            desc.pitch >= kWaterWidth * 2) {
            plat::HighDefinitionDraw sharp;
            if (ownWatersSharp) sharp = {DrawOwnWater, ownWaters[i].get(), UpdateOwnWater};
            plat::ShowOnOwnWaterMonitor(static_cast<int>(i), desc.surface, desc.pitch, kWaterWidth,
                                        kWaterHeight, sharp);
        }
        surface->Unlock();
    }
}

}  // namespace

const StepFunction rootSteps[] = {StartStep, NoStep};
const StepFunction emitterSteps[] = {EmitAllWater, EndCurrentTask};

void StartEngine() {
    const auto seed = static_cast<unsigned>(engineSeedClock(nullptr));
    std::srand(seed);

    const EngineStart start = EngineStartFrom(SaverSettings);
    SetFrameRate(start.framesPerSecond);
    dropRate = start.dropRate;
    dropCredit = 0.0;
    dropPlaces = start.places;

    if (RippleEngine.Setup(start.setup)) {
        const bool sharp = ClampSetting(&SaverSettingsRecord::wQuality, SaverSettings) == 1;
        UseHighDefinition(sharp);
        StartOwnWaters(seed, sharp);
        AddTask(emitterSteps, 256, 1, 0);
        SaverSettings.startTick = plat::GetTickCount();
        return;
    }
    // Without water there is nothing to show: ask the main window to close, and have the saver
    // window end the run through its own close request (which asks for the password first).
    PostCloseToMainWindow();
    RequestSaverClose();
}

void StartStep() {
    StartEngine();
    ++*currentStep;
}
