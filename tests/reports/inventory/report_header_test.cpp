// Tests of the report header block: golden blocks on the channels of the
// three scenario types (label forms, separators, the I/M and Emissions lines,
// the area texts and the rule), the comma rule of the comma-separated files,
// the labels it leaves for the table heads, and the refusal of a season or a
// time index no name table holds.
#include "reports/inventory/report_header.hpp"

#include "core/channels.hpp"
#include "core/message_fixture.hpp"
#include "core/text.hpp"
#include "engine/factors/regime_fractions.hpp"
#include "reports/report_position.hpp"
#include "scenario/areas.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/im_schedules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zanto::reports {
namespace {

using scenario::ScenRec;
using Lines = std::vector<std::string>;

const std::string kScenYear = "2020 -- All model years in the range 1976 to 2020 selected";

class ReportHeaderTest : public test::MessageFixture {
protected:
    void SetUp() override {
        MessageFixture::SetUp();
        saved_name_ = scenario::ProgramName();
        saved_version_ = scenario::ProgramVersionText();
        saved_programs_ = scenario::IMProgTable();
        scenario::ProgramName() = "Zanto-VQ";
        scenario::ProgramVersionText() = "V3.1.0.0";
        scenario::IM_REGIME_INPUTS() = scenario::IMRegimeInputs{};
    }
    void TearDown() override {
        scenario::ProgramName() = saved_name_;
        scenario::ProgramVersionText() = saved_version_;
        scenario::IMProgTable() = saved_programs_;
        MessageFixture::TearDown();
    }

    static ScenRec scen(int mode, std::string title = "Fleet, 2020") {
        ScenRec s;
        scenario::InitScenDefaults(s);
        s.mode = mode;
        s.title = std::move(title);
        return s;
    }
    // The territory in 2020, annual, at area index `area_index`.
    static RunPosition pos(int area_index, int sub_area = -1) {
        return test::report_position(scenario::kAreaMethodOneCounty, scenario::kAreaTypeCounty, 38, area_index,
                                     sub_area);
    }

    // The block as the channel's file receives it. The header writes to
    // whichever channel it is given; the test points that channel at a file.
    Lines block(const ScenRec& s, const RunPosition& p, int channel, int rule, int time_index) {
        const std::string name = dir.file("ch" + std::to_string(channel) + ".txt");
        EXPECT_EQ(channels().open(channel, name, OpenMode::Write), kStatusOk);
        Print_Header(s, p, channel, rule, time_index);
        channels().close(channel);
        return test::file_lines(name);
    }

    std::string saved_name_, saved_version_;
    scenario::IMProgramTable saved_programs_;
};

TEST_F(ReportHeaderTest, GoldenBlocksOfTheThreeTypes) {
    const std::string tab = "\t";
    struct Case {
        const char* what;
        int mode, channel, rule, time_index, area_index, sub_area;
        Lines want;
    };
    const std::vector<Case> cases = {
        {"tvk total, day", scenario::kModeTalvek, 31, 209, 25, 0, -1,
         {"Title    : Fleet, 2020", "Version  : Zanto-VQ V3.1.0.0", "Run Date : 2019/12/18 10:30:05",
          "Scen Year: " + kScenYear, "Season   : Annual", "Area     : Tarvessia ZUR Grand Total",
          "I/M Stat : See county detail", "Emissions: Tonnes Per Day", std::string(209, '*')}},
        {"csv single area, hour 1", scenario::kModeTalvek, 33, 209, 1, 1, -1,
         {"Title    : Fleet; 2020", "Version  : Zanto-VQ V3.1.0.0", "Run Date : 2019/12/18 10:30:05",
          "Scen Year: " + kScenYear, "Season   : Annual", "Area     : Tarvessia",
          "I/M Stat : No I/M program in effect", "Emissions: Tonnes Per Hr00", std::string(209, '*')}},
        {"ctf, sub-area set", scenario::kModeTalvek, 35, 0, 5, 0, 43,
         {"# Title    :,Fleet; 2020", "# Version  :,Zanto-VQ V3.1.0.0", "# Run Date :,2019/12/18 10:30:05",
          "# Scen Year:,2020 -- All model years in the range 1976 to 2020 selected", "# Season   :,Annual",
          "# Area     :,Tarvessia ZUR Grand Total", "# I/M Stat :,No I/M program in effect",
          "# Emissions:,Pounds Per Year"}},
        {"tkn, period", scenario::kModeTalvek, 36, 0, 0, 1, 43,
         {"# Title    :,Fleet; 2020", "# Version  :,Zanto-VQ V3.1.0.0", "# Run Date :,2019/12/18 10:30:05",
          "# Scen Year:," + kScenYear, "# Season   :,Annual", "# Area     :,Tarvessia     (VQ)",
          "# I/M Stat :,No I/M program in effect", "# Emissions:,Tonnes Per Period"}},
        {"tvk hour 24", scenario::kModeTalvek, 31, 309, 24, 1, -1,
         {"Title    : Fleet, 2020", "Version  : Zanto-VQ V3.1.0.0", "Run Date : 2019/12/18 10:30:05",
          "Scen Year: " + kScenYear, "Season   : Annual", "Area     : Tarvessia",
          "I/M Stat : No I/M program in effect", "Emissions: Tonnes Per Hr23", std::string(309, '*')}},
        {"my1", scenario::kModeQuilmard, 53, 139, 0, -1, -1,
         {"Title    :" + tab + "Fleet, 2020", "Version  :" + tab + "Zanto-VQ V3.1.0.0",
          "Run Date :" + tab + "2019/12/18 10:30:05", "Scen Year:" + tab + kScenYear, "Season   :" + tab + "Annual",
          "Area     :" + tab + "Tarvessia ZUR", std::string(139, '*')}},
        {"my2", scenario::kModeQuilmard, 54, 139, 0, -1, -1,
         {"Title    :" + tab + "Fleet, 2020", "Version  :" + tab + "Zanto-VQ V3.1.0.0",
          "Run Date :" + tab + "2019/12/18 10:30:05", "Scen Year:" + tab + kScenYear, "Season   :" + tab + "Annual",
          "Area     :" + tab + "Tarvessia ZUR", "I/M Stat :" + tab + "No I/M program in effect",
          std::string(139, '*')}},
        {"rg1", scenario::kModeQuilmard, 61, 59, 0, -1, -1,
         {"Title    : Fleet, 2020", "Version  : Zanto-VQ V3.1.0.0", "Run Date : 2019/12/18 10:30:05",
          "Scen Year: " + kScenYear, "Season   : Annual", "Area     : Tarvessia ZUR", std::string(59, '*')}},
        {"rg4", scenario::kModeQuilmard, 64, 59, 0, -1, -1,
         {"Title    : Fleet, 2020", "Version  : Zanto-VQ V3.1.0.0", "Run Date : 2019/12/18 10:30:05",
          "Scen Year: " + kScenYear, "Season   : Annual", "Area     : Tarvessia ZUR",
          "I/M Stat : No I/M program in effect", std::string(59, '*')}},
        {"rts total", scenario::kModeZanto, 23, 89, 0, 0, -1,
         {"Title    : Fleet, 2020", "Version  : Zanto-VQ V3.1.0.0", "Run Date : 2019/12/18 10:30:05",
          "Scen Year: " + kScenYear, "Season   : Annual", "Area     : Tarvessia ZUR Grand Total",
          std::string(89, '*')}},
        {"rtl.csv", scenario::kModeZanto, 24, 89, 0, 1, -1,
         {"Title    : Fleet; 2020", "Version  : Zanto-VQ V3.1.0.0", "Run Date : 2019/12/18 10:30:05",
          "Scen Year: " + kScenYear, "Season   : Annual", "Area     : Tarvessia", std::string(89, '*')}},
        {"cyw total", scenario::kModeQuilmard, 52, 59, 0, 0, -1,
         {"Title    : Fleet, 2020", "Version  : Zanto-VQ V3.1.0.0", "Run Date : 2019/12/18 10:30:05",
          "Scen Year: " + kScenYear, "Season   : Annual", "Area     : Tarvessia ZUR", std::string(59, '*')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(block(scen(c.mode), pos(c.area_index, c.sub_area), c.channel, c.rule, c.time_index), c.want);
    }
}

TEST_F(ReportHeaderTest, AreaTextsOfAveragesAndTotals) {
    struct Case {
        int mode, area_method, area_type, area_number, area_index;
        const char* area;
    };
    const Case cases[] = {
        // An averaged area is named "Average" only under the area method Average.
        {scenario::kModeTalvek, scenario::kAreaMethodAverage, 4, 38, 99, "Tarvessia ZUR Average"},
        {scenario::kModeTalvek, scenario::kAreaMethodOneCounty, 4, 38, 99, "Tarvessia ZUR"},
        {scenario::kModeQuilmard, scenario::kAreaMethodAverage, 4, 38, 70, "Tarvessia ZUR Average"},
        // The total over areas: " Grand Total" for TALVEK and ZANTO only.
        {scenario::kModeZanto, scenario::kAreaMethodByArea, 4, 38, -5, "Tarvessia ZUR Grand Total"},
        {scenario::kModeQuilmard, scenario::kAreaMethodByArea, 4, 38, 0, "Tarvessia ZUR"},
        // A long title with its suffix is cut at 35 characters.
        {scenario::kModeTalvek, scenario::kAreaMethodByArea, 2, 7, 0, "NO AREA SELECTED Air Basin Grand To"},
    };
    for (const Case& c : cases) {
        ScenRec s = scen(c.mode);
        s.area_method = c.area_method;
        s.area_type = c.area_type;
        s.area_number = c.area_number;
        const std::string area = HeaderAreaText(s, pos(c.area_index));
        EXPECT_EQ(area, c.area) << c.area_index;
        EXPECT_LE(area.size(), 35u);
        EXPECT_EQ(block(s, pos(c.area_index), 61, 0, 0).at(5), "Area     : " + std::string(c.area));
    }
    // A sub-area of a by-area run is named by the sub-area's own name.
    RunPosition p = pos(3, 43);
    EXPECT_EQ(HeaderAreaText(scen(scenario::kModeTalvek), p), std::string(Trim(scenario::AreaNameOfStep(p))));
}

TEST_F(ReportHeaderTest, TitleVersionAndIMTexts) {
    // A blank title leaves the label and the separator.
    EXPECT_EQ(block(scen(scenario::kModeTalvek, ""), pos(1), 31, 0, 0).at(0), "Title    : ");
    EXPECT_EQ(block(scen(scenario::kModeTalvek, ""), pos(1), 36, 0, 0).at(0), "# Title    :,");
    // Leading blanks of a title stay; the .tvk keeps a comma, the .tkn.csv does not.
    EXPECT_EQ(block(scen(scenario::kModeTalvek, "  a,b,c  "), pos(1), 31, 0, 0).at(0), "Title    :   a,b,c");
    EXPECT_EQ(block(scen(scenario::kModeTalvek, "  a,b,c  "), pos(1), 36, 0, 0).at(0), "# Title    :,  a;b;c");

    // Data edits show on the Version line.
    ScenRec s = scen(scenario::kModeZanto);
    s.wis.emplace_back();
    EXPECT_EQ(block(s, pos(1), 23, 0, 0).at(1), "Version  : Zanto-VQ V3.1.0.0 ** WIS Enabled **");
    // The version line is cut at 256 characters.
    scenario::ProgramVersionText() = std::string(300, 'v');
    const std::string version = block(s, pos(1), 23, 0, 0).at(1);
    EXPECT_EQ(version.size(), 11u + 256u);
    EXPECT_EQ(version.substr(11, 10), "Zanto-VQ v");

    // An I/M programme in force: its description, with ";" for its comma on
    // the comma-separated files; "See county detail" for a total over areas.
    scenario::IMSetDefaults();
    scenario::IMProgramTable table;
    table.count = 16;
    for (int i = 1; i <= 16; ++i) table.slot(i) = scenario::IMDefaultProgs().slot(i);
    table.slot(10).description = "Enhanced, Basic (2005)";
    scenario::IMProgTable() = table;
    ScenRec im = scen(scenario::kModeTalvek);
    im.area_method = scenario::kAreaMethodByArea;
    scenario::IMAllocScenSched(im);
    im.im_sched_count = 1;
    im.im_sched[0].area = 43;
    im.im_sched[0].item_count = 1;
    im.im_sched[0].item(1) = {10, 2005, 1};
    RunPosition p = pos(1, 43);
    p.veh_class = index_from<VehClass>(1);
    p.fuel = Fuel::Petrol;
    EXPECT_EQ(block(im, p, 31, 0, 0).at(6), "I/M Stat : Enhanced, Basic (2005)");
    EXPECT_EQ(block(im, p, 33, 0, 0).at(6), "I/M Stat : Enhanced; Basic (2005)");
    EXPECT_EQ(block(im, p, 35, 0, 0).at(6), "# I/M Stat :,Enhanced; Basic (2005)");
    EXPECT_EQ(block(im, p, 64, 0, 0).at(6), "I/M Stat : Enhanced, Basic (2005)");
    // With a sub-area set the line shows the programme even for a total.
    p.area_index = 0;
    EXPECT_EQ(block(im, p, 31, 0, 0).at(6), "I/M Stat : Enhanced, Basic (2005)");
    p.sub_area = -1;
    EXPECT_EQ(block(im, p, 31, 0, 0).at(6), "I/M Stat : See county detail");
    // One-County runs the area as a whole, which no schedule of the scenario
    // covers: no programme acts, and the line says so though its close-out
    // step names the sub-area.
    im.area_method = scenario::kAreaMethodOneCounty;
    p = pos(1, 43);
    p.veh_class = index_from<VehClass>(1);
    p.fuel = Fuel::Petrol;
    EXPECT_EQ(block(im, p, 31, 0, 0).at(6), "I/M Stat : No I/M program in effect");
    EXPECT_EQ(block(im, p, 35, 0, 0).at(6), "# I/M Stat :,No I/M program in effect");
}

TEST_F(ReportHeaderTest, ChannelStylesAndLabels) {
    EXPECT_EQ(HeaderLabel(1, false), "Title    :");
    EXPECT_EQ(HeaderLabel(8, true), "# Emissions:");
    EXPECT_EQ(HeaderLabel(1, false).find(':'), 9u);   // column 10
    EXPECT_EQ(HeaderLabel(4, true).find(':'), 11u);   // column 12
    // Area kinds of the channels that take them from the step.
    EXPECT_EQ(AreaKindOfStep(pos(0, 0)), 1);
    EXPECT_EQ(AreaKindOfStep(pos(0)), 2);
    EXPECT_EQ(AreaKindOfStep(pos(69)), 0);
    EXPECT_EQ(AreaKindOfStep(pos(70)), 3);
    for (int ch : {31, 33, 34, 35, 36}) EXPECT_EQ(HeaderStyleOf(ch, pos(70)).area_kind, 3) << ch;
    for (int ch : {23, 24, 52, 53, 61, 62, 63, 11}) EXPECT_EQ(HeaderStyleOf(ch, pos(1)).area_kind, -1) << ch;
    for (int ch : {54, 64, 65, 66}) EXPECT_EQ(HeaderStyleOf(ch, pos(0)).area_kind, 0) << ch;
    EXPECT_EQ(EmissionUnitsText(35, 25), "Pounds Per Year");
    EXPECT_EQ(EmissionUnitsText(31, -1), "Tonnes Per Period");
    EXPECT_EQ(EmissionUnitsText(33, 12), "Tonnes Per Hr11");
}

TEST_F(ReportHeaderTest, SetsTheTableHeadLabelsForTalvekAndZantoOnly) {
    scenario::RptLabels().hour = "none";
    block(scen(scenario::kModeQuilmard), pos(1), 61, 59, 0);
    EXPECT_EQ(scenario::RptLabels().hour, "none");
    block(scen(scenario::kModeTalvek), pos(1), 31, 209, 25);
    EXPECT_EQ(scenario::RptLabels().hour, "Day");
    block(scen(scenario::kModeZanto), pos(1), 23, 89, 0);
    EXPECT_EQ(scenario::RptLabels().hour, "Hour");
}

TEST_F(ReportHeaderTest, RefusesASeasonOrTimeIndexOutsideTheNameTables) {
    for (int season : {0, 16, -1}) {
        RunPosition p = pos(1);
        p.season = season;
        EXPECT_EQ(block(scen(scenario::kModeTalvek), p, 31, 209, 25), Lines{}) << season;
    }
    EXPECT_EQ(block(scen(scenario::kModeTalvek), pos(1), 31, 209, 26), Lines{});
    bool error = false;
    for (const std::string& l : console()) error = error || l.rfind("ERROR from Print_Header", 0) == 0;
    EXPECT_TRUE(error);
    // Every season code and time index of the tables is accepted.
    for (int season = 1; season <= 15; ++season) {
        RunPosition p = pos(1);
        p.season = season;
        EXPECT_EQ(block(scen(scenario::kModeTalvek), p, 31, 0, 25).size(), 8u) << season;
    }
}

}  // namespace
}  // namespace zanto::reports
