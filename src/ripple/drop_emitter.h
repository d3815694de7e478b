// The drop emitter: turns the drop rate into bursts of drops, then advances and renders the
// water, once per frame.
#pragma once

#include "shell/tasks.h"

// Bursts credited per frame, and the credit gathered so far.
extern double dropRate;
extern double dropCredit;

// The random source of the drops: std::rand unless a test puts its own in.
extern int (*dropRandom)();

// The emitter task's step.
void EmitDrops();

// The emitter task's step table: EmitDrops never advances, so EndCurrentTask is never reached.
extern const StepFunction emitterSteps[];
