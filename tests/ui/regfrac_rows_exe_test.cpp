// Runs the built zanto program unattended on QUILMARD scenarios that ask for
// the regime-fraction files: the rows without I/M in their layout, the
// diagnostic listings of REGF, a rerun that writes the same bytes, and a
// regime-fraction file that cannot be written.
#include "support/test_support.hpp"
#include "ui/run_zanto.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using test::RunResult;
using test::RunZanto;

// A QUILMARD scenario file of the TAXI class (its LPG groups have the
// odometer repair reset) in calendar year 2020, with the regime-fraction
// files.
void WriteDetailScenario(const fs::path& file) {
    std::ofstream(file) << "ZantoVQ42-Header\n"
                           "    Version 3 1 0 0\n"
                           "    Scenario-Count 1\n"
                           "    VQUNITS Y\n"
                           "End-Header\n"
                           "Begin-Scenario 1\n"
                           "    Title Regime fractions\n"
                           "    Program-Mode Quilmard\n"
                           "    Area-Method One-County\n"
                           "    Area-Type ZUR\n"
                           "    Area-Number 38 [Tarvessia]\n"
                           "    CYr 2020\n"
                           "    BYr -1\n"
                           "    MYr All\n"
                           "    Vehicles TAXI\n"
                           "    Season Annual\n"
                           "    Quilmard-Reports RGn_RegFracs\n"
                           "End-Scenario\n";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Checks every row of a regime-fraction file: 59 characters, the fields in
// their columns, I/M indicator 0, the pollutant of the file, fractions that
// add to 1; rows by age within a group. Returns the number of rows.
int CheckRows(const fs::path& file, int pollutant) {
    int rows = 0;
    int last_age = 0;
    for (const std::string& line : Lines(test::read_file(file))) {
        // Rows start with their I/M indicator; the heading section of each
        // calendar year (title block, rules, column record) does not.
        if (line.rfind(" 0 ", 0) != 0 && line.rfind(" 1 ", 0) != 0) continue;
        ++rows;
        EXPECT_EQ(line.size(), 59u) << line;
        int im = -1, cls = 0, my = 0, group = 0, age = 0, pol = 0;
        float f[5] = {};
        std::istringstream in(line);
        in >> im >> cls >> my >> group >> age >> pol >> f[0] >> f[1] >> f[2] >> f[3] >> f[4];
        EXPECT_FALSE(in.fail()) << line;
        EXPECT_EQ(im, 0);
        EXPECT_EQ(pol, pollutant);
        EXPECT_EQ(cls, 2) << line;
        EXPECT_GE(age, 1);
        EXPECT_LE(age, 45);
        if (age != 1) {
            EXPECT_EQ(age, last_age + 1) << line;
        }
        last_age = age;
        EXPECT_NEAR(f[0] + f[1] + f[2] + f[3] + f[4], 1.0f, 5e-5f) << line;
        EXPECT_EQ(line.substr(0, 19), line.substr(0, 2) + " " + line.substr(3, 2) + " " + line.substr(6, 2) +
                                          " " + line.substr(9, 3) + " " + line.substr(13, 2) + " " +
                                          line.substr(16, 2) + " ");
        EXPECT_EQ(line.back(), ' ');
    }
    return rows;
}

TEST(RegFracRowsTest, RowsInTheirLayoutAndTheSameOnARerun) {
    test::TempDir dir;
    WriteDetailScenario(dir.path() / "detail.inp");
    const RunResult run = RunZanto(dir.path(), {"-BATCH", "detail.inp"});
    ASSERT_EQ(run.exit_status, 0) << run.console;
    int rows[3];
    for (int p = 1; p <= 3; ++p) {
        rows[p - 1] = CheckRows(dir.path() / ("detail.rg" + std::to_string(p)), p);
        EXPECT_GT(rows[p - 1], 400);
    }
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(rows[0], rows[2]);
    EXPECT_FALSE(fs::exists(dir.path() / "fort.8288"));
    // The heading's run date is the one line that changes between runs.
    const auto without_run_date = [](const fs::path& file) {
        std::string kept;
        for (const std::string& line : Lines(test::read_file(file)))
            if (line.rfind("Run Date", 0) != 0) kept += line + "\n";
        return kept;
    };
    const std::string first = without_run_date(dir.path() / "detail.rg2");

    // With REGF the diagnostic listings of the regime fractions come too,
    // and the rows are the same bytes.
    const RunResult again = RunZanto(dir.path(), {"-BATCH", "-REGF", "detail.inp"});
    ASSERT_EQ(again.exit_status, 0) << again.console;
    const std::string second = without_run_date(dir.path() / "detail.rg2");
    EXPECT_TRUE(second == first) << "the rows differ on a rerun";
    for (const char* unit : {"fort.8288", "fort.8289", "fort.8290", "fort.8291"})
        EXPECT_GT(fs::file_size(dir.path() / unit), 0u) << unit;
    EXPECT_THAT(test::read_file(dir.path() / "fort.8288"),
                HasSubstr("CalYr,IVeh,IFuel,RegSizeFac1,RegSizeFac2,RegSizeFac3,RegSizeFac4,RegSizeFac5"));
}

TEST(RegFracRowsTest, AFullRegimeFractionFileFailsItsInputFileAndTheBatchGoesOn) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    test::TempDir dir;
    WriteDetailScenario(dir.path() / "first.inp");
    WriteDetailScenario(dir.path() / "second.inp");
    fs::create_symlink("/dev/full", dir.path() / "first.rg1");
    const RunResult run = RunZanto(dir.path(), {"-BATCH", "first.inp", "second.inp"});
    EXPECT_EQ(run.exit_status, 1) << run.console;
    EXPECT_THAT(run.console, HasSubstr("first.rg1")) << run.console;
    EXPECT_GT(CheckRows(dir.path() / "second.rg1", 1), 400);
}

}  // namespace
}  // namespace zanto
