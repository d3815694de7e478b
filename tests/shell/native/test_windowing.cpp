#include "shell/test_windowing.h"

#include <cstdlib>

void PrepareTestWindowing() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}
