// Runs the built zanto program on scenario files whose I/M schedules no step
// of the run takes, of each scenario type: every schedule under One-County
// (the area as a whole runs without them), a second schedule of the same
// sub-area By-Area and any after the first under Average, and a schedule the
// steps take none of whose items applies in the run's calendar years. Each
// is warned of once, at its Area-Number line, in the console and the input
// file's log, with why and what would take it; the file runs as given, and
// every report equals that of the run without it. The schedules the steps
// take and that act (By-Area and Average with one schedule, Average with one
// of another sub-area) are not warned of and change the reports.
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;

// One schedule: its Area-Number and Schedule-Item lines.
struct Sched {
    int area;
    std::string item;  // "10 2005 1"
};
using Block = std::optional<std::vector<Sched>>;  // nullopt: no Begin-Scenario-IM

struct Type {
    const char* mode;  // Program-Mode
    std::string lines; // the type's keys of the scenario block
};

std::string Input(const Type& type, const std::string& method, const Block& block) {
    std::string text = std::string(
        "ZantoVQ42-Header\n    Version 3 1 0 0\n    Scenario-Count 1\n    VQUNITS Y\nEnd-Header\n"
        "Begin-Scenario 1\n    Title I/M schedules no step takes\n    Program-Mode ") + type.mode +
        "\n    Area-Method " + method +
        "\n    Area-Type ZUR\n    Area-Number 38 [Tarvessia]\n    HC-Mode TOG\n    PM-Mode PM10\n    BYr -1\n"
        "    MYr All\n    Vehicles PC LGV3\n" + type.lines + "End-Scenario\n";
    if (!block) return text;
    text += "Begin-Scenario-IM\n";
    for (const Sched& s : *block)
        text += "    Begin-IM-AreaSched\n        Area-Number " + std::to_string(s.area) + "\n        Schedule-Item " +
                s.item + "\n    End-IM-AreaSched\n";
    return text + "End-Scenario-IM\n";
}

// The line of the file that holds its `n`-th Area-Number of a schedule (1
// the first).
int AreaNumberLine(const std::string& text, int n) {
    std::istringstream in(text);
    int at = 0, seen = 0;
    bool in_block = false;
    for (std::string line; std::getline(in, line);) {
        ++at;
        if (line == "Begin-Scenario-IM") in_block = true;
        if (in_block && line.find("Area-Number") != std::string::npos && ++seen == n) return at;
    }
    return 0;
}

// A report without what tells one run from another: its run dates and times.
std::string Comparable(const std::string& report) {
    static const std::regex date(R"(\d\d/\d\d/\d\d( \d\d:\d\d:\d\d)?)");
    return std::regex_replace(report, date, "DATE");
}

// The reports a run wrote into its folder (every file but the input and the
// logs), by name.
std::vector<std::string> Reports(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".inp" && ext != ".log") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}


struct Case {
    std::string what;
    std::string method;
    Block block;
    // The block whose run's reports the case's equal (nullopt: none); for a
    // schedule that acts, the reports differ from those without a block.
    Block same_as;
    // The warnings: the schedule (1 the first) and why; "{line N}" in a
    // reason stands for the line of schedule N's Area-Number.
    std::vector<std::pair<int, std::string>> warned;
};

const std::string kHead = "Warning from Read_ScenIM:";
const std::string kOneCounty =
    "is taken by no step of the run: the scenario runs One-County, whose steps are of the area as a whole, which runs "
    "without the scenario's IM schedules; ";
const std::string kTakeInArea =
    "Area-Method By-Area takes the first schedule of each sub-area it steps through (sub-area 43), Average the "
    "scenario's first schedule";
const std::string kTakeOutside =
    "Area-Method Average takes the scenario's first schedule, whatever its Area-Number, and By-Area the first schedule "
    "of each sub-area it steps through (sub-area 43), refusing one of sub-area 12";

void ExpectCases(const Type& type, const std::vector<Case>& cases) {
    std::vector<std::string> files;
    for (const Case& c : cases) {
        files.push_back(Input(type, c.method, c.block));
        files.push_back(Input(type, c.method, c.same_as));
    }
    const auto runs = test::RunEachFile(files);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const test::ProgramRun run = runs[2 * i]->run.get();
        const test::ProgramRun other = runs[2 * i + 1]->run.get();
        const fs::path& dir = runs[2 * i]->dir.path();
        const fs::path& other_dir = runs[2 * i + 1]->dir.path();
        // A warning never fails the file.
        EXPECT_EQ(run.exit_status, 0) << run.console;
        EXPECT_EQ(run.console.find("ERROR"), std::string::npos) << run.console;
        EXPECT_EQ(other.exit_status, 0) << other.console;
        const std::vector<std::string> names = Reports(dir);
        ASSERT_FALSE(names.empty());
        ASSERT_EQ(names, Reports(other_dir));
        std::string first_difference;
        for (const std::string& name : names) {
            const std::string differs = test::FirstDifference(Comparable(test::read_file(dir / name)),
                                                              Comparable(test::read_file(other_dir / name)));
            if (!c.warned.empty()) {
                EXPECT_EQ(differs, "") << name << ": the schedule warned of changes the report";
            }
            if (first_difference.empty()) first_difference = differs;
        }
        std::vector<std::string> want;
        for (auto [sched, reason] : c.warned) {
            for (int n = 1; n <= 9; ++n)
                for (std::size_t at; (at = reason.find("{line " + std::to_string(n) + "}")) != std::string::npos;)
                    reason.replace(at, 8, "line " + std::to_string(AreaNumberLine(files[2 * i], n)));
            want.push_back("IM schedule " + std::to_string(sched) + " (Area-Number " +
                           std::to_string((*c.block)[static_cast<std::size_t>(sched - 1)].area) + ") " + reason +
                           "; it changes nothing (\"f.inp\", line " +
                           std::to_string(AreaNumberLine(files[2 * i], sched)) + ")");
        }
        // Once, in the console and the input file's log.
        EXPECT_EQ(test::MessageTexts(run.console, kHead), want) << run.console;
        EXPECT_EQ(test::MessageTexts(test::read_file(dir / "f.log"), kHead), want);
        if (c.warned.empty()) {
            EXPECT_NE(first_difference, "") << "the schedule changes no report";
        }
    }
}

// The cases of each type: the schedules no step takes, that act on nothing,
// and those that act.
std::vector<Case> Cases(int cal_year) {
    const Sched programme{43, "10 2005 1"};
    const std::string later_years = std::to_string(cal_year + 5);
    const std::vector<Sched> two = {programme, {43, "7 1998 6"}};
    return {
        {"One-County, programme 10 of sub-area 43", "One-County", std::vector<Sched>{programme}, std::nullopt,
         {{1, kOneCounty + kTakeInArea}}},
        {"One-County, a schedule of sub-area 12", "One-County", std::vector<Sched>{{12, "10 2005 1"}}, std::nullopt,
         {{1, kOneCounty + kTakeOutside}}},
        {"By-Area, a second schedule of sub-area 43", "By-Area", two, std::vector<Sched>{programme},
         {{2, "is taken by no step of the run: a By-Area run takes the first schedule of each sub-area it steps "
              "through (sub-area 43), and sub-area 43's is IM schedule 1 ({line 1}); give a sub-area one schedule, all "
              "its items in it"}}},
        {"Average, a second schedule", "Average", two, std::vector<Sched>{programme},
         {{2, "is taken by no step of the run: an Average run takes the scenario's first schedule ({line 1}) for "
              "the area as a whole, whatever its Area-Number; give the scenario one schedule, all its items in it"}}},
        {"By-Area, programme 10 from after the run's year", "By-Area",
         std::vector<Sched>{{43, "10 " + later_years + " 1"}}, std::nullopt,
         {{1, "acts on nothing in the run: no item of it applies in a calendar year of the run (" +
                  std::to_string(cal_year) + "): item 1 (programme 10) starts in " + later_years}}},
        {"By-Area, programme 10 of sub-area 43", "By-Area", std::vector<Sched>{programme}, std::nullopt, {}},
        {"Average, programme 10", "Average", std::vector<Sched>{programme}, std::nullopt, {}},
        {"Average, programme 10 of sub-area 12", "Average", std::vector<Sched>{{12, "10 2005 1"}}, std::nullopt, {}},
    };
}

TEST(ImScheduleUseProgramTest, TalvekSchedulesNoStepTakesAreWarnedOfAndChangeNothing) {
    ExpectCases({"Talvek",
                 "    CYr 2020\n    Season July\n    Talvek-Reports TVK_Standard CSV_Standard PYRANTE Weight "
                 "Detail_ModelYear Detail_TechGroup Detail_Speeds\n    Talvek-Daily\n    Talvek-Speeds 5\n"},
                Cases(2020));
}

TEST(ImScheduleUseProgramTest, ZantoSchedulesNoStepTakesAreWarnedOfAndChangeNothing) {
    ExpectCases({"Zanto",
                 "    CYr 2025\n    Season Annual\n    Zanto-Reports BIN ERP RTS RTL\n    Zanto-Speed 0 30 80\n"
                 "    Zanto-Temps 10 30\n    Zanto-RH 50\n"},
                Cases(2025));
}

TEST(ImScheduleUseProgramTest, QuilmardSchedulesNoStepTakesAreWarnedOfAndChangeNothing) {
    ExpectCases({"Quilmard",
                 "    CYr 2020\n    Season Annual\n    Quilmard-Reports OUT_NoIM OUT_WithIM OUT_TGDetail CYW_NoIM "
                 "CYW_WithIM CYW_IMBenefits RGn_RegFracs MYn_ModelYearEF\n    Quilmard-BagOptions UC_Bag_2\n"
                 "    Quilmard-CorrectionFactors Corrected\n"},
                Cases(2020));
}

// A scenario's second Begin-Scenario-IM block replaces its first whole: each
// schedule of the first is warned of once, at its Area-Number line (one
// warned of already, as One-County's, is not told again), and the reports
// equal those of the second block alone.
TEST(ImScheduleUseProgramTest, ASchedulePassedOverByALaterBlockOfTheScenarioIsWarnedOf) {
    const Type talvek{"Talvek",
                      "    CYr 2020\n    Season July\n    Talvek-Reports TVK_Standard CSV_Standard Detail_TechGroup\n"
                      "    Talvek-Daily\n    Talvek-Speeds 5\n"};
    const std::vector<Sched> first = {{43, "10 2005 1"}, {43, "7 1998 6"}};
    const std::vector<Sched> second = {{43, "10 2012 1"}};
    auto second_block = [&](const std::string& method) {
        const std::string alone = Input(talvek, method, second);
        return alone.substr(alone.find("Begin-Scenario-IM"));
    };
    struct Replaced {
        std::string method;
        std::vector<int> warned;  // the schedules of the first block told as replaced
    };
    const std::vector<Replaced> cases = {{"By-Area", {1}}, {"Average", {1}}, {"One-County", {}}};
    std::vector<std::string> files;
    for (const Replaced& c : cases) {
        files.push_back(Input(talvek, c.method, first) + second_block(c.method));
        files.push_back(Input(talvek, c.method, second));
    }
    const auto runs = test::RunEachFile(files);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].method);
        const std::string& text = files[2 * i];
        const test::ProgramRun run = runs[2 * i]->run.get();
        const test::ProgramRun alone = runs[2 * i + 1]->run.get();
        ASSERT_EQ(run.exit_status, 0) << run.console;
        ASSERT_EQ(alone.exit_status, 0) << alone.console;
        const int first_block = AreaNumberLine(text, 1) - 2, second_block_line = AreaNumberLine(text, 3) - 2;
        std::vector<std::string> replaced;
        for (const int n : cases[i].warned)
            replaced.push_back("IM schedule " + std::to_string(n) + " (Area-Number 43) is taken by no step of the run: "
                               "its Begin-Scenario-IM block (line " + std::to_string(first_block) +
                               ") is replaced whole by the scenario's next one (line " +
                               std::to_string(second_block_line) +
                               "), which the run reads in its place; give the scenario one Begin-Scenario-IM block, "
                               "all its schedules in it; it changes nothing (\"f.inp\", line " +
                               std::to_string(AreaNumberLine(text, n)) + ")");
        std::vector<std::string> told;
        for (const std::string& m : test::MessageTexts(run.console, kHead))
            if (m.find("is replaced whole") != std::string::npos) told.push_back(m);
        EXPECT_EQ(told, replaced) << run.console;
        std::vector<std::string> logged;
        for (const std::string& m : test::MessageTexts(test::read_file(runs[2 * i]->dir.path() / "f.log"), kHead))
            if (m.find("is replaced whole") != std::string::npos) logged.push_back(m);
        EXPECT_EQ(logged, replaced);
        // Every schedule of the first block is told once, for one reason.
        const std::vector<std::string> all = test::MessageTexts(run.console, kHead);
        for (const int n : {1, 2})
            EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                    [&](const std::string& m) {
                                        return m.starts_with("IM schedule " + std::to_string(n) + " ") &&
                                               m.ends_with("line " + std::to_string(AreaNumberLine(text, n)) + ")");
                                    }),
                      1)
                << n;
        const fs::path& dir = runs[2 * i]->dir.path();
        const fs::path& other = runs[2 * i + 1]->dir.path();
        const std::vector<std::string> names = Reports(dir);
        ASSERT_EQ(names, Reports(other));
        for (const std::string& name : names)
            EXPECT_EQ(test::FirstDifference(Comparable(test::read_file(dir / name)),
                                            Comparable(test::read_file(other / name))),
                      "")
                << name;
    }
}

}  // namespace
}  // namespace zanto
