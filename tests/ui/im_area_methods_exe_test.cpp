// Runs the built zanto program on the territory under each area method with
// a scenario I/M schedule and without one: every report of a run follows the
// one I/M rule of its area method. One-County takes no schedule, so each of
// its reports is that of the run without one, the idle exhaust of the PYRANTE
// file (.ctf) and the ZANTO idle rates among them; By-Area and Average apply
// the schedule, and the idle records show the programme where the running
// exhaust does. A schedule that names no programme ("0 0 0") changes no
// report under any method.
#include "support/test_support.hpp"
#include "ui/help_page.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using test::FirstDifference;

// The schedules: none, programme 10 from 2005, and an item naming none.
enum class Sched { None, Programme, Empty };
constexpr Sched kScheds[] = {Sched::None, Sched::Programme, Sched::Empty};
const char* const kMethods[] = {"By-Area", "Average", "One-County"};

struct Type {
    const char* mode;   // Program-Mode
    std::string lines;  // the type's keys of the scenario block
    std::vector<std::string> exts;
};

std::string Input(const Type& type, const std::string& method, Sched sched) {
    std::string text = std::string(
        "ZantoVQ42-Header\n    Version 3 1 0 0\n    Scenario-Count 1\n    VQUNITS Y\nEnd-Header\n"
        "Begin-Scenario 1\n    Title I/M under the area methods\n    Program-Mode ") + type.mode +
        "\n    Area-Method " + method +
        "\n    Area-Type ZUR\n    Area-Number 38 [Tarvessia]\n    HC-Mode TOG\n    PM-Mode PM10\n    BYr -1\n"
        "    MYr All\n    Vehicles All\n" + type.lines + "End-Scenario\n";
    if (sched != Sched::None)
        text += std::string("Begin-Scenario-IM\n    Begin-IM-AreaSched\n        Area-Number 43\n        Schedule-Item ") +
                (sched == Sched::Programme ? "10 2005 1" : "0 0 0") + "\n    End-IM-AreaSched\nEnd-Scenario-IM\n";
    return text;
}

std::string CaseName(const std::string& method, Sched sched) {
    return method + (sched == Sched::None ? "-none" : sched == Sched::Programme ? "-programme" : "-empty");
}

// A report without what tells one run from another: its run dates and
// times and its own file name. The I/M Stat line stays: it names the
// programme that acts, so under One-County none whatever the schedule holds.
std::string Comparable(const std::string& report, const std::string& name) {
    static const std::regex date(R"(\d\d/\d\d/\d\d( \d\d:\d\d:\d\d)?)");
    std::string out;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        for (std::size_t at; (at = line.find(name)) != std::string::npos;) line.replace(at, name.size(), "RUN");
        out += std::regex_replace(line, date, "DATE") + "\n";
    }
    return out;
}

// The PYRANTE records of one class and table (a block of each report
// section, from its running-exhaust records on): the emissions (SUMEMS) of
// its running and of its idle exhaust records.
struct CtfBlock {
    int section;  // the report section it is in, 0 the first
    std::string eic;
    std::vector<std::string> running, idle;
};

std::vector<CtfBlock> CtfBlocks(const std::string& ctf) {
    std::vector<CtfBlock> blocks;
    std::istringstream in(ctf);
    bool after_running = false;
    int section = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("# Title")) ++section;
        if (line.starts_with("#") || line.starts_with("CALYR")) {
            after_running = false;
            continue;
        }
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string v; std::getline(fields, v, ',');) f.push_back(v);
        if (f.size() < 24 || f[4].size() != 14) {
            ADD_FAILURE() << "not a PYRANTE record: " << line;
            return blocks;
        }
        // The process code: 706, 734, 764 running, 707, 735, 765 idle exhaust.
        const std::string process = f[4].substr(3, 3);
        const bool running = process == "706" || process == "734" || process == "764";
        const bool idle = process == "707" || process == "735" || process == "765";
        if (running && !after_running) blocks.push_back({section, f[4], {}, {}});
        after_running = running;
        if (blocks.empty()) continue;
        if (running) blocks.back().running.push_back(f[23]);
        if (idle) blocks.back().idle.push_back(f[23]);
    }
    return blocks;
}

bool AllZero(const std::vector<std::string>& values) {
    for (const std::string& v : values)
        if (std::stod(v) != 0.0) return false;
    return true;
}

// The ZANTO idle rates of the text impact file: of each running-exhaust
// record (kind R) at speed 0, its class, column, humidity and temperature
// and its first four values, the exhaust (the scenario's HC, CO, NOx, CO2)
// per hour of idling.
std::vector<std::string> ErpIdleRates(const std::string& erp) {
    std::vector<std::string> rows;
    std::istringstream in(erp);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string v; fields >> v;) f.push_back(v);
        if (f.size() < 9 || f[0] != "9R" || f[4] != "0") continue;
        rows.push_back(f[1] + " " + f[2] + " " + f[3] + ": " + f[5] + " " + f[6] + " " + f[7] + " " + f[8]);
    }
    return rows;
}

// Runs every method and schedule of a type in one batch; the reports by case
// and extension, comparable.
std::map<std::string, std::map<std::string, std::string>> RunType(const Type& type) {
    test::TempDir dir;
    std::vector<std::string> args = {"-BATCH"};
    for (const char* method : kMethods)
        for (Sched sched : kScheds) {
            const std::string name = CaseName(method, sched);
            std::ofstream(dir.path() / (name + ".inp")) << Input(type, method, sched);
            args.push_back(name + ".inp");
        }
    const test::ProgramRun run = test::RunZanto(dir.path(), args);
    EXPECT_EQ(run.exit_status, 0) << run.console.substr(0, 3000);
    std::map<std::string, std::map<std::string, std::string>> reports;
    for (const char* method : kMethods)
        for (Sched sched : kScheds) {
            const std::string name = CaseName(method, sched);
            for (const std::string& ext : type.exts) {
                const fs::path file = dir.path() / (name + ext);
                EXPECT_TRUE(fs::exists(file)) << file;
                reports[name][ext] = Comparable(test::read_file(file), name);
            }
        }
    return reports;
}

// One-County reports what the run without a schedule reports, and a
// schedule without a programme changes nothing, in every report of every
// scenario type.
void ExpectOneRulePerMethod(const Type& type,
                            std::map<std::string, std::map<std::string, std::string>>& reports) {
    for (const std::string& ext : type.exts) {
        SCOPED_TRACE(ext);
        for (const char* method : kMethods) {
            SCOPED_TRACE(method);
            const std::string& none = reports[CaseName(method, Sched::None)][ext];
            EXPECT_EQ(FirstDifference(reports[CaseName(method, Sched::Empty)][ext], none), "");
            const std::string programme = FirstDifference(reports[CaseName(method, Sched::Programme)][ext], none);
            if (std::string(method) == "One-County") {
                EXPECT_EQ(programme, "");
            } else if (ext != ".wt") {
                // The programme acts on the emissions (the weighted activity
                // file holds none).
                EXPECT_NE(programme, "");
            }
        }
    }
}

// By-Area and Average: in each whole-day section (the last of every
// `per_period` sections), a class and table whose running exhaust the
// programme changes has its idle exhaust changed too (where it has any), and
// no other; the hours (rounded to four decimals, where a small change may not
// show) change idle records too.
void ExpectIdleShowsTheProgramme(std::map<std::string, std::map<std::string, std::string>>& reports,
                                 int per_period) {
    for (const char* method : {"By-Area", "Average"}) {
        SCOPED_TRACE(method);
        const std::vector<CtfBlock> none = CtfBlocks(reports[CaseName(method, Sched::None)][".ctf"]);
        const std::vector<CtfBlock> with = CtfBlocks(reports[CaseName(method, Sched::Programme)][".ctf"]);
        ASSERT_EQ(none.size(), with.size());
        int day_changed = 0, hours_changed = 0;
        for (std::size_t i = 0; i < none.size(); ++i) {
            SCOPED_TRACE(none[i].eic);
            ASSERT_EQ(none[i].eic, with[i].eic);
            ASSERT_FALSE(none[i].idle.empty());
            const bool running = none[i].running != with[i].running;
            const bool idle = none[i].idle != with[i].idle;
            if ((none[i].section + 1) % per_period != 0) {
                hours_changed += idle ? 1 : 0;
                continue;
            }
            day_changed += idle ? 1 : 0;
            if (!AllZero(none[i].idle)) {
                EXPECT_EQ(idle, running) << "section " << none[i].section;
            } else {
                EXPECT_FALSE(idle) << "section " << none[i].section;
            }
        }
        EXPECT_GT(day_changed, 0);
        if (per_period > 1) {
            EXPECT_GT(hours_changed, 0);
        }
    }
}

TEST(ImAreaMethodProgramTest, EveryTalvekReportFollowsTheAreaMethodsIMRule) {
    // The help book says so.
    const std::string page = test::Plain(test::read_file(fs::path(ZANTO_SOURCE_DIR) / "help" / "scenario-file.html"));
    EXPECT_NE(page.find("The rule holds for every report of the run alike, the idle exhaust of the PYRANTE file "
                        "(.ctf) and the idle rates of the ZANTO impact files (.bin, .erp) among them"),
              std::string::npos);
    EXPECT_NE(page.find("A schedule whose item names no programme (Schedule-Item 0 0 0) changes no report under any "
                        "method."),
              std::string::npos);

    const Type type = {"Talvek",
                       "    CYr 2020\n    Season July\n    Talvek-Reports TVK_Standard CSV_Standard PYRANTE Weight "
                       "Detail_ModelYear Detail_TechGroup Detail_Speeds\n    Talvek-Daily\n    Talvek-Speeds 5\n",
                       {".tvk", ".csv", ".ctf", ".wt", ".tkn.csv"}};
    auto reports = RunType(type);
    ExpectOneRulePerMethod(type, reports);
    ExpectIdleShowsTheProgramme(reports, 1);
}

TEST(ImAreaMethodProgramTest, EveryHourOfTheTalvekReportsFollowsTheAreaMethodsIMRule) {
    const Type type = {"Talvek",
                       "    CYr 2020\n    Season July\n    Talvek-Reports TVK_Standard CSV_Standard PYRANTE\n"
                       "    Talvek-Hourly\n    Talvek-Speeds 5\n",
                       {".tvk", ".csv", ".ctf"}};
    auto reports = RunType(type);
    ExpectOneRulePerMethod(type, reports);
    ExpectIdleShowsTheProgramme(reports, 25);
}

TEST(ImAreaMethodProgramTest, TheZantoIdleRatesFollowTheAreaMethodsIMRule) {
    const Type type = {"Zanto",
                       "    CYr 2025\n    Season Annual\n    Zanto-Reports BIN ERP RTS RTL\n    Zanto-Speed 0 30 80\n"
                       "    Zanto-Temps 10 30\n    Zanto-RH 50\n",
                       {".bin", ".erp", ".rts", ".rtl.csv"}};
    auto reports = RunType(type);
    ExpectOneRulePerMethod(type, reports);
    // The idle exhaust rates (at speed 0) show the programme where it acts.
    for (const char* method : {"By-Area", "Average"}) {
        SCOPED_TRACE(method);
        const std::vector<std::string> none = ErpIdleRates(reports[CaseName(method, Sched::None)][".erp"]);
        const std::vector<std::string> with = ErpIdleRates(reports[CaseName(method, Sched::Programme)][".erp"]);
        ASSERT_EQ(none.size(), with.size());
        ASSERT_FALSE(none.empty());
        EXPECT_NE(none, with);
    }
}

TEST(ImAreaMethodProgramTest, EveryQuilmardReportFollowsTheAreaMethodsIMRule) {
    const Type type = {"Quilmard",
                       "    CYr 2020\n    Season Annual\n    Quilmard-Reports OUT_NoIM OUT_WithIM CYW_NoIM CYW_WithIM "
                       "CYW_IMBenefits RGn_RegFracs MYn_ModelYearEF\n    Quilmard-BagOptions UC_Bag_1\n"
                       "    Quilmard-CorrectionFactors Corrected\n",
                       {".out", ".cyw", ".rg4", ".rg5", ".rg6", ".my2"}};
    auto reports = RunType(type);
    ExpectOneRulePerMethod(type, reports);
}

}  // namespace
}  // namespace zanto
