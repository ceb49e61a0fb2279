// Runs the built zanto program on scenario files with data edits that meet
// no step of their scenario's run: each is warned of once, naming the item,
// its type, the file and the line it begins on and what it does not meet,
// in the console and the input file's log, and the file still runs as
// given; an edit warned of changes no number of the reports (they equal
// those of the run without it, "WIS Enabled" aside), and an edit that acts
// is not warned of and changes them. And the edits the desktop's editors
// record for the scenario's own year, season and area, saved by the program,
// run without the warning, One-County as By-Area.
#include "support/test_support.hpp"

#include "engine/activity/editor_prep.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_file_writer.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_records.hpp"
#include "scenario/wis_store.hpp"
#include "ui/editors/activity_example.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The small inventory of the passenger cars of model year 2015 in 2020, run
// with the area method and the season given, its alternate base year `byr`
// (-1 none), under VQUNITS `units`.
std::string Small(const std::string& method = "One-County", const std::string& season = "Annual",
                  const std::string& byr = "-1", const std::string& units = "Y") {
    return test::EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp",
                             {{"Vehicles All", "Vehicles PC"},
                              {"MYr All", "MYr 2015"},
                              {"Area-Method One-County", "Area-Method " + method},
                              {"Season Annual", "Season " + season},
                              {"BYr -1", "BYr " + byr},
                              {"VQUNITS Y", "VQUNITS " + units}});
}

// The fleet rates of the passenger cars of model year 2015 in 2025, July
// (.rts alone).
std::string Rates() {
    return test::EditedLines(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-rates.inp",
                             {{"Vehicles All", "Vehicles PC"},
                              {"MYr All", "MYr 2015"},
                              {"Season Annual", "Season July"},
                              {"Zanto-Reports BIN ERP RTS RTL", "Zanto-Reports RTS"}});
}

// Applies-To lines, one a field ("CYr 2020").
std::string At(const std::vector<std::string>& fields) {
    std::string s;
    for (const std::string& f : fields) s += "        Applies-To " + f + "\n";
    return s;
}
const std::vector<std::string> kCounty = {"Area-Method One-County", "Area-Type ZUR", "Area-Number 38"};
std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Row(int n, const std::string& value, const std::string& first = "") {
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? " " : "") + (i == 1 && !first.empty() ? first : value);
    return s;
}

// One data item with an array of the given extents (rows of the first),
// and an Integer-Value line when `integer` is given.
std::string Item(int type, const std::vector<std::string>& at, const std::string& dims,
                 const std::vector<std::string>& rows, const std::string& integer = "") {
    std::string s = "    Begin-Data-Item\n        DataType " + std::to_string(type) + "\n" + At(at);
    if (!integer.empty()) s += "        Integer-Value " + integer + "\n";
    s += "        Begin-Real-Array\n            Dims " + dims + "\n            Data\n";
    for (const std::string& r : rows) s += "             " + r + "\n";
    return s + "        End-Real-Array\n    End-Data-Item\n";
}
// One data item with a value line ("Real-Value 5000") and no array.
std::string ValueItem(int type, const std::vector<std::string>& at, const std::string& value_line) {
    return "    Begin-Data-Item\n        DataType " + std::to_string(type) + "\n" + At(at) + "        " + value_line +
           "\n    End-Data-Item\n";
}
std::string Block(const std::string& items) { return "Begin-Scenario-ProgData\n" + items + "End-Scenario-ProgData\n"; }

// The edits: 1000 vehicles of every class and fuel; the detail level, 10 of
// every age; every hour of the passenger cars at the lowest speeds; July at
// 35 C and 90 %; 5000 km of petrol cars.
std::string Pop(const std::vector<std::string>& at) {
    return Item(21, at, "21 3 1 1", std::vector<std::string>(3, Row(21, "1000")));
}
std::string PopDetail(const std::vector<std::string>& at) {
    return Item(22, at, "45 21 3 1", std::vector<std::string>(63, Row(45, "10")));
}
std::string Speeds(const std::vector<std::string>& at) {
    return Item(7, With({"Vehicle PC"}, at), "18 24 1 1", std::vector<std::string>(24, Row(18, "0", "1")), "5");
}
std::string Temperature(const std::vector<std::string>& at) {
    return Item(1, at, "24 1 1 1", {Row(24, "35")});
}
std::string Humidity(const std::vector<std::string>& at) { return Item(3, at, "24 1 1 1", {Row(24, "90")}); }
std::string Travel(int type, const std::vector<std::string>& at, const std::string& value_line = "Real-Value 5000") {
    return ValueItem(type, With(at, {"Vehicle PC", "Fuel Gasoline"}), value_line);
}

// The console's (or log's) message of a kind and routine: its text lines
// after the head joined by blanks, each message once.
std::vector<std::string> Messages(const std::string& text, const std::string& head) {
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string line;
    bool more = static_cast<bool>(std::getline(in, line));
    while (more) {
        if (line != head) {
            more = static_cast<bool>(std::getline(in, line));
            continue;
        }
        std::string message;
        while ((more = static_cast<bool>(std::getline(in, line))) && line.starts_with("  "))
            message += (message.empty() ? "" : " ") + line.substr(2);
        found.push_back(message);
    }
    return found;
}

// The line of the file that holds the `n`-th Begin-Data-Item.
int ItemLine(const std::string& text, int n) {
    std::istringstream in(text);
    int at = 0, seen = 0;
    for (std::string line; std::getline(in, line);) {
        ++at;
        if (line.find("Begin-Data-Item") != std::string::npos && ++seen == n) return at;
    }
    return 0;
}

// A report without its run date and the mark of data edits.
std::string Numbers(const std::string& report) {
    std::istringstream in(report);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("Run Date")) continue;
        if (const auto at = line.find(" ** WIS Enabled **"); at != std::string::npos) line.erase(at, 18);
        out += line + "\n";
    }
    return out;
}

// Each file run on its own ("f.inp" of a folder of its own), side by side.
std::vector<std::unique_ptr<test::StartedRun>> RunEach(const std::vector<std::string>& files) {
    return test::RunEachFile(files);
}

struct Case {
    std::string what;
    std::string file;
    // The file whose reports the case's equal: the same without the edit
    // warned of. "" for an edit that acts: its reports differ from those of
    // `base`, and nothing is warned of.
    std::string same_as;
    std::string base;
    // The warning: its routine, the Begin-Data-Item it names (1 for the
    // first) and its reason.
    std::string routine;
    int item = 1;
    std::string item_name;
    std::string reason;
    // The report compared.
    std::string report = "f.tvk";
};

const std::string kRead = "Read_ScenProgData";
const std::string kRun = "WIS_EditsNotApplied";

void ExpectCases(const std::vector<Case>& cases) {
    std::vector<std::string> files;
    for (const Case& c : cases) {
        files.push_back(c.file);
        files.push_back(c.same_as.empty() ? c.base : c.same_as);
    }
    const auto runs = RunEach(files);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const test::ProgramRun run = runs[2 * i]->run.get();
        const test::ProgramRun other = runs[2 * i + 1]->run.get();
        const fs::path& dir = runs[2 * i]->dir.path();
        // A warning never fails the file.
        EXPECT_EQ(run.exit_status, 0) << run.console;
        EXPECT_THAT(run.console, Not(HasSubstr("ERROR"))) << run.console;
        EXPECT_EQ(other.exit_status, 0) << other.console;
        const std::string report = Numbers(test::read_file(dir / c.report));
        const std::string other_report = Numbers(test::read_file(runs[2 * i + 1]->dir.path() / c.report));
        ASSERT_THAT(report, HasSubstr("Tarvessia"));
        const std::vector<std::string> read = Messages(run.console, "Warning from " + kRead + ":");
        const std::vector<std::string> ran = Messages(run.console, "Warning from " + kRun + ":");
        if (c.same_as.empty()) {
            EXPECT_TRUE(read.empty() && ran.empty()) << run.console;
            EXPECT_NE(report, other_report) << "the edit changes nothing";
            continue;
        }
        EXPECT_EQ(report, other_report) << "the edit warned of changes the reports";
        const std::string want = c.item_name + " meets no step of the run: " + c.reason +
                                 "; it changes nothing (\"f.inp\", line " +
                                 std::to_string(ItemLine(c.file, c.item)) + ")";
        // Once, in the console and in the input file's log.
        EXPECT_EQ(c.routine == kRead ? read : ran, std::vector<std::string>{want}) << run.console;
        EXPECT_EQ(c.routine == kRead ? ran : read, std::vector<std::string>{}) << run.console;
        EXPECT_EQ(Messages(test::read_file(dir / "f.log"), "Warning from " + c.routine + ":"),
                  std::vector<std::string>{want});
    }
}

const std::string kNoCalYear = "it names no calendar year (Applies-To CYr), and each step of the run is of one: 2020";
const std::string kCountySteps =
    "its steps take edits of the area as a whole (Applies-To Area-Method One-County, Area-Type ZUR, Area-Number 38) "
    "and no Sub-Area";
const std::string kByAreaSteps =
    "the scenario runs By-Area: its steps take edits of one sub-area (Applies-To Sub-Area 43)";

// The cases of the fault: year-keyed edits without a calendar year, edits of
// another area or area method, a base year the scenario does not have, a
// travel number on an Integer-Value line; and their like.
TEST(UnmetEditProgramTest, EditsThatMeetNoStepAreWarnedOfAndChangeNothing) {
    const std::string county = Small(), by_area = Small("By-Area"), average = Small("Average");
    const std::string alt = Small("One-County", "Annual", "2010"), july = Small("One-County", "July");
    const std::string year = "CYr 2020";
    const std::string taken = county + Block(Pop(With({year}, kCounty)));
    const std::string behind = county + Block(PopDetail(With({year}, kCounty)) + Pop(With({year}, kCounty)));
    const std::vector<Case> cases = {
        {"a population edit without Applies-To CYr", county + Block(Pop(kCounty)), county, "", kRead, 1,
         "Data item 21 (PopVehicleFuel)", kNoCalYear},
        {"a speed-fraction edit without Applies-To CYr", county + Block(Speeds(kCounty)), county, "", kRead, 1,
         "Data item 7 (SpeedFractions)", kNoCalYear},
        {"a travel edit without Applies-To CYr", county + Block(Travel(39, kCounty)), county, "", kRead, 1,
         "Data item 39 (VKTVehicleFuel)", kNoCalYear},
        {"a population edit of another calendar year", county + Block(Pop(With({"CYr 2019"}, kCounty))), county, "",
         kRead, 1, "Data item 21 (PopVehicleFuel)", "Applies-To CYr 2019 is no calendar year of the scenario (2020)"},
        {"a One-County edit in a By-Area run", by_area + Block(Pop(With({year}, kCounty))), by_area, "", kRead, 1,
         "Data item 21 (PopVehicleFuel)",
         "it applies to Area-Method One-County, Area-Type ZUR, Area-Number 38, and " + kByAreaSteps +
             " and no Area-Method, Area-Type or Area-Number"},
        {"a One-County edit in an Average run", average + Block(Speeds(With({year}, kCounty))), average, "", kRead, 1,
         "Data item 7 (SpeedFractions)",
         "it applies to Area-Method One-County, Area-Type ZUR, Area-Number 38, and the scenario runs Average: its "
         "steps take edits of the area as a whole (Applies-To Area-Method Average, Area-Type ZUR, Area-Number 38) "
         "and no Sub-Area"},
        {"Area-Number 39 under One-County",
         county + Block(Pop({year, "Area-Method One-County", "Area-Type ZUR", "Area-Number 39"})), county, "", kRead, 1,
         "Data item 21 (PopVehicleFuel)",
         "it applies to Area-Method One-County, Area-Type ZUR, Area-Number 39, and the scenario runs One-County: " +
             kCountySteps},
        {"Sub-Area 44 under One-County", county + Block(Travel(39, {year, "Sub-Area 44"})), county, "", kRead, 1,
         "Data item 39 (VKTVehicleFuel)",
         "it applies to Sub-Area 44, and the scenario runs One-County: " + kCountySteps},
        {"Sub-Area 44 By-Area", by_area + Block(Pop({year, "Sub-Area 44"})), by_area, "", kRead, 1,
         "Data item 21 (PopVehicleFuel)",
         "Applies-To Sub-Area 44 is no sub-area of the scenario's area (Tarvessia ZUR: sub-area 43)"},
        {"an edit without area lines", county + Block(Pop({year})), county, "", kRead, 1,
         "Data item 21 (PopVehicleFuel)", "it names no area, and the scenario runs One-County: " + kCountySteps},
        {"BYr 2016 without an alternate base year", county + Block(Pop(With({"BYr 2016"}, kCounty))), county, "",
         kRead, 1, "Data item 21 (PopVehicleFuel)",
         "Applies-To BYr 2016: the scenario has no alternate base year, and its population edits apply by calendar "
         "year (Applies-To CYr), each step of the run of one: 2020"},
        {"a calendar-year population edit beside an alternate base year",
         alt + Block(Pop(With({year}, kCounty))), alt, "", kRead, 1, "Data item 21 (PopVehicleFuel)",
         "Applies-To CYr 2020: the scenario builds its population from alternate base year 2010, and its population "
         "edits apply by Applies-To BYr 2010 alone, naming no calendar year"},
        {"a travel number on an Integer-Value line",
         county + Block(Travel(39, With({year}, kCounty), "Integer-Value 5000")), county, "", kRead, 1,
         "Data item 39 (VKTVehicleFuel)",
         "it has no Real-Value line, which holds the travel of edits of this type (the number of its Integer-Value "
         "line is not read)"},
        {"travel in miles under VQUNITS Y", county + Block(Travel(13, With({year}, kCounty))), county, "", kRead, 1,
         "Data item 13 (VMTVehicleFuel)",
         "its travel is in miles (item types 11 to 14), and a file of VQUNITS Y takes travel edits in km (item types "
         "37 to 40)"},
        {"a field a population edit does not take", county + Block(Pop(With({year, "Vehicle PC"}, kCounty))), county,
         "", kRead, 1, "Data item 21 (PopVehicleFuel)",
         "it names Applies-To Vehicle PC, a field that edits of this type do not take (no step of theirs names one)"},
        {"a temperature of a month the run does not read",
         july + Block(Temperature(With({"Season August"}, kCounty))), july, "", kRead, 1, "Data item 1 (Temperature)",
         "Applies-To Season August: a run of Season July reads the hourly profile of July alone"},
        {"an Annual temperature in an annual run", county + Block(Temperature(With({"Season Annual"}, kCounty))),
         county, "", kRead, 1, "Data item 1 (Temperature)",
         "Applies-To Season Annual: a run of Season Annual reads the hourly profiles of January to December alone"},
        {"a humidity of a sub-area outside the area",
         july + Block(Humidity({"Season July", "Sub-Area 44"})), july, "", kRead, 1, "Data item 3 (RelativeHumidity)",
         "Applies-To Sub-Area 44: the run reads the weather of the scenario's area alone (Tarvessia ZUR: sub-area 43)"},
        {"a temperature edit in a rates run", Rates() + Block(Temperature(With({"Season July"}, kCounty))), Rates(),
         "", kRead, 1, "Data item 1 (Temperature)",
         "a ZANTO run takes its temperatures from Zanto-Temps, not from the hourly profiles", "f.rts"},
        {"an item type that stands for nothing", county + Block(ValueItem(41, {year}, "Integer-Value 2010")), county,
         "", kRead, 1, "Data item 41 (AltBaseYear)", "item type 41 stands for nothing the model computes"},
        {"a detail edit behind the class-and-fuel edit of its steps", behind, taken, "", kRun, 1,
         "Data item 22 (PopVehicleFuelAge)",
         "its steps take the edit of line " + std::to_string(ItemLine(behind, 2)) +
             " (item type 21) instead: a step applies the edits of the first of item types 19 to 22 that it has"},
    };
    ExpectCases(cases);
}

// The same edits where they meet the scenario's steps: nothing is warned of,
// and the reports change.
TEST(UnmetEditProgramTest, EditsThatActAreNotWarnedOf) {
    const std::string county = Small(), by_area = Small("By-Area"), average = Small("Average");
    const std::string july = Small("One-County", "July");
    const std::string year = "CYr 2020";
    const std::vector<std::string> average_area = {"Area-Method Average", "Area-Type ZUR", "Area-Number 38"};
    auto acts = [](const std::string& what, const std::string& base, const std::string& items) {
        return Case{what, base + Block(items), "", base, "", 1, "", ""};
    };
    const std::vector<Case> cases = {
        acts("population, One-County", county, Pop(With({year}, kCounty))),
        acts("population of the sub-area, By-Area", by_area, Pop({year, "Sub-Area 43"})),
        acts("population of the area, Average", average, Pop(With({year}, average_area))),
        acts("population of the alternate base year", Small("One-County", "Annual", "2010"),
             Pop(With({"BYr 2010"}, kCounty))),
        acts("the detail level alone", county, PopDetail(With({year}, kCounty))),
        acts("speed fractions", county, Speeds(With({year}, kCounty))),
        acts("speed fractions of the sub-area, By-Area", by_area, Speeds({year, "Sub-Area 43"})),
        acts("travel in km under VQUNITS Y", county, Travel(39, With({year}, kCounty))),
        acts("travel in miles under VQUNITS N", Small("One-County", "Annual", "-1", "N"),
             Travel(13, With({year}, kCounty))),
        acts("July's temperatures in July", july, Temperature(With({"Season July"}, kCounty))),
        acts("July's temperatures in an annual run", county, Temperature(With({"Season July"}, kCounty))),
        acts("July's temperatures of the sub-area, One-County", july, Temperature({"Season July", "Sub-Area 43"})),
        acts("July's humidity, By-Area", Small("By-Area", "July"), Humidity({"Season July", "Sub-Area 43"})),
    };
    std::vector<Case> all = cases;
    Case rates = acts("population in a rates run", Rates(), Pop(With({"CYr 2025"}, kCounty)));
    rates.report = "f.rts";
    all.push_back(rates);
    ExpectCases(all);
}

// Records, as the desktop's editors record them from the built-in data, an
// edit of each kind a step applies for the scenario's own year, season and
// area (the page's area: By-Area the sub-area of the editor's tab), and a
// population and a trips edit of the year before, under VQUNITS Y; saves the
// set as the program saves it.
void SaveEditorEdits(const fs::path& file, int area_method) {
    test::PrepareActivityExample([area_method](scenario::ScenRec& s) { s.area_method = area_method; });
    scenario::VQUnitsFlag() = true;
    scenario::ScenRec& scen = scenario::EditScen();
    scenario::WISAppliesTo at = scenario::AppliesToOf(engine::EditorStep());
    ASSERT_EQ(at.area_method, area_method);
    if (area_method == 1) {
        ASSERT_EQ(at.sub_area, 43);
    }
    const int year = at.cal_year;
    auto add = [&](int type) { scenario::WIS_AddEdit(scen, at, type); };
    add(1);  // the season of the scenario, Annual: its twelve months
    add(3);
    add(5);
    for (VehClass cls : kVehClasses) {
        at.veh_class = index_value(cls);
        if (index_value(cls) <= 16) add(7);
        for (Fuel fuel : kFuels) {
            at.fuel = index_value(fuel);
            add(40);
        }
        at.fuel = -1;
    }
    at.veh_class = -1;
    for (int type : {18, 22, 26, 31, 27}) add(type);
    at.cal_year = year - 1;
    add(17);
    add(21);
    at.cal_year = year;
    test::SaveExampleForPassengerCars(file);
}

TEST(UnmetEditProgramTest, TheEditorsEditsOfTheScenariosAreaAndYearDrawNoWarning) {
    for (const int method : {3, 1}) {
        SCOPED_TRACE(method == 1 ? "By-Area" : "One-County");
        test::TempDir dir;
        const fs::path file = dir.path() / "edits.inp";
        SaveEditorEdits(file, method);
        const std::string text = test::read_file(file);
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "edits.inp"});
        EXPECT_EQ(run.exit_status, 0) << run.console.substr(0, 4000);
        EXPECT_THAT(run.console, Not(HasSubstr("ERROR"))) << run.console.substr(0, 4000);
        EXPECT_EQ(Messages(run.console, "Warning from " + kRun + ":"), std::vector<std::string>{});
        // The year before's edits alone, each once.
        const std::vector<std::string> warned = Messages(run.console, "Warning from " + kRead + ":");
        ASSERT_EQ(warned.size(), 2u) << run.console.substr(0, 4000);
        EXPECT_THAT(warned[0], testing::StartsWith("Data item 17 (TripsVehicleFuel) meets no step of the run: "
                                                   "Applies-To CYr 2019 is no calendar year of the scenario (2020)"));
        EXPECT_THAT(warned[1], testing::StartsWith("Data item 21 (PopVehicleFuel) meets no step of the run: "
                                                   "Applies-To CYr 2019 is no calendar year of the scenario (2020)"));
        for (const std::string& w : warned) EXPECT_THAT(w, HasSubstr("(\"edits.inp\", line "));
    }
}

}  // namespace
}  // namespace zanto
