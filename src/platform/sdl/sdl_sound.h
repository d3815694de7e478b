// The sound device on SDL: an audio device opened and closed with the display, never played.
#pragma once

#include "platform/surface.h"

namespace sdl {

// Opens the default audio device (paused, silent). Fails with a non-zero result, and `out` null,
// when there is no audio device.
plat::Result CreateAudioDevice(plat::SoundDevice*& out);

}  // namespace sdl
