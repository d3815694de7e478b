// Gives back everything SDL holds for a test: the window layer's queue, timers and video, and
// SDL itself, so that the next test starts SDL as a fresh process would.
#pragma once

namespace testenv {

void ResetSdl();

}  // namespace testenv
