// The processors a Windows process may use are those of its affinity mask: a saver kept to one
// processor must not size its worker threads by the whole machine.
#include <gtest/gtest.h>

#include "platform/processors.h"
#include "platform/win32/windows_api.h"

TEST(UsableProcessors, FollowTheAffinityMask) {
    DWORD_PTR process = 0, system = 0;
    ASSERT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system));
    int all = 0;
    for (DWORD_PTR bits = process; bits != 0; bits &= bits - 1) ++all;
    EXPECT_EQ(plat::UsableProcessorCount(), all);

    // The highest processor of the mask alone, then with the one below it.
    DWORD_PTR highest = process;
    while (highest & (highest - 1)) highest &= highest - 1;
    const DWORD_PTR below = process & ~highest;
    DWORD_PTR second = below;
    while (second & (second - 1)) second &= second - 1;
    ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), highest));
    EXPECT_EQ(plat::UsableProcessorCount(), 1);
    if (second != 0) {
        ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), highest | second));
        EXPECT_EQ(plat::UsableProcessorCount(), 2);
    }
    ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), process));
}
