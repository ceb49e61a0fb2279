// The processor time of the calculation threads: the bodies' own time,
// read while a body runs and kept once it ends; the caller's time is not in
// it.
#include "platform/thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>

namespace zanto {
namespace {

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Keeps the calling thread's processor busy for that much of its own time.
void Burn(double seconds) {
    const double until = ThreadSeconds() + seconds;
    volatile unsigned long sink = 0;
    while (ThreadSeconds() < until)
        for (int i = 0; i < 10000; ++i) sink = sink + static_cast<unsigned long>(i);
}

TEST(CalcCpu, CountsTheBodiesOwnTimeNotTheCallers) {
    const double before = platform::CalcCpuSeconds();
    Burn(0.2);
    EXPECT_EQ(platform::CalcCpuSeconds(), before) << "the caller's own time was counted";

    platform::CalcThread t;
    std::atomic<bool> burnt{false}, go_on{false};
    ASSERT_TRUE(t.create_suspended([&] {
        Burn(0.2);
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
    Burn(0.1);
    EXPECT_EQ(platform::CalcCpuSeconds(), after);
    ASSERT_TRUE(t.create_suspended([] { Burn(0.1); }));
    t.resume();
    t.join();
    EXPECT_GE(platform::CalcCpuSeconds() - after, 0.1);
}

}  // namespace
}  // namespace zanto
