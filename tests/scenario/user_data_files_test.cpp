// The user data files: the line checks of each kind with their warnings and
// line counts, the lines a file gives its scenario (a refused file gives
// none), the closing of the file, and what the files of the scenarios of a
// list give each of them to run with.
#include "core/channels.hpp"
#include "core/options.hpp"
#include "data/default_tables.hpp"
#include "data/survival.hpp"
#include "engine/factors/regime_fractions.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/user_data_files.hpp"
#include "scen_fixture.hpp"

#include <filesystem>
#include <iterator>
#include <tuple>
#include <vector>

namespace zanto::scenario::test {
namespace {

std::string user_fixture(const std::string& name) {
    return (std::filesystem::path(ZANTO_TEST_DATA_DIR) / "scenario" / "user" / name).string();
}

class UserFilesTest : public ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        message_switches().boxes_on = false;
        InitScenDefaults(scen_);
        ScenFileMsg().clear();
        data::Pop_Growth_Rate().zero();
        engine::REGG_TAB().zero();
        data::LT_Survival_Rate().zero();
        data::ST_Survival_Rate().zero();
    }
    ScenRec scen_;
};

TEST_F(UserFilesTest, LineChecksGiveTheirWarningsAndLineCounts) {
    struct Case {
        UserFileKind kind;
        std::string file;
        bool ok;
        std::string routine, warning;  // the line's own warning ("" none)
        int line;                      // the refused line, blank and comment lines counted
    };
    const std::vector<Case> cases = {
        {UserFileKind::PopG, "popg_good.txt", true, "", "", 0},
        {UserFileKind::PopG, "popg_year_fuel_only.txt", true, "", "", 0},
        {UserFileKind::PopG, "comments_only.txt", true, "", "", 0},
        {UserFileKind::PopG, "popg_year_2042.txt", false, "PopG File",
         "Calendar Year Value in PopG Data File Beyond Bounds: 2042", 2},
        {UserFileKind::PopG, "popg_fuel_7_line_5.txt", false, "PopG File",
         "Fuel Index in PopG Data File Beyond Bounds: 7", 5},
        {UserFileKind::PopG, "popg_rate_1_5.txt", false, "PopG File", "Invalid real value: 1.5", 1},
        {UserFileKind::RegG, "regg_good.txt", true, "", "", 0},
        {UserFileKind::RegG, "regg_bin_0.txt", false, "RegG File",
         "Invalid odometer Bin Size: 1 1 1 0 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20"
         "  at Field: 4",
         1},
        {UserFileKind::RegG, "regg_19_values.txt", false, "RegG File",
         "Invalid or Missing Regime Growth Rate: 1 1 1 1.0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19"
         "  at Field: 20",
         1},
        {UserFileKind::Surv, "surv_good.txt", true, "", "", 0},
        {UserFileKind::SurvST, "surv_good.txt", true, "", "", 0},
        {UserFileKind::Surv, "surv_class_22.txt", false, "Surv File",
         "Vehicle Class in Surv Data File Beyond Bounds: 22", 1},
        {UserFileKind::SurvST, "surv_class_22.txt", false, "SurvST File",
         "Vehicle Class in Surv ST Data File Beyond Bounds: 22", 1},
        {UserFileKind::Surv, "surv_45_rates.txt", false, "Surv File", "", 1},
        {UserFileKind::Surv, "surv_rate_1_5_line_3.txt", false, "Surv File",
         "Survival Rate in Surv Data File Beyond Bounds: 1.5 at age 3 of class 17 (VQP1$), fuel 2 (DSL$) (allowed: 0 "
         "to 1, the share of the model year's vehicles still in use)",
         3},
        {UserFileKind::SurvST, "surv_rate_1_5_line_3.txt", false, "SurvST File",
         "Survival Rate in Surv ST Data File Beyond Bounds: 1.5 at age 3 of class 17 (VQP1$), fuel 2 (DSL$) (allowed: "
         "0 to 1, the share of the model year's vehicles still in use)",
         3},
    };
    const char* general[] = {"", "PopG File:", "RegG File:", "Surv File:", "SurvST File:"};
    const char* keys[] = {"", "FILEPOPG", "FILEREGG", "FILESURV", "FILESURVST"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        zanto::test::headless().console.clear();
        ScenFileMsg().clear();
        const std::string file = user_fixture(c.file);
        EXPECT_EQ(ReadUserDataFile(c.kind, file, scen_), c.ok);
        EXPECT_EQ(scen_.use_file(static_cast<int>(c.kind)), c.ok);
        if (!c.warning.empty()) {
            EXPECT_TRUE(reported("Warning", c.routine, c.warning));
        }
        // One place: the number of the refused line and the file as named.
        const std::string line = "General Read Error at Line: " + std::to_string(c.line) + " (\"" + file + "\")";
        EXPECT_EQ(reported("Warning", general[static_cast<int>(c.kind)], line), !c.ok);
        EXPECT_EQ(ScenFileMsg(), c.ok ? std::string()
                                      : "Invalid " + std::string(keys[static_cast<int>(c.kind)]) + " value " + file +
                                            " (refused at its line " + std::to_string(c.line) + ")");
        EXPECT_FALSE(channels().is_open(kPopGUnit) || channels().is_open(kRegGUnit) ||
                     channels().is_open(kSurvUnit));
    }
    // The survival line with 45 rates names the missing age.
    zanto::test::headless().console.clear();
    ReadUserDataFile(UserFileKind::Surv, user_fixture("surv_45_rates.txt"), scen_);
    bool named = false;
    for (const std::string& l : console()) named |= l.size() > 14 && l.substr(l.size() - 14) == "  at Field: 45";
    EXPECT_TRUE(named);
}

// A file read to its end gives its scenario its lines; the tables it
// replaces, and the regime-growth lookup, are the run's to set, scenario by
// scenario (engine::Apply_User_Files).
TEST_F(UserFilesTest, AcceptedFilesGiveTheScenarioTheirLinesAndLeaveTheTables) {
    ASSERT_TRUE(ReadUserDataFile(UserFileKind::PopG, user_fixture("popg_good.txt"), scen_));
    ASSERT_EQ(scen_.user_lines.popg.size(), 2u);
    EXPECT_EQ(scen_.user_lines.popg[1].year, 2021);
    EXPECT_EQ(scen_.user_lines.popg[1].fuel, 2);
    EXPECT_FLOAT_EQ(scen_.user_lines.popg[1].rates[15], 0.02f);
    EXPECT_TRUE(reported("Info", "INP", "User-specific Population Growth Rate File: " + user_fixture("popg_good.txt")));

    option_flags().set(OptionFlag::REGL, false);
    ASSERT_TRUE(ReadUserDataFile(UserFileKind::RegG, user_fixture("regg_good.txt"), scen_));
    ASSERT_EQ(scen_.user_lines.regg.size(), 2u);
    const RegGLine& high_co = scen_.user_lines.regg[0];
    EXPECT_EQ(std::tie(high_co.regime, high_co.pollutant, high_co.tg), std::make_tuple(3, 2, 12));
    EXPECT_FLOAT_EQ(high_co.bin_size, 2.5f);
    EXPECT_FLOAT_EQ(high_co.values[19], 20.0f);
    EXPECT_FALSE(OptionIsSet(OptionFlag::REGL));
    EXPECT_FALSE(reported("Info", "RegG", "Regime Lookup Activated"));

    // The same survival file under both survival keys gives both kinds.
    ASSERT_TRUE(ReadUserDataFile(UserFileKind::Surv, user_fixture("surv_good.txt"), scen_));
    ASSERT_TRUE(ReadUserDataFile(UserFileKind::SurvST, user_fixture("surv_good.txt"), scen_));
    EXPECT_EQ(scen_.user_lines.surv, scen_.user_lines.surv_st);
    ASSERT_EQ(scen_.user_lines.surv.size(), 2u);
    EXPECT_EQ(scen_.user_lines.surv[0].veh, 21);
    EXPECT_EQ(scen_.user_lines.surv[0].fuel, 3);
    EXPECT_FLOAT_EQ(scen_.user_lines.surv[1].rates[1], 0.98f);

    // A second file of a kind in the same block follows the first's lines
    // (and acts over them, as UserFilesFor takes the last line of a key).
    ASSERT_TRUE(ReadUserDataFile(UserFileKind::PopG, user_fixture("comments_only.txt"), scen_));
    EXPECT_EQ(scen_.user_lines.popg.size(), 2u);
    EXPECT_TRUE(scen_.use_file(1));
    ASSERT_TRUE(ReadUserDataFile(UserFileKind::PopG, user_fixture("popg_good.txt"), scen_));
    EXPECT_EQ(scen_.user_lines.popg.size(), 4u);

    EXPECT_FLOAT_EQ(data::Pop_Growth_Rate()(2020, VehClass::MC, Fuel::Petrol, kTerritorySlot), 0.0f);
    EXPECT_FLOAT_EQ(engine::REGG_TAB()(0, engine::Regime::High, Pollutant::CO, 12), 0.0f);
    EXPECT_FLOAT_EQ(data::LT_Survival_Rate()(Age{45}, VehClass::P5, Fuel::LPG), 0.0f);
    EXPECT_FLOAT_EQ(data::ST_Survival_Rate()(Age{1}, VehClass::PC, Fuel::Petrol), 0.0f);
}

// What the files give each scenario: of every key the last line among the
// files of the scenarios up to it, in key order; a scenario without a file
// of a kind takes what the ones before it give.
TEST_F(UserFilesTest, FilesActFromTheirScenarioToTheEndOfTheList) {
    const auto popg = [](int year, int fuel, float rate) {
        PopGLine l{year, fuel, {}};
        l.rates.fill(rate);
        return l;
    };
    const auto scenario = [](int no, const std::string& file, std::vector<PopGLine> lines, bool regg = false) {
        ScenRec s;
        InitScenDefaults(s);
        s.scen_no = no;
        s.use_file(1) = !file.empty();
        s.file_pop_g = file;
        s.user_lines.popg = std::move(lines);
        s.use_file(2) = regg;
        return s;
    };
    ScenarioList& list = ScenList();
    list.push_back(scenario(1, "", {}));
    list.push_back(scenario(2, "a.txt", {popg(2021, 1, 0.1f), popg(2020, 2, 0.2f), popg(2021, 1, 0.3f)}));
    list.push_back(scenario(3, "", {}, true));
    list.push_back(scenario(4, "b.txt", {popg(2021, 1, 0.4f)}));
    list.push_back(scenario(5, "c.txt", {popg(2020, 2, 0.5f), popg(2022, 3, 0.6f)}));
    // A scenario whose use flag is off (its file set aside) gives nothing.
    ScenRec aside = scenario(6, "d.txt", {popg(2030, 1, 0.7f)});
    aside.use_file(1) = false;
    list.push_back(aside);

    struct Case {
        int scen;
        std::vector<PopGLine> lines;
        bool regime_growth;
        UserFileLeftover left;  // of the scenario's own file
    };
    const std::vector<Case> cases = {
        {1, {}, false, {}},
        {2, {popg(2020, 2, 0.2f), popg(2021, 1, 0.3f)}, false, {}},
        {3, {popg(2020, 2, 0.2f), popg(2021, 1, 0.3f)}, true, {}},
        {4, {popg(2020, 2, 0.2f), popg(2021, 1, 0.4f)}, true, {1, {"a.txt"}}},
        {5, {popg(2020, 2, 0.5f), popg(2021, 1, 0.4f), popg(2022, 3, 0.6f)}, true, {1, {"b.txt"}}},
        {6, {popg(2020, 2, 0.5f), popg(2021, 1, 0.4f), popg(2022, 3, 0.6f)}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scen);
        const ScenRec& s = *std::next(list.begin(), c.scen - 1);
        const UserFilesInEffect in_effect = UserFilesFor(list, s);
        EXPECT_EQ(in_effect.lines.popg, c.lines);
        EXPECT_TRUE(in_effect.lines.regg.empty() && in_effect.lines.surv.empty() && in_effect.lines.surv_st.empty());
        EXPECT_EQ(in_effect.regime_growth, c.regime_growth);
        const UserFileLeftover left = UserFileLinesNotReplaced(list, s, UserFileKind::PopG);
        EXPECT_EQ(left.lines, c.left.lines);
        EXPECT_EQ(left.files, c.left.files);
    }
    // The record being edited (a copy of a list member) takes the members
    // before it and its own lines.
    ScenRec edited = *std::next(list.begin(), 3);
    edited.user_lines.popg = {popg(2040, 1, 0.8f)};
    EXPECT_EQ(UserFilesFor(list, edited).lines.popg,
              (std::vector<PopGLine>{popg(2020, 2, 0.2f), popg(2021, 1, 0.3f), popg(2040, 1, 0.8f)}));
}

TEST_F(UserFilesTest, RefusedFileGivesNoLineAndMissingFileLeavesTheOpenText) {
    ASSERT_TRUE(ReadUserDataFile(UserFileKind::PopG, user_fixture("popg_good.txt"), scen_));
    // Its first line was good: the scenario keeps none of its lines, nor
    // those of the file before it.
    EXPECT_FALSE(ReadUserDataFile(UserFileKind::PopG, user_fixture("popg_year_2042.txt"), scen_));
    EXPECT_TRUE(scen_.user_lines.popg.empty());
    EXPECT_FALSE(scen_.use_file(1));

    const std::string missing = user_fixture("no_such_file.txt");
    ScenFileMsg().clear();
    EXPECT_FALSE(ReadUserDataFile(UserFileKind::Surv, missing, scen_));
    EXPECT_EQ(ScenFileMsg(), "Error 2 opening file: \"" + missing + "\" for reading.");
    EXPECT_TRUE(reported("Warning", "Surv File:", "General Read Error at Line: 0 (\"" + missing + "\")"));
    EXPECT_EQ(scen_.file_surv, missing);
}

}  // namespace
}  // namespace zanto::scenario::test
