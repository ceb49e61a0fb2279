// Tests of the area and calendar-year close-out: the step trace of each
// scenario type and area method (planning reports per time index, roll-ups,
// the area and calendar-year records), the run-position fields it sets, the
// flush of the open report files, the refusal of an unknown area method, and
// whole runs of small scenarios and of the annual example.
#include "engine/inventory/closeout.hpp"

#include "core/channels.hpp"
#include "engine/inventory/inv_results.hpp"
#include "engine/run_fixture.hpp"
#include "scenario/areas.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace zanto::test {

using scenario::TalvekReport;

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kCloseSteps = {"Print_Talvek",  "Print_Rates",      "Rollup_Level",
                                              "Rollup_CY",     "Print_Tkn_Rec",    "Print_Tkn_Speeds"};

// Print_Talvek is traced as area index x 100 + time index.
Step talvek(int area_index, int t) { return {"Print_Talvek", area_index * 100 + t}; }
// Print_Tkn_Rec as level x 1000 + table x 100 + time index.
std::vector<Step> table_recs(int level, int t) {
    std::vector<Step> out;
    for (int tb = 3; tb <= 6; ++tb) out.push_back({"Print_Tkn_Rec", level * 1000 + tb * 100 + t});
    return out;
}
void append(std::vector<Step>& to, const std::vector<Step>& more) { to.insert(to.end(), more.begin(), more.end()); }

class CloseOutTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        scenario::Area_LoopList_TypeNum(4, 38);
    }

    static scenario::ScenRec talvek_scen(int method, bool hourly = false) {
        scenario::ScenRec s = scen_of_mode(scenario::kModeTalvek);
        s.area_method = method;
        s.talvek_hourly = hourly;
        s.hc_mode = 9;
        return s;
    }

    // The close-out calls the planning writer: its channels write into the
    // test folder, as a run's report files would.
    void open_planning_units() {
        for (int unit : {31, 33, 34, 35})
            if (!channels().is_open(unit))
                channels().open(unit, dir.file("planning." + std::to_string(unit)), OpenMode::Write);
    }

    // One calendar year's close-out: n areas, then the year's end.
    std::vector<Step> close_year(scenario::ScenRec& s, int areas) {
        steps.clear();
        pos = RunPosition{};
        pos.cal_year = 2020;
        pos.season = 15;
        open_planning_units();
        for (int i = 1; i <= areas; ++i) {
            pos.area_index = i;
            pos.sub_area = 43;
            pos.veh_class = index_from<VehClass>(16);
            pos.model_year = 2020;
            engine::Close_Area(s, pos);
        }
        engine::Close_CY(s, pos);
        return steps_of(kCloseSteps);
    }

    RunPosition pos;
};

TEST_F(CloseOutTest, ByAreaReportsEveryAreaThenTheTotal) {
    scenario::ScenRec s = talvek_scen(scenario::kAreaMethodByArea);
    s.talvek_rpt(TalvekReport::TVK_Standard) = true;  // TVK_Standard
    EXPECT_EQ(close_year(s, 3), (std::vector<Step>{talvek(1, 25), talvek(2, 25), talvek(3, 25), talvek(0, 25),
                                                   {"Rollup_CY", 5}}));
    EXPECT_EQ(pos.area_index, 0);
    EXPECT_EQ(pos.sub_area, -1);
    EXPECT_EQ(pos.veh_class, VehClass::MC);  // no detail records: the class stays

    // Hourly: every time index from 1 to 25 for each period.
    s.talvek_hourly = true;
    const std::vector<Step> hourly = close_year(s, 2);
    std::vector<Step> want;
    for (int area : {1, 2, 0})
        for (int t = 1; t <= 25; ++t) want.push_back(talvek(area, t));
    want.push_back({"Rollup_CY", 5});
    EXPECT_EQ(hourly, want);
}

TEST_F(CloseOutTest, AveragedAreasReportOnceAtTheYearsEnd) {
    for (int method : {scenario::kAreaMethodAverage, scenario::kAreaMethodOneCounty}) {
        SCOPED_TRACE(method);
        scenario::ScenRec s = talvek_scen(method);
        s.talvek_rpt(TalvekReport::CSV_Standard) = true;  // CSV_Standard
        EXPECT_EQ(close_year(s, 1), (std::vector<Step>{talvek(99, 25), {"Rollup_CY", 5}}));
        EXPECT_EQ(pos.area_index, 99);
        EXPECT_EQ(pos.sub_area, method == scenario::kAreaMethodOneCounty ? 43 : -1);
    }
}

// Any option of the first four files, "None" included, calls the planning
// writer at the area's end; Weight and the detail options do not, nor no
// option at all. The year's end always calls it.
TEST_F(CloseOutTest, PlanningReportTestAtTheAreaEnd) {
    using scenario::TalvekReport;
    const struct {
        std::optional<TalvekReport> option;
        bool planning;
    } cases[] = {{TalvekReport::TVK_Standard, true},     {TalvekReport::TVK_HD_Detail, true},
                 {TalvekReport::None, true},             {TalvekReport::CSV_Standard, true},
                 {TalvekReport::CSV_ModelYears, true},   {TalvekReport::BCD, true},
                 {TalvekReport::PYRANTE, true},          {TalvekReport::Weight, false},
                 {TalvekReport::Detail_ModelYear, false}, {TalvekReport::Detail_TechGroup, false},
                 {TalvekReport::Detail_Speeds, false},   {std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option ? scenario::ReportOptionName(*c.option) : "no option");
        scenario::ScenRec s = talvek_scen(scenario::kAreaMethodByArea);
        if (c.option) s.talvek_rpt(*c.option) = true;
        EXPECT_EQ(engine::AnyPlanningReport(s), c.planning);
        close_year(s, 1);
        const std::vector<Step> written = steps_of({"Print_Talvek"});
        EXPECT_EQ(written.size(), c.planning ? 2u : 1u);
        EXPECT_EQ(written.back(), talvek(0, 25));
    }
}

TEST_F(CloseOutTest, DetailRecordsOfTheAreaAndTheYear) {
    scenario::ScenRec s = talvek_scen(scenario::kAreaMethodByArea);
    s.talvek_rpt(TalvekReport::TVK_Standard) = true;
    s.talvek_rpt(TalvekReport::Detail_ModelYear) = true;  // Detail_ModelYear
    std::vector<Step> want = {talvek(1, 25), {"Rollup_Level", 4}};
    append(want, table_recs(4, 25));
    want.push_back(talvek(0, 25));
    want.push_back({"Rollup_CY", 5});
    append(want, table_recs(5, 25));
    EXPECT_EQ(close_year(s, 1), want);
    // The records of all vehicles leave no class in the position.
    EXPECT_EQ(pos.veh_class, kNoVehClass);
    EXPECT_FALSE(pos.all_vehicles);
    EXPECT_EQ(pos.model_year, -1);

    // Detail_Speeds alone is a detail option: table and speed-bin records,
    // time index by time index, the whole day last.
    s.talvek_rpt(TalvekReport::Detail_ModelYear) = false;
    s.talvek_rpt(TalvekReport::Detail_Speeds) = true;
    s.talvek_hourly = true;
    const std::vector<Step> got = close_year(s, 1);
    want.clear();
    for (int t = 1; t <= 25; ++t) want.push_back(talvek(1, t));
    want.push_back({"Rollup_Level", 4});
    for (int t = 1; t <= 25; ++t) {
        append(want, table_recs(4, t));
        want.push_back({"Print_Tkn_Speeds", t});
    }
    for (int t = 1; t <= 25; ++t) want.push_back(talvek(0, t));
    want.push_back({"Rollup_CY", 5});
    for (int t = 1; t <= 25; ++t) {
        append(want, table_recs(5, t));
        want.push_back({"Print_Tkn_Speeds", t});
    }
    EXPECT_EQ(got, want);
}

TEST_F(CloseOutTest, AveragedAreaStillWritesItsAreaRecords) {
    scenario::ScenRec s = talvek_scen(scenario::kAreaMethodOneCounty);
    s.talvek_rpt(TalvekReport::Detail_TechGroup) = true;  // Detail_TechGroup
    std::vector<Step> want = {{"Rollup_Level", 4}};
    append(want, table_recs(4, 25));
    want.push_back(talvek(99, 25));
    want.push_back({"Rollup_CY", 5});
    append(want, table_recs(5, 25));
    EXPECT_EQ(close_year(s, 1), want);
}

TEST_F(CloseOutTest, RateAndDetailedTypesOnlyHandOverOrFlush) {
    RunPosition p;
    p.area_index = 1;
    using scenario::ZantoReport;
    const struct {
        int mode;
        std::optional<ZantoReport> rate_option;
        bool rates;
    } cases[] = {{scenario::kModeZanto, ZantoReport::RTS, true},
                 {scenario::kModeZanto, ZantoReport::RTL, true},
                 {scenario::kModeZanto, ZantoReport::BIN, false},
                 {scenario::kModeZanto, std::nullopt, false},
                 {scenario::kModeQuilmard, std::nullopt, false}};
    // The results are not touched by these types.
    float& report = engine::RES_EMIS()(Pollutant::CO, Process::RunningExhaust, ClassRowOf(VehClass::PC), engine::kTabCat,
                                       Hour{1}, engine::ResultStage::Report);
    engine::NoteResultWritten(engine::ResultStage::Report, ClassRowOf(VehClass::PC), engine::kTabCat, Hour{1});
    report = 5.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode * 10 + (c.rate_option ? index_value(*c.rate_option) : 0));
        scenario::ScenRec s = scen_of_mode(c.mode);
        s.talvek_rpt(TalvekReport::TVK_Standard) = true;  // a TALVEK option left over does not count
        s.talvek_rpt(TalvekReport::Detail_ModelYear) = true;
        if (c.rate_option) s.zanto_rpt(*c.rate_option) = true;
        steps.clear();
        engine::Close_Area(s, p);
        engine::Close_CY(s, p);
        const std::vector<Step> want = c.rates ? std::vector<Step>{{"Print_Rates", 1}} : std::vector<Step>{};
        EXPECT_EQ(steps_of(kCloseSteps), want);
        EXPECT_EQ(step_count("Close_Area"), 1);
        EXPECT_EQ(step_count("Close_CY"), 1);
        EXPECT_EQ(p.area_index, 1);
    }
    EXPECT_EQ(report, 5.0f);
}

TEST_F(CloseOutTest, AreaEndFlushesTheOpenReportFiles) {
    const std::string file = dir.file("flush.cyw");
    ASSERT_EQ(channels().open(52, file, OpenMode::Write), kStatusOk);
    ASSERT_EQ(channels().write_line(52, "section"), kStatusOk);
    scenario::ScenRec s = scen_of_mode(scenario::kModeQuilmard);
    RunPosition p;
    engine::Close_Area(s, p);
    EXPECT_EQ(read_file(file), "section\n");
    channels().close(52);
}

// An area method outside 1..3 would add the last area into the year's total
// a second time: the year is not finalised and the error says so.
TEST_F(CloseOutTest, UnknownAreaMethodFinalisesNothing) {
    scenario::ScenRec s = talvek_scen(scenario::kAreaMethodByArea);
    s.talvek_rpt(TalvekReport::TVK_Standard) = true;
    s.talvek_rpt(TalvekReport::Detail_ModelYear) = true;
    engine::ZeroTotalStage();
    engine::ZeroAreaStage();
    float& area_co = engine::AREA_EMIS_IM()(Pollutant::CO, Process::RunningExhaust, ClassRowOf(VehClass::PC), engine::kTabCat,
                                            Hour{3});
    const auto total_co = [] {
        return engine::RES_EMIS()(Pollutant::CO, Process::RunningExhaust, ClassRowOf(VehClass::PC), engine::kTabCat, Hour{3},
                                  engine::ResultStage::Total);
    };
    engine::NoteResultWritten(engine::ResultStage::Area, ClassRowOf(VehClass::PC), engine::kTabCat, Hour{3});
    area_co = 2.0f;
    pos = RunPosition{};
    pos.cal_year = 2020;
    pos.season = 15;
    pos.area_index = 1;
    open_planning_units();
    engine::Close_Area(s, pos);
    EXPECT_EQ(total_co(), 2.0f);

    s.area_method = 4;
    steps.clear();
    engine::Close_CY(s, pos);
    EXPECT_TRUE(steps_of(kCloseSteps).empty());
    EXPECT_EQ(total_co(), 2.0f);
    EXPECT_EQ(pos.area_index, 1);
    EXPECT_TRUE(console_has("Close_CY"));
    EXPECT_TRUE(console_has("Area method 4"));
    engine::ZeroAreaStage();
    engine::ZeroTotalStage();
}

// Whole runs through the run driver: one calendar year of the territory.
TEST_F(CloseOutTest, RunsCloseEachAreaAndCalendarYear) {
    const struct {
        std::string method;
        std::vector<Step> reports;
    } cases[] = {
        {"By-Area", {talvek(1, 25), talvek(0, 25), {"Rollup_CY", 5}}},
        {"One-County", {talvek(99, 25), {"Rollup_CY", 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        std::string body =
            small_body("Talvek", "    Talvek-Reports TVK_Standard Detail_ModelYear\n    Talvek-Daily\n");
        body.replace(body.find("One-County"), 10, c.method);
        ASSERT_TRUE(run({write_scen("c.inp", {body})}));
        EXPECT_EQ(steps_of({"Print_Talvek", "Rollup_CY"}), c.reports);
        EXPECT_EQ(steps_of({"Rollup_Level"}).back(), (Step{"Rollup_Level", 4}));
        const std::vector<Step> recs = steps_of({"Print_Tkn_Rec"});
        ASSERT_GE(recs.size(), 8u);
        EXPECT_EQ(std::vector<Step>(recs.end() - 8, recs.end() - 4), table_recs(4, 25));
        EXPECT_EQ(std::vector<Step>(recs.end() - 4, recs.end()), table_recs(5, 25));
    }
}

TEST_F(CloseOutTest, AnnualExampleRunsItsCloseOut) {
    const fs::path example = fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-annual.inp";
    const std::string file = dir.file("territory-annual.inp");
    fs::copy_file(example, file);
    ASSERT_TRUE(run({file}));
    EXPECT_EQ(step_count("Close_Area"), 1);
    EXPECT_EQ(step_count("Close_CY"), 1);
    EXPECT_EQ(steps_of({"Print_Talvek", "Rollup_CY"}), (std::vector<Step>{talvek(99, 25), {"Rollup_CY", 5}}));
    EXPECT_TRUE(fs::exists(dir.file("territory-annual.tvk")));
    EXPECT_TRUE(fs::exists(dir.file("territory-annual.csv")));
    EXPECT_EQ(run::LastBatchTally().failed, 0);
}

}  // namespace
}  // namespace zanto::test
