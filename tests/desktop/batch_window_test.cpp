// The zanto program with a display: an unattended batch (-BATCH) on the
// three examples opens the main window, runs them and closes by itself with
// status 0; its reports equal those of the headless run but for time stamps.
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;

const char* const kExamples[] = {"territory-annual.inp", "territory-rates.inp", "territory-detail.inp"};

// The program's wait status once it has ended, waited for while it runs
// (its files in the folder the sign of its progress); when it has shown no
// progress for the limit, a failure saying so, and it is ended by force (-1).
int WaitEnd(pid_t pid, const fs::path& dir, const std::string& what) {
    int status = 0;
    if (::testing::AssertionResult r =
            test::WaitForChild(pid, dir, what, [pid] { return !test::ChildRunning(pid); });
        !r) {
        ADD_FAILURE() << r.message();
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    ::waitpid(pid, &status, 0);
    return status;
}

int run_zanto(const fs::path& dir, bool display) {
    std::vector<std::string> argv_text = {ZANTO_EXE, "-BATCH"};
    for (const char* e : kExamples) argv_text.push_back((dir / e).string());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        const int fd = ::open((dir / "console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(121);
        if (!display) {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
        }
        ::execv(argv[0], argv.data());
        ::_exit(122);
    }
    if (pid <= 0) return -1;
    const int status = WaitEnd(pid, dir, std::string("the batch run ended") + (display ? " (with a display)" : ""));
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The reports of a folder (logs and the console left out), time stamps masked.
std::map<std::string, std::string> reports(const fs::path& dir) {
    static const std::regex stamp(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}|\d{1,2}:\d{2}:\d{2})");
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".log" || e.path().extension() == ".inp" || name == "console.txt") continue;
        std::string text = std::regex_replace(test::read_file(e.path()), stamp, "<time>");
        // Reports that name their own file carry the folder of the run.
        const std::string folder = dir.string();
        for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
            text.replace(at, folder.size(), "<dir>");
        out[name] = std::move(text);
    }
    return out;
}

void copy_examples(const fs::path& dir) {
    for (const char* e : kExamples) fs::copy_file(fs::path(ZANTO_SOURCE_DIR) / "examples" / e, dir / e);
}

TEST(BatchWithDisplay, RunsInTheWindowAndClosesByItself) {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "the desktop tests run under a display";
    test::TempDir with, without;
    copy_examples(with.path());
    copy_examples(without.path());
    EXPECT_EQ(run_zanto(with.path(), true), 0) << test::read_file(with.path() / "console.txt").substr(0, 2000);
    EXPECT_EQ(run_zanto(without.path(), false), 0);
    const auto a = reports(with.path());
    const auto b = reports(without.path());
    EXPECT_GE(a.size(), 3u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, text] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_TRUE(text == b.at(name)) << name << " differs between the two runs";
    }
}

// A signal stops the desktop program as it stops the unattended one: a
// 19-year inventory run in the window (the next file still waiting), its log
// showing it in the seventh of its calendar years, SIGTERM ends it by that
// signal, and both logs end with the line that says so, the file's result
// and, in the main log, the file left unrun; the lock and temporary files
// are gone.
TEST(BatchWithDisplay, ASignalStopsTheWindowsRunAndTheLogsSaySo) {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "the desktop tests run under a display";
    test::TempDir dir;
    std::string inventory = test::read_file(fs::path(ZANTO_SOURCE_DIR) / "tests/fixtures/cmdline/small.inp");
    std::string years;
    for (int y = 2020; y <= 2038; ++y) years += " " + std::to_string(y);
    inventory.replace(inventory.find("CYr 2020"), 8, "CYr" + years);
    std::ofstream(dir.path() / "y19.inp") << inventory;
    fs::copy_file(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-annual.inp", dir.path() / "next.inp");
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0) ::_exit(120);
        const int fd = ::open((dir.path() / "console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(121);
        ::execl(ZANTO_EXE, ZANTO_EXE, "y19.inp", "next.inp", static_cast<char*>(nullptr));
        ::_exit(122);
    }
    ASSERT_GT(pid, 0);
    // Waited for: the window up and the run there.
    const ::testing::AssertionResult under_way =
        test::WaitForChild(pid, dir.path(), "the run under way in its seventh calendar year", [&] {
            return fs::exists(dir.path() / "y19.lock") &&
                   test::read_file(dir.path() / "y19.log").find("\nBeginning calendar year 2026 ") != std::string::npos;
        });
    // The window stays open after its batch: a run not caught under way ends
    // here all the same.
    ::kill(pid, under_way ? SIGTERM : SIGKILL);
    const int status = WaitEnd(pid, dir.path(), "the program ended by the signal");
    ASSERT_NE(status, -1);
    ASSERT_TRUE(under_way) << test::read_file(dir.path() / "console.txt").substr(0, 2000);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    const std::string log = test::read_file(dir.path() / "y19.log");
    const std::string last = log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    EXPECT_NE(log.find("\n\nStopped by SIGTERM "), std::string::npos) << last;
    EXPECT_TRUE(log.ends_with("\nResult: stopped by SIGTERM -- no report replaced\n")) << last;
    std::string main_log;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("Zanto_")) main_log = test::read_file(e.path());
    EXPECT_NE(main_log.find("\n\nStopped by SIGTERM "), std::string::npos) << main_log;
    EXPECT_TRUE(main_log.ends_with("\nFile: y19.inp\n  Result: stopped by SIGTERM -- no report replaced\n"
                                   "File: next.inp\n  Result: not run\n"))
        << main_log;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        // No lock or temporary file, nothing of the file left unrun but itself.
        EXPECT_FALSE(name.ends_with(".lock") || name.starts_with(".~zanto-") ||
                     (name.starts_with("next.") && name != "next.inp"))
            << name;
    }
}

}  // namespace
}  // namespace zanto
