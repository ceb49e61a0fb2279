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
#include "support/test_support.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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

// A survival row: the class and fuel, then the rates of ages 0 to 45.
std::string SurvRow(const std::string& head, const std::function<std::string(int)>& rate) {
    std::string row = head;
    for (int age = 0; age <= 45; ++age) row += " " + rate(age);
    return row;
}
std::string Falling(int age) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 1.0 - 0.02 * age);
    return text;
}

// The warnings of rows whose rate rises with age, in the order told.
std::vector<std::string> RiseWarnings(const std::vector<std::string>& lines) {
    std::vector<std::string> told;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if ((lines[i] == "Warning from Surv File:" || lines[i] == "Warning from SurvST File:") &&
            lines[i + 1].find("Rises With Age") != std::string::npos)
            told.push_back(lines[i + 1].substr(2));
    return told;
}

// A survival rate is the cumulative share of a model year's vehicles still
// in use at an age, which cannot rise with age: a row whose rate rises from
// one age to the next is taken and run as given, and told once the file is
// read to its end, once a row: its first rise (the rate and its age after
// the rate and age before, as written), its class and fuel, then its file
// and line. Where a 0 comes before the rise the model year ends at that 0 and
// the rates after it change nothing, which the warning says. Equal rates are
// no rise, nor is a row of zeros or one that ends in zeros; a file refused at
// a later line runs none of its rows and tells nothing of them.
TEST_F(UserFilesTest, SurvivalRowsThatRiseWithAgeAreToldOnceAtTheirLine) {
    const std::string lt = "Survival Rate in Surv Data File Rises With Age: ";
    const std::string st = "Survival Rate in Surv ST Data File Rises With Age: ";
    const std::string as_given =
        "; run as given, though the share of a model year's vehicles still in use cannot rise with age";
    const std::string car = " of class 1 (PCP$), fuel 1 (GAS$)";
    const std::string falling = SurvRow("1 1", Falling);
    struct Case {
        const char* name;
        UserFileKind kind;
        std::vector<std::string> rows;  // the file's lines after its first, a comment
        bool ok;
        std::vector<std::string> told;  // each with its line, which the place follows
    };
    const std::vector<Case> cases = {
        {"falling", UserFileKind::Surv, {falling}, true, {}},
        {"ones", UserFileKind::SurvST, {SurvRow("1 1", [](int) { return "1"; })}, true, {}},
        {"zeros", UserFileKind::Surv, {SurvRow("1 1", [](int) { return "0"; })}, true, {}},
        {"falling, then zeros", UserFileKind::Surv,
         {SurvRow("1 1", [](int a) { return a >= 10 ? std::string("0") : Falling(a); })}, true, {}},
        {"equal pairs", UserFileKind::Surv, {SurvRow("1 1", [](int a) { return Falling(a - a % 2); })}, true, {}},
        {"-0 then 0", UserFileKind::Surv,
         {SurvRow("1 1", [](int a) { return a == 0 ? std::string("1") : a == 1 ? "-0" : "0"; })}, true, {}},
        {"1e-40 to age 9, then 1", UserFileKind::Surv,
         {SurvRow("1 1", [](int a) { return a < 10 ? "1e-40" : "1"; })}, true,
         {lt + "1 at age 10 after 1e-40 at age 9" + car + as_given + "|2"}},
        {"several rises, the first told", UserFileKind::SurvST,
         {SurvRow("VQP5$ lpg$", [](int a) { return a % 2 == 0 && a > 0 ? Falling(a - 2) : Falling(a); })}, true,
         {st + "1.00 at age 2 after 0.98 at age 1 of class 21 (VQP5$), fuel 3 (LPG$)" + as_given + "|2"}},
        {"rise at age 45", UserFileKind::Surv,
         {SurvRow("1 1", [](int a) { return a == 45 ? "0.5" : Falling(a); })}, true,
         {lt + "0.5 at age 45 after 0.12 at age 44" + car + as_given + "|2"}},
        {"rise after a 0", UserFileKind::SurvST,
         {SurvRow("TAXI$ LPG$", [](int a) { return a == 10 ? std::string("0") : Falling(a); })}, true,
         {st + "0.78 at age 11 after 0 at age 10 of class 2 (TAXI$), fuel 3 (LPG$); its rate of 0 at age 10 ends "
               "the model year, so the rates after it change nothing|2"}},
        {"0 at age 0, then 1", UserFileKind::Surv,
         {SurvRow("1 1", [](int a) { return a == 0 ? "0" : "1"; })}, true,
         {lt + "1 at age 1 after 0 at age 0" + car +
          "; its rate of 0 at age 0 leaves the model year its first year alone, so the rates after it change "
          "nothing|2"}},
        {"two rising rows, each at its line", UserFileKind::Surv,
         {SurvRow("1 2", [](int a) { return a == 3 ? "0.99" : Falling(a); }), "", falling,
          SurvRow("16 1", [](int a) { return a == 1 ? "0.9" : "1"; })},
         true,
         {lt + "0.99 at age 3 after 0.96 at age 2 of class 1 (PCP$), fuel 2 (DSL$)" + as_given + "|2",
          lt + "1 at age 2 after 0.9 at age 1 of class 16 (VQMC$), fuel 1 (GAS$)" + as_given + "|5"}},
        {"a rising row of a file refused later", UserFileKind::Surv,
         {SurvRow("1 1", [](int a) { return a < 10 ? "1e-40" : "1"; }), SurvRow("22 1", Falling)}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zanto::test::TempDir dir;
        const std::string file = dir.file("surv.txt");
        {
            std::ofstream out(file);
            out << "# survival\n";
            for (const std::string& row : c.rows) out << row << "\n";
        }
        zanto::test::headless().console.clear();
        EXPECT_EQ(ReadUserDataFile(c.kind, file, scen_), c.ok);
        std::vector<std::string> told;
        for (const std::string& t : c.told) {
            const std::size_t bar = t.find('|');
            told.push_back(t.substr(0, bar) + " (\"" + file + "\", line " + t.substr(bar + 1) + ")");
        }
        EXPECT_EQ(RiseWarnings(console()), told);
    }
}

// The rows of the built-in tables, copied into a survival file, are not told
// of, as they stand from program start (their rows without data all 0) and
// after the zero-to-one pass (those rows all 1).
TEST_F(UserFilesTest, TheBuiltInSurvivalRowsDoNotRiseWithAge) {
    const auto rows_of = [](const data::SurvivalTable& t) {
        std::string text;
        for (VehClass v : kVehClasses)
            for (Fuel f : kFuels) {
                text += std::to_string(index_value(v)) + " " + std::to_string(index_value(f));
                for (int age = 0; age <= 45; ++age) {
                    char rate[32];
                    std::snprintf(rate, sizeof rate, " %.9g", static_cast<double>(t(Age{age}, v, f)));
                    text += rate;
                }
                text += "\n";
            }
        return text;
    };
    const data::SurvivalTable lt = data::LT_Survival_Rate(), st = data::ST_Survival_Rate();
    data::detail::Surv_Program_Start();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "program start" : "after the zero-to-one pass");
        zanto::test::TempDir dir;
        for (const data::SurvivalTable* t :
             {&data::LT_Survival_Rate(), &data::ST_Survival_Rate(), &data::VQ25_Survival_Rate()}) {
            const std::string file = dir.file("surv.txt");
            std::ofstream(file) << rows_of(*t);
            zanto::test::headless().console.clear();
            scen_.user_lines.clear();
            EXPECT_TRUE(ReadUserDataFile(UserFileKind::Surv, file, scen_));
            EXPECT_TRUE(ReadUserDataFile(UserFileKind::SurvST, file, scen_));
            EXPECT_EQ(RiseWarnings(console()), std::vector<std::string>{});
            EXPECT_EQ(scen_.user_lines.surv.size(), 63u);
            EXPECT_EQ(scen_.user_lines.surv_st.size(), 63u);
        }
        data::Surv_Zero_To_One();
    }
    data::LT_Survival_Rate() = lt;
    data::ST_Survival_Rate() = st;
}

}  // namespace
}  // namespace zanto::scenario::test
