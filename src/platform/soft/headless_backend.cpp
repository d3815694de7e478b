/*
 * Gives every caller the same soft backend, built on first use.
 */
#include "platform/display_backend.h"
#include "platform/soft/soft_display.h"

namespace plat {

DisplayBackend& HeadlessDisplayBackend() {
    static soft::SoftBackend backend;
    return backend;
}

}  // namespace plat
