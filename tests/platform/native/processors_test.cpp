// The processors a Linux process may use are those of its affinity mask: a saver kept to one
// processor (taskset, a cpuset) must not size its worker threads by the whole machine.
#include <gtest/gtest.h>
#include <sched.h>

#include <thread>
#include <vector>

#include "platform/processors.h"

TEST(UsableProcessors, FollowTheAffinityMask) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(plat::UsableProcessorCount(), CPU_COUNT(&all));
    std::vector<int> cpus;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &all)) cpus.push_back(i);

    // The mask is the calling thread's: a thread of its own keeps the test's other threads as
    // they are.
    for (std::size_t keep : {std::size_t{1}, std::size_t{2}}) {
        if (keep > cpus.size()) continue;
        std::thread([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (std::size_t i = 0; i < keep; ++i) CPU_SET(cpus[cpus.size() - 1 - i], &some);
            ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
            EXPECT_EQ(plat::UsableProcessorCount(), static_cast<int>(keep));
        }).join();
    }
}
