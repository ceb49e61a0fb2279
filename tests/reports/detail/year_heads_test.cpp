// Tests of the yearly headings of the regime-fraction and model-year files:
// the column records, one heading section per calendar year in each file a
// QUILMARD run writes, the tab-separated names of the EFOR option, and a
// heading file that cannot be written failing its input file only.
#include "reports/detail/year_heads.hpp"

#include "core/files.hpp"
#include "core/options.hpp"
#include "engine/run_fixture.hpp"
#include "core/name_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Checks the heading records first as plain strings, column by column, and then as they appear in
// the files of complete QUILMARD runs. The run tests build a small scenario of two calendar years,
// run it as a batch and count heading lines in the output files, so a count of 2 means one section
// per year. They also cover the tabbed form, reports that were not asked for and a file that
// cannot be written. The option flags outlive a single run, so the fixture resets them after each
// test.
TEST(YearHeadColumns, FixedTabbedAndRegimeFractionRecords) {
    EXPECT_EQ(reports::RegFracColumnRecord(), "IMVehMYr  TGAgePol Normal  ModerateHigh    VeryHi  SuperHi");
    EXPECT_EQ(reports::RegFracColumnRecord().size(), 58u);

    struct Column {
        const char* name;
        std::size_t first, last;  // 1-based columns
    };
    // These 19 names are the same for every hydrocarbon choice. The twentieth, at column 35,
    // changes with the choice and is checked separately.
    const Column columns[] = {{"VEH", 2, 4},     {"MYR", 7, 9},     {"AGE", 11, 13},   {"ODOM", 17, 20},
                              {"TFRAC", 24, 28}, {"CO", 45, 46},    {"NOX", 55, 57},   {"PM10", 65, 68},
                              {"HTSK", 75, 78},  {"RUNL", 85, 88},  {"PRL", 95, 97},   {"MDRL", 105, 108},
                              {"PDI", 115, 117}, {"MDDI", 125, 128}, {"HFP", 132, 134}, {"CFP", 136, 138},
                              {"NFP", 140, 142}, {"PFP", 144, 146}, {"EFP", 148, 150}};
    for (const auto& [hc, name] : std::vector<std::pair<Pollutant, std::string>>{
             {Pollutant::THC, "THC"}, {Pollutant::TOG, "TOG"}, {Pollutant::VOC, "VOC"}, {Pollutant::CH4, "CH4"}}) {
        const std::string fixed = reports::MYrColumnNamesFixed(hc);
        ASSERT_EQ(fixed.size(), 150u) << name;
        // The field is four characters wide, so a three-letter name is followed by one blank and
        // the columns after it do not move.
        EXPECT_EQ(fixed.substr(34, 4), name + " ") << name;  // the 4-character name, columns 35-38
        for (const Column& c : columns) {
            // Columns are counted from 1 and include the last one, so VEH at 2 to 4 is read as
            // substr(1, 3).
            EXPECT_EQ(fixed.substr(c.first - 1, c.last - c.first + 1), c.name) << c.name;
            // The character before each name must be blank, which catches a name that runs into
            // its neighbour. The test for column 1 keeps the unsigned index from wrapping.
            EXPECT_TRUE(c.first == 1 || fixed[c.first - 2] == ' ') << c.name;
        }
        const std::string tabbed = reports::MYrColumnNamesTabbed(hc);
        // Twenty names need 19 tabs, with none after the last name.
        EXPECT_EQ(std::count(tabbed.begin(), tabbed.end(), '\t'), 19) << name;
        EXPECT_EQ(tabbed, "VEH\tMYR\tAGE\tODOM\tTFRAC\t" + name +
                              "\tCO\tNOX\tPM10\tHTSK\tRUNL\tPRL\tMDRL\tPDI\tMDDI\tHFP\tCFP\tNFP\tPFP\tEFP");
    }
}

class YearHeadsRun : public RunFixture {
protected:
    // Clears the EFOR option that one test sets, so later tests get the fixed-column form again.
    void TearDown() override {
        option_flags().reset();
        RunFixture::TearDown();
    }
    // A QUILMARD scenario file of two calendar years with the reports given.
    std::string detail_file(const std::string& name, const std::string& reports, const std::string& hc = "TOG") {
        // The edits replace exact texts of 13 and 11 characters in the standard body. If either
        // text is not there, find returns npos and replace throws, so a changed body cannot go
        // unnoticed.
        std::string body = small_body("Quilmard", "    Quilmard-Reports " + reports + "\n");
        const std::size_t at = body.find("    CYr 2020\n");
        body.replace(at, 13, "    CYr 2019 2020\n");
        const std::size_t hc_at = body.find("HC-Mode TOG");
        body.replace(hc_at, 11, "HC-Mode " + hc);
        return write_scen(name, {body});
    }
    Lines lines(const std::string& name) const { return file_lines(dir.path() / name); }
    // Compares whole lines, while count_prefix takes any line that begins with the text. The
    // latter is for lines whose end varies.
    static int count(const Lines& l, const std::string& text) {
        return static_cast<int>(std::count(l.begin(), l.end(), text));
    }
    static int count_prefix(const Lines& l, const std::string& prefix) {
        return static_cast<int>(
            std::count_if(l.begin(), l.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }
};

TEST_F(YearHeadsRun, EveryFileGetsOneHeadingSectionPerCalendarYear) {
    const std::string file = detail_file("d.inp", "RGn_RegFracs MYn_ModelYearEF");
    ASSERT_TRUE(run({file}));
    EXPECT_EQ(run::BatchExitStatus(), 0);
    const char* long_names[] = {"Hydrocarbons", "Carbon Monoxide", "Oxides of Nitrogen"};
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        const Lines l = lines("d.rg" + std::to_string(k));
        EXPECT_EQ(count_prefix(l, "Title    : Test scenario 1"), 2);
        // Files 1 to 3 and 4 to 6 go through the same three pollutants, so .rg5 has index 4 % 3 =
        // 1, carbon monoxide.
        EXPECT_EQ(count(l, std::string("Regime Fractions for ") + long_names[(k - 1) % 3]), 2);
        EXPECT_EQ(count(l, reports::RegFracColumnRecord()), 2);
        EXPECT_EQ(count(l, std::string(59, '*')), 2);
        EXPECT_EQ(count_prefix(l, "Scen Year: 2019 -- "), 1);
        EXPECT_EQ(count_prefix(l, "Scen Year: 2020 -- "), 1);
        EXPECT_EQ(count(l, "Area     : Tarvessia ZUR"), 2);
        // The I/M line only on .rg4 to .rg6.
        EXPECT_EQ(count_prefix(l, "I/M Stat : "), k >= 4 ? 2 : 0);
        // After each column record come the year's rows only, each of the
        // 59-character row layout.
        const auto last_head = std::find(l.rbegin(), l.rend(), reports::RegFracColumnRecord());
        ASSERT_NE(last_head, l.rend());
        // The base of a reverse iterator points one past the line it found, so the loop starts at
        // the first row after the last heading. The rows are one character wider than the 58 of
        // the column record.
        for (auto row = last_head.base(); row != l.end(); ++row) EXPECT_EQ(row->size(), 59u) << *row;
    }
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        const Lines l = lines("d.my" + std::to_string(k));
        // The model-year files have a tab after the colon even without the EFOR option, unlike the
        // regime-fraction files.
        EXPECT_EQ(count_prefix(l, "Title    :\tTest scenario 1"), 2);
        EXPECT_EQ(count(l, std::string(139, '*')), 2);
        EXPECT_EQ(count_prefix(l, "I/M Stat :\t"), k == 2 ? 2 : 0);
        EXPECT_EQ(count(l, reports::MYrColumnNamesFixed(Pollutant::TOG)), 2);
        // An empty record before each fixed-column head.
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i] == reports::MYrColumnNamesFixed(Pollutant::TOG)) {
                // Should the heading be the very first line, i - 1 wraps to a huge value and at()
                // throws instead of reading outside the vector.
                EXPECT_EQ(l.at(i - 1), "");
            }
        // The column line names the scenario's HC choice.
        EXPECT_NE(reports::MYrColumnNamesFixed(Pollutant::TOG).find(" TOG "), std::string::npos);
    }
}

TEST_F(YearHeadsRun, TheEforOptionTabsTheModelYearNamesOnly) {
    option_flags().set(OptionFlag::EFOR, true);
    const std::string file = detail_file("e.inp", "RGn_RegFracs MYn_ModelYearEF", "VOC");
    ASSERT_TRUE(run({file}));
    for (int k = 1; k <= 2; ++k) {
        const Lines l = lines("e.my" + std::to_string(k));
        EXPECT_EQ(count(l, reports::MYrColumnNamesTabbed(Pollutant::VOC)), 2);
        // The empty record belongs to the fixed-column head only, so the tabbed file may not
        // contain a single empty line.
        EXPECT_EQ(count(l, ""), 0);
        EXPECT_EQ(count(l, reports::MYrColumnNamesFixed(Pollutant::VOC)), 0);
        EXPECT_EQ(count_prefix(l, "Season   :\tAnnual"), 2);
    }
    // The regime-fraction heading stays in its fixed form under EFOR.
    EXPECT_EQ(count(lines("e.rg1"), reports::RegFracColumnRecord()), 2);
}

TEST_F(YearHeadsRun, OnlyTheFilesAskedForGetHeadings) {
    const std::string file = detail_file("r.inp", "RGn_RegFracs");
    ASSERT_TRUE(run({file}));
    // The heading step runs once for each calendar year, hence 2 for the report asked for and 0
    // for the other.
    EXPECT_EQ(step_count("Print_RegFrac_Heads"), 2);
    EXPECT_EQ(step_count("Print_MYr_Heads"), 0);
    EXPECT_FALSE(fs::exists(dir.path() / "r.my1"));
    // Fortran runtimes commonly use the name fort.53 for unit 53 when it is written without being
    // opened by name. Its absence shows that no heading went to that unit unopened.
    EXPECT_FALSE(fs::exists(dir.path() / "fort.53"));
    EXPECT_EQ(count(lines("r.rg6"), "Regime Fractions for Oxides of Nitrogen"), 2);
}

TEST_F(YearHeadsRun, AHeadingFileOnAFullDeviceFailsItsInputFileOnly) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::string a = detail_file("a.inp", "RGn_RegFracs MYn_ModelYearEF");
    const std::string b = detail_file("b.inp", "RGn_RegFracs MYn_ModelYearEF");
    // The link has to exist before the run, so that opening a.rg2 for writing leads to the full
    // device.
    fs::create_symlink("/dev/full", dir.path() / "a.rg2");
    run({a, b});
    EXPECT_TRUE(console_has("a.rg2\"")) << "the error names the file";
    // One file failed and one ran, and a single failure is enough to make the exit status of the
    // batch 1.
    EXPECT_EQ(run::LastBatchTally().failed, 1);
    EXPECT_EQ(run::LastBatchTally().run, 1);
    EXPECT_EQ(run::BatchExitStatus(), 1);
    // The next input file ran in full.
    EXPECT_EQ(count(lines("b.rg2"), "Regime Fractions for Carbon Monoxide"), 2);
    EXPECT_EQ(count(lines("b.my2"), std::string(139, '*')), 2);
    EXPECT_FALSE(UnitIsOpen(62));
}

}  // namespace
}  // namespace zanto::test
