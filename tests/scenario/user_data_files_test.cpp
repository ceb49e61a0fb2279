// The user data files: the line checks of each kind with their warnings and
// line counts, the tables they fill, staging (a refused file changes
// nothing), the closing of the file and the regime-lookup switch.
#include "core/channels.hpp"
#include "core/options.hpp"
#include "data/default_tables.hpp"
#include "data/survival.hpp"
#include "engine/factors/regime_fractions.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/user_data_files.hpp"
#include "scen_fixture.hpp"

#include <filesystem>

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

TEST_F(UserFilesTest, AcceptedFilesFillTheirTables) {
    ASSERT_TRUE(ReadUserDataFile(UserFileKind::PopG, user_fixture("popg_good.txt"), scen_));
    const auto& popg = data::Pop_Growth_Rate();
    EXPECT_FLOAT_EQ(popg(2020, VehClass::MC, Fuel::Petrol, kTerritorySlot), 0.02f);
    EXPECT_FLOAT_EQ(popg(2021, VehClass::PC, Fuel::Diesel, kTerritorySlot), 0.02f);
    EXPECT_FLOAT_EQ(popg(2020, VehClass::P1, Fuel::Petrol, kTerritorySlot), 0.0f);
    EXPECT_FLOAT_EQ(popg(2020, VehClass::PC, Fuel::Petrol, SubArea{42}), 0.0f);
    EXPECT_TRUE(reported("Info", "INP", "User-specific Population Growth Rate File: " + user_fixture("popg_good.txt")));

    option_flags().set(OptionFlag::REGL, false);
    ASSERT_TRUE(ReadUserDataFile(UserFileKind::RegG, user_fixture("regg_good.txt"), scen_));
    const auto& regg = engine::REGG_TAB();
    EXPECT_FLOAT_EQ(regg(0, engine::Regime::High, Pollutant::CO, 12), 2.5f);
    EXPECT_FLOAT_EQ(regg(20, engine::Regime::High, Pollutant::CO, 12), 20.0f);
    EXPECT_FLOAT_EQ(regg(21, engine::Regime::High, Pollutant::CO, 12), 0.0f);
    EXPECT_TRUE(OptionIsSet(OptionFlag::REGL));
    EXPECT_TRUE(reported("Info", "RegG", "Regime Lookup Activated"));

    // The same survival file under both survival keys fills both tables.
    ASSERT_TRUE(ReadUserDataFile(UserFileKind::Surv, user_fixture("surv_good.txt"), scen_));
    ASSERT_TRUE(ReadUserDataFile(UserFileKind::SurvST, user_fixture("surv_good.txt"), scen_));
    EXPECT_FLOAT_EQ(data::LT_Survival_Rate()(Age{45}, VehClass::P5, Fuel::LPG), 0.10f);
    EXPECT_FLOAT_EQ(data::ST_Survival_Rate()(Age{0}, VehClass::P5, Fuel::LPG), 1.0f);
    EXPECT_FLOAT_EQ(data::ST_Survival_Rate()(Age{1}, VehClass::PC, Fuel::Petrol), 0.98f);
}

TEST_F(UserFilesTest, RefusedFileChangesNothingAndMissingFileLeavesTheOpenText) {
    EXPECT_FALSE(ReadUserDataFile(UserFileKind::PopG, user_fixture("popg_year_2042.txt"), scen_));
    EXPECT_FLOAT_EQ(data::Pop_Growth_Rate()(2020, VehClass::PC, Fuel::Petrol, kTerritorySlot), 0.0f);

    const std::string missing = user_fixture("no_such_file.txt");
    ScenFileMsg().clear();
    EXPECT_FALSE(ReadUserDataFile(UserFileKind::Surv, missing, scen_));
    EXPECT_EQ(ScenFileMsg(), "Error 2 opening file: \"" + missing + "\" for reading.");
    EXPECT_TRUE(reported("Warning", "Surv File:", "General Read Error at Line: 0 (\"" + missing + "\")"));
    EXPECT_EQ(scen_.file_surv, missing);
}

}  // namespace
}  // namespace zanto::scenario::test
