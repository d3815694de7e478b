// The browser's clock: performance.now(), which runs from the page's start and never steps back.
#include <emscripten.h>

#include <cmath>

#include "platform/clock.h"

namespace plat::detail {

namespace {
std::uint32_t PageMilliseconds() {
    const double ms = std::floor(emscripten_get_now());
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}
}  // namespace

std::uint32_t SystemTimeGetTime() {
    return PageMilliseconds();
}
std::uint32_t SystemGetTickCount() {
    return PageMilliseconds();
}

}  // namespace plat::detail
