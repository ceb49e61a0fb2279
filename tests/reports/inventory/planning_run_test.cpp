// The planning reports of whole close-outs: the annual example run end to end
// with every planning report (one section per kind, files that agree with
// each other, a rerun identical but for its run date), and a By-Area year over
// the nine sub-areas of air basin 12, daily and hourly (a section per kind,
// time index and area, then the total).
#include "reports/inventory/planning_report.hpp"

#include "core/channels.hpp"
#include "engine/inventory/closeout.hpp"
#include "engine/inventory/inv_results.hpp"
#include "engine/run_fixture.hpp"
#include "reports/inventory/planning_check.hpp"
#include "reports/inventory/transfer_files.hpp"
#include "scenario/areas.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zanto::test {

using scenario::TalvekReport;

namespace {

namespace fs = std::filesystem;
using planning::Lines;
using reports::PlanReportKind;

// Drops a line only when it starts with the label, since rfind with position 0 can match nowhere
// else; the second form is the label as the "# " headers write it. Every other line stays, in
// order, so two runs can be compared line by line.
Lines without_run_date(const Lines& lines) {
    Lines out;
    for (const std::string& l : lines)
        if (l.rfind("Run Date :", 0) != 0 && l.rfind("# Run Date :", 0) != 0) out.push_back(l);
    return out;
}

class PlanningRunTest : public RunFixture {};

TEST_F(PlanningRunTest, AnnualExampleWithEveryPlanningReport) {
    const fs::path example = fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-annual.inp";
    std::ifstream in(example);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The replacement needs this option line word for word in the example. If the example changes,
    // the assertion stops the test before replace is handed npos, which would throw.
    const std::string from = "Talvek-Reports TVK_Standard CSV_Standard";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "Talvek-Reports TVK_Standard TVK_HD_Detail CSV_Standard CSV_ModelYears PYRANTE");
    const std::string file = dir.file("annual.inp");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before run reads it.
    std::ofstream(file) << text;

    std::vector<Lines> first;
    // Both passes use the same input and the same output names, so each pass must read its files
    // before the next run. Pass 0 keeps its lines as the reference and pass 1 is compared with
    // them.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(run({file}));
        EXPECT_EQ(run::LastBatchTally().failed, 0);
        const Lines tvk = file_lines(dir.file("annual.tvk"));
        const Lines csv = file_lines(dir.file("annual.csv"));
        const Lines ctf = file_lines(dir.file("annual.ctf"));
        // One-County: one calendar-year section per kind (the day).
        const std::vector<Lines> tvk_sections = planning::sections(tvk);
        // The counts are asserted, not just expected, because the sections are indexed below: 0 is
        // the standard report and 1 the HD detail.
        ASSERT_EQ(tvk_sections.size(), 2u);
        ASSERT_EQ(planning::sections(csv).size(), 1u);
        ASSERT_EQ(planning::sections(ctf).size(), 1u);
        // Nine lines come before the 4592 data rows, so ctf[9] is the first row.
        EXPECT_EQ(ctf.size(), 9u + 4592u);
        // The CSV's blocks are the common reference: their own totals are checked first, then both
        // TVK sections and the CTF are held against them.
        const planning::Blocks blocks = planning::blocks_of(planning::sections(csv)[0], true);
        planning::check_csv_totals(blocks);
        planning::check_tvk_against_csv(planning::blocks_of(tvk_sections[0], false), PlanReportKind::TvkStandard, blocks);
        planning::check_tvk_against_csv(planning::blocks_of(tvk_sections[1], false), PlanReportKind::TvkHDDetail, blocks);
        planning::check_ctf_against_csv(planning::sections(ctf)[0], blocks, 8, 2);
        // The territory's sub-area codes.
        EXPECT_EQ(ctf[9].substr(0, 16), "2020,TVS,TS ,38,");
        if (pass == 0) {
            first = {without_run_date(tvk), without_run_date(csv), without_run_date(ctf)};
        } else {
            EXPECT_EQ(without_run_date(tvk), first[0]);
            EXPECT_EQ(without_run_date(csv), first[1]);
            EXPECT_EQ(without_run_date(ctf), first[2]);
        }
    }
}

// A By-Area calendar year over air basin 12 through the close-out: each
// sub-area's period, then the total, for every time index.
class ByAreaBasinTest : public RunFixture {
protected:
    // The area list must be filled before close_year, which takes its loop count and sub-area
    // codes from it. The type and number here have to match those basin_scen puts in the scenario.
    void SetUp() override {
        RunFixture::SetUp();
        scenario::Area_LoopList_TypeNum(scenario::kAreaTypeBasin, 12);
    }

    static scenario::ScenRec basin_scen(bool hourly) {
        scenario::ScenRec s = scen_of_mode(scenario::kModeTalvek);
        s.area_method = scenario::kAreaMethodByArea;
        s.area_type = scenario::kAreaTypeBasin;
        s.area_number = 12;
        // The CTF check at the end of the daily pass is given the same 9 and 2; keep them in step.
        s.hc_mode = 9;
        s.pm_mode = 2;
        s.talvek_hourly = hourly;
        // Clears the flags first, so that only the reports chosen below are on.
        s.talvek_rpt = scenario::TalvekRptFlags{};
        for (TalvekReport o : {TalvekReport::TVK_Standard, TalvekReport::TVK_HD_Detail, TalvekReport::CSV_Standard})
            s.talvek_rpt(o) = true;
        // The transfer files, daily.
        if (!hourly) s.talvek_rpt(TalvekReport::BCD) = s.talvek_rpt(TalvekReport::PYRANTE) = true;
        return s;
    }

    // Runs the year's close-out; each area's AREA stage holds a little of
    // everything, scaled by the area's position.
    void close_year(scenario::ScenRec& s) {
        const char* ext[] = {"tvk", "csv", "bcd.csv", "ctf"};
        // Paired with ext by index: 31 writes b.tvk, 33 b.csv, 34 b.bcd.csv and 35 b.ctf.
        const int units[] = {31, 33, 34, 35};
        for (int i = 0; i < 4; ++i) channels().open(units[i], dir.file(std::string("b.") + ext[i]), OpenMode::Write);
        // Cleared once for the year, while the area stage is cleared anew for each area, so one
        // area's values do not carry over into the next.
        engine::ZeroTotalStage();
        RunPosition pos;
        pos.cal_year = 2020;
        pos.season = 15;
        pos.area_method = s.area_method;
        pos.area_type = s.area_type;
        pos.area_number = s.area_number;
        pos.set_stamp("2019/12/18 10:30:05");
        const int areas = scenario::AreaLoopList().count;
        for (int i = 1; i <= areas; ++i) {
            engine::ZeroAreaStage();
            pos.area_index = i;
            pos.sub_area = scenario::AreaLoopList().at(i);
            // Indices 1 to 24 are the hours and 25 is the day.
            for (int t = 1; t <= 25; ++t) {
                const Hour h = index_from<Hour>(t);
                for (int row : {1, 2, 5, 15, 16})
                    for (auto table : {engine::kTabNonCat, engine::kTabCat, engine::kTabDiesel}) {
                        const ClassRow v = index_from<ClassRow>(row);
                        // The day's value is 24 times an hour's, so it equals the sum of the
                        // hours. For area 3 and row 5, k is 15 in an hour and 360 for the day,
                        // giving a VKT of 1500 and 36000.
                        const float k = static_cast<float>(i * row) * (t == 25 ? 24.0f : 1.0f);
                        engine::AREA_CLASS_VKT()(h, v, table) = 100.0f * k;
                        engine::AREA_CLASS_TRIPS()(h, v, table) = 10.0f * k;
                        engine::NoteResultWritten(engine::ResultStage::Area, v, table, h);
                        for (auto q : {Pollutant::CO, Pollutant::NOx, Pollutant::VOC, Pollutant::PM, Pollutant::CO2})
                            for (auto p : {Process::RunningExhaust, Process::StartExhaust, Process::HotSoak})
                                engine::AREA_EMIS_IM()(q, p, v, table, h) = 0.001f * k;
                    }
            }
            // Population has no time index, so it is set once per area, outside the hour loop.
            for (int row : {1, 2, 5, 15, 16})
                engine::AREA_CLASS_POP()(index_from<ClassRow>(row), engine::kTabCat) = static_cast<float>(i * row);
            engine::Close_Area(s, pos);
        }
        // Runs after every area has been closed; pos still holds the last area's index and code.
        engine::Close_CY(s, pos);
        // Closing the channels completes the files before the test reads them back.
        for (int u : units) channels().close(u);
    }
};

TEST_F(ByAreaBasinTest, EachAreaThenTheTotalDailyAndHourly) {
    ASSERT_EQ(scenario::AreaLoopList().count, 9);
    for (bool hourly : {false, true}) {
        SCOPED_TRACE(hourly);
        scenario::ScenRec s = basin_scen(hourly);
        close_year(s);
        // With 25 time indices the hourly pass expects 250 CSV and 500 TVK sections, against 10
        // and 20 in the daily pass.
        const int periods = hourly ? 25 : 1;
        const std::vector<Lines> tvk = planning::sections(file_lines(dir.file("b.tvk")));
        const std::vector<Lines> csv = planning::sections(file_lines(dir.file("b.csv")));
        // Ten periods (nine sub-areas and the total), each with its time indices.
        ASSERT_EQ(tvk.size(), static_cast<std::size_t>(2 * 10 * periods));
        ASSERT_EQ(csv.size(), static_cast<std::size_t>(10 * periods));
        // The last section is the total's, with its area text cut at 35 characters. In the hourly
        // pass it is also the day's, as the day follows the hours.
        EXPECT_EQ(csv.back()[5], "Area     : NO AREA SELECTED Air Basin Grand To");
        EXPECT_EQ(csv.back()[7], "Emissions: Tonnes Per Day");
        if (hourly) {
            // Hour labels count from 00, so time index 1 reads Hr00.
            EXPECT_EQ(csv[0][7], "Emissions: Tonnes Per Hr00");
        }
        for (std::size_t k = 0; k < csv.size(); ++k) {
            const planning::Blocks blocks = planning::blocks_of(csv[k], true);
            planning::check_csv_totals(blocks);
            // The two TVK kinds alternate within a period: CSV section 3 goes with TVK sections 6
            // and 7.
            planning::check_tvk_against_csv(planning::blocks_of(tvk[2 * k], false), PlanReportKind::TvkStandard, blocks);
            planning::check_tvk_against_csv(planning::blocks_of(tvk[2 * k + 1], false), PlanReportKind::TvkHDDetail,
                                            blocks);
        }
        // Only the daily scenario selects the BCD and PYRANTE files checked below.
        if (hourly) continue;
        const Lines bcd = file_lines(dir.file("b.bcd.csv"));
        EXPECT_EQ(bcd.size(), 10u * 3201u);
        const std::vector<Lines> ctf = planning::sections(file_lines(dir.file("b.ctf")));
        ASSERT_EQ(ctf.size(), 10u);
        for (std::size_t k = 0; k < ctf.size(); ++k)
            planning::check_ctf_against_csv(ctf[k], planning::blocks_of(csv[k], true), 9, 2);
        // A sub-area's block carries its own codes; the total those of the basin.
        const int sub = scenario::AreaLoopList().at(1);
        // The expected codes come from a position that sets only the sub-area, the first in the
        // list and so the one behind ctf[0].
        const reports::CtfAreaCodes codes = reports::CtfAreaCodesOf(s, [&] {
            RunPosition p;
            p.sub_area = sub;
            return p;
        }());
        // Skips the five characters of "2020,"; the next ten hold codes of three, three and two
        // characters with two commas.
        EXPECT_EQ(ctf[0][9].substr(5, 10), codes.district + "," + codes.basin + "," + codes.county);
        EXPECT_EQ(codes.basin, "TS ");
        // Section 9 is the total, where dashes stand in for the district and county and only the
        // basin code is filled.
        EXPECT_EQ(ctf[9][9].substr(0, 16), "2020,---,TS ,--,");
    }
}

}  // namespace
}  // namespace zanto::test
