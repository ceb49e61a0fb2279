// Runs the built zanto program unattended on a small scenario file: its exit
// status, its console output and the main log it leaves in the start-up
// directory, with switches and an argument file on the command line.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::StartsWith;

struct RunResult {
    int exit_status = -1;
    std::string console;
};

// Runs the program in the folder with the arguments; its standard error
// (the console) is kept.
RunResult RunZanto(const fs::path& dir, const std::vector<std::string>& args) {
    const fs::path console_file = dir / "console.txt";
    std::vector<std::string> argv_text = {ZANTO_EXE};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    RunResult result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        // Headless: no display for the toolkit.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        const int fd = ::open(console_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(121);
        ::execv(argv[0], argv.data());
        ::_exit(122);
    }
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    result.console = test::read_file(console_file);
    fs::remove(console_file);
    return result;
}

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

    const RunResult run = RunZanto(dir.path(), {"-BATCH", "@args.txt"});
    EXPECT_EQ(run.exit_status, 0);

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
    const RunResult run = RunZanto(dir.path(), {"-EXIT", "-NOLOG", "-LOGLEV", "V"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_TRUE(MainLogs(dir.path()).empty());
    EXPECT_THAT(run.console, ::testing::Not(::testing::HasSubstr("Files in batch run list:")));
}

}  // namespace
}  // namespace zanto
