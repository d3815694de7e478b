/*
 * Serves both system clocks from one monotonic count, so setting the wall clock does not move
 * them.
 */
#include <time.h>

#include "platform/clock.h"

namespace plat::detail {

namespace {
std::uint32_t MonotonicMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                    static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    // Wraps to 0 after 4294967296 ms, about 49.7 days.
    return static_cast<std::uint32_t>(ms);
}
}  // namespace

std::uint32_t SystemTimeGetTime() {
    return MonotonicMilliseconds();
}
std::uint32_t SystemGetTickCount() {
    return MonotonicMilliseconds();
}

}  // namespace plat::detail
