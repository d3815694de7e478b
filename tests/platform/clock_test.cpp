#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/clock.h"

TEST(Clock, FakeClockReplacesBothCounts) {
    plat::FakeClock fake(0xFFFFFFF0u);
    plat::SetClockForTesting(&fake);
    EXPECT_EQ(plat::TimeGetTime(), 0xFFFFFFF0u);
    fake.Advance(0x20);
    EXPECT_EQ(plat::TimeGetTime(), 0x10u);  // wraps like the system clock
    EXPECT_EQ(plat::GetTickCount(), 0x10u);
    plat::SetClockForTesting(nullptr);
    // The system clock is back.
    const std::uint32_t system = plat::detail::SystemTimeGetTime();
    EXPECT_LE(plat::TimeGetTime() - system, 1000u);
}

// The platform's own clock: both counts are milliseconds that move with real time. Only lower
// bounds on how far they moved, and a generous upper one: a loaded machine sleeps longer, never
// shorter. The Windows tick count moves in steps of up to 16 ms.
TEST(Clock, TheSystemCountsAreMillisecondsOfRealTime) {
    plat::SetClockForTesting(nullptr);
    const std::uint32_t time0 = plat::TimeGetTime();
    const std::uint32_t tick0 = plat::GetTickCount();
    const auto real0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::uint32_t time1 = plat::TimeGetTime();
    const std::uint32_t tick1 = plat::GetTickCount();
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - real0)
                          .count();
    EXPECT_GE(time1 - time0, 180u);
    EXPECT_GE(tick1 - tick0, 180u);
    EXPECT_LE(time1 - time0, static_cast<std::uint32_t>(real) + 20u);
    EXPECT_LE(tick1 - tick0, static_cast<std::uint32_t>(real) + 20u);
}
