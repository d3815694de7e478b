// The clock seam: the millisecond clock and the tick count, replaceable in tests.
//
// A backend provides detail::SystemTimeGetTime and detail::SystemGetTickCount (its clock.cpp);
// the fake clock of the tests is shared (clock.cpp).
#pragma once

#include <cstdint>

namespace plat {

// timeGetTime(): milliseconds, unsigned 32-bit, wraps after 2^32 ms.
std::uint32_t TimeGetTime();
// GetTickCount(): milliseconds since the system started, unsigned 32-bit.
std::uint32_t GetTickCount();

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t TimeGetTime() = 0;
    virtual std::uint32_t GetTickCount() = 0;
};

// Replaces the system clock; nullptr puts the system clock back.
void SetClockForTesting(Clock* clock);

// A clock that moves only when told to; both counts read the same value.
class FakeClock : public Clock {
public:
    explicit FakeClock(std::uint32_t start = 1000) : now_(start) {}
    std::uint32_t TimeGetTime() override { return now_; }
    std::uint32_t GetTickCount() override { return now_; }
    void Set(std::uint32_t ms) { now_ = ms; }
    void Advance(std::uint32_t ms) { now_ += ms; }

private:
    std::uint32_t now_;
};

namespace detail {
// The platform's own clock, one per backend.
std::uint32_t SystemTimeGetTime();
std::uint32_t SystemGetTickCount();
}  // namespace detail

}  // namespace plat
