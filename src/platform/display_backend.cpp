/*
 * Keeps one replaceable display backend and sends both creation calls through it, with the
 * platform's own as the fallback while none is set.
 */
#include "platform/display_backend.h"

namespace plat {

namespace {
DisplayBackend* currentBackend = nullptr;
}  // namespace

void SetDisplayBackend(DisplayBackend* backend) {
    currentBackend = backend;
}

DisplayBackend& CurrentDisplayBackend() {
    return currentBackend != nullptr ? *currentBackend : PlatformDisplayBackend();
}

Result DirectDrawCreate(Display*& out) {
    // Cleared first, so a backend that fails without writing it leaves null.
    out = nullptr;
    return CurrentDisplayBackend().CreateDisplay(out);
}

Result DirectSoundCreate(SoundDevice*& out) {
    out = nullptr;
    return CurrentDisplayBackend().CreateSound(out);
}

}  // namespace plat
