// Shared fixture of the message, log, event and fatal-path tests: puts the
// message switches, logs, hooks and recorded platform calls back to a fresh
// state around each test, fixes the clock, and reads log files as lines.
#pragma once

#include "core/hooks.hpp"
#include "core/logs.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zanto::test {

inline std::vector<std::string> file_lines(const std::filesystem::path& p) {
    std::vector<std::string> lines;
    std::istringstream in(read_file(p));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The last n entries of a list of lines.
inline std::vector<std::string> tail(const std::vector<std::string>& lines, std::size_t n) {
    return {lines.end() - static_cast<std::ptrdiff_t>(std::min(n, lines.size())), lines.end()};
}

class MessageFixture : public ::testing::Test {
protected:
    // 2019/12/18 10:30:05 on the test clock.
    static constexpr platform::LocalTime kTestTime{2019, 12, 18, 10, 30, 5};

    void SetUp() override {
        reset_state();
        headless().use_fixed_clock(kTestTime);
    }

    void TearDown() override {
        reset_state();
        headless().fixed_clock.reset();
        headless().install();
    }

    static void reset_state() {
        CloseScenLog();
        CloseMainLog();
        log_settings() = LogSettings{};
        message_switches() = MessageSwitches{};
        message_switches().console_on = true;
        hooks::reset_core_hooks();
        ClearFatalErrorFlag();
        option_flags().reset();
        headless().console.clear();
        headless().boxes.clear();
        headless().shell.clear();
        headless().shell.on_command(nullptr);
    }

    static std::vector<std::string> console() { return headless().console.lines(); }
    static std::vector<platform::HeadlessBoxes::Record> boxes() { return headless().boxes.records(); }

    // Opens a per-file log for an input of that name in the test folder and
    // returns the log's path.
    std::filesystem::path open_file_log(const std::string& input = "base.inp") {
        OpenScenLog(dir.file(input));
        return log_settings().file_log_name;
    }

    // Opens the main log under the test folder (as if "LOGFIL" named it).
    std::filesystem::path open_main_log(const std::string& name = "main.txt") {
        log_settings().main_log_name = dir.file(name);
        OpenMainLog();
        return log_settings().main_log_name;
    }

    TempDir dir;
};

}  // namespace zanto::test
