// Tests of the report files of a scenario (names, the units of each type,
// reuse of an open unit, the clearing of the other types' options), of the
// self-overwrite check, and of the unit conversions of scenario preparation.
#include "run/report_units.hpp"

#include "core/channels.hpp"
#include "core/files.hpp"
#include "run/scenario_prep.hpp"
#include "engine/run_fixture.hpp"
#include "scenario/scen_list.hpp"

#include <gtest/gtest.h>

namespace zanto::test {

using scenario::QuilmardReport;
using scenario::TalvekReport;
using scenario::ZantoReport;

namespace {

// Opens report files for hand-made scenario records and compares the unit numbers left open,
// rather than only the files on disk. The option flags of a record go into run::OpenReportFiles,
// which opens the units for the scenario's own type and clears the flags of the other types in
// that same record, so a test reads the record again afterwards. Open units are shared between
// calls, which one test relies on and the table test avoids by closing them after each case. The
// conversion test needs none of this and runs without the fixture.
class ReportUnitsTest : public RunFixture {
protected:
    static scenario::ScenRec scen_of(int mode) { return scen_of_mode(mode); }
    // The report units open now.
    std::vector<int> open_units() const {
        // The result keeps the order of ShellUnitList and is compared as a vector, so expected
        // units must be listed in that order. The two log units are left out because a log may be
        // open beside the reports.
        std::vector<int> out;
        for (int u : run::ShellUnitList())
            if (u != kFileLogUnit && u != kMainLogUnit && UnitIsOpen(u)) out.push_back(u);
        return out;
    }
};

TEST_F(ReportUnitsTest, NamesFollowTheScenarioFile) {
    EXPECT_EQ(run::ReportFileName("runs/base2015.inp", ".tvk"), "runs/base2015.tvk");
    EXPECT_EQ(run::ReportFileName("run1", ".tkn.csv"), "run1.tkn.csv");
    // The dot in the folder name is no extension: the suffix is added to "run1", and the path is
    // not cut back to "a.tvk".
    EXPECT_EQ(run::ReportFileName("a.b/run1", ".tvk"), "a.b/run1.tvk");
}

TEST_F(ReportUnitsTest, EachTypeOpensTheUnitsOfItsOptions) {
    const std::string base = dir.file("case.inp");
    struct Case {
        int mode;
        void (*set)(scenario::ScenRec&);
        std::vector<int> units;
    };
    const Case cases[] = {
        {scenario::kModeTalvek, [](scenario::ScenRec&) {}, {}},
        {scenario::kModeTalvek, [](scenario::ScenRec& s) { s.talvek_rpt(TalvekReport::Detail_Speeds) = true; }, {36}},
        {scenario::kModeTalvek,
         [](scenario::ScenRec& s) {
             s.talvek_rpt(TalvekReport::TVK_Standard) = true;
             s.talvek_rpt(TalvekReport::Detail_TechGroup) = true;
             // This flag belongs to another type, so it must open neither 21 nor 24 and must be
             // cleared by the call.
             s.zanto_rpt(ZantoReport::BIN) = true;
         },
         {31, 36}},
        {scenario::kModeZanto,
         [](scenario::ScenRec& s) { s.zanto_rpt(ZantoReport::BIN) = s.zanto_rpt(ZantoReport::RTL) = true; },
         {21, 24}},
        {scenario::kModeQuilmard, [](scenario::ScenRec& s) { s.quilmard_rpt(QuilmardReport::RGn_RegFracs) = true; },
         {61, 62, 63, 64, 65, 66}},
        {scenario::kModeQuilmard,
         [](scenario::ScenRec& s) {
             // Two options give three units, because MYn_ModelYearEF alone stands for two files.
             s.quilmard_rpt(QuilmardReport::MYn_ModelYearEF) = true;
             s.quilmard_rpt(QuilmardReport::CYW_IMBenefits) = true;
         },
         {52, 53, 54}},
        // Options that write nothing open no file: CSV_ModelYears, and the
        // placeholders ("None").
        {scenario::kModeTalvek, [](scenario::ScenRec& s) { s.talvek_rpt(TalvekReport::CSV_ModelYears) = true; }, {}},
        {scenario::kModeTalvek,
         [](scenario::ScenRec& s) {
             // Unit 33 comes from CSV_Standard alone; the model-year option adds no unit of its
             // own.
             s.talvek_rpt(TalvekReport::CSV_ModelYears) = s.talvek_rpt(TalvekReport::CSV_Standard) = true;
         },
         {33}},
        {scenario::kModeTalvek, [](scenario::ScenRec& s) { s.talvek_rpt(TalvekReport::None) = true; }, {}},
        {scenario::kModeQuilmard, [](scenario::ScenRec& s) { s.quilmard_rpt(QuilmardReport::None) = true; }, {}},
    };
    for (const Case& c : cases) {
        scenario::ScenRec s = scen_of(c.mode);
        c.set(s);
        run::OpenReportFiles(base, s);
        EXPECT_EQ(open_units(), c.units);
        if (c.mode != scenario::kModeTalvek) {
            EXPECT_FALSE(scenario::AnyFlagSet(s.talvek_rpt));
        }
        if (c.mode != scenario::kModeZanto) {
            EXPECT_FALSE(scenario::AnyFlagSet(s.zanto_rpt));
        }
        if (c.mode != scenario::kModeQuilmard) {
            EXPECT_FALSE(scenario::AnyFlagSet(s.quilmard_rpt));
        }
        // Without this the next case would find these units still open and open_units would report
        // them too.
        run::CloseReportUnits();
    }
}

TEST_F(ReportUnitsTest, AnOpenUnitIsReused) {
    log_settings().log_level = 2;
    OpenScenLog(dir.file("two.inp"));
    scenario::ScenRec a = scen_of(scenario::kModeZanto);
    a.zanto_rpt(ZantoReport::BIN) = a.zanto_rpt(ZantoReport::ERP) = true;
    run::OpenReportFiles(dir.file("two.inp"), a);
    // Written between the two openings: if the second call opened the file afresh, this line would
    // be lost.
    channels().write_line(22, "first scenario");
    scenario::ScenRec b = scen_of(scenario::kModeZanto);
    b.zanto_rpt(ZantoReport::ERP) = true;
    run::OpenReportFiles(dir.file("two.inp"), b);
    // The units and the log are closed before their files are read, so that buffered text has
    // reached the disk.
    run::CloseReportUnitsChecked();
    CloseScenLog();
    EXPECT_EQ(read_file(dir.file("two.erp")), "first scenario\n");
    const std::string log = read_file(dir.file("two.log"));
    // Two opening lines from the first scenario, none from the second.
    std::size_t n = 0;
    for (std::size_t p = log.find("Opened output file type"); p != std::string::npos;
         p = log.find("Opened output file type", p + 1))
        ++n;
    EXPECT_EQ(n, 2u);
}

TEST_F(ReportUnitsTest, AnOverlongNameIsRefusedNotCut) {
    // A name cut to fit would silently name a different file, so the expected outcome is an error
    // and a unit that stays closed.
    const std::string base = dir.file(std::string(300, 'n'));
    EXPECT_FALSE(RunCalcThreadBody([&] { run::OpenReportUnit(31, base, ".tvk"); }));
    EXPECT_TRUE(console_has("opening file: \""));
    EXPECT_FALSE(UnitIsOpen(31));
}

TEST(ScenarioPrep, TemperaturesAndSpeedsToModelUnits) {
    scenario::ZantoList t, s;
    const float temps[] = {-999.0f, -1.0f, 0.0f, 40.0f};
    const float speeds[] = {-1.0f, 0.0f, 100.0f, 50.0f};
    for (int i = 1; i <= 24; ++i) {
        // The lists count from 1, so i - 1 makes elements 1, 5, 9 and so on take the first sample;
        // four samples fill the 24 places six times.
        t(i) = temps[(i - 1) % 4];
        s(i) = speeds[(i - 1) % 4];
    }
    run::ConvertTempsCtoF(t);
    run::ConvertSpeedsKmhToMph(s);
    for (int i = 0; i < 24; i += 4) {
        // -999 must come through unconverted, while -1 is an ordinary temperature: -1 * 1.8 + 32 =
        // 30.2. For speeds it is -1 that stays as it is.
        EXPECT_EQ(t(i + 1), -999.0f);
        EXPECT_FLOAT_EQ(t(i + 2), 30.2f);
        EXPECT_EQ(t(i + 3), 32.0f);
        EXPECT_EQ(t(i + 4), 104.0f);
        EXPECT_EQ(s(i + 1), -1.0f);
        EXPECT_EQ(s(i + 2), 0.0f);
        // The expected value uses the same float factor, so the comparison can be exact.
        EXPECT_EQ(s(i + 3), 100.0f * 0.6213712f);
        EXPECT_EQ(s(i + 4), 50.0f * 0.6213712f);
    }
}

}  // namespace
}  // namespace zanto::test
