// Stand-in until the SDL presentation lands (its own file replaces this one): soft surfaces
// that present nowhere.
#include "platform/display_backend.h"
#include "platform/soft/soft_display.h"

namespace plat {

DisplayBackend& PlatformDisplayBackend() {
    static soft::SoftBackend backend;
    return backend;
}

}  // namespace plat
