// The calling thread's own processor time, and a way to spend some of it:
// for the tests of run times that must leave out what other threads spend.
#pragma once

#include <ctime>

namespace zanto::test {

inline double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Keeps the calling thread's processor busy for that much of its own time.
inline void BurnThreadTime(double seconds) {
    const double until = ThreadSeconds() + seconds;
    volatile unsigned long sink = 0;
    while (ThreadSeconds() < until)
        for (int i = 0; i < 10000; ++i) sink = sink + static_cast<unsigned long>(i);
}

}  // namespace zanto::test
