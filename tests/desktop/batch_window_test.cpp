// The zanto program with a display: an unattended batch (-BATCH) on the
// three examples opens the main window, runs them and closes by itself with
// status 0; its reports equal those of the headless run but for time stamps.
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;

const char* const kExamples[] = {"territory-annual.inp", "territory-rates.inp", "territory-detail.inp"};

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
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) return WEXITSTATUS(status);
    return -1;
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

}  // namespace
}  // namespace zanto
