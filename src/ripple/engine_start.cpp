#include "ripple/engine_start.h"

#include <cstdlib>
#include <ctime>
#include <iterator>

#include "platform/clock.h"
#include "ripple/drop_emitter.h"
#include "ripple/ripple_engine.h"
#include "settings/settings.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell/tasks.h"

namespace {

const int kFrameRates[] = {40, 80, 60, 30, 10};
const int kRefractShifts[] = {7, 30, 15, 4, 2};
const int kDecayShifts[] = {6, 10, 8, 4, 2};
const double kDropsPerSecond[] = {2.0, 7.9, 4.0, 0.9, 0.53};
const int kGlossMasks[] = {7, 0, 1, 4, 2, 5, 3, 6};

// One entry per value of the setting; a value outside its range is put back to its default, in
// the settings too, before it picks the entry.
template <class T, int N>
const T& Choose(std::int32_t SaverSettingsRecord::*field, SaverSettingsRecord& s,
                const T (&table)[N]) {
    static_assert(N > 0);
    const std::int32_t index = ClampSetting(field, s);
    return table[index >= 0 && index < N ? index : 0];
}

static_assert(std::size(kFrameRates) == ChoiceCount(&SaverSettingsRecord::wFrameRate));
static_assert(std::size(kRefractShifts) == ChoiceCount(&SaverSettingsRecord::wSmooth));
static_assert(std::size(kDecayShifts) == ChoiceCount(&SaverSettingsRecord::wDecay));
static_assert(std::size(kDropsPerSecond) == ChoiceCount(&SaverSettingsRecord::eBPS));
static_assert(std::size(kGlossMasks) == ChoiceCount(&SaverSettingsRecord::wLight));

}  // namespace

std::time_t (*engineSeedClock)(std::time_t*) = std::time;

RippleSetup EngineSetupFromSettings() {
    SaverSettingsRecord& st = SaverSettings;
    RippleSetup s;
    s.glossMask = Choose(&SaverSettingsRecord::wLight, st, kGlossMasks);
    s.refractShift = Choose(&SaverSettingsRecord::wSmooth, st, kRefractShifts);
    s.decayShift = Choose(&SaverSettingsRecord::wDecay, st, kDecayShifts);
    switch (st.bkType) {
        case 0:
            s.bitmapId = 140;
            break;
        case 1:
            s.bitmapId = 141;
            break;
        case 2:
            s.picturePath = st.bkImagePath;
            break;
        default:
            break;
    }
    s.fillColor = st.bkColor;
    return s;
}

void StartEngine() {
    std::srand(static_cast<unsigned>(engineSeedClock(nullptr)));

    const int fps = Choose(&SaverSettingsRecord::wFrameRate, SaverSettings, kFrameRates);
    SetFrameRate(fps);

    dropRate =
        Choose(&SaverSettingsRecord::eBPS, SaverSettings, kDropsPerSecond) * 0.001 * (1000.0 / fps);
    dropCredit = 0.0;

    if (RippleEngine.Setup(EngineSetupFromSettings())) {
        AddTask(emitterSteps, 256, 1, 0);
        SaverSettings.startTick = plat::GetTickCount();
        return;
    }
    // Without water there is nothing to show: ask the main window to close, and have the saver
    // window end the run through its own close request (which asks for the password first).
    PostCloseToMainWindow();
    RequestSaverClose();
}
