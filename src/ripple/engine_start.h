// What the settings choose for the engine and its drops, as plain values: the frame rate, the
// drop rate, the drop places and the engine's parameters. The saver run's start that applies
// them (sets the frame rate, prepares the engine, adds the emitter task) is the shell's
// (shell/engine_run.cpp).
#pragma once

#include "ripple/drop_emitter.h"
#include "ripple/ripple_engine.h"
#include "settings/settings.h"

// The engine parameters that the settings choose (gloss, smoothness, force, background); every
// choice index out of range is set to its default in `s`.
RippleSetup EngineSetupFrom(SaverSettingsRecord& s);
// EngineSetupFrom(SaverSettings).
RippleSetup EngineSetupFromSettings();

// Everything a run's start takes from the settings.
struct EngineStart {
    int framesPerSecond = 0;
    double dropRate = 0.0;  // bursts credited per frame
    DropPlaces places;
    RippleSetup setup;
};
// The start that `s` chooses; every choice index out of range is set to its default in `s`.
EngineStart EngineStartFrom(SaverSettingsRecord& s);
