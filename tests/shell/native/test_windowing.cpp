/*
 * Puts window tests on SDL's offscreen video driver; SDL is reset before the override goes, and
 * repeated preparation changes nothing.
 */
#include "shell/test_windowing.h"

#include <memory>

#include "common/native/scoped_env.h"
#include "common/native/sdl_reset.h"

namespace {
std::unique_ptr<testenv::ScopedEnv> videoDriver;
}

void PrepareTestWindowing() {
    if (!videoDriver)
        videoDriver = std::make_unique<testenv::ScopedEnv>("SDL_VIDEODRIVER", "offscreen");
}

void EndTestWindowing() {
    testenv::ResetSdl();
    videoDriver.reset();
}
