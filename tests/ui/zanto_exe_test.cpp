// Runs the built zanto program unattended on a small scenario file: its exit
// status, its console output and the main log it leaves in the start-up
// directory, with switches and an argument file on the command line; and the
// program without a window toolkit of its own, which with a display hands
// over to the desktop program beside it or, without one, runs headless.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::StartsWith;

using test::RunZanto;

std::vector<fs::path> MainLogs(const fs::path& dir) {
    std::vector<fs::path> logs;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Zanto_") && name.ends_with(".log")) logs.push_back(entry.path());
    }
    return logs;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// True when the lines hold the wanted lines in this order (others between).
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    std::size_t next = 0;
    for (const std::string& line : lines)
        if (next < wanted.size() && line == wanted[next]) ++next;
    return next == wanted.size();
}

TEST(ZantoProgramTest, UnattendedBatchRunsAndLogs) {
    test::TempDir dir;
    fs::copy_file(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp", dir.path() / "small.inp");
    std::ofstream(dir.path() / "args.txt") << "# batch of the test\n-LOGLEV\nV\nsmall.inp\n@missing.txt\n";

    const test::ProgramRun run = RunZanto(dir.path(), {"-BATCH", "@args.txt"});
    // small.inp ran, but what the missing argument file named did not.
    EXPECT_EQ(run.exit_status, 1);

    const auto logs = MainLogs(dir.path());
    ASSERT_EQ(logs.size(), 1u);
    const std::vector<std::string> log = Lines(test::read_file(logs[0]));
    ASSERT_FALSE(log.empty());
    EXPECT_THAT(log.front(), StartsWith("Begin log file "));
    EXPECT_THAT(log.back(), StartsWith("Program exiting "));
    EXPECT_TRUE(InOrder(log, {"Version data", "  ProductName              Zanto-VQ",
                              "  SpecialBuild             No value set",  // level 3 ("V")
                              "Warning from ReadArgFile:", "  I/O Error 2 in @missing.txt",
                              "Files in batch run list:", "  small.inp"}))
        << test::read_file(logs[0]);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.starts_with("Program file location: "); }),
              1);
    // The console shows the messages as well, the held one included.
    EXPECT_TRUE(InOrder(Lines(run.console), {"Warning from ReadArgFile:", "  I/O Error 2 in @missing.txt",
                                             "Files in batch run list:", "  small.inp"}))
        << run.console;
}

TEST(ZantoProgramTest, NoLogSwitchLeavesNoLogFile) {
    test::TempDir dir;
    const test::ProgramRun run = RunZanto(dir.path(), {"-EXIT", "-NOLOG", "-LOGLEV", "V"});
    // Nothing to run unattended is an error.
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(run.console, ::testing::HasSubstr("No input files to run."));
    EXPECT_TRUE(MainLogs(dir.path()).empty());
    EXPECT_THAT(run.console, ::testing::Not(::testing::HasSubstr("Files in batch run list:")));
}

// The program itself links no window toolkit: an unattended run loads none
// of its libraries.
TEST(ZantoProgramTest, TheProgramLoadsNoWindowToolkit) {
    ASSERT_TRUE(test::ToolsInstalled({test::kLdd}));
    FILE* p = ::popen(("ldd '" + std::string(ZANTO_EXE) + "' 2>/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr) << "ldd cannot be run";
    std::string libs;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) libs += buf;
    ::pclose(p);
    ASSERT_THAT(libs, ::testing::HasSubstr("libc.so")) << "ldd " << ZANTO_EXE;
    for (const char* toolkit : {"libwx_", "libgtk", "libX11"})
        EXPECT_THAT(libs, ::testing::Not(::testing::HasSubstr(toolkit))) << toolkit;
}

// With a display named but no desktop program beside it (a copy of the
// program alone in a folder), the batch runs headless, after a warning that
// names the desktop program; a program built without the desktop platform
// has none to look for and warns of nothing.
TEST(ZantoProgramTest, WithADisplayButNoDesktopProgramTheBatchRunsHeadless) {
    test::TempDir dir;
    const fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    fs::copy_file(ZANTO_EXE, bin / "zanto");
    fs::copy_file(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp", dir.path() / "small.inp");
    const std::string exe = (bin / "zanto").string();
    const std::string console_file = (dir.path() / "console.txt").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0) ::_exit(120);
        ::setenv("DISPLAY", ":97", 1);
        const int fd = ::open(console_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(121);
        ::execl(exe.c_str(), exe.c_str(), "-BATCH", "small.inp", static_cast<char*>(nullptr));
        ::_exit(122);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string console = test::read_file(console_file);
#ifdef ZANTO_HAS_DESKTOP_PROGRAM
    EXPECT_THAT(console, ::testing::HasSubstr("The desktop program " + (bin / "zanto-desktop").string() +
                                              " could not be started"));
    EXPECT_THAT(console, ::testing::HasSubstr("running without a window."));
#else
    EXPECT_THAT(console, ::testing::Not(::testing::HasSubstr("The desktop program")));
#endif
    EXPECT_THAT(console, ::testing::HasSubstr("Files in batch run list:"));
    EXPECT_TRUE(fs::exists(dir.path() / "small.tvk")) << console;
}

// Without a display (none named, or DISPLAY empty) the program runs
// unattended whatever the switches: with nothing to run that is an error,
// exit status 1, on the console and in the main log; the desktop program
// started without a display does the same.
TEST(ZantoProgramTest, NothingToRunWithoutADisplayIsAnError) {
    std::vector<std::string> programs = {ZANTO_EXE};
#ifdef ZANTO_HAS_DESKTOP_PROGRAM
    programs.push_back((fs::path(ZANTO_EXE).parent_path() / "zanto-desktop").string());
#endif
    for (const std::string& program : programs) {
        for (const bool empty : {false, true}) {
            for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-LOGLEV", "V"}, {"-EXIT"}}) {
                SCOPED_TRACE(program + (empty ? " DISPLAY=" : " no DISPLAY") + " " + ::testing::PrintToString(args));
                test::TempDir dir;
                test::RunOptions options;
                options.program = program;
                if (empty) options.before_start = [] { ::setenv("DISPLAY", "", 1); };
                const test::ProgramRun run = RunZanto(dir.path(), args, options);
                EXPECT_EQ(run.exit_status, 1) << run.console;
                EXPECT_THAT(run.console, ::testing::HasSubstr("ERROR from ZaziZizuzo:\n  No input files to run.\n"));
                const auto logs = MainLogs(dir.path());
                ASSERT_EQ(logs.size(), 1u);
                EXPECT_THAT(test::read_file(logs[0]), ::testing::HasSubstr("  No input files to run.\n"));
            }
        }
    }
}

#ifdef ZANTO_HAS_DESKTOP_PROGRAM
// A display named that cannot be opened: the desktop program cannot make
// its main window, a fatal error that names the display and the way to run
// the files unattended (no report written, nothing run behind the user's
// back), which the main log records with each file of the batch, not run;
// an unattended run (-BATCH) runs its files after a warning that says so,
// and without a display named the files run unattended as ever.
TEST(ZantoProgramTest, ADisplayThatCannotBeOpenedIsFatalUnlessTheRunIsUnattended) {
    const std::string display = ":1097";
    ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X1097")) << "a display " << display << " is there";
    struct Case {
        std::vector<std::string> args;
        std::string display;
        int exit_status;
        bool reports;
        std::vector<std::string> says;
        // What the main log says after the program's start lines.
        std::vector<std::string> logged;
    };
    const std::string fatal = "ERROR from WinMain:\n  Unable to create main window. The display DISPLAY=" + display +
                              " cannot be opened; zanto -BATCH runs the files unattended, without a window.\n"
                              "Unrecoverable error\nProgram exiting!!\n";
    const std::vector<Case> cases = {
        {{"small.inp", "other.inp"},
         display,
         2,
         false,
         {fatal},
         {fatal + "File: small.inp\n  Result: not run\nFile: other.inp\n  Result: not run\n"}},
        {{}, display, 2, false, {fatal}, {fatal}},
        {{"-BATCH", "small.inp"},
         display,
         0,
         true,
         {"Warning from ZantoMain:\n  The display DISPLAY=" + display +
          " cannot be opened; the files run unattended, without a window.\n"},
         {"File: small.inp\n  Result: run without errors\n"}},
        {{"small.inp"}, "", 0, true, {"Files in batch run list:"}, {"File: small.inp\n  Result: run without errors\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + " DISPLAY=" + c.display);
        test::TempDir dir;
        fs::copy_file(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp", dir.path() / "small.inp");
        fs::copy_file(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp", dir.path() / "other.inp");
        test::RunOptions options;
        options.display = c.display;
        const test::ProgramRun run = RunZanto(dir.path(), c.args, options);
        EXPECT_EQ(run.exit_status, c.exit_status) << run.console;
        for (const std::string& text : c.says) EXPECT_THAT(run.console, ::testing::HasSubstr(text));
        EXPECT_EQ(fs::exists(dir.path() / "small.tvk"), c.reports) << run.console;
        const auto logs = MainLogs(dir.path());
        ASSERT_EQ(logs.size(), 1u) << run.console;
        const std::string main_log = test::read_file(logs[0]);
        EXPECT_THAT(main_log, StartsWith("Begin log file "));
        EXPECT_THAT(main_log, ::testing::HasSubstr("\nStart of program "));
        for (const std::string& text : c.logged) EXPECT_THAT(main_log, ::testing::HasSubstr(text));
    }
}
#endif

}  // namespace
}  // namespace zanto
