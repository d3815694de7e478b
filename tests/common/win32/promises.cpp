/*
 * Display mode and sound both hang on WAVELLE_WINE_DESKTOP being exactly "1"; an X server is not
 * promised.
 */
#include "common/promises.h"

#include <cstdlib>
#include <cstring>

namespace testenv {

bool DisplayModePromised() {
    const char* desktop = std::getenv("WAVELLE_WINE_DESKTOP");
    return desktop != nullptr && std::strcmp(desktop, "1") == 0;
}

bool SoundDevicePromised() {
    return DisplayModePromised();
}

bool XServerPromised() {
    return false;
}

}  // namespace testenv
