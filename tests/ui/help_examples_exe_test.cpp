// Runs the built zanto program on every worked example of the help book's
// page on the scenario file, as the page prints it, beside the user data
// files the page prints for it: each runs without an error, writes the
// reports the page says it writes, its first report shows the text the page
// says it shows, and its log the text the page says it logs. So the page
// cannot drift from the reader and the run.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// A file the page prints for a worked example to read: its name and text.
struct ExampleFile {
    std::string name;
    std::string text;
};

// One worked example: the file name, the reports it writes (extensions),
// the text its first report shows and the text its log holds (none when
// the page names none), the file as the page prints it, and the files it
// reads.
struct Example {
    std::string name;
    std::vector<std::string> reports;
    std::string shows;
    std::string logs;
    std::string text;
    std::vector<ExampleFile> files;
};

std::string Unescaped(std::string s) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
    return s;
}

// The examples of the page: each is the <pre> block after a comment
// <!-- example: NAME writes EXT ... shows "TEXT" [logs "TEXT"] -->; the
// files it reads are the <pre> blocks after a comment
// <!-- example file: NAME --> between the example before it and its own.
std::vector<Example> PageExamples() {
    const std::string page = test::read_file(fs::path(ZANTO_SOURCE_DIR) / "help" / "scenario-file.html");
    static const std::regex kBlock(
        R"re(<!-- example(?: file: (\S+)|: (\S+) writes ([^"]+?) shows "([^"]*)"(?: logs "([^"]*)")?) -->\s*<pre>([\s\S]*?)</pre>)re");
    std::vector<Example> examples;
    std::vector<ExampleFile> files;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), kBlock); it != std::sregex_iterator(); ++it) {
        const std::string text = Unescaped((*it)[6]) + "\n";
        if ((*it)[1].matched) {
            files.push_back({(*it)[1], text});
            continue;
        }
        Example e;
        e.name = (*it)[2];
        std::istringstream reports((*it)[3]);
        for (std::string r; reports >> r;) e.reports.push_back(r);
        e.shows = Unescaped((*it)[4]);
        e.logs = Unescaped((*it)[5]);
        e.text = text;
        e.files = std::exchange(files, {});
        examples.push_back(std::move(e));
    }
    return examples;
}

TEST(HelpExamples, ThePageHasAWorkedExampleOfEachScenarioType) {
    std::vector<std::string> modes;
    for (const Example& e : PageExamples())
        for (const char* mode : {"Program-Mode Talvek", "Program-Mode Zanto", "Program-Mode Quilmard"})
            if (e.text.find(mode) != std::string::npos) modes.emplace_back(mode);
    EXPECT_THAT(modes, ::testing::IsSupersetOf({"Program-Mode Talvek", "Program-Mode Zanto", "Program-Mode Quilmard"}));
    // The I/M examples: a built-in programme, and one of the file's own.
    int im = 0;
    for (const Example& e : PageExamples()) im += e.text.find("Schedule-Item") != std::string::npos;
    EXPECT_GE(im, 2);
}

TEST(HelpExamples, EachWorkedExampleRunsAndWritesTheReportsThePageNames) {
    const std::vector<Example> examples = PageExamples();
    ASSERT_GE(examples.size(), 4u);
    for (const Example& e : examples) {
        SCOPED_TRACE(e.name);
        test::TempDir dir;
        std::ofstream(dir.path() / e.name) << e.text;
        for (const ExampleFile& f : e.files) std::ofstream(dir.path() / f.name) << f.text;
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", e.name});
        EXPECT_EQ(run.exit_status, 0) << run.console;
        EXPECT_THAT(run.console, Not(HasSubstr("ERROR")));
        EXPECT_THAT(run.console, HasSubstr("Status: Finished"));
        const std::string stem = fs::path(e.name).stem().string();
        ASSERT_FALSE(e.reports.empty());
        for (const std::string& ext : e.reports) {
            const fs::path report = dir.path() / (stem + ext);
            ASSERT_TRUE(fs::exists(report)) << report;
            EXPECT_GT(fs::file_size(report), 0u) << report;
        }
        EXPECT_THAT(test::read_file(dir.path() / (stem + e.reports.front())), HasSubstr(e.shows));
        if (!e.logs.empty()) {
            EXPECT_NE(test::read_file(dir.path() / (stem + ".log")).find(e.logs), std::string::npos)
                << stem << ".log does not hold: " << e.logs;
        }
        // No report beyond those the page names.
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string file = entry.path().filename().string();
            if (file == e.name || file == stem + ".log" || file.starts_with("Zanto_")) continue;
            if (std::any_of(e.files.begin(), e.files.end(), [&](const ExampleFile& f) { return f.name == file; }))
                continue;
            bool named = false;
            for (const std::string& ext : e.reports) named = named || file == stem + ext;
            EXPECT_TRUE(named) << file;
        }
    }
}

}  // namespace
}  // namespace zanto
