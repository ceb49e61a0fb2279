// Runs quickstart.sh as a newcomer meets it after its package step, and checks
// the README's first screen against what it prints: in a copy
// of its folder where the package step finds nothing missing and cmake is a
// build already done (it puts the built zanto program in place), so the
// script runs the example for real. The run's whole console goes to its log
// under build/logs/; the script shows the summary: the result, the reports
// and logs written, the count of the expected technology-fraction warnings
// with the classes and model years they name, and any other warning or error
// in full.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class QuickstartTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path root = dir_.path();
        fs::create_directories(root / "tools");
        fs::create_directories(root / "examples");
        fs::create_directories(root / "bin");
        fs::copy_file(fs::path(ZANTO_SOURCE_DIR) / "quickstart.sh", root / "quickstart.sh");
        std::ofstream(root / "tools" / "install-deps.sh") << "#!/usr/bin/env bash\nexit 0\n";
        std::ofstream(root / "bin" / "cmake")
            << "#!/usr/bin/env bash\n"
               "# The build is done: the built program is put in place.\n"
               "if [ \"$1\" = --build ]; then mkdir -p \"$2/app\" && cp '"
            << ZANTO_EXE << "' \"$2/app/zanto\"; fi\n";
        fs::permissions(root / "bin" / "cmake", fs::perms::owner_all);
        example_ = test::read_file(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-annual.inp");
    }

    void WriteExample(const std::string& text) const {
        std::ofstream(dir_.path() / "examples" / "territory-annual.inp") << text;
    }

    // Runs the script headless; its exit status, and its console in `out`.
    int Run(std::string& out) const {
        const fs::path console = dir_.path() / "console.txt";
        const std::string path = (dir_.path() / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
        const std::string command = "cd '" + dir_.path().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY PATH='" +
                                    path + "' bash quickstart.sh > console.txt 2>&1";
        const int status = std::system(command.c_str());
        out = test::read_file(console);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string RunLog() const { return test::read_file(dir_.path() / "build" / "logs" / "quickstart-run.log"); }

    test::TempDir dir_;
    std::string example_;
};

TEST_F(QuickstartTest, ShowsTheSummaryOfTheExampleRunAndKeepsItsConsole) {
    WriteExample(example_);
    std::string out;
    ASSERT_EQ(Run(out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    EXPECT_LT(lines.size(), 60u) << out;
    EXPECT_THAT(lines, Contains("Result: run without errors (exit status 0)"));
    EXPECT_THAT(lines, Contains("Reports: examples/territory-annual.csv examples/territory-annual.tvk"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return std::regex_match(l, std::regex(R"(Logs: examples/territory-annual\.log \(the input file's\), )"
                                              R"(examples/Zanto_[0-9]{14}\.log \(the run's main log\))"));
    })) << out;
    EXPECT_THAT(lines, Contains("Other warnings and errors: none"));
    EXPECT_EQ(lines.back(), "quickstart: done. ./test.sh builds and runs the whole test suite.");

    // The whole console is kept, and the summary counts its warnings.
    const std::vector<std::string> console = Lines(RunLog());
    const auto warnings = std::count(console.begin(), console.end(), "Warning from Check_Tech_Fracs:");
    EXPECT_GT(warnings, 100);
    EXPECT_THAT(console, Contains("Normalizing total to sum to 100.00"));
    EXPECT_THAT(out, HasSubstr("Expected warnings: " + std::to_string(warnings) +
                               " \"Exhaust tech group fractions sum to 0.000000 for <year> model year and vehicle "
                               "class <n>\",\n"));
    // The placeholder classes, which have no technology group in any model year.
    EXPECT_THAT(lines, Contains("  classes 17-21: 1975-2020"));
    EXPECT_THAT(out, Not(HasSubstr("Warning from")));
    EXPECT_THAT(out, Not(HasSubstr("Normalizing total")));
}

// The README's first screen shows the end of quickstart's output as the
// script prints it (a "..." line standing for lines left out, the main log's
// time stamp as <yyyymmddhhmmss>).
TEST_F(QuickstartTest, TheReadmeShowsWhatItPrintsLast) {
    WriteExample(example_);
    std::string out;
    ASSERT_EQ(Run(out), 0) << out;
    const std::vector<std::string> readme = Lines(test::read_file(fs::path(ZANTO_SOURCE_DIR) / "README.md"));
    const auto intro = std::find_if(readme.begin(), readme.end(), [](const std::string& l) {
        return l.starts_with("`./quickstart.sh` ends with the summary of its example run");
    });
    ASSERT_NE(intro, readme.end());
    EXPECT_LT(intro - readme.begin(), 30) << "not on the README's first screen";
    auto at = std::find(intro, readme.end(), "");
    ASSERT_NE(at, readme.end());
    std::vector<std::string> shown;
    for (++at; at != readme.end() && at->starts_with("    "); ++at) shown.push_back(at->substr(4));
    ASSERT_GT(shown.size(), 5u);
    EXPECT_LT(at - readme.begin(), 60) << "not on the README's first screen";
    const std::vector<std::string> printed = Lines(out);
    EXPECT_EQ(shown.back(), printed.back());
    std::size_t next = 0;
    for (const std::string& line : shown) {
        if (line.find_first_not_of(' ') != std::string::npos && line.substr(line.find_first_not_of(' ')) == "...")
            continue;
        std::string pattern;
        for (char ch : line) pattern += std::isalnum(static_cast<unsigned char>(ch)) || ch == ' ' ? std::string(1, ch)
                                                                                                 : std::string("\\") + ch;
        const std::string stamp = "\\<yyyymmddhhmmss\\>";
        for (std::size_t p; (p = pattern.find(stamp)) != std::string::npos;) pattern.replace(p, stamp.size(), "[0-9]{14}");
        const std::regex re(pattern);
        while (next < printed.size() && !std::regex_match(printed[next], re)) ++next;
        EXPECT_LT(next, printed.size()) << "not printed, or not in this order: " << line << "\n" << out;
    }
}

TEST_F(QuickstartTest, ShowsEveryOtherWarningAndErrorInFull) {
    // A warning of the reader beside the expected ones: shown, the run goes on.
    std::string edited = example_;
    edited.replace(edited.find("    Talvek-Daily"), 0, "    Zanto-Temps -5 20\n");
    WriteExample(edited);
    std::string out;
    ASSERT_EQ(Run(out), 0) << out;
    EXPECT_THAT(out, HasSubstr("Other warnings and errors (1):\nWarning from ReadScenData:\n  ZANTO-TEMPS value -5 is "
                               "outside 0 to 40 C"));
    EXPECT_THAT(out, HasSubstr("Expected warnings: "));

    // An error: the run fails and says why.
    edited = example_;
    edited.replace(edited.find("Program-Mode"), 12, "Progam-Mode");
    WriteExample(edited);
    EXPECT_EQ(Run(out), 1);
    const std::string error = "Error: Unexpected token = PROGAM-MODE (\"territory-annual.inp\", line 9)";
    EXPECT_THAT(out, HasSubstr("Result: failed -- RetStatus: " + error + " (exit status 1)"));
    EXPECT_THAT(out, HasSubstr("Other warnings and errors (1):\nERROR from RetStatus:\n  " + error + "\n"));
    EXPECT_THAT(Lines(out), Contains(StartsWith("quickstart: the run failed (exit status 1)")));
    EXPECT_THAT(RunLog(), HasSubstr("ERROR from RetStatus:"));
}

}  // namespace
}  // namespace zanto
