// Runs the built zanto program in a folder, unattended and headless, and
// keeps its console text (standard output and error together).
#pragma once

#include "support/test_support.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zanto::test {

struct RunResult {
    int exit_status = -1;
    std::string console;
};

inline RunResult RunZanto(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    const std::filesystem::path console_file = dir / "console.txt";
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
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(121);
        ::execv(argv[0], argv.data());
        ::_exit(122);
    }
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    result.console = read_file(console_file);
    std::filesystem::remove(console_file);
    return result;
}

}  // namespace zanto::test
