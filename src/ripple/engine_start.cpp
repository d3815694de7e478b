/*
 * Turns a settings record into plain start values by using its choice fields as indexes into fixed
 * tables. EngineStartFrom works out the frame rate first, since the drop rate per frame is divided
 * by it, then takes the engine's parameters from EngineSetupFrom. Both write corrected indexes
 * back into the record they are given.
 */
#include "ripple/engine_start.h"

#include <iterator>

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
    // The fallback to entry 0 keeps the read inside the table even if the clamped index does not
    // fit it.
    return table[index >= 0 && index < N ? index : 0];
}

// Ties each table's length to its setting's number of choices, so changing one without the other
// stops the build.
static_assert(static_cast<int>(std::size(kFrameRates)) ==
              ChoiceCount(&SaverSettingsRecord::wFrameRate));
static_assert(static_cast<int>(std::size(kRefractShifts)) ==
              ChoiceCount(&SaverSettingsRecord::wSmooth));
static_assert(static_cast<int>(std::size(kDecayShifts)) ==
              ChoiceCount(&SaverSettingsRecord::wDecay));
static_assert(static_cast<int>(std::size(kDropsPerSecond)) ==
              ChoiceCount(&SaverSettingsRecord::eBPS));
static_assert(static_cast<int>(std::size(kGlossMasks)) ==
              ChoiceCount(&SaverSettingsRecord::wLight));

}  // namespace

RippleSetup EngineSetupFrom(SaverSettingsRecord& st) {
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
        // Any other type leaves the bitmap and path at their defaults, so only the fill colour
        // below describes the background.
        default:
            break;
    }
    s.fillColor = st.bkColor;
    return s;
}

RippleSetup EngineSetupFromSettings() {
    return EngineSetupFrom(SaverSettings);
}

EngineStart EngineStartFrom(SaverSettingsRecord& s) {
    EngineStart start;
    start.framesPerSecond = Choose(&SaverSettingsRecord::wFrameRate, s, kFrameRates);
    // Bursts per second become bursts per frame: 2.0 at 40 frames gives 2.0 * 0.001 * 25 = 0.05,
    // one burst every 20 frames.
    start.dropRate = Choose(&SaverSettingsRecord::eBPS, s, kDropsPerSecond) * 0.001 *
                     (1000.0 / start.framesPerSecond);
    start.places = DropPlaces{s.eRandom, s.eCenter, s.eCorner};
    start.setup = EngineSetupFrom(s);
    return start;
}
