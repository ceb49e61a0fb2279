// Runs the built zanto program on QUILMARD scenarios with and without an
// I/M schedule: the "I/M Stat" line of the yearly headings of the files
// with I/M (.my2, .rg4 to .rg6) names the programme that acts on the
// scenario's vehicles in the area and year the run steps through, as the
// area sections of TALVEK's reports do, and says that none is in effect only
// when none acts; the files without I/M (.my1, .rg1 to .rg3, .cyw) have no
// such line.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;

const std::string kNamed = "Enhanced Interim (2005)";
const std::string kNone = "No I/M program in effect";

// A scenario file of the territory; with a schedule of programme 12 from 2010.
std::string Input(const std::string& mode, const std::string& method, const std::string& vehicles,
                  const std::string& years, bool schedule) {
    std::string text =
        "ZantoVQ42-Header\n    Version 3 1 0 0\n    Scenario-Count 1\n    VQUNITS Y\nEnd-Header\n"
        "Begin-Scenario 1\n    Title I/M status\n    Program-Mode " + mode + "\n    Area-Method " + method +
        "\n    Area-Type ZUR\n    Area-Number 38 [Tarvessia]\n    HC-Mode TOG\n    PM-Mode PM10\n    CYr " + years +
        "\n    BYr -1\n    MYr All\n    Vehicles " + vehicles + "\n    Season Annual\n";
    text += mode == "Quilmard" ? "    Quilmard-Reports CYW_WithIM RGn_RegFracs MYn_ModelYearEF\n"
                                 "    Quilmard-BagOptions UC_Bag_2\n    Quilmard-CorrectionFactors Uncorrected\n"
                               : "    Talvek-Reports TVK_Standard\n";
    text += "End-Scenario\n";
    if (schedule)
        text += "Begin-Scenario-IM\n    Begin-IM-AreaSched\n        Area-Number 43 [Tarvessia     (VQ)]\n"
                "        Schedule-Item 12 2010 1\n    End-IM-AreaSched\nEnd-Scenario-IM\n";
    return text;
}

// The values of a file's "I/M Stat" lines, in order.
std::vector<std::string> ImStatLines(const fs::path& file) {
    std::vector<std::string> values;
    std::istringstream in(test::read_file(file));
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("I/M Stat :")) values.push_back(line.substr(11));
    return values;
}

// The rows of a file after its heading's rule.
std::string RowsOf(const fs::path& file) {
    const std::string text = test::read_file(file);
    const std::size_t rule = text.find("\n*");
    return rule == std::string::npos ? std::string() : text.substr(text.find('\n', rule + 1));
}

TEST(ImStatusProgramTest, TheYearlyHeadingsOfTheDetailedTypeNameTheProgrammeThatActs) {
    const struct {
        const char* name;
        const char* method;
        const char* vehicles;
        const char* years;
        bool schedule;
        std::vector<std::string> lines;  // one a calendar year
    } cases[] = {
        {"one-class", "By-Area", "PC", "2020", true, {kNamed}},
        {"no-schedule", "By-Area", "PC", "2020", false, {kNone}},
        {"a-class-it-does-not-cover", "By-Area", "MC", "2020", true, {kNone}},
        {"a-covered-class-among-others", "By-Area", "MC PC", "2020", true, {kNamed}},
        {"before-and-after-its-start", "By-Area", "PC", "2009 2020", true, {kNone, kNamed}},
        {"average", "Average", "PC", "2020", true, {kNamed}},
        // A One-County run steps through no sub-area: no schedule applies.
        {"one-county", "One-County", "PC", "2020", true, {kNone}},
    };
    test::TempDir dir;
    std::vector<std::string> args = {"-BATCH"};
    for (const auto& c : cases) {
        std::ofstream(dir.path() / (std::string(c.name) + ".inp"))
            << Input("Quilmard", c.method, c.vehicles, c.years, c.schedule);
        args.push_back(std::string(c.name) + ".inp");
    }
    std::ofstream(dir.path() / "talvek.inp") << Input("Talvek", "By-Area", "PC", "2020", true);
    args.push_back("talvek.inp");
    const test::ProgramRun run = test::RunZanto(dir.path(), args);
    ASSERT_EQ(run.exit_status, 0) << run.console.substr(0, 3000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* ext : {".my2", ".rg4", ".rg5", ".rg6"})
            EXPECT_EQ(ImStatLines(dir.path() / (std::string(c.name) + ext)), c.lines) << ext;
        for (const char* ext : {".my1", ".rg1", ".rg2", ".rg3", ".cyw"})
            EXPECT_THAT(ImStatLines(dir.path() / (std::string(c.name) + ext)), ::testing::IsEmpty()) << ext;
    }
    // The programme named acts: the rates with I/M are not those without the
    // schedule. TALVEK's area section names it alike.
    EXPECT_NE(RowsOf(dir.path() / "one-class.my2"), RowsOf(dir.path() / "no-schedule.my2"));
    EXPECT_EQ(RowsOf(dir.path() / "one-class.my1"), RowsOf(dir.path() / "no-schedule.my1"));
    const std::vector<std::string> talvek = ImStatLines(dir.path() / "talvek.tvk");
    ASSERT_FALSE(talvek.empty());
    EXPECT_EQ(talvek.front(), kNamed);
}

}  // namespace
}  // namespace zanto
