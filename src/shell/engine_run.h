// The engine's start in a saver run, the first step of the root task: what the settings choose
// for the engine (ripple/engine_start.h) applied to the run (the frame rate, the emitter task,
// the run clock), or the run ended when there is no water to show.
#pragma once

#include <ctime>

#include "shell/tasks.h"

// Seeds the drops, sets the frame rate and the drop rate, prepares the engine from the settings
// and adds the drop emitter task; a failed preparation ends the run.
void StartEngine();

// The clock that seeds the drops (std::time); a headless run with a fixed seed replaces it.
extern std::time_t (*engineSeedClock)(std::time_t*);

// The root task's steps of a saver run: StartStep (StartEngine, then on), NoStep.
void StartStep();
extern const StepFunction rootSteps[];

// The emitter task's step table: its step (EmitDrops, then the water of the monitors that show
// water of their own, plat::OwnWaterMonitors) never advances, so EndCurrentTask is never reached.
extern const StepFunction emitterSteps[];
