// The fatal-error path. On the calculation thread the error unwinds the
// thread's stack to its top, which lets go of the message lock, closes the
// run's files and logs and sends Exit; on the window thread the logs are
// closed and the process ends. Both leave the logs ending with the error and
// the two closing lines, and the program's status tells of the failure.
#include "message_fixture.hpp"

#include "core/channels.hpp"
#include "core/events.hpp"
#include "platform/thread.hpp"

#include <atomic>
#include <future>
#include <stdexcept>

namespace zanto {
namespace {

using platform::BoxIcon;
using test::file_lines;
using test::headless;

const std::vector<std::string> kFatalLines = {"ERROR from ReadScen:", "  Bad record", "Unrecoverable error",
                                              "Program exiting!!"};

class FatalTest : public test::MessageFixture {
protected:
    // Runs the body on a calculation thread through the thread's top and
    // waits for it; the result of the top.
    bool run_on_calc_thread(std::function<void()> body) {
        platform::CalcThread thread;
        hooks::core_hooks().on_calc_thread = [&thread] { return thread.is_current(); };
        std::atomic<bool> result{true};
        thread.create_suspended([&] { result = RunCalcThreadBody(body); });
        thread.resume();
        thread.join();
        return result;
    }

    // An Exit handler that, like the window thread, reports while the
    // calculation thread waits in the send; true when that did not block.
    void handle_exit_on_another_thread() {
        headless().shell.on_command([this](int command) {
            if (command != platform::kCmdExit) return;
            auto done = std::async(std::launch::async, [] { InfoMsgCon("MainWndProc", "Exit"); });
            exit_handled_without_wait = done.wait_for(test::kNoProgressLimit) == std::future_status::ready;
        });
    }

    std::atomic<bool> exit_handled_without_wait{false};
};

// Counts how many of these are alive, to see that unwinding destroyed them.
struct Resource {
    static inline std::atomic<int> alive{0};
    Resource() { ++alive; }
    ~Resource() { --alive; }
};

TEST_F(FatalTest, OnTheCalcThreadItUnwindsClosesEverythingAndSendsExit) {
    const auto main_log = open_main_log();
    handle_exit_on_another_thread();
    int report_files_closed = 0;
    hooks::core_hooks().close_run_files = [&] { ++report_files_closed; };
    bool went_on = false;
    const std::string report = dir.file("base.tvk");
    std::filesystem::path file_log;

    const bool finished = run_on_calc_thread([&] {
        Resource held;
        file_log = open_file_log();
        channels().open(20, report, OpenMode::Write);
        channels().write_line(20, "report line");
        InfoMsgConLog("RunInputFile", "reading");
        FatalErrorMsg("ReadScen", "Bad record");
        went_on = true;
    });

    EXPECT_FALSE(finished);
    EXPECT_FALSE(went_on);
    EXPECT_EQ(Resource::alive, 0);
    EXPECT_EQ(report_files_closed, 1);
    EXPECT_TRUE(exit_handled_without_wait);
    EXPECT_EQ(headless().shell.commands(), std::vector<int>{platform::kCmdExit});
    EXPECT_TRUE(FatalErrorHappened());
    EXPECT_EQ(ProgramExitStatus(), kFatalExitStatus);
    EXPECT_NE(ProgramExitStatus(), 0);

    // Every channel and both logs are closed, and were flushed.
    EXPECT_FALSE(channels().is_open(20));
    EXPECT_FALSE(channels().is_open(kFileLogUnit));
    EXPECT_FALSE(channels().is_open(kMainLogUnit));
    EXPECT_FALSE(log_settings().logging_on);
    EXPECT_EQ(test::read_file(report), "report line\n");
    EXPECT_EQ(test::tail(file_lines(file_log), 6),
              (std::vector<std::string>{"Info from RunInputFile:", "  reading", kFatalLines[0], kFatalLines[1],
                                        kFatalLines[2], kFatalLines[3]}));
    EXPECT_EQ(file_lines(main_log).size(), 5u);
    EXPECT_EQ(test::tail(file_lines(main_log), 4), kFatalLines);

    std::vector<std::string> expected_console = {"Info from RunInputFile:", "  reading"};
    expected_console.insert(expected_console.end(), kFatalLines.begin(), kFatalLines.end());
    expected_console.push_back("Info from MainWndProc:");
    expected_console.push_back("  Exit");
    EXPECT_EQ(console(), expected_console);

    auto b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].request.title, "Program Error in Zanto-VQ");
    EXPECT_EQ(b[0].request.icon, BoxIcon::Error);
    EXPECT_EQ(b[0].request.text,
              "SYSERROR from ReadScen\r\n  Bad record\r\nUnrecoverable error - Program exiting!!\r\n"
              "Examine the warning messages in the Console\r\nwindow BEFORE you click OK in this window");

    // The lock is free: this thread can report at once.
    auto later = std::async(std::launch::async, [] { InfoMsgCon("After", "run"); });
    EXPECT_EQ(later.wait_for(test::kNoProgressLimit), std::future_status::ready);
}

TEST_F(FatalTest, AFatalErrorInsideALogHandlerLetsGoOfTheLock) {
    const auto main_log = open_main_log();
    handle_exit_on_another_thread();
    struct Handler {
        static bool Fails(const LogEvent&, int) {
            LogLine("handler started");
            FatalErrorMsg("LogScen", "Broken");
        }
    };
    const bool finished = run_on_calc_thread([] {
        Resource held;
        PostEventCb(401, Handler::Fails);
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(Resource::alive, 0);
    EXPECT_TRUE(exit_handled_without_wait);
    EXPECT_EQ(test::tail(file_lines(main_log), 5),
              (std::vector<std::string>{"handler started", "ERROR from LogScen:", "  Broken", "Unrecoverable error",
                                        "Program exiting!!"}));
}

TEST_F(FatalTest, UnattendedWithoutConsoleNoBoxAndTheStatusStillFails) {
    message_switches().boxes_on = false;
    const auto main_log = open_main_log();
    run_on_calc_thread([] { FatalErrorMsg("ReadScen", "Bad record"); });
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(test::tail(file_lines(main_log), 4), kFatalLines);
    EXPECT_EQ(ProgramExitStatus(), kFatalExitStatus);

    // Boxes on, console off: the box has no note about the console.
    ClearFatalErrorFlag();
    headless().console.clear();
    message_switches().boxes_on = true;
    message_switches().console_on = false;
    run_on_calc_thread([] { FatalErrorMsg("ReadScen", "Bad record"); });
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text,
              "SYSERROR from ReadScen\r\n  Bad record\r\nUnrecoverable error - Program exiting!!");
    EXPECT_TRUE(console().empty());
}

TEST_F(FatalTest, AnyOtherFailureThatEscapesTheBodyIsFatalButAStopIsNot) {
    const auto main_log = open_main_log();
    const bool finished = run_on_calc_thread([] { throw std::runtime_error("out of memory"); });
    EXPECT_FALSE(finished);
    EXPECT_EQ(headless().shell.commands(), std::vector<int>{platform::kCmdExit});
    EXPECT_EQ(test::tail(file_lines(main_log), 4),
              (std::vector<std::string>{"ERROR from RunCalcThreadBody:", "  Unexpected failure: out of memory",
                                        "Unrecoverable error", "Program exiting!!"}));
    EXPECT_EQ(ProgramExitStatus(), kFatalExitStatus);
    // A body that returns, or that its stop point ends, ends the run normally.
    ClearFatalErrorFlag();
    headless().shell.clear();
    EXPECT_TRUE(run_on_calc_thread([] {}));
    EXPECT_TRUE(run_on_calc_thread([] {
        Resource held;
        throw hooks::RunStopped{};
    }));
    EXPECT_EQ(Resource::alive, 0);
    EXPECT_TRUE(headless().shell.commands().empty());
    EXPECT_EQ(ProgramExitStatus(), 0);
}

// Thrown by the test's exit so the process lives on.
struct ProcessEnded {
    int status;
};

TEST_F(FatalTest, OnTheWindowThreadItClosesBothLogsAndEndsTheProcess) {
    const auto main_log = open_main_log();
    const auto file_log = open_file_log();
    int cleanups = 0;
    hooks::core_hooks().window_fatal_cleanup = [&] { ++cleanups; };
    hooks::core_hooks().exit_process = [](int status) { throw ProcessEnded{status}; };
    int status = 0;
    try {
        FatalErrorMsg("ReadScen", "Bad record");
    } catch (const ProcessEnded& e) {
        status = e.status;
    }
    EXPECT_EQ(status, kFatalExitStatus);
    EXPECT_EQ(cleanups, 1);
    EXPECT_TRUE(headless().shell.commands().empty());
    EXPECT_FALSE(log_settings().main_log_open);
    EXPECT_FALSE(log_settings().file_log_open);
    EXPECT_FALSE(log_settings().logging_on);
    EXPECT_EQ(test::tail(file_lines(file_log), 4), kFatalLines);
    EXPECT_EQ(test::tail(file_lines(main_log), 4), kFatalLines);
    EXPECT_EQ(message_lock().held_by_this_thread(), 0);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(FatalTest, OnTheWindowThreadTheProcessExitsWithTheFatalStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    message_switches().boxes_on = false;
    EXPECT_EXIT(FatalErrorMsg("WinMain", "Cannot go on"), ::testing::ExitedWithCode(kFatalExitStatus), "");
}

}  // namespace
}  // namespace zanto
