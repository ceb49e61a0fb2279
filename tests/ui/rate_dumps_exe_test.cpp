// Runs the built zanto program on the rate example, cut to the TAXI class
// and two model years, with the diagnostic dumps of the rate calculation:
// their titles and headings once per program run, the rows of the first
// calculation dump, no regime-specific dump under CFNO, no dump files
// without the dump options, and a dump that cannot be written.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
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
    std::ifstream in(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-rates.inp");
    std::ofstream out(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("Vehicles All") != std::string::npos) line = "    Vehicles TAXI";
        if (line.find("MYr All") != std::string::npos) line = "    MYr 2015 2020";
        out << line << "\n";
    }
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

}  // namespace
}  // namespace zanto::test
