// The processor time of the calculation threads: the bodies' own time,
// read while a body runs and kept once it ends; the caller's time is not in
// it.
#include "platform/thread.hpp"

#include "support/thread_time.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace zanto {
namespace {

TEST(CalcCpu, CountsTheBodiesOwnTimeNotTheCallers) {
    const double before = platform::CalcCpuSeconds();
    test::BurnThreadTime(0.2);
    EXPECT_EQ(platform::CalcCpuSeconds(), before) << "the caller's own time was counted";

    platform::CalcThread t;
    std::atomic<bool> burnt{false}, go_on{false};
    ASSERT_TRUE(t.create_suspended([&] {
        test::BurnThreadTime(0.2);
        burnt = true;
        while (!go_on.load()) {
        }
    }));
    t.resume();
    while (!burnt.load()) {
    }
    // Read while the body runs.
    EXPECT_GE(platform::CalcCpuSeconds() - before, 0.2);
    go_on = true;
    t.join();
    const double after = platform::CalcCpuSeconds();
    EXPECT_GE(after - before, 0.2);
    // Kept once the body has ended; a second body adds to it.
    test::BurnThreadTime(0.1);
    EXPECT_EQ(platform::CalcCpuSeconds(), after);
    ASSERT_TRUE(t.create_suspended([] { test::BurnThreadTime(0.1); }));
    t.resume();
    t.join();
    EXPECT_GE(platform::CalcCpuSeconds() - after, 0.1);
}

}  // namespace
}  // namespace zanto
