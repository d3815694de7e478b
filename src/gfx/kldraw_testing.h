// Test support for the klDraw layer: tests run many saver lifetimes in one process.
#pragma once

#include <functional>
#include <string>

// Back to the state of a fresh process: the display and the sound device released, the layer
// list freed, the object table, pixel format, screen depth, window and sine table cleared.
void klDrawResetForTesting();

// The line klDrawError composed last ("operation : reason"), empty when none since the reset.
std::string klDrawLastErrorForTesting();

// Receives every formatted klDrawTrace line while set; nullptr removes it.
void SetTraceHookForTesting(std::function<void(const char*)> hook);
