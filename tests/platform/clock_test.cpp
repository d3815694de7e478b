#include <gtest/gtest.h>

#include "platform/clock.h"

TEST(Clock, FakeClockReplacesBothCounts) {
    plat::FakeClock fake(0xFFFFFFF0u);
    plat::SetClockForTesting(&fake);
    EXPECT_EQ(plat::TimeGetTime(), 0xFFFFFFF0u);
    fake.Advance(0x20);
    EXPECT_EQ(plat::TimeGetTime(), 0x10u);  // wraps like the system clock
    EXPECT_EQ(plat::GetTickCount(), 0x10u);
    plat::SetClockForTesting(nullptr);
}
