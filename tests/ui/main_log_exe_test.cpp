// Runs the built zanto program with a main log that cannot be created (its
// folder missing, a start-up folder the user may not write) or written (a
// disk that takes no byte more, the system call made to fail by the system
// call tracer): the run's exit status is 1 and an error on the console names
// the main log, while the input files, whose own logs and reports are
// written, run as ever and replace their reports.
#include "support/test_support.hpp"
#include "ui/quick_input.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kPrevious = "the previous report\n";

// The main log names the program may take in the next minute with `base`
// (LOGFIL): base, "_", the fourteen-digit time stamp of a second and ".log".
std::vector<std::string> MainLogNames(const std::string& base) {
    std::vector<std::string> names;
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now - 2; t <= now + 60; ++t) {
        std::tm tm{};
        localtime_r(&t, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tm);
        names.push_back(base + "_" + stamp + ".log");
    }
    return names;
}

// Run in the program's process before it starts: another user when the test
// runs as the superuser, who may write any folder.
void AsAnotherUser() {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(126);
}

TEST(MainLogProgramTest, AMainLogThatCannotBeCreatedOrWrittenFailsTheRunButNoInputFile) {
    ASSERT_TRUE(test::ToolsInstalled({test::kStrace}));
    struct Case {
        const char* what;
        // Lays out the folder (the input is runs/a.inp); the arguments.
        std::function<std::vector<std::string>(const fs::path&)> lay_out;
        // Run in the program's process before it starts.
        std::function<void()> before_start;
        // The error on the console.
        std::vector<std::string> error;
    };
    const std::vector<Case> cases = {
        {"its folder does not exist",
         [](const fs::path&) { return std::vector<std::string>{"-BATCH", "-LOGFIL", "missing/m.txt", "runs/a.inp"}; },
         nullptr,
         {"ERROR from OpenMainLog:\n  Error 2 opening file: \"missing/m_", ".log\" for writing. (No such file or directory) "
          "The run goes on without a main log; its exit status will be 1."}},
        {"the start-up folder takes no new file",
         [](const fs::path& d) {
             fs::permissions(d, fs::perms(0555));
             return std::vector<std::string>{"-BATCH", "runs/a.inp"};
         },
         AsAnotherUser,
         {"ERROR from OpenMainLog:\n  Error 13 opening file: \"", "/Zanto_",
          ".log\" for writing. (Permission denied) The run goes on without a main log"}},
        {"its disk takes no byte",
         [](const fs::path& d) {
             return std::vector<std::string>{"-BATCH", "-LOGFIL", (d / "m").string(), "runs/a.inp"};
         },
         nullptr,
         {"ERROR from OpenMainLog:\n  Error 28 writing to file: \"", "/m_",
          ".log\" (No space left on device); the main log lacks lines, and the program's exit status will be 1."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const fs::path top = fs::canonical(dir.path());
        fs::create_directories(top / "runs");
        fs::permissions(top / "runs", fs::perms::all);
        std::ofstream(top / "runs" / "a.inp") << test::QuickInput();
        for (const char* report : {"a.tvk", "a.csv"}) std::ofstream(top / "runs" / report) << kPrevious;
        for (const char* report : {"a.tvk", "a.csv"}) fs::permissions(top / "runs" / report, fs::perms(0666));
        test::RunOptions options;
        options.before_start = c.before_start;
        const std::vector<std::string> args = c.lay_out(top);
        if (std::string(c.what) == "its disk takes no byte") {
            // Every write of the main log fails as on a full disk; nothing
            // else is touched.
            options.wrapper = {test::ProgramPath("strace"), "-f", "-o", "/dev/null", "-e",
                               "inject=write,writev,pwrite64:error=ENOSPC"};
            for (const std::string& name : MainLogNames((top / "m").string())) {
                options.wrapper.push_back("-P");
                options.wrapper.push_back(name);
            }
        }
        const test::ProgramRun run = test::RunZanto(top, args, options);
        fs::permissions(top, fs::perms::all);
        if (run.console.find("strace:") != std::string::npos) GTEST_SKIP() << "strace cannot trace here: " << run.console;
        EXPECT_EQ(run.exit_status, 1) << run.console;
        std::size_t at = 0;
        for (const std::string& part : c.error) {
            at = run.console.find(part, at);
            EXPECT_NE(at, std::string::npos) << part << "\n" << run.console;
        }
        // The input file ran, and replaced its reports.
        EXPECT_THAT(run.console, HasSubstr("Status: Finished\n"));
        EXPECT_THAT(run.console, Not(HasSubstr("Report file not replaced")));
        for (const char* report : {"a.tvk", "a.csv"}) {
            const std::string text = test::read_file(top / "runs" / report);
            EXPECT_NE(text, kPrevious) << report;
            EXPECT_THAT(text, HasSubstr("2020")) << report;
        }
        const std::string log = test::read_file(top / "runs" / "a.log");
        EXPECT_THAT(log, HasSubstr("Finishing scenario file"));
        EXPECT_THAT(log, Not(HasSubstr("Result: failed")));
        EXPECT_THAT(log, Not(HasSubstr("ERROR")));
    }
}

// The main log's closing line counts every input file the batch took up,
// those that failed among them (a file its reader refuses); a name that is
// no file is not taken up, and a batch of one file has no closing line.
TEST(MainLogProgramTest, TheClosingCountCountsEveryFileTheBatchTookUp) {
    const struct {
        const char* what;
        std::vector<std::string> files;
        int exit_status;
        const char* closing;  // "" for none
    } cases[] = {
        {"three files, one refused", {"a.inp", "bad.inp", "b.inp"}, 1, "Finished 3 input files."},
        // The second a.inp would write the logs and reports of the first.
        {"a file refused for its outputs", {"a.inp", "b.inp", "a.inp"}, 1, "Finished 3 input files."},
        {"two files, one refused", {"a.inp", "bad.inp"}, 1, "Finished 2 input files."},
        {"a missing file is not taken up", {"a.inp", "missing.inp", "b.inp"}, 1, "Finished 2 input files."},
        {"one file", {"bad.inp"}, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        std::ofstream(dir.path() / "a.inp") << test::QuickInput();
        std::ofstream(dir.path() / "b.inp") << test::QuickInput();
        std::ofstream(dir.path() / "bad.inp") << "no scenario file\n";
        std::vector<std::string> args = {"-BATCH"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const test::ProgramRun run = test::RunZanto(dir.path(), args);
        EXPECT_EQ(run.exit_status, c.exit_status) << run.console;
        std::string main_log;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("Zanto_")) main_log = test::read_file(e.path());
        ASSERT_THAT(main_log, HasSubstr("\nProgram exiting "));
        // The closing line comes last, before the program's exit.
        if (*c.closing)
            EXPECT_THAT(main_log, HasSubstr("\n" + std::string(c.closing) + "\n\nProgram exiting "));
        else
            EXPECT_THAT(main_log, Not(HasSubstr(" input files.")));
    }
}

}  // namespace
}  // namespace zanto
