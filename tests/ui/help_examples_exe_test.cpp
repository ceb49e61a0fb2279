// Runs the built zanto program on every worked example of the help book's
// page on the scenario file, as the page prints it, beside the user data
// files the page prints for it: each runs without an error, writes the
// reports the page says it writes, its first report shows the text the page
// says it shows, and its log the text the page says it logs. So the page
// cannot drift from the reader and the run.
#include "support/test_support.hpp"
#include "ui/help_page.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using test::FirstDifference;
using test::Plain;
using test::Unescaped;
using ::testing::HasSubstr;
using ::testing::Not;

// A file the page prints for a worked example to read: its name and text.
struct ExampleFile {
    std::string name;
    std::string text;
};

// One worked example: the file name, the switches it runs with (before
// -BATCH), the reports it writes (extensions), the text its first report
// shows and the text its log holds (none when the page names none), the
// file as the page prints it, and the files it reads.
struct Example {
    std::string name;
    std::vector<std::string> switches;
    std::vector<std::string> reports;
    std::string shows;
    std::string logs;
    std::string text;
    std::vector<ExampleFile> files;
};

// The examples of the page: each is the <pre> block after a comment
// <!-- example: NAME [with -SWITCH ...] writes EXT ... shows "TEXT"
// [logs "TEXT"] -->; the files it reads are the <pre> blocks after a comment
// <!-- example file: NAME --> between the example before it and its own.
std::vector<Example> PageExamples() {
    const std::string page = test::read_file(fs::path(ZANTO_SOURCE_DIR) / "help" / "scenario-file.html");
    static const std::regex kBlock(
        R"re(<!-- example(?: file: (\S+)|: (\S+)(?: with (-\S+(?: -\S+)*))? writes ([^"]+?) shows "([^"]*)"(?: logs "([^"]*)")?) -->\s*<pre>([\s\S]*?)</pre>)re");
    std::vector<Example> examples;
    std::vector<ExampleFile> files;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), kBlock); it != std::sregex_iterator(); ++it) {
        const std::string text = Unescaped((*it)[7]) + "\n";
        if ((*it)[1].matched) {
            files.push_back({(*it)[1], text});
            continue;
        }
        Example e;
        e.name = (*it)[2];
        std::istringstream switches((*it)[3]);
        for (std::string w; switches >> w;) e.switches.push_back(w);
        std::istringstream reports((*it)[4]);
        for (std::string r; reports >> r;) e.reports.push_back(r);
        e.shows = Unescaped((*it)[5]);
        e.logs = Unescaped((*it)[6]);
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
    // Every example comment of the page is read, none passed over.
    const std::string page = test::read_file(fs::path(ZANTO_SOURCE_DIR) / "help" / "scenario-file.html");
    std::size_t comments = 0, read = examples.size();
    for (std::size_t at = page.find("<!-- example"); at != std::string::npos; at = page.find("<!-- example", at + 1))
        ++comments;
    for (const Example& e : examples) read += e.files.size();
    EXPECT_EQ(comments, read) << "example comments the test does not read";
    for (const Example& e : examples) {
        SCOPED_TRACE(e.name);
        test::TempDir dir;
        std::ofstream(dir.path() / e.name) << e.text;
        for (const ExampleFile& f : e.files) std::ofstream(dir.path() / f.name) << f.text;
        std::vector<std::string> args = e.switches;
        args.insert(args.end(), {"-BATCH", e.name});
        const test::ProgramRun run = test::RunZanto(dir.path(), args);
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

// The page's worked example of the name, as the page prints it.
Example PageExample(const std::string& name) {
    for (const Example& e : PageExamples())
        if (e.name == name) return e;
    ADD_FAILURE() << "no worked example " << name;
    return {};
}

// A scenario file's text with its Area-Method, and with the scenario I/M
// block of the TALVEK example (programme 10 from 2005 for sub-area 43) or
// without any.
std::string WithAreaMethod(std::string text, const std::string& method, bool im) {
    text = std::regex_replace(text, std::regex(R"(Area-Method [^\n]*)"), "Area-Method " + method);
    const std::size_t block = text.find("Begin-Scenario-IM");
    if (block != std::string::npos) text.erase(block);
    if (im)
        text += "Begin-Scenario-IM\n    Begin-IM-AreaSched\n        Area-Number 43\n"
                "        Schedule-Item 10 2005 1\n    End-IM-AreaSched\nEnd-Scenario-IM\n";
    return text;
}

// Runs a scenario file's text; its reports of the extensions.
std::vector<std::string> RunReports(const std::string& text, const std::vector<std::string>& exts) {
    test::TempDir dir;
    std::ofstream(dir.path() / "run.inp") << text;
    const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "run.inp"});
    EXPECT_EQ(run.exit_status, 0) << run.console;
    std::vector<std::string> reports;
    for (const std::string& ext : exts) reports.push_back(test::read_file(dir.path() / ("run" + ext)));
    return reports;
}

// A report's numbers as the area methods can compare them: without the run
// date, the I/M Stat line (By-Area's grand total reads "See county detail")
// and the lines that name the area and hold no number (the area's name in a
// record's field and in the title becomes AREA), and with a part the report
// repeats at once (the grand total after By-Area's one sub-area) once.
std::string AreaBlind(const std::string& report) {
    static const std::regex area_line(R"(Area\s*:)");
    static const std::regex area_name(R"(Tarvessia[^,\n]*)");
    std::vector<std::string> parts;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        if (line.find("Title") != std::string::npos && line.find("Title") < 3) parts.emplace_back();
        if (parts.empty()) parts.emplace_back();
        const bool number = std::any_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (line.find("Run Date") != std::string::npos || line.find("Date of this run") != std::string::npos ||
            std::regex_search(line, area_line) || (line.find("Tarvessia") != std::string::npos && !number) ||
            line.find("I/M Stat") != std::string::npos)
            continue;
        parts.back() += std::regex_replace(line, area_name, "AREA") + "\n";
    }
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    std::string out;
    for (const std::string& part : parts) out += part;
    return out;
}

// What the page says of the area methods holds for the territory, a single
// sub-area: without I/M the three give the same number in every cell of
// every report (the area's name and By-Area's grand total apart); with a
// schedule By-Area and Average give the same results and One-County those
// without I/M. Before, the page said the methods weight the area's activity
// differently, "so their results differ a little even without I/M".
TEST(HelpExamples, TheAreaMethodsGiveWhatThePageSays) {
    const std::string page = test::read_file(fs::path(ZANTO_SOURCE_DIR) / "help" / "scenario-file.html");
    const std::size_t from = page.find("<a name=\"areas\">");
    ASSERT_NE(from, std::string::npos);
    const std::string areas = Plain(page.substr(from, page.find("<h2>", from + 1) - from));
    EXPECT_NE(areas.find("without I/M they give the same number in every cell of every report"), std::string::npos)
        << areas;
    EXPECT_NE(areas.find("Their results differ only by I/M"), std::string::npos) << areas;
    EXPECT_NE(areas.find("One-County runs without it, so with a schedule it reports what the others report "
                         "without one"),
              std::string::npos)
        << areas;

    struct Type {
        std::string example;
        std::vector<std::string> exts;
    };
    const Type types[] = {{"talvek-2030-july-im.inp", {".tvk", ".csv"}}, {"zanto-rates-2025.inp", {".rts", ".rtl.csv"}}};
    for (const Type& type : types) {
        SCOPED_TRACE(type.example);
        const std::string text = PageExample(type.example).text;
        std::map<std::pair<std::string, bool>, std::vector<std::string>> runs;
        for (const char* method : {"By-Area", "Average", "One-County"})
            for (const bool im : {false, true}) runs[{method, im}] = RunReports(WithAreaMethod(text, method, im), type.exts);
        for (std::size_t e = 0; e < type.exts.size(); ++e) {
            SCOPED_TRACE(type.exts[e]);
            const auto blind = [&](const char* method, bool im) { return AreaBlind(runs[{method, im}][e]); };
            ASSERT_FALSE((runs[{"One-County", false}][e].empty()));
            EXPECT_EQ(FirstDifference(blind("By-Area", false), blind("Average", false)), "");
            EXPECT_EQ(FirstDifference(blind("One-County", false), blind("Average", false)), "");
            EXPECT_EQ(FirstDifference(blind("By-Area", true), blind("Average", true)), "");
            EXPECT_NE(blind("By-Area", true), blind("By-Area", false)) << "the programme acts";
            EXPECT_EQ(FirstDifference(blind("One-County", true), blind("One-County", false)), "");
        }
    }
}

// The rate reports' header has no I/M Stat line, and nothing in them names
// a programme: the title is the only mark of a run with I/M, as the page
// of the report files says.
TEST(HelpExamples, TheRateReportsHaveNoIMLineAsThePageSays) {
    const std::string page = test::read_file(fs::path(ZANTO_SOURCE_DIR) / "help" / "reports.html");
    const std::size_t row = page.find("<tr><td><tt>.rts</tt>");
    ASSERT_NE(row, std::string::npos);
    EXPECT_NE(Plain(page.substr(row, page.find("</tr>", row) - row))
                  .find("its header has no I/M Stat line (the title is the only mark of a run with I/M)"),
              std::string::npos);
    EXPECT_NE(Plain(page).find("The rate reports .rts and .rtl.csv have no I/M Stat line"), std::string::npos);

    const std::vector<std::string> exts = {".rts", ".rtl.csv"};
    const std::string text = PageExample("zanto-rates-2025.inp").text;
    const std::vector<std::string> with_im = RunReports(WithAreaMethod(text, "By-Area", true), exts);
    const std::vector<std::string> without = RunReports(WithAreaMethod(text, "By-Area", false), exts);
    for (std::size_t e = 0; e < exts.size(); ++e) {
        SCOPED_TRACE(exts[e]);
        EXPECT_NE(AreaBlind(with_im[e]), AreaBlind(without[e])) << "the programme acts";
        // The header: the block before the first line of asterisks.
        const std::string header = with_im[e].substr(0, with_im[e].find("\n*"));
        std::vector<std::string> keys;
        std::istringstream in(header);
        for (std::string line; std::getline(in, line);) keys.push_back(line.substr(0, line.find(':')));
        EXPECT_THAT(keys, ::testing::ElementsAre("Title    ", "Version  ", "Run Date ", "Scen Year", "Season   ",
                                                 "Area     "));
        EXPECT_THAT(with_im[e], Not(HasSubstr("I/M")));
        EXPECT_THAT(with_im[e], Not(HasSubstr("Enhanced Basic")));
    }
}

}  // namespace
}  // namespace zanto
