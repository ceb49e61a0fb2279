// The tests' wait on a run's progress (test::WaitForProgress,
// test::WaitForChild): it goes on past its limit while the run shows
// progress, fails once the run shows none for the limit, and fails at once
// when a child has ended without the state waited for, its wait status kept.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

TEST(ProgressWaitTest, TheLimitCountsFromTheLastSignOfProgress) {
    constexpr std::chrono::milliseconds kLimit{1000};
    const struct {
        const char* what;
        int progressing_looks;  // looks that show progress (-1: every one)
        bool passes;
    } cases[] = {
        {"progress at every look, for three times the limit", -1, true},
        {"progress for five looks, then none", 5, false},
        {"no progress at all", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int looks = 0;
        const Clock::time_point start = Clock::now();
        test::ProgressWait wait;
        wait.what = "three times the limit gone by";
        wait.reached = [&] { return Clock::now() - start > 3 * kLimit; };
        wait.progress = [&] {
            return std::to_string(c.progressing_looks < 0 ? looks : std::min(looks, c.progressing_looks));
        };
        wait.between = [&] {
            ++looks;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        };
        wait.no_progress_limit = kLimit;
        const ::testing::AssertionResult r = test::WaitForProgress(wait);
        EXPECT_EQ(static_cast<bool>(r), c.passes) << r.message();
        if (!c.passes) {
            EXPECT_EQ(std::string(r.message()), "not seen: three times the limit gone by; no sign of progress for 1 s");
        }
    }
}

// A child in the folder that writes `script`'s lines to its log and exits
// with status 3.
pid_t StartChild(const fs::path& dir, const std::string& script) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        ::execl("/bin/sh", "sh", "-c", (script + "; exit 3").c_str(), static_cast<char*>(nullptr));
        ::_exit(122);
    }
    return pid;
}

TEST(ProgressWaitTest, AChildThatEndsEndsTheWaitItsStatusKept) {
    const struct {
        const char* what;
        const char* script;
        bool passes;
    } cases[] = {
        {"ended without the state", "echo begun > log", false},
        {"came to the state as it ended", "echo begun > log; echo done >> log", true},
        {"came to the state after a while", "for i in 1 2 3 4 5; do echo $i >> log; sleep 0.1; done; echo done >> log",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const pid_t pid = StartChild(dir.path(), c.script);
        ASSERT_GT(pid, 0);
        const ::testing::AssertionResult r = test::WaitForChild(
            pid, dir.path(), "its log saying done",
            [&] { return test::read_file(dir.path() / "log").find("done\n") != std::string::npos; },
            [&] { return "the log: " + test::read_file(dir.path() / "log"); });
        EXPECT_EQ(static_cast<bool>(r), c.passes) << r.message();
        if (!c.passes) {
            EXPECT_THAT(std::string(r.message()),
                        HasSubstr("not seen: its log saying done (process " + std::to_string(pid) +
                                  "); it ended before (the log: begun\n"));
            EXPECT_FALSE(test::ChildRunning(pid));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
    }
}

}  // namespace
}  // namespace zanto
