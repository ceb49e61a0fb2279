// Runs the built zanto program once for every exit status the README lists,
// each for a cause the README names (the test finds the README's words for
// it), and expects the status it gives.
#include "support/test_support.hpp"
#include "ui/quick_input.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

struct Case {
    // The README's words for the cause.
    const char* readme;
    // Lays out the folder; the arguments.
    std::function<std::vector<std::string>(const fs::path&)> lay_out;
    int exit_status;
    // What the console shows of the cause.
    const char* console;
    // A program that runs the zanto program (RunOptions::wrapper).
    std::vector<std::string> wrapper = {};
    // The display named (RunOptions::display; "": none).
    std::string display = {};
};

TEST(ExitStatusProgramTest, EveryExitStatusTheReadmeListsIsWhatARunGives) {
    const auto quick = [](const fs::path& d, const std::string& name) { Write(d / name, test::QuickInput()); };
    const std::vector<Case> cases = {
        {"0 when every input file ran without errors",
         [&](const fs::path& d) {
             quick(d, "a.inp");
             return std::vector<std::string>{"-BATCH", "a.inp"};
         },
         0, "Status: Finished\n"},
        {"a switch that is no option among them",
         [&](const fs::path& d) {
             quick(d, "a.inp");
             return std::vector<std::string>{"-BATCH", "-FOO", "a.inp"};
         },
         0, "\"-FOO\" is not an option; ignored"},
        {"and after `zanto --help`", [](const fs::path&) { return std::vector<std::string>{"--help"}; }, 0,
         "Usage: zanto"},
        {"1 when an input file failed",
         [&](const fs::path& d) {
             quick(d, "a.inp");
             Write(d / "b.inp", "no scenario file\n");
             return std::vector<std::string>{"-BATCH", "a.inp", "b.inp"};
         },
         1, "Status: Finished with errors: 1 of 2 input files failed"},
        {"or was not run (a missing input among them)",
         [&](const fs::path& d) {
             quick(d, "a.inp");
             return std::vector<std::string>{"-BATCH", "a.inp", "missing.inp"};
         },
         1, "Missing file: \"missing.inp\""},
        {"an argument file could not be read",
         [&](const fs::path& d) {
             quick(d, "a.inp");
             return std::vector<std::string>{"-BATCH", "a.inp", "@missing.arg"};
         },
         1, "I/O Error 2 in @missing.arg"},
        {"the batch run list was full",
         [&](const fs::path& d) {
             std::vector<std::string> args = {"-BATCH", "-NOLOG"};
             for (int i = 1; i <= 51; ++i) {
                 quick(d, "f" + std::to_string(i) + ".inp");
                 args.push_back("f" + std::to_string(i) + ".inp");
             }
             return args;
         },
         1, "Batch run list is full (50 files); not run: f51.inp"},
        {"the main log could not be created",
         [&](const fs::path& d) {
             quick(d, "a.inp");
             return std::vector<std::string>{"-BATCH", "-LOGFIL", "missing/m", "a.inp"};
         },
         1, "The run goes on without a main log"},
        {"an unattended run had no input file to run",
         [](const fs::path&) { return std::vector<std::string>{"-BATCH"}; }, 1, "No input files to run."},
#ifdef ZANTO_HAS_DESKTOP_PROGRAM
        // No input file ends a run with a fatal error (a data edit the run
        // cannot apply fails its own file); a display named that cannot be
        // opened does, where the desktop program is there to hand over to.
        {"2 when a fatal error (\"Unrecoverable error\") ended the program",
         [&](const fs::path& d) {
             quick(d, "a.inp");
             return std::vector<std::string>{"a.inp"};
         },
         2, "Unrecoverable error", {}, ":1097"},
#endif
        {"a shell gives 128 + the signal's number",
         [](const fs::path& d) {
             Write(d / "a.inp", test::EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp",
                                                  {{"CYr 2020", "CYr All"}}));
             return std::vector<std::string>{"-BATCH", "a.inp"};
         },
         128 + SIGTERM, "",
         {test::ProgramPath("timeout"), "--preserve-status", "-s", "TERM", "1"}},
    };
    ASSERT_TRUE(test::ToolsInstalled({test::kTimeout}));
    // The README's words, its line ends and indents as single blanks.
    std::string readme;
    for (char ch : test::read_file(fs::path(ZANTO_SOURCE_DIR) / "README.md")) {
        if (ch == '\n') ch = ' ';
        if (ch != ' ' || (!readme.empty() && readme.back() != ' ')) readme += ch;
    }
    struct Started {
        test::TempDir dir;
        std::future<test::ProgramRun> run;
    };
    std::vector<std::unique_ptr<Started>> started;
    for (const Case& c : cases) {
        auto& s = *started.emplace_back(std::make_unique<Started>());
        const std::vector<std::string> args = c.lay_out(s.dir.path());
        test::RunOptions options;
        options.wrapper = c.wrapper;
        options.display = c.display;
        s.run = std::async(std::launch::async, [&s, args, options] { return test::RunZanto(s.dir.path(), args, options); });
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.readme);
        EXPECT_NE(readme.find(c.readme), std::string::npos) << "the README does not say: " << c.readme;
        const test::ProgramRun run = started[i]->run.get();
        EXPECT_EQ(run.exit_status, c.exit_status) << run.console.substr(0, 3000);
        EXPECT_THAT(run.console, HasSubstr(c.console));
    }
}

}  // namespace
}  // namespace zanto
