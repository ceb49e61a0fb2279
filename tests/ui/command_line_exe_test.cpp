// Runs the built zanto program with command lines a user mistypes or asks
// for help with: the usage text of -h, -? and --help (on standard output,
// nothing run, no log written, even with a display named), and switches no
// handler knows, which are named in a warning on the console and in the
// main log while the options and the exit status stay as the rest of the
// command line and the batch make them.
#include "support/test_support.hpp"
#include "ui/quick_input.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string MainLog(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("Zanto_") && name.ends_with(".log")) return test::read_file(e.path());
    }
    return {};
}

TEST(CommandLineProgramTest, HelpPrintsTheUsageOnStandardOutputAndRunsNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* display;
    };
    const std::vector<Case> cases = {
        {{"-h"}, nullptr},
        {{"-?"}, nullptr},
        {{"--help"}, nullptr},
        {{"--HELP"}, nullptr},
        // Among other arguments, and with a display named: still nothing but the text.
        {{"-BATCH", "a.inp", "-H"}, nullptr},
        {{"a.inp", "--help"}, ":97"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + (c.display ? " with a display" : ""));
        test::TempDir dir;
        std::ofstream(dir.path() / "a.inp") << test::QuickInput();
        test::RunOptions options;
        options.display = c.display ? c.display : "";
        options.split = true;
        const test::ProgramRun run = test::RunZanto(dir.path(), c.args, options);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_THAT(run.out, ::testing::StartsWith("Usage: zanto [switch ...] [input file ...] [@argument file ...]\n"));
        // The commands, every switch and option, the argument file, where
        // reports and logs go, the exit statuses.
        for (const char* part : {"zanto -BATCH FILE ...", "zanto @ARGFILE", "-HIGH, -NORMAL, -LOWER", "-NOLOG",
                                 "-LOGFIL NAME", "-LOGLEV Q|S|D|V", "  -ACTT  ", "  -EFOR  ", "  -REGL  ",
                                 "  -GEN9  ", "Zanto_<yyyymmddhhmmss>.log", "Exit status:", "  0  ", "  1  ",
                                 "  2  ", "SIGTERM", "cannot be opened", "\"Unable\nto create main window.\""})
            EXPECT_THAT(run.out, HasSubstr(part));
        for (const std::string& line : Lines(run.out)) EXPECT_LE(line.size(), 79u) << line;
        EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"a.inp"});
    }
}

TEST(CommandLineProgramTest, ASwitchNoHandlerKnowsIsNamedAndIgnored) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> unknown;  // the switches the warnings name
        int exit_status;
        const char* flags;  // the options the per-file log lists ("" for none)
    };
    const std::vector<Case> cases = {
        {{"-BATCH", "-NOLGO", "a.inp"}, {"-NOLGO"}, 0, ""},
        {{"-BATCH", "-FOO", "-GASCAP", "a.inp", "-XYZ"}, {"-FOO", "-XYZ"}, 0, "GasCapAge"},
        // A known code after an unknown one that looks like it.
        {{"-BATCH", "-EFO", "-efor", "a.inp"}, {"-EFO"}, 0, "TknEFormat"},
        // The batch's own status: a missing input fails it.
        {{"-BATCH", "-ONE", "-ONEA", "missing.inp"}, {"-ONE"}, 1, nullptr},
        // Without -BATCH: headless, the file runs unattended all the same.
        {{"-FOO", "a.inp"}, {"-FOO"}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        test::TempDir dir;
        std::ofstream(dir.path() / "a.inp") << test::QuickInput();
        const test::ProgramRun run = test::RunZanto(dir.path(), c.args);
        EXPECT_EQ(run.exit_status, c.exit_status) << run.console;
        const std::string main_log = MainLog(dir.path());
        for (const std::string& u : c.unknown) {
            const std::string warning = "Warning from ReadArgFile:\n  \"" + u +
                                        "\" is not an option; ignored (zanto --help lists the options).";
            EXPECT_THAT(run.console, HasSubstr(warning));
            EXPECT_THAT(main_log, HasSubstr(warning));
        }
        EXPECT_THAT(run.console, Not(HasSubstr("ERROR")));
        if (c.flags) {
            const std::string log = test::read_file(dir.path() / "a.log");
            if (*c.flags)
                EXPECT_THAT(log, HasSubstr(std::string("  Flags: ") + c.flags + "\n"));
            else
                EXPECT_THAT(log, Not(HasSubstr("  Flags: ")));
            EXPECT_THAT(main_log, HasSubstr("File: a.inp\n  Result: run without errors"));
        }
    }
}

}  // namespace
}  // namespace zanto
