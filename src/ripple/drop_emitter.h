// The drop emitter: turns the drop rate into bursts of drops, then advances and renders the
// water, once per frame. It reads only what it is handed: the rate, its credit and the places
// below, which the run's start sets from the settings. The emitter task that calls it each frame
// is the shell's (shell/engine_run.cpp).
#pragma once

#include <cstdint>

#include "ripple/ripple_engine.h"

// Bursts credited per frame, and the credit gathered so far.
extern double dropRate;
extern double dropCredit;

// Where a burst puts its drops: any non-zero value turns its pattern on, as the stored switches
// do.
struct DropPlaces {
    std::int32_t random = 0;  // one drop (now and then a cross) at a random point
    std::int32_t center = 0;  // a cross at the centre
    std::int32_t corner = 0;  // one drop in each corner
};
extern DropPlaces dropPlaces;

// The random source of the drops: std::rand unless a test puts its own in.
extern int (*dropRandom)();

// One frame: the bursts the credit allows, then the water advanced and rendered.
void EmitDrops();

// Water of its own beside the main engine's (another monitor's): its engine, its credit and its
// own random stream, with the rate and places of the main water.
struct OwnWater {
    CRippleEngine engine;
    double credit = 0.0;
    std::uint32_t random = 1;  // the stream's state; any value but 0
};
// One frame of it, as EmitDrops does for the main engine.
void EmitOwnDrops(OwnWater& water);
