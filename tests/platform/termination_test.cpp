// Termination requests with a notice, each in a child process that the
// request ends: the notice is given on a thread of its own (never in the
// handler, so it may wait for a lock the interrupted thread holds), before
// the noted files are removed and the signal ends the process as it ends it
// by default; a notice that never ends does not keep the process alive, and
// without a notice the request ends the process at once.
#include "platform/termination.hpp"

#include "core/child_process.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

namespace zanto {
namespace {

namespace fs = std::filesystem;

// What the child's notice and threads write, and the lock they share.
std::string g_record;
std::mutex g_lock;
bool g_notice_returns = false;

void append(const std::string& line) {
    const int fd = ::open(g_record.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(fd, text.data(), text.size());
    ::close(fd);
}

// Takes the lock, says so and is given (or returns) while holding it.
void notice(const char* request) {
    std::lock_guard guard(g_lock);
    append(std::string("notice ") + request);
    if (!g_notice_returns) platform::notice_given();
}

// Waits for a lock that is never let go.
void endless_notice(const char*) {
    std::lock_guard guard(g_lock);
    append("never");
}

// In the child: handlers, a noted file, the notice; a guard that ends a
// child that hangs.
void prepare(const fs::path& dir, platform::TerminationNotice with) {
    ::alarm(30);
    g_record = (dir / "record").string();
    platform::install_termination_cleanup();
    std::ofstream(dir / "t.tmp") << "temporary\n";
    platform::set_cleanup_folder(dir.string());
    platform::add_cleanup_name("t.tmp");
    platform::set_termination_notice(with);
}

[[noreturn]] void wait_here() {
    for (;;) ::pause();
}

TEST(TerminationNotice, IsGivenOnAThreadOfItsOwnThenTheNotedFilesGoAndTheSignalEndsTheProcess) {
    const struct {
        int signal;
        const char* name;
        bool held;     // the request comes while a step holds requests back
        bool returns;  // the notice returns instead of saying it is given
    } cases[] = {
        {SIGTERM, "SIGTERM", false, false}, {SIGINT, "SIGINT", false, true}, {SIGHUP, "SIGHUP", false, false},
        {SIGTERM, "SIGTERM", true, false},  {SIGINT, "SIGINT", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.held ? " held" : "") + (c.returns ? " returning" : ""));
        test::TempDir dir;
        const int end = test::RunInChild([&]() -> int {
            prepare(dir.path(), notice);
            g_notice_returns = c.returns;
            // The signal comes to a thread that holds the lock the notice
            // takes: the notice waits for it.
            g_lock.lock();
            if (c.held) platform::hold_termination();
            std::raise(c.signal);
            append("went on");
            g_lock.unlock();
            if (c.held) platform::release_termination();
            wait_here();
        });
        EXPECT_EQ(end, -c.signal);
        EXPECT_EQ(test::read_file(dir.path() / "record"), std::string("went on\nnotice ") + c.name + "\n");
        EXPECT_FALSE(fs::exists(dir.path() / "t.tmp"));
    }
}

TEST(TerminationNotice, ANoticeThatNeverEndsDoesNotKeepTheProcessAlive) {
    test::TempDir dir;
    const int end = test::RunInChild([&]() -> int {
        prepare(dir.path(), endless_notice);
        g_lock.lock();
        std::raise(SIGTERM);
        wait_here();
    });
    EXPECT_EQ(end, -SIGTERM);
    EXPECT_FALSE(fs::exists(dir.path() / "record"));
    EXPECT_FALSE(fs::exists(dir.path() / "t.tmp"));
}

TEST(TerminationNotice, TakenAwayTheRequestEndsTheProcessAtOnce) {
    test::TempDir dir;
    const int end = test::RunInChild([&]() -> int {
        prepare(dir.path(), notice);
        platform::set_termination_notice(nullptr);
        // The handler ends the process before the raise returns.
        std::raise(SIGTERM);
        append("went on");
        return 0;
    });
    EXPECT_EQ(end, -SIGTERM);
    EXPECT_FALSE(fs::exists(dir.path() / "record"));
    EXPECT_FALSE(fs::exists(dir.path() / "t.tmp"));
}

}  // namespace
}  // namespace zanto
