/*
 * Answers the three promises; only the X server's depends on the run, through a non-empty DISPLAY.
 */
#include "common/promises.h"

#include <cstdlib>

namespace testenv {

bool DisplayModePromised() {
    return true;
}

bool SoundDevicePromised() {
    return false;
}

bool XServerPromised() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

}  // namespace testenv
