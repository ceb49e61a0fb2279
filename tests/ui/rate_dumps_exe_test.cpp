// Runs the built zanto program on the rate example, cut to the TAXI class
// and two model years, with the diagnostic dumps of the rate calculation:
// their titles and headings once per program run, the rows of the first
// calculation dump, no regime-specific dump under CFNO, no dump files
// without the dump options, and a dump that cannot be written; the area
// speed-fraction dumps hour by hour, and the regime-fraction units and the
// alternate-baseline trace over a batch of two input files.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The rate example with only the TAXI class and model years 2015 to 2020.
void WriteTaxiScenario(const fs::path& file) {
    std::ofstream(file) << EditedLines(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-rates.inp",
                                       {{"Vehicles All", "Vehicles TAXI"}, {"MYr All", "MYr 2015 2020"}});
}

std::vector<std::string> Lines(const fs::path& p) {
    std::istringstream in(read_file(p));
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

int CountFortFiles(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind("fort.", 0) == 0;
    return n;
}

const char* const kHeading =
    "MY Tc ITg IR IM Vh iTSp iTmp iRH BM Pol ETc\tGrams_NO_IM\tGrams_IM\tBER_X_CFAC\tIMBER_X_CFAC\t"
    "Activity\tTechPopFrac\tPollu\tIM_Id\tBMode\tVeh\tETech\tCFAC\tIM_CFAC\tStdRatio";

TEST(RateDumpsExe, TwoInputFilesShareOneTitleAndHeading) {
    TempDir dir;
    WriteTaxiScenario(dir.path() / "a.inp");
    WriteTaxiScenario(dir.path() / "b.inp");
    const ProgramRun run = RunZanto(dir.path(), {"-BATCH", "-TEST", "a.inp", "b.inp"});
    ASSERT_EQ(run.exit_status, 0) << run.console;
    const std::vector<std::string> calc = Lines(dir.path() / "fort.7393");
    ASSERT_GT(calc.size(), 4u);
    EXPECT_EQ(calc[0], "Dumping values from Zanto_Calc: Original");
    EXPECT_EQ(calc[1], kHeading);
    // Rows: model year, X and the group id, slot, regime 0, mode 5 (class 2
    // runs the unified cycle), class 02; both files add rows.
    const std::regex row(R"(^(2015|2016|2017|2018|2019|2020) X\d{3} \d{2} 0 5 02 .*)");
    int rows = 0, titles = 0;
    for (std::size_t i = 2; i < calc.size(); ++i) {
        titles += calc[i].rfind("Dumping", 0) == 0 || calc[i].rfind("MY Tc", 0) == 0;
        rows += std::regex_match(calc[i], row);
    }
    EXPECT_EQ(titles, 0);
    EXPECT_EQ(rows, static_cast<int>(calc.size()) - 2);
    EXPECT_EQ((calc.size() - 2) % 2, 0u);  // the same rows from each file
    const std::vector<std::string> reg = Lines(dir.path() / "fort.7395");
    ASSERT_EQ(reg.size(), calc.size());
    EXPECT_EQ(reg[0], "Dumping values from Zanto_Calc: BER (Regime-Specific) x CFAC (Regime-Specific)");
    // The basic-rate dumps: title, heading with one leading blank, rows
    // ended by a TAB.
    for (int unit : {6061, 6062, 6063, 6064, 6071, 6072, 6073, 6074}) {
        SCOPED_TRACE(unit);
        const std::vector<std::string> l = Lines(dir.path() / ("fort." + std::to_string(unit)));
        ASSERT_GE(l.size(), 3u);
        EXPECT_THAT(l[0], ::testing::StartsWith(" Dumping TG_BER_"));
        EXPECT_THAT(l[1], ::testing::StartsWith(" VEH\t"));
        EXPECT_EQ(l[2].back(), '\t');
    }
}

TEST(RateDumpsExe, CfnoHasNoRegimeDumpAndNoOptionNoDumpFile) {
    TempDir dir;
    WriteTaxiScenario(dir.path() / "a.inp");
    ProgramRun run = RunZanto(dir.path(), {"-BATCH", "-TEST", "-CFNO", "a.inp"});
    ASSERT_EQ(run.exit_status, 0) << run.console;
    EXPECT_TRUE(fs::exists(dir.path() / "fort.7393"));
    EXPECT_FALSE(fs::exists(dir.path() / "fort.7395"));

    TempDir plain;
    WriteTaxiScenario(plain.path() / "a.inp");
    run = RunZanto(plain.path(), {"-BATCH", "a.inp"});
    ASSERT_EQ(run.exit_status, 0) << run.console;
    EXPECT_EQ(CountFortFiles(plain.path()), 0);
}

TEST(RateDumpsExe, ADumpThatCannotBeWrittenFailsItsInputFile) {
    TempDir dir;
    WriteTaxiScenario(dir.path() / "a.inp");
    fs::create_directory(dir.path() / "fort.7393");
    const ProgramRun run = RunZanto(dir.path(), {"-BATCH", "-TEST", "a.inp"});
    EXPECT_EQ(run.exit_status, 1) << run.console;
    EXPECT_THAT(run.console, HasSubstr("ERROR from DumpZantoCalc"));
    EXPECT_THAT(run.console, HasSubstr("\"fort.7393\""));
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) out.push_back(f);
    return out;
}

// Each hour of a class is its own block: the title, the heading and the rows
// of the three speed grades; the hours of a class run 1 to 24 in turn.
TEST(RateDumpsExe, SpeedFractionDumpsWriteEachHourUnderItsOwnTitle) {
    TempDir dir;
    WriteTaxiScenario(dir.path() / "a.inp");
    const ProgramRun run = RunZanto(dir.path(), {"-BATCH", "-TEST", "a.inp"});
    ASSERT_EQ(run.exit_status, 0) << run.console.substr(0, 2000);
    const struct {
        int unit;
        const char* title;
    } dumps[] = {{8387, "In Area_Average VKT*SFRAC Calc Portion of Area_SpdFrc"},
                 {8388, "In Area_Average AFTER normalizing"}};
    for (const auto& d : dumps) {
        SCOPED_TRACE(d.unit);
        const std::vector<std::string> l = Lines(dir.path() / ("fort." + std::to_string(d.unit)));
        ASSERT_GE(l.size(), 5u);
        ASSERT_EQ(l.size() % 5, 0u);
        std::set<std::string> classes;
        int next_hour = 1;
        std::string veh;
        for (std::size_t b = 0; b < l.size(); b += 5) {
            EXPECT_EQ(l[b], d.title) << "line " << b + 1;
            EXPECT_EQ(l[b + 1].rfind("Veh\tPer\tGr\tN\tSum\tBin01", 0), 0u) << l[b + 1];
            const std::vector<std::string> first = Fields(l[b + 2]);
            ASSERT_GE(first.size(), 5u);
            if (next_hour == 1) veh = first[0];
            classes.insert(veh);
            for (int g = 0; g < 3; ++g) {
                const std::vector<std::string> f = Fields(l[b + 2 + static_cast<std::size_t>(g)]);
                ASSERT_GE(f.size(), 5u) << l[b + 2 + static_cast<std::size_t>(g)];
                EXPECT_EQ(f[0], veh);
                EXPECT_EQ(f[1], std::to_string(next_hour));
                EXPECT_EQ(f[2], std::to_string(g + 1));
                if (d.unit == 8388) {
                    const double sum = std::stod(f[4]);
                    EXPECT_TRUE(sum == 0.0 || std::abs(sum - 1.0) < 1e-5) << f[4];
                }
            }
            next_hour = next_hour == 24 ? 1 : next_hour + 1;
        }
        EXPECT_EQ(next_hour, 1) << "a class ends with its hour 24";
        EXPECT_EQ(l.size() / 5, 24 * classes.size());
    }
}

// Two identical input files after one start: the regime-fraction units hold
// the rows of both, and the alternate-baseline trace of the second file is
// the first file's again (its first all-class pass is due anew).
TEST(RateDumpsExe, ABatchOfTwoFilesKeepsBothFilesRowsAndTraces) {
    TempDir one, two;
    WriteTaxiScenario(one.path() / "a.inp");
    WriteTaxiScenario(two.path() / "a.inp");
    WriteTaxiScenario(two.path() / "b.inp");
    ProgramRun run = RunZanto(one.path(), {"-BATCH", "-TEST", "a.inp"});
    ASSERT_EQ(run.exit_status, 0) << run.console.substr(0, 2000);
    run = RunZanto(two.path(), {"-BATCH", "-TEST", "a.inp", "b.inp"});
    ASSERT_EQ(run.exit_status, 0) << run.console.substr(0, 2000);
    for (int unit : {64, 65, 66}) {
        SCOPED_TRACE(unit);
        const std::string name = "fort." + std::to_string(unit);
        const std::string single = read_file(one.path() / name);
        ASSERT_FALSE(single.empty());
        EXPECT_EQ(read_file(two.path() / name), single + single);
    }

    // A TALVEK scenario with an alternate base year.
    TempDir alt;
    for (const char* name : {"a.inp", "b.inp"})
        std::ofstream(alt.path() / name) << EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp",
                                                        {{"BYr -1", "BYr 2010"}, {"Vehicles All", "Vehicles TAXI"}});
    run = RunZanto(alt.path(), {"-BATCH", "-TEST", "a.inp", "b.inp"});
    ASSERT_EQ(run.exit_status, 0) << run.console.substr(0, 2000);
    const std::vector<std::string> trace = Lines(alt.path() / "fort.2255");
    ASSERT_GE(trace.size(), 4u);
    ASSERT_EQ(trace.size() % 2, 0u);
    const std::size_t half = trace.size() / 2;
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + static_cast<std::ptrdiff_t>(half)),
              std::vector<std::string>(trace.begin() + static_cast<std::ptrdiff_t>(half), trace.end()));
    EXPECT_EQ(trace[1], "Scen_Init, Scen_BaseYr, Base_Edited, IVeh:  T F F 1");
    EXPECT_EQ(trace[half + 1], "Scen_Init, Scen_BaseYr, Base_Edited, IVeh:  T F F 1");
}

}  // namespace
}  // namespace zanto::test
