// Runs the built zanto program with its console gone: the reader of the pipe
// it writes to ended (a console piped to "head"), or the standard error
// closed before it started. The run goes on with its logs and reports,
// leaves no lock or temporary file behind, and no file it opens receives the
// console's lines.
#include "support/test_support.hpp"
#include "ui/quick_input.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The files of the folder whose names hold the text.
std::vector<std::string> FilesWith(const fs::path& dir, const std::string& text) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(text) != std::string::npos) names.push_back(e.path().filename().string());
    return names;
}

std::string MainLog(const fs::path& dir) {
    const std::vector<std::string> logs = FilesWith(dir, "Zanto_");
    return logs.size() == 1 ? test::read_file(dir / logs.front()) : std::string();
}

// What every run below must leave: both input files run, their reports in
// place, each named in the main log, and no lock or temporary file.
void ExpectBothFilesRunAndNothingLeft(const fs::path& dir, const std::vector<std::string>& reports) {
    for (const std::string& report : reports) EXPECT_TRUE(fs::exists(dir / report)) << report;
    EXPECT_EQ(FilesWith(dir, ".lock"), std::vector<std::string>{});
    EXPECT_EQ(FilesWith(dir, ".~zanto-"), std::vector<std::string>{});
    const std::string main_log = MainLog(dir);
    EXPECT_THAT(main_log, HasSubstr("File: a.inp\n  Result: run without errors\n"));
    EXPECT_THAT(main_log, HasSubstr("File: b.inp\n  Result: run without errors\n"));
    // No console line went into a file the run opened.
    EXPECT_THAT(main_log, Not(HasSubstr("Status: ")));
}

// The console piped to a reader that ends once the first file runs (grep -q,
// as head, reads what it needs and ends): what the program writes after
// that, the warnings of both files and far more than a pipe holds, meets a
// pipe without a reader while a file's lock and temporary files are made.
TEST(ClosedStreamsTest, AConsolePipedToAReaderThatEndsLetsTheBatchFinish) {
    test::TempDir dir;
    const fs::path examples = fs::path(ZANTO_SOURCE_DIR) / "examples";
    fs::copy_file(examples / "territory-annual.inp", dir.path() / "a.inp");
    fs::copy_file(examples / "territory-rates.inp", dir.path() / "b.inp");
    test::RunOptions options;
    options.wrapper = {"/bin/bash", "-c",
                       "\"$@\" 2>&1 | grep -q -m 1 'Status: File \"a.inp\"'; exit \"${PIPESTATUS[0]}\"",
                       "bash"};
    const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "a.inp", "b.inp"}, options);
    EXPECT_EQ(run.exit_status, 0) << run.console;
    ExpectBothFilesRunAndNothingLeft(dir.path(), {"a.tvk", "a.csv", "b.bin", "b.erp", "b.rts", "b.rtl.csv"});
}

// The console's standard output and error a pipe whose reader is gone
// before the program writes its first line, and a closed standard error.
TEST(ClosedStreamsTest, AConsoleThatCannotBeWrittenStopsNothingAndTakesNoFilesPlace) {
    struct Case {
        const char* what;
        void (*before_start)();
    };
    const Case cases[] = {
        {"a pipe without a reader",
         [] {
             int ends[2];
             if (::pipe(ends) != 0) ::_exit(125);
             ::close(ends[0]);
             ::dup2(ends[1], 1);
             ::dup2(ends[1], 2);
             ::close(ends[1]);
             std::signal(SIGPIPE, SIG_DFL);
         }},
        {"standard error closed", [] { ::close(2); }},
        {"standard output and error closed",
         [] {
             ::close(1);
             ::close(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        std::ofstream(dir.path() / "a.inp") << test::QuickInput();
        std::ofstream(dir.path() / "b.inp") << test::QuickInput();
        test::RunOptions options;
        options.before_start = c.before_start;
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "a.inp", "b.inp"}, options);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exit_status, 0);
        ExpectBothFilesRunAndNothingLeft(dir.path(), {"a.tvk", "a.csv", "b.tvk", "b.csv"});
    }
}

}  // namespace
}  // namespace zanto
