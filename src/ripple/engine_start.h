// The engine's start from the settings, once per saver run.
#pragma once

#include <ctime>

#include "ripple/ripple_engine.h"

// Sets the frame rate and the drop rate, prepares the engine from the settings and adds the
// drop emitter task; a failed preparation ends the run.
void StartEngine();

// The engine parameters that the settings choose (gloss, smoothness, force, background); every
// choice index out of range is set to 0 in SaverSettings.
RippleSetup EngineSetupFromSettings();

// The clock that seeds the drops (std::time); a headless run with a fixed seed replaces it.
extern std::time_t (*engineSeedClock)(std::time_t*);
