#include "platform/display_backend.h"

namespace plat {

// The page draws the frames itself: it reads the front surface of the soft display after each
// frame and puts it into its canvas, so the platform's display is the headless one.
DisplayBackend& PlatformDisplayBackend() {
    return HeadlessDisplayBackend();
}

}  // namespace plat
