// Tests of the population diagnostics and of the editors' staged data
// preparation.
#include "engine/pop_fixture.hpp"

#include "core/channels.hpp"
#include "data/default_tables.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/activity/editor_prep.hpp"
#include "engine/activity/pop_dumps.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

// Runs the test body in a fresh working folder and closes the dump channels after.
class PopDumpTest : public PopFixture {
protected:
    void SetUp() override {
        // The base fixture goes first. The old folder is saved before the switch, because the
        // dumps open their files by bare name and so land in whatever folder is current.
        PopFixture::SetUp();
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override {
        // Both units are closed while the test's folder still exists. A unit left open would carry
        // this test's file into the next test.
        channels().close(engine::kMycyUnit);
        channels().close(engine::kGrowthDumpUnit);
        std::filesystem::current_path(old_);
        PopFixture::TearDown();
    }
    // Blank lines are kept as empty strings, so an index into the result is the line's position in
    // the file. The newline at the end adds no extra entry.
    std::vector<std::string> lines(const std::string& name) const {
        std::vector<std::string> out;
        std::istringstream in(read_file(dir_.path() / name));
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir_.path() / name); }

    // Destroyed with the fixture, after TearDown has moved the process back to old_.
    TempDir dir_;
    std::filesystem::path old_;
};

// Splits at tabs and keeps empty fields, also a last one: n tabs give n + 1 fields, and an empty
// line gives one empty field. The column checks rely on this, as a zero is written as an empty
// field.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == '\t') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

TEST_F(PopDumpTest, NoDumpWithoutItsFlag) {
    build_year(2016);
    // Flushed first, so that output still held in the channel would show up as a file.
    channels().flush(engine::kMycyUnit);
    EXPECT_FALSE(exists("MYrCYrDump.txt"));
}

TEST_F(PopDumpTest, BaselineYearSection) {
    option_flags().set(OptionFlag::MYCY, true);
    build_year(2016);
    const auto l = lines("MYrCYrDump.txt");
    ASSERT_GE(l.size(), 5u);
    EXPECT_EQ(l[0].rfind("MYr-CYr dump for area ", 0), 0u);
    EXPECT_EQ(l[1], "");
    EXPECT_EQ(l[2], "Get_Pop-baseline");
    EXPECT_EQ(l[3], "MYCY for vehicle 1");
    const auto head = fields(l[4]);
    // Three leading labels, then one column for each of 45 model years: 2016 - 44 = 1972 up to
    // 2016.
    ASSERT_EQ(head.size(), 3u + 45u);
    EXPECT_EQ(head[0], "MYCY");
    EXPECT_EQ(head[1], "MYr:");
    EXPECT_EQ(head[2], "MYTot");
    EXPECT_EQ(head[3], "1972");
    EXPECT_EQ(head.back(), "2016");
    const auto row = fields(l[5]);
    EXPECT_EQ(row[0], "");
    EXPECT_EQ(row[1], "2016");
    // The petrol table of class 1 follows; class 17 has no fuel table.
    EXPECT_EQ(fields(l[6])[2], "MYTot(GAS)");
    int class17 = -1;
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l[i] == "MYCY for vehicle 17") class17 = static_cast<int>(i);
    ASSERT_GT(class17, 0);
    EXPECT_EQ(fields(l[static_cast<std::size_t>(class17) + 1])[2], "MYTot");
    const auto empty_row = fields(l[static_cast<std::size_t>(class17) + 2]);
    EXPECT_EQ(empty_row[1], "2016");
    EXPECT_EQ(empty_row[2], "");  // a zero is an empty field
    EXPECT_EQ(l[static_cast<std::size_t>(class17) + 3], "Get_Pop-baseline");
}

TEST_F(PopDumpTest, BackCastRowsAndSecondSection) {
    option_flags().set(OptionFlag::MYCY, true);
    build_year(1999);
    build_year(2016);
    const auto l = lines("MYrCYrDump.txt");
    int sections = 0;
    // Each build adds its own section to the same file, and the comparison adds 1 for each title
    // line.
    for (const auto& x : l) sections += x.rfind("MYr-CYr dump for area ", 0) == 0;
    EXPECT_EQ(sections, 2);
    EXPECT_EQ(l[2], "Get_Pop-backcast");
    // All-fuel table of class 1: rows 1999 to 2002, 2000 and 2001 empty.
    for (int y = 1999; y <= 2002; ++y) EXPECT_EQ(fields(l[static_cast<std::size_t>(5 + y - 1999)])[1], std::to_string(y));
    EXPECT_EQ(fields(l[6])[2], "");
    EXPECT_NE(fields(l[5])[2], "");
    // The petrol table leaves the unrecorded years out.
    const auto gas = fields(l[9]);
    EXPECT_EQ(gas[2], "MYTot(GAS)");
    EXPECT_EQ(fields(l[10])[1], "1999");
    EXPECT_EQ(fields(l[11])[1], "2002");
}

TEST_F(PopDumpTest, GrowthRateDumpLayout) {
    auto& g = data::Pop_Growth_Rate();
    // With all rates zero, the single 0.1 set below is the only source of change in the dump.
    for (int y = 1969; y <= 2041; ++y)
        for (int v = 1; v <= 21; ++v)
            for (int f = 1; f <= 3; ++f) g(y, index_from<VehClass>(v), index_from<Fuel>(f), kTerritorySlot) = 0.0f;
    g(2017, VehClass::PC, Fuel::Petrol, kTerritorySlot) = 0.1f;
    engine::DumpPopGrowthRate();
    const auto l = lines("fort.7180");
    // Two title lines, then for each of 3 fuels two tables of a header and 73 years (1969 to
    // 2041): 2 + 3 * 2 * 74 = 446.
    ASSERT_EQ(l.size(), 446u);
    EXPECT_EQ(l[0], "Dumping the array Pop_Growth_Rate(1969:2041,VEH$,FUEL$,AREA==43)");
    EXPECT_EQ(l[1], "Dumping area-43 data");
    EXPECT_EQ(l[2], "CYr\tFuel\tNetPopFrom1VehBase by vehicle class -->");
    // Rows 1969.. : 2016 is row 2016 - 1969 after the header.
    const auto r2016 = fields(l[3 + 2016 - 1969]);
    // Year, fuel and 21 classes; class v stands in field v + 1.
    ASSERT_EQ(r2016.size(), 23u);
    EXPECT_EQ(r2016[0], "2016");
    EXPECT_EQ(r2016[1], "1");
    EXPECT_EQ(r2016[2], "1");
    // One vehicle in 2016 grows by 0.1 in 2017 to 1.1 and stays there, as the later rates are
    // zero.
    EXPECT_EQ(fields(l[3 + 2020 - 1969])[2], "1.1");
    EXPECT_EQ(fields(l[3 + 2010 - 1969])[2], "0");  // never computed
    EXPECT_EQ(fields(l[3 + 1980 - 1969])[3], "1");
    EXPECT_EQ(l[3 + 73], "CYr\tFuel\tPopG by vehicle class -->");
    // The second header shifts the rows by one more line: 4 + 73 + 48 = 125 is the 2017 rate
    // itself.
    EXPECT_EQ(fields(l[4 + 73 + 2017 - 1969])[2], "0.1");
}

TEST_F(PopDumpTest, EditorStagesBuildAsARunDoes) {
    scen.cyr(2010) = true;
    int calls = 0;
    // Counts every call, whether it shows or restores the cursor, so each stage that runs adds 2.
    engine::editor_wait_cursor_hook() = [&calls](bool) { ++calls; };
    engine::Prep_Area_Data(scen, 0, 9);
    EXPECT_EQ(calls, 6);  // stages 7, 8, 9 each show and restore the cursor
    EXPECT_EQ(engine::EditorStep().cal_year, 2010);
    EXPECT_EQ(engine::EditorStep().base_year, -1);
    float area = 0.0f, sub = 0.0f;
    for (int a = 1; a <= 45; ++a) {
        area += engine::AREA1_POP()(Age{a}, VehClass::PC, Fuel::All);
        // Fuel 4 is the all-fuel slot, matching Fuel::All in the area's table.
        sub += pop(a, 1, 4);
    }
    EXPECT_GT(area, 0.0f);
    EXPECT_FLOAT_EQ(area, sub);
    // A target not above the current level does nothing.
    calls = 0;
    engine::Prep_Area_Data(scen, 9, 9);
    engine::Prep_Area_Data(scen, 8, 6);
    EXPECT_EQ(calls, 0);
    // Only the population build between pages 6 and 7.
    engine::Prep_Area_Data(scen, 6, 7);
    // The count was still 0 after the two calls that did nothing, so 2 means exactly one stage
    // ran.
    EXPECT_EQ(calls, 2);
    // The hook holds a reference to the local counter and must be cleared before that goes out of
    // scope. The checks above are all EXPECT, so a failed one still reaches this line.
    engine::editor_wait_cursor_hook() = nullptr;
}

TEST_F(PopDumpTest, EditorsWithoutCalendarYearStopBeforeTheSpeedData) {
    for (int y = 1997; y <= 2040; ++y) scen.cyr(y) = false;
    engine::Prep_Area_Data(scen, 0, 9);
    // One past 2040, the last year cleared: the search for a selected year ran out. This ends in a
    // console message and not in a fatal error.
    EXPECT_EQ(engine::EditorStep().cal_year, 2041);
    EXPECT_TRUE(console_has("No calendar year selected"));
    EXPECT_FALSE(FatalErrorHappened());
}

}  // namespace
}  // namespace zanto::test
