/*
 * Sends both time queries to an installed clock, else to the backend.
 */
#include "platform/clock.h"

namespace plat {

namespace {
// Not owned; it must outlive its installation.
Clock* testClock = nullptr;
}

std::uint32_t TimeGetTime() {
    return testClock ? testClock->TimeGetTime() : detail::SystemTimeGetTime();
}

std::uint32_t GetTickCount() {
    return testClock ? testClock->GetTickCount() : detail::SystemGetTickCount();
}

void SetClockForTesting(Clock* clock) {
    testClock = clock;
}

}  // namespace plat
