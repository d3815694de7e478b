#include "shell/engine_run.h"

#include <cstdlib>

#include "platform/clock.h"
#include "ripple/drop_emitter.h"
#include "ripple/engine_start.h"
#include "ripple/hd_present.h"
#include "ripple/ripple_engine.h"
#include "settings/settings.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"

std::time_t (*engineSeedClock)(std::time_t*) = std::time;

const StepFunction rootSteps[] = {StartStep, NoStep};
const StepFunction emitterSteps[] = {EmitDrops, EndCurrentTask};

void StartEngine() {
    std::srand(static_cast<unsigned>(engineSeedClock(nullptr)));

    const EngineStart start = EngineStartFrom(SaverSettings);
    SetFrameRate(start.framesPerSecond);
    dropRate = start.dropRate;
    dropCredit = 0.0;
    dropPlaces = start.places;

    if (RippleEngine.Setup(start.setup)) {
        UseHighDefinition(ClampSetting(&SaverSettingsRecord::wQuality, SaverSettings) == 1);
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
