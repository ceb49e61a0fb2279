// Runs the built zanto program on scenario files with data edits that meet
// no step of their scenario's run: each is warned of once, naming the item,
// its type, the file and the line it begins on and what it does not meet,
// in the console and the input file's log, and the file still runs as
// given; an edit warned of changes no number of the reports (they equal
// those of the run without it, "WIS Enabled" aside), and an edit that acts
// is not warned of and changes them. The same of edits that meet their
// steps but whose values no calculation of the run reads (the scenario type
// takes them from its own lines, the class is not run, the correction
// factors are off, no report shows what they weight, the population sets
// the shares between fuels). And the edits the desktop's editors record for
// the scenario's own year, season and area, saved by the program, meet its
// steps, One-County as By-Area. A weather edit that names a field its type
// does not take, or an area other than the run's, acts as if it did not
// name it, for the whole territory, its reports those of the edit without
// it to the byte, and is warned of at its line; one that names no area acts
// as that of the run's area.
#include "support/test_support.hpp"

#include "engine/activity/editor_prep.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_file_writer.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_records.hpp"
#include "scenario/wis_store.hpp"
#include "ui/editors/activity_example.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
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
// (.rts alone), run with the area method and the speeds and reports given.
std::string Rates(const std::string& method = "One-County", const std::string& speeds = "10 30 50 80",
                  const std::string& reports = "RTS") {
    return test::EditedLines(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-rates.inp",
                             {{"Vehicles All", "Vehicles PC"},
                              {"MYr All", "MYr 2015"},
                              {"Area-Method One-County", "Area-Method " + method},
                              {"Season Annual", "Season July"},
                              {"Zanto-Speed 10 30 50 80", "Zanto-Speed " + speeds},
                              {"Zanto-Reports BIN ERP RTS RTL", "Zanto-Reports " + reports}});
}

// The model-year detail of the example (every class and model year of
// 2020, annual, every detailed report), with its correction factors
// ("Uncorrected", as the example, or "Corrected"), its bag option and its
// reports.
const std::string kEveryDetailReport =
    "OUT_NoIM OUT_WithIM OUT_TGDetail CYW_NoIM CYW_WithIM CYW_IMBenefits RGn_RegFracs MYn_ModelYearEF";
std::string Detail(const std::string& corrections = "Uncorrected", const std::string& bag = "UC_Bag_2",
                   const std::string& reports = kEveryDetailReport) {
    return test::EditedLines(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-detail.inp",
                             {{"Quilmard-Reports OUT_NoIM CYW_WithIM RGn_RegFracs MYn_ModelYearEF",
                               "Quilmard-Reports " + reports},
                              {"Quilmard-BagOptions UC_Bag_2", "Quilmard-BagOptions " + bag},
                              {"Quilmard-CorrectionFactors Uncorrected", "Quilmard-CorrectionFactors " + corrections}});
}

// The inventory of the private cars of every model year of 2020 with the
// detailed file's options given and its daily or hourly output.
std::string DetailInventory(const std::string& options, const std::string& hours) {
    return test::EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp",
                             {{"Vehicles All", "Vehicles PC"},
                              {"Talvek-Reports TVK_Standard CSV_Standard", "Talvek-Reports TVK_Standard " + options},
                              {"Talvek-Daily", hours}});
}

// A scenario of every class cut down to PC and HGV8.
std::string PcAndHgv8(std::string text) {
    const std::string all = "Vehicles All";
    text.replace(text.find(all), all.size(), "Vehicles PC HGV8");
    return text;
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

// Idle time: 0.1 minutes in every hour of every class and fuel (item type
// 31), or of every class and fuel's day (30).
std::string IdleHours(const std::vector<std::string>& at) {
    return Item(31, at, "24 21 3 1", std::vector<std::string>(63, Row(24, "0.1")));
}
std::string IdleDay(const std::vector<std::string>& at) {
    return Item(30, at, "21 3 1 1", std::vector<std::string>(3, Row(21, "0.1")));
}
// The exhaust (or evaporative) technology-group fractions of a class and
// model year: the (percent, group) pairs, the other rows (-1, -1).
std::string TechFracs(const std::string& cls, int model_year, const std::vector<std::pair<std::string, int>>& pairs,
                      bool evap = false) {
    std::string fracs, groups;
    for (std::size_t i = 0; i < 10; ++i) {
        fracs += (i > 0 ? " " : "") + (i < pairs.size() ? pairs[i].first : std::string("-1"));
        groups += (i > 0 ? " " : "") + (i < pairs.size() ? std::to_string(pairs[i].second) : std::string("-1"));
    }
    std::vector<std::string> at = {"Vehicle " + cls, "MYr-Tech " + std::to_string(model_year)};
    if (evap) at.push_back("TG List Evap");
    return Item(evap ? 10 : 9, at, "10 2 1 1", {fracs, groups});
}
// Private cars' petrol evaporative group 14 of the built-in rows shared with
// group 12.
std::string CarsEvapSplit(int model_year) { return TechFracs("PC", model_year, {{"50", 14}, {"50", 12}}, true); }
// The built-in private cars of 2018 on: petrol group 39 and diesel group 177;
// moved to 70 and 30 percent, or petrol split with group 29.
std::string CarsMovedToDiesel(int model_year) { return TechFracs("PC", model_year, {{"70", 39}, {"30", 177}}); }
std::string CarsPetrolSplit(int model_year) {
    return TechFracs("PC", model_year, {{"50", 39}, {"46.681", 29}, {"3.319", 177}});
}
// Every private car of the model year of petrol group 39.
std::string CarsPetrolOnly(int model_year) { return TechFracs("PC", model_year, {{"100", 39}}); }

// The edits: 1000 vehicles of every class and fuel; the detail level, 10 of
// every age; every hour of the passenger cars at the lowest speeds; July at
// 35 C and 90 %; 5000 km of petrol cars.
std::string Pop(const std::vector<std::string>& at) {
    return Item(21, at, "21 3 1 1", std::vector<std::string>(3, Row(21, "1000")));
}
std::string PopDetail(const std::vector<std::string>& at) {
    return Item(22, at, "45 21 3 1", std::vector<std::string>(63, Row(45, "10")));
}
std::string Speeds(const std::vector<std::string>& at, const std::string& cls = "PC") {
    return Item(7, With({"Vehicle " + cls}, at), "18 24 1 1", std::vector<std::string>(24, Row(18, "0", "1")), "5");
}
std::string Temperature(const std::vector<std::string>& at) {
    return Item(1, at, "24 1 1 1", {Row(24, "35")});
}
std::string Humidity(const std::vector<std::string>& at) { return Item(3, at, "24 1 1 1", {Row(24, "90")}); }
// The fuel vapour pressure of every season slot of a year, 80 kPa.
std::string VapourPressure(const std::vector<std::string>& at) { return Item(5, at, "15 1 1 1", {Row(15, "80")}); }
std::string Travel(int type, const std::vector<std::string>& at, const std::string& value_line = "Real-Value 5000") {
    return ValueItem(type, With(at, {"Vehicle PC", "Fuel Gasoline"}), value_line);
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

// A report without its run date and the mark of data edits (and the blanks
// that pad the mark's field).
std::string Numbers(const std::string& report) {
    static const std::regex date(R"(\d\d/\d\d/\d\d)");
    // The transfer file's version field, right-aligned, holds what fits of
    // the mark ("V3.1.0.0 ** WIS").
    static const std::regex version(R"RE("\s*(V[0-9.]+)( \*\* WIS)?")RE");
    std::istringstream in(report);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        // The run date's line: "Run Date :", "# Run Date :," (.tkn.csv), "     Run Date:" (.wt).
        const std::size_t label = line.find_first_not_of("# ");
        if ((label != std::string::npos && line.compare(label, 8, "Run Date") == 0) ||
            line.find("Date of this run") != std::string::npos)
            continue;
        if (const auto at = line.find(" ** WIS Enabled **"); at != std::string::npos) line.erase(at, 18);
        line = std::regex_replace(std::regex_replace(line, date, ""), version, "\"$1\"");
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        out += line + "\n";
    }
    return out;
}

// The text reports a run wrote into its folder (every file but the input,
// the logs and the binary impact file), by name.
std::vector<std::string> Reports(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        if (ext != ".inp" && ext != ".log" && ext != ".bin") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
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
    // first) and its reason; the same warning of the `items` items from it.
    std::string routine;
    int item = 1;
    std::string item_name;
    std::string reason;
    // The report that must name the territory; every report of the run is
    // compared.
    std::string report = "f.tvk";
    int items = 1;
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
        const fs::path& other_dir = runs[2 * i + 1]->dir.path();
        ASSERT_THAT(Numbers(test::read_file(dir / c.report)), HasSubstr("Tarvessia"));
        const std::vector<std::string> names = Reports(dir);
        ASSERT_EQ(names, Reports(other_dir));
        bool all_same = true;
        for (const std::string& name : names) {
            const bool same = Numbers(test::read_file(dir / name)) == Numbers(test::read_file(other_dir / name));
            if (!c.same_as.empty()) {
                EXPECT_TRUE(same) << name << ": the edit warned of changes the report";
            }
            all_same = all_same && same;
        }
        const std::vector<std::string> read = test::MessageTexts(run.console, "Warning from " + kRead + ":");
        const std::vector<std::string> ran = test::MessageTexts(run.console, "Warning from " + kRun + ":");
        if (c.same_as.empty()) {
            EXPECT_TRUE(read.empty() && ran.empty()) << run.console;
            EXPECT_FALSE(all_same) << "the edit changes nothing";
            continue;
        }
        std::vector<std::string> want;
        for (int k = 0; k < c.items; ++k)
            want.push_back(c.item_name + " meets no step of the run: " + c.reason + "; it changes nothing (\"f.inp\", line " +
                           std::to_string(ItemLine(c.file, c.item + k)) + ")");
        // Once, in the console and in the input file's log.
        EXPECT_EQ(c.routine == kRead ? read : ran, want) << run.console;
        EXPECT_EQ(c.routine == kRead ? ran : read, std::vector<std::string>{}) << run.console;
        EXPECT_EQ(test::MessageTexts(test::read_file(dir / "f.log"), "Warning from " + c.routine + ":"), want);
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
        acts("July's humidity, By-Area", Small("By-Area", "July"), Humidity({"Season July", "Sub-Area 43"})),
    };
    std::vector<Case> all = cases;
    Case rates = acts("population in a rates run", Rates(), Pop(With({"CYr 2025"}, kCounty)));
    rates.report = "f.rts";
    all.push_back(rates);
    ExpectCases(all);
}

// Edits that meet their steps but whose values no calculation of the run
// reads: speed fractions of a rates run (under every area method), of a
// class the scenario does not run, or of a class whose model years have no
// exhaust group; humidity and speed fractions of a detailed run without its
// correction factors; idle time where no report shows idle exhaust (an
// inventory without PYRANTE, a rates run without an idle speed, a detailed
// run); technology fractions of a class or model year no rate of the run is
// of (after its years, outside MYr, older than its oldest), whose exhaust
// ones its population forecast does not read either; private cars' shares
// of diesel against petrol. Each is warned of at its line, and every report
// equals that of the run without it.
TEST(UnmetEditProgramTest, EditsNoCalculationOfTheRunReadsAreWarnedOfAndChangeNothing) {
    const std::string county = Small(), pc_pv5 = test::EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp",
                                                                  {{"Vehicles All", "Vehicles PC PV5"},
                                                                   {"MYr All", "MYr 1976"}});
    const std::string rates = Rates(), rates_by_area = Rates("By-Area"), rates_average = Rates("Average");
    const std::string detail = Detail();
    const std::string cars2025 = test::EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp",
                                                   {{"CYr 2020", "CYr 2025"}});
    const std::string rates_all = test::EditedLines(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-rates.inp",
                                                    {{"Zanto-Reports BIN ERP RTS RTL", "Zanto-Reports RTS RTL"}});
    const std::string all_years = test::EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp",
                                                    {{"Vehicles All", "Vehicles PC"}});
    const std::string cars2015 = test::EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp",
                                                   {{"Vehicles All", "Vehicles PC"}, {"MYr All", "MYr 2015"},
                                                    {"CYr 2020", "CYr 2015"}});
    const std::vector<std::string> average_area = {"Area-Method Average", "Area-Type ZUR", "Area-Number 38"};
    const std::string zanto_speeds = "a ZANTO run takes its speeds from Zanto-Speed, not from the speed fractions";
    const std::string talvek_idle = "a TALVEK run shows idle exhaust, the one emission the idle time weights, in its "
                                    "PYRANTE report (.ctf) alone, and the scenario's Talvek-Reports have no PYRANTE";
    const std::string between =
        "its shares between fuels (Gasoline 70 %, Diesel 30 %; built in: Gasoline 96.681 %, Diesel 3.319 %) do not "
        "act: a TALVEK run takes the private cars of each fuel from the population, where the diesel cars follow "
        "their own growth rate, and reads each group's fraction as its share within its fuel, so only the shares "
        "within each fuel act; its shares within each fuel are the built-in ones";
    std::string between_rates = between;
    between_rates.replace(between_rates.find("a TALVEK run"), 12, "a ZANTO run");
    // The private cars of 2018 in a detailed run of 2020: the forecasts of
    // 2019 and 2020 write the row anew from the cars of each fuel.
    auto between_detail = [](const std::string& diesel) {
        return "its shares between fuels (Gasoline " + std::to_string(100 - std::stoi(diesel)) + " %, Diesel " +
               diesel +
               " %; built in: Gasoline 96.681 %, Diesel 3.319 %) do not act: a QUILMARD run weights its rates by the "
               "fractions the population forecast of 2019, 2020 writes anew from the private cars of each fuel, "
               "where the diesel cars follow their own growth rate, each group keeping its share within its fuel, "
               "so only the shares within each fuel act; its shares within each fuel are the built-in ones";
    };
    const std::string rates_idle =
        "a ZANTO run shows idle exhaust, the one emission the idle time weights, at the idle entry of Zanto-Speed "
        "in its BIN and ERP reports alone (the rate reports RTS and RTL leave the idle entry out), and the "
        "scenario's Zanto-Reports have neither";
    const std::string idle_rate_reports = Rates("One-County", "0 10 30", "RTS RTL");
    const std::string idle_rts = Rates("One-County", "0 10 30", "RTS");
    // A corrected detailed run of a start's bag: its speed fractions and
    // humidity; a detailed run without fleet rates: its weather and speeds.
    // `of` the classes the edit applies to: a speed-fraction edit's own, the
    // humidity's every class of the scenario.
    auto start_bag = [](const std::string& bag, const std::string& modes, bool speeds,
                        const std::string& of = "the scenario's classes") {
        return "a QUILMARD run of Quilmard-BagOptions " + bag + " reports the exhaust of " + modes + " of " + of +
               ", whose correction factors are a start's, of its temperatures and soak times alone: it applies no " +
               (speeds ? "speed correction, the one calculation that reads the speed fractions"
                       : "humidity or air-conditioning correction, the one calculation that reads the hourly "
                         "humidity") +
               " (FTP_Bag_2 and FTP_Composite report exhaust that does, and so does UC_Bag_2 of PC, TAXI, LGV3 and "
               "MC)";
    };
    auto no_fleet_rates = [](const std::string& what, const std::string& reports) {
        return "a QUILMARD run shows the rates that read the " + what +
               " in the fleet tables of OUT_NoIM and OUT_WithIM, in CYW_NoIM, CYW_WithIM and CYW_IMBenefits and in "
               "MYn_ModelYearEF alone, and the scenario's Quilmard-Reports (" + reports +
               ") have none of them: the regime fractions of RGn_RegFracs and the technology groups' basic rates of "
               "OUT_TGDetail read no weather and no speeds";
    };
    const std::string regime_fractions = Detail("Uncorrected", "UC_Bag_2", "RGn_RegFracs");
    const std::string corrected_regime_fractions = Detail("Corrected", "UC_Bag_2", "RGn_RegFracs OUT_TGDetail");
    const std::string rates_2025 = test::EditedLines(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-rates.inp",
                                                     {{"Vehicles All", "Vehicles PC"}});
    // A corrected detailed run whose one report of the fleet's rates is
    // CYW_IMBenefits, where no programme acts: its credits are 0.0. (Its
    // regime fractions, which read no weather, name the territory.)
    const std::string credits = Detail("Corrected", "UC_Bag_2", "CYW_IMBenefits RGn_RegFracs");
    const std::string credits_groups = Detail("Corrected", "UC_Bag_2", "CYW_IMBenefits OUT_TGDetail RGn_RegFracs");
    const std::string credits_by_area = test::EditedText(credits, {{"Area-Method One-County", "Area-Method By-Area"}});
    auto no_credits = [](const std::string& reports, const std::string& why, const std::string& what) {
        return "the scenario's Quilmard-Reports (" + reports +
               ") show the fleet's rates in the I/M credits of CYW_IMBenefits alone, the rates without I/M less those "
               "with, and no I/M programme acts in the run: " + why + "; every credit is 0.0, whatever the " + what;
    };
    const std::string one_county_im =
        "the scenario runs One-County, whose steps are of the area as a whole, which runs without the scenario's IM "
        "schedules";
    const std::string im_later =
        "Begin-Scenario-IM\n    Begin-IM-AreaSched\n        Area-Number 43\n        Schedule-Item 10 2030 1\n"
        "    End-IM-AreaSched\nEnd-Scenario-IM\n";
    const std::string im_programme =
        "Begin-Scenario-IM\n    Begin-IM-AreaSched\n        Area-Number 43\n        Schedule-Item 10 2005 1\n"
        "    End-IM-AreaSched\nEnd-Scenario-IM\n";
    // The private cars of every model year of 2020 with the detailed file's
    // technology-group records (daily), and with every record of it, hourly;
    // a corrected detailed run of UC_Bag_2 of PC and HGV8 (HGV8 reports FTP
    // bag 3, a start's, in its place).
    const std::string detail_inventory = DetailInventory("Detail_TechGroup", "Talvek-Daily");
    const std::string hourly_detail_inventory =
        DetailInventory("Detail_ModelYear Detail_TechGroup Detail_Speeds", "Talvek-Hourly");
    const std::string pc_hgv8 = PcAndHgv8(Detail("Corrected", "UC_Bag_2"));
    const std::vector<Case> cases = {
        {"speed fractions in a rates run, One-County", rates + Block(Speeds(With({"CYr 2025"}, kCounty))), rates, "",
         kRead, 1, "Data item 7 (SpeedFractions)", zanto_speeds, "f.rts"},
        {"speed fractions in a rates run, By-Area", rates_by_area + Block(Speeds({"CYr 2025", "Sub-Area 43"})),
         rates_by_area, "", kRead, 1, "Data item 7 (SpeedFractions)", zanto_speeds, "f.rts"},
        {"speed fractions in a rates run, Average", rates_average + Block(Speeds(With({"CYr 2025"}, average_area))),
         rates_average, "", kRead, 1, "Data item 7 (SpeedFractions)", zanto_speeds, "f.rts"},
        {"speed fractions of a class the run does not run", county + Block(Speeds(With({"CYr 2020"}, kCounty), "HGV8")),
         county, "", kRead, 1, "Data item 7 (SpeedFractions)",
         "Applies-To Vehicle HGV8 is no vehicle class of the scenario (Vehicles PC)"},
        {"speed fractions of a class without an exhaust group in the run's model years",
         pc_pv5 + Block(Speeds(With({"CYr 2020"}, kCounty), "PV5")), pc_pv5, "", kRun, 1,
         "Data item 7 (SpeedFractions)",
         "no step of the run computed an exhaust rate of Vehicle PV5, the one calculation that reads its speed "
         "fractions (its steps set them in the area's averages, and the class's model years of the run have no "
         "exhaust technology group)"},
        {"humidity of a detailed run without its correction factors",
         detail + Block(Humidity(With({"Season July"}, kCounty))), detail, "", kRead, 1,
         "Data item 3 (RelativeHumidity)",
         "a QUILMARD run of Quilmard-CorrectionFactors Uncorrected applies no humidity or air-conditioning "
         "correction, the one calculation that reads the hourly humidity",
         "f.out"},
        {"speed fractions of a detailed run without its correction factors",
         detail + Block(Speeds(With({"CYr 2020"}, kCounty))), detail, "", kRead, 1, "Data item 7 (SpeedFractions)",
         "a QUILMARD run of Quilmard-CorrectionFactors Uncorrected applies no speed correction, the one calculation "
         "that reads the speed fractions",
         "f.out"},
        {"idle time by hour in an inventory", county + Block(IdleHours(With({"CYr 2020"}, kCounty))), county, "", kRead,
         1, "Data item 31 (IdleVehicleFuelHour)", talvek_idle},
        {"idle time of the day in an inventory", county + Block(IdleDay(With({"CYr 2020"}, kCounty))), county, "", kRead,
         1, "Data item 30 (IdleVehicleFuel)", talvek_idle},
        {"idle time in a rates run without an idle speed", rates + Block(IdleHours(With({"CYr 2025"}, kCounty))), rates,
         "", kRead, 1, "Data item 31 (IdleVehicleFuelHour)",
         "a ZANTO run shows idle exhaust, the one emission the idle time weights, at an idle entry of Zanto-Speed "
         "alone (a speed of 0), and its speeds (10, 30, 50, 80 km/h) have none",
         "f.rts"},
        {"idle time in a detailed run", detail + Block(IdleHours(With({"CYr 2020"}, kCounty))), detail, "", kRead, 1,
         "Data item 31 (IdleVehicleFuelHour)",
         "a QUILMARD run reads no idle time: its rates of a model year are those of one vehicle", "f.out"},
        {"exhaust fractions of a model year after the run's years", county + Block(CarsPetrolOnly(2040)), county, "",
         kRead, 1, "Data item 9 (ExhaustTechFrac)",
         "Applies-To MYr-Tech 2040 is no model year whose rates the run computes (model year 2015), and the "
         "population forecast of the run (2017 to 2020) reads none of its exhaust fractions"},
        {"exhaust fractions of a model year outside MYr", county + Block(CarsPetrolOnly(2010)), county, "", kRead, 1,
         "Data item 9 (ExhaustTechFrac)",
         "Applies-To MYr-Tech 2010 is no model year whose rates the run computes (model year 2015), and the "
         "population forecast of the run (2017 to 2020) reads none of its exhaust fractions"},
        {"exhaust fractions of a model year older than the run's oldest", all_years + Block(CarsPetrolOnly(1970)),
         all_years, "", kRead, 1, "Data item 9 (ExhaustTechFrac)",
         "Applies-To MYr-Tech 1970 is no model year whose rates the run computes (model years 1976 to 2020), and "
         "the population forecast of the run (2017 to 2020) reads none of its exhaust fractions"},
        {"exhaust fractions of the model year 45 years before an inventory's", all_years + Block(CarsPetrolOnly(1975)),
         all_years, "", kRead, 1, "Data item 9 (ExhaustTechFrac)",
         "Applies-To MYr-Tech 1975 is no model year whose rates the run computes (model years 1976 to 2020), and "
         "the population forecast of the run (2017 to 2020) reads none of its exhaust fractions"},
        {"exhaust fractions of the model year 45 years before a rates run's", rates_2025 + Block(CarsPetrolOnly(1980)),
         rates_2025, "", kRead, 1, "Data item 9 (ExhaustTechFrac)",
         "Applies-To MYr-Tech 1980 is no model year whose rates the run computes (model years 1981 to 2025), and "
         "the population forecast of the run (2017 to 2025) reads none of its exhaust fractions",
         "f.rts"},
        {"exhaust fractions of a class the run does not run", county + Block(TechFracs("HGV8", 2040, {{"100", 161}})),
         county, "", kRead, 1, "Data item 9 (ExhaustTechFrac)",
         "Applies-To Vehicle HGV8 is no vehicle class of the scenario (Vehicles PC), and the population forecast of "
         "the run (2017 to 2020) reads none of its exhaust fractions"},
        {"exhaust fractions of a class the run does not run, no year forecast",
         cars2015 + Block(TechFracs("HGV8", 2015, {{"100", 161}})), cars2015, "", kRead, 1,
         "Data item 9 (ExhaustTechFrac)",
         "Applies-To Vehicle HGV8 is no vehicle class of the scenario (Vehicles PC), and the run forecasts no "
         "population, the one other calculation that reads exhaust fractions"},
        {"evaporative fractions of a class the run does not run",
         county + Block(TechFracs("LGV3", 2015, {{"100", 12}}, true)), county, "", kRead, 1,
         "Data item 10 (EvapTechFrac)", "Applies-To Vehicle LGV3 is no vehicle class of the scenario (Vehicles PC)"},
        {"evaporative fractions of a model year outside MYr", county + Block(CarsEvapSplit(2018)), county, "", kRead,
         1, "Data item 10 (EvapTechFrac)",
         "Applies-To MYr-Tech 2018 is no model year whose rates the run computes (model year 2015)"},
        {"evaporative fractions of a model year after a rates run's years", rates + Block(CarsEvapSplit(2030)), rates,
         "", kRead, 1, "Data item 10 (EvapTechFrac)",
         "Applies-To MYr-Tech 2030 is no model year whose rates the run computes (model year 2015)", "f.rts"},
        {"exhaust fractions of a model year after a detailed run's years", detail + Block(CarsPetrolOnly(2040)),
         detail, "", kRead, 1, "Data item 9 (ExhaustTechFrac)",
         "Applies-To MYr-Tech 2040 is no model year whose rates the run computes (model years 1975 to 2020), and "
         "the population forecast of the run (2017 to 2020) reads none of its exhaust fractions",
         "f.out"},
        {"private cars moved to diesel in an inventory", cars2025 + Block(CarsMovedToDiesel(2025) + CarsMovedToDiesel(2020)),
         cars2025, "", kRead, 1, "Data item 9 (ExhaustTechFrac)", between, "f.tvk", 2},
        {"private cars moved to diesel in a rates run", rates_all + Block(CarsMovedToDiesel(2025) + CarsMovedToDiesel(2020)),
         rates_all, "", kRead, 1, "Data item 9 (ExhaustTechFrac)", between_rates, "f.rts", 2},
        {"private cars of an earlier year moved to diesel in a detailed run", detail + Block(CarsMovedToDiesel(2018)),
         detail, "", kRead, 1, "Data item 9 (ExhaustTechFrac)", between_detail("30"), "f.out"},
        {"private cars of an earlier year half diesel in a detailed run",
         detail + Block(TechFracs("PC", 2018, {{"50", 39}, {"50", 177}})), detail, "", kRead, 1,
         "Data item 9 (ExhaustTechFrac)", between_detail("50"), "f.out"},
        {"idle time in a rates run with an idle speed and its rate reports alone",
         idle_rate_reports + Block(IdleHours(With({"CYr 2025"}, kCounty))), idle_rate_reports, "", kRead, 1,
         "Data item 31 (IdleVehicleFuelHour)", rates_idle, "f.rts"},
        {"idle time of the day in a rates run with an idle speed and RTS alone",
         idle_rts + Block(IdleDay(With({"CYr 2025"}, kCounty))), idle_rts, "", kRead, 1,
         "Data item 30 (IdleVehicleFuel)", rates_idle, "f.rts"},
        {"humidity of a corrected detailed run of FTP_Bag_1",
         Detail("Corrected", "FTP_Bag_1") + Block(Humidity(With({"Season July"}, kCounty))),
         Detail("Corrected", "FTP_Bag_1"), "", kRead, 1, "Data item 3 (RelativeHumidity)",
         start_bag("FTP_Bag_1", "FTP Bag1", false), "f.out"},
        {"speed fractions of a corrected detailed run of FTP_Bag_3",
         Detail("Corrected", "FTP_Bag_3") + Block(Speeds(With({"CYr 2020"}, kCounty))),
         Detail("Corrected", "FTP_Bag_3"), "", kRead, 1, "Data item 7 (SpeedFractions)",
         start_bag("FTP_Bag_3", "FTP Bag3", true, "Vehicle PC"), "f.out"},
        {"humidity of a corrected detailed run of UC_Bag_1",
         Detail("Corrected", "UC_Bag_1") + Block(Humidity(With({"Season July"}, kCounty))),
         Detail("Corrected", "UC_Bag_1"), "", kRead, 1, "Data item 3 (RelativeHumidity)",
         start_bag("UC_Bag_1", "UC1 Strt and FTP Bag1", false), "f.out"},
        {"speed fractions of a corrected detailed run of UC_Bag_1",
         Detail("Corrected", "UC_Bag_1") + Block(Speeds(With({"CYr 2020"}, kCounty))),
         Detail("Corrected", "UC_Bag_1"), "", kRead, 1, "Data item 7 (SpeedFractions)",
         start_bag("UC_Bag_1", "UC1 Strt", true, "Vehicle PC"), "f.out"},
        {"temperature of a detailed run of regime fractions alone",
         regime_fractions + Block(Temperature(With({"Season July"}, kCounty))), regime_fractions, "", kRead, 1,
         "Data item 1 (Temperature)", no_fleet_rates("hourly temperatures", "RGn_RegFracs"), "f.rg1"},
        {"vapour pressure of a detailed run of regime fractions alone",
         regime_fractions + Block(VapourPressure(With({"CYr 2020"}, kCounty))), regime_fractions, "", kRead, 1,
         "Data item 5 (RVP)", no_fleet_rates("fuel vapour pressures", "RGn_RegFracs"), "f.rg1"},
        {"humidity of a corrected detailed run of regime fractions and group rates alone",
         corrected_regime_fractions + Block(Humidity(With({"Season July"}, kCounty))), corrected_regime_fractions, "",
         kRead, 1, "Data item 3 (RelativeHumidity)", no_fleet_rates("hourly humidity", "OUT_TGDetail RGn_RegFracs"),
         "f.out"},
        {"speed fractions of a corrected detailed run of regime fractions and group rates alone",
         corrected_regime_fractions + Block(Speeds(With({"CYr 2020"}, kCounty))), corrected_regime_fractions, "",
         kRead, 1, "Data item 7 (SpeedFractions)", no_fleet_rates("speed fractions", "OUT_TGDetail RGn_RegFracs"),
         "f.out"},
        {"temperature of a One-County detailed run of its I/M credits alone, with a programme in its schedule",
         credits + im_programme + Block(Temperature(With({"Season July"}, kCounty))), credits + im_programme, "",
         kRead, 1, "Data item 1 (Temperature)",
         no_credits("CYW_IMBenefits RGn_RegFracs", one_county_im, "hourly temperatures"), "f.rg1"},
        {"humidity of a One-County detailed run of its I/M credits and the groups' rates",
         credits_groups + Block(Humidity(With({"Season July"}, kCounty))), credits_groups, "", kRead, 1,
         "Data item 3 (RelativeHumidity)",
         no_credits("OUT_TGDetail CYW_IMBenefits RGn_RegFracs", one_county_im, "hourly humidity"), "f.rg1"},
        {"vapour pressure of a By-Area detailed run of its I/M credits alone without a schedule",
         credits_by_area + Block(VapourPressure({"CYr 2020", "Sub-Area 43"})), credits_by_area, "", kRead, 1,
         "Data item 5 (RVP)",
         no_credits("CYW_IMBenefits RGn_RegFracs",
                    "the scenario has no IM schedule of its own (Begin-Scenario-IM), and the default schedule of its "
                    "area names no programme",
                    "fuel vapour pressures"),
         "f.rg1"},
        {"speed fractions of a By-Area detailed run of its I/M credits alone, its schedule's programme after the "
         "run's year and after the edit",
         credits_by_area + Block(Speeds({"CYr 2020", "Sub-Area 43"})) + im_later, credits_by_area + im_later, "", kRead,
         1, "Data item 7 (SpeedFractions)",
         no_credits("CYW_IMBenefits RGn_RegFracs",
                    "the schedule its steps take (IM schedule 1, Area-Number 43) names no programme that applies in a "
                    "calendar year of the run (2020)",
                    "speed fractions"),
         "f.rg1"},
        {"exhaust fractions of the model year 45 years before an inventory's, with its groups' records",
         detail_inventory + Block(CarsPetrolOnly(1975)), detail_inventory, "", kRead, 1,
         "Data item 9 (ExhaustTechFrac)",
         "Applies-To MYr-Tech 1975 is no model year whose rates the run computes (model years 1976 to 2020), and "
         "the population forecast of the run (2017 to 2020) reads none of its exhaust fractions"},
        {"evaporative fractions of the model year 45 years before an inventory's, with every detailed record hourly",
         hourly_detail_inventory + Block(CarsEvapSplit(1975)), hourly_detail_inventory, "", kRead, 1,
         "Data item 10 (EvapTechFrac)",
         "Applies-To MYr-Tech 1975 is no model year whose rates the run computes (model years 1976 to 2020)"},
        {"speed fractions of a class of a start's bag beside one of a running bag",
         pc_hgv8 + Block(Speeds(With({"CYr 2020"}, kCounty), "HGV8")), pc_hgv8, "", kRead, 1,
         "Data item 7 (SpeedFractions)", start_bag("UC_Bag_2", "FTP Bag3", true, "Vehicle HGV8"), "f.out"},
    };
    ExpectCases(cases);
}

// The same values where a calculation of the run reads them: nothing is
// warned of, and the reports change; and an edit whose shares within a fuel
// act but not its shares between fuels is warned of that part. Travel of a
// class the run does not run weights the area's weather, and exhaust
// fractions of a model year outside MYr that the population forecast reads
// move the run's vehicles: neither is warned of.
TEST(UnmetEditProgramTest, EditsACalculationReadsAreNotWarnedOf) {
    const std::string cars2025 = test::EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp",
                                                   {{"CYr 2020", "CYr 2025"}});
    const std::string corrected = Detail("Corrected");
    const std::string idle_rates = Rates("One-County", "0 10 30", "ERP");
    // A corrected By-Area detailed run whose one report of the fleet's rates
    // is CYW_IMBenefits, with programme 10 acting from 2005.
    const std::string credits_by_area =
        test::EditedText(Detail("Corrected", "UC_Bag_2", "CYW_IMBenefits RGn_RegFracs"),
                         {{"Area-Method One-County", "Area-Method By-Area"}});
    const std::string im_programme =
        "Begin-Scenario-IM\n    Begin-IM-AreaSched\n        Area-Number 43\n        Schedule-Item 10 2005 1\n"
        "    End-IM-AreaSched\nEnd-Scenario-IM\n";
    const std::string pyrante =
        test::EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp",
                          {{"Talvek-Reports TVK_Standard CSV_Standard", "Talvek-Reports TVK_Standard PYRANTE"},
                           {"Talvek-Daily", "Talvek-Hourly"}});
    auto acts = [](const std::string& what, const std::string& base, const std::string& items,
                   const std::string& report) { return Case{what, base + Block(items), "", base, "", 1, "", "", report}; };
    // The travel of every class and fuel of a run of the private cars set to
    // none but that of diesel HGV8: the area's hourly weather is weighted by
    // the travel of every class, so HGV8's travel, set to none too, leaves the
    // hours without weight and changes the private cars' start and
    // evaporative emissions, though the run computes no rate of HGV8.
    const std::string county = Small();
    std::string no_travel;
    for (const std::string cls : {"PC", "TAXI", "LGV3", "LGV4", "LGV6", "HGV7", "HGV8", "PLB", "PV4", "PV5", "NFB6",
                                  "NFB7", "NFB8", "FBSD", "FBDD", "MC"})
        for (const std::string fuel : {"Gasoline", "Diesel", "LPG"})
            if (cls != "HGV8" || fuel != "Diesel")
                no_travel += ValueItem(39, With({"CYr 2020", "Vehicle " + cls, "Fuel " + fuel}, kCounty), "Real-Value 0");
    const std::string hgv8_none =
        ValueItem(39, With({"CYr 2020", "Vehicle HGV8", "Fuel Diesel"}, kCounty), "Real-Value 0");
    ExpectCases({
        Case{"travel of a class the run does not run that weights the area's weather",
             county + Block(no_travel + hgv8_none), "", county + Block(no_travel), "", 1, "", ""},
        acts("an evaporative split of the run's model year", county, CarsEvapSplit(2015), "f.tvk"),
        acts("a petrol split of the private cars", cars2025, CarsPetrolSplit(2025), "f.tvk"),
        acts("humidity of a detailed run with its correction factors", corrected,
             Humidity(With({"Season July"}, kCounty)), "f.out"),
        acts("speed fractions of a detailed run with its correction factors", corrected,
             Speeds(With({"CYr 2020"}, kCounty)), "f.out"),
        acts("idle time in a rates run with an idle speed", idle_rates, IdleHours(With({"CYr 2025"}, kCounty)), "f.erp"),
        acts("idle time by hour in an inventory's PYRANTE report", pyrante, IdleHours(With({"CYr 2020"}, kCounty)),
             "f.ctf"),
        acts("idle time in a rates run with an idle speed and every report",
             Rates("One-County", "0 10 30", "ERP RTS RTL"), IdleHours(With({"CYr 2025"}, kCounty)), "f.rts"),
        acts("humidity of a corrected detailed run of FTP_Bag_2", Detail("Corrected", "FTP_Bag_2"),
             Humidity(With({"Season July"}, kCounty)), "f.out"),
        acts("speed fractions of a corrected detailed run of FTP_Composite", Detail("Corrected", "FTP_Composite"),
             Speeds(With({"CYr 2020"}, kCounty)), "f.out"),
        acts("speed fractions of a corrected detailed run of model-year rates alone",
             Detail("Corrected", "UC_Bag_2", "MYn_ModelYearEF"), Speeds(With({"CYr 2020"}, kCounty)), "f.my1"),
        acts("temperature of an uncorrected detailed run", Detail(), Temperature(With({"Season July"}, kCounty)),
             "f.out"),
        acts("vapour pressure of a detailed run of calendar-year factors alone",
             Detail("Uncorrected", "UC_Bag_2", "CYW_NoIM"), VapourPressure(With({"CYr 2020"}, kCounty)), "f.cyw"),
        acts("exhaust fractions of the oldest model year an inventory computes",
             test::EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp",
                               {{"Vehicles All", "Vehicles PC"}}),
             CarsPetrolOnly(1976), "f.tvk"),
        acts("exhaust fractions of the model year 45 years before a detailed run's", Detail(), CarsPetrolOnly(1975),
             "f.cyw"),
        acts("private cars of the calendar year moved to diesel in a detailed run", Detail(), CarsMovedToDiesel(2020),
             "f.out"),
        acts("temperature of a By-Area detailed run of its I/M credits alone, a programme acting",
             credits_by_area + im_programme, Temperature(With({"Season July"}, {"Sub-Area 43"})), "f.rg1"),
        Case{"speed fractions of a By-Area detailed run of its I/M credits alone, the schedule of its acting "
             "programme after the edit",
             credits_by_area + Block(Speeds({"CYr 2020", "Sub-Area 43"})) + im_programme, "",
             credits_by_area + im_programme, "", 1, "", "", "f.rg1"},
        acts("exhaust fractions of the oldest model year an inventory computes, with its groups' records",
             DetailInventory("Detail_TechGroup", "Talvek-Daily"), CarsPetrolOnly(1976), "f.tkn.csv"),
        acts("speed fractions of a class of a running bag beside one of a start's",
             PcAndHgv8(Detail("Corrected", "UC_Bag_2")), Speeds(With({"CYr 2020"}, kCounty), "PC"), "f.out"),
    });

    // Moved to diesel and split within petrol: the split acts, the move does not.
    const std::string file =
        cars2025 + Block(TechFracs("PC", 2025, {{"40", 39}, {"30", 29}, {"30", 177}}));
    const auto runs = RunEach({file, cars2025});
    const test::ProgramRun run = runs[0]->run.get();
    const test::ProgramRun base = runs[1]->run.get();
    EXPECT_EQ(run.exit_status, 0) << run.console;
    EXPECT_EQ(base.exit_status, 0) << base.console;
    EXPECT_NE(Numbers(test::read_file(runs[0]->dir.path() / "f.tvk")),
              Numbers(test::read_file(runs[1]->dir.path() / "f.tvk")));
    const std::string want =
        "Data item 9 (ExhaustTechFrac) acts through its shares within each fuel alone: its shares between fuels "
        "(Gasoline 70 %, Diesel 30 %; built in: Gasoline 96.681 %, Diesel 3.319 %) do not act: a TALVEK run takes the "
        "private cars of each fuel from the population, where the diesel cars follow their own growth rate, and reads "
        "each group's fraction as its share within its fuel, so only the shares within each fuel act (\"f.inp\", "
        "line " + std::to_string(ItemLine(file, 1)) + ")";
    EXPECT_EQ(test::MessageTexts(run.console, "Warning from " + kRead + ":"), std::vector<std::string>{want}) << run.console;
    EXPECT_EQ(test::MessageTexts(test::read_file(runs[0]->dir.path() / "f.log"), "Warning from " + kRead + ":"),
              std::vector<std::string>{want});

    // Exhaust fractions of a model year outside MYr that the population
    // forecast reads: LGV3's new vehicles of 2018 all petrol. With a growth
    // file whose petrol fleet shrinks in 2019 and 2020 and whose diesel one
    // grows, the fleet's target follows the fuels of 2018's vehicles, so the
    // vehicles of model year 2015 change.
    const std::string lgv3 = test::EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp",
                                               {{"Vehicles All", "Vehicles LGV3"},
                                                {"MYr All", "MYr 2015"},
                                                {"Talvek-Daily", "Talvek-Daily\n    FilePopG growth.txt"}});
    const std::string lgv3_2018 = lgv3 + Block(TechFracs("LGV3", 2018, {{"100", 38}}));
    const auto grown = test::RunEachFile({lgv3_2018, lgv3}, [](const fs::path& dir) {
        std::ofstream out(dir / "growth.txt");
        for (const int year : {2019, 2020})
            for (const int fuel : {1, 2, 3}) {
                out << year << " " << fuel;
                for (int c = 1; c <= 16; ++c) out << " " << (c != 3 ? "0.02" : fuel == 2 ? "-0.1" : "-0.5");
                out << "\n";
            }
    });
    const test::ProgramRun edited = grown[0]->run.get();
    const test::ProgramRun unedited = grown[1]->run.get();
    EXPECT_EQ(edited.exit_status, 0) << edited.console;
    EXPECT_EQ(unedited.exit_status, 0) << unedited.console;
    EXPECT_THAT(edited.console, Not(HasSubstr("Warning from " + kRead))) << edited.console;
    EXPECT_NE(Numbers(test::read_file(grown[0]->dir.path() / "f.tvk")),
              Numbers(test::read_file(grown[1]->dir.path() / "f.tvk")));
}

// ---- Weather edits and the Applies-To lines their write passes over -------

// Weather of no round numbers, hour by hour (the vapour pressure season slot
// by season slot): the territory's travel-weighted average of a row holding
// them gives some of them back a last bit off, so a fleet's reports show
// whether the run took an edit's values or the average of the row it wrote.
std::string UnevenTemperature(const std::vector<std::string>& at) {
    return Item(1, at, "24 1 1 1",
                {"20.4 17.4 24.1 18.6 16.5 24.2 36.1 33.4 32.6 20.1 27.3 21.4 19.0 17.4 19.9 36.3 34.1 33.6 33.4 19.4 "
                 "22.1 29.4 31.8 34.7"});
}
std::string UnevenHumidity(const std::vector<std::string>& at) {
    return Item(3, at, "24 1 1 1",
                {"86 27 65 70 58 33 56 27 90 85 61 43 88 63 86 84 58 51 65 52 32 43 81 23"});
}
std::string UnevenRvp(const std::vector<std::string>& at) {
    return Item(5, at, "15 1 1 1", {"81.5 59.4 94.0 50.9 65.9 82.9 52.6 69.4 47.0 78.4 83.2 73.7 88.8 60.7 79.8"});
}

// A weather edit in its scenario's run: the warning of the edit (its text
// from the item's name to its place, the place added), or none; and the run
// whose reports its run's equal, to the byte but for the run date: where it
// acts, that of the edit without the lines warned of (an edit that names no
// area line, not warned of, that of the edit of the scenario's own area),
// whose reports differ from those of the run without edits (`base`); where
// it changes nothing, the run without it. A control (no `like`) is not
// warned of and changes the reports.
struct WeatherCase {
    std::string what;
    std::string base;
    std::string file;
    std::string like;
    std::string want;
};

// The warning of an edit that acts whatever some of its lines say.
std::string ActsText(const std::string& file, const std::string& name, const std::string& scopes,
                     const std::string& parts) {
    return name + " acts " + scopes + " all the same: " + parts + " (\"f.inp\", line " +
           std::to_string(ItemLine(file, 1)) + ")";
}
// The warning of an edit that changes nothing.
std::string NothingText(const std::string& file, const std::string& name, const std::string& reason) {
    return name + " meets no step of the run: " + reason + "; it changes nothing (\"f.inp\", line " +
           std::to_string(ItemLine(file, 1)) + ")";
}

// A report as written, its run date masked: the stamps "yyyy/mm/dd
// hh:mm:ss" and "mm/dd/yy" that the headers write.
std::string DateMasked(const std::string& report) {
    auto digits = [&report](std::size_t at, std::string_view shape) {
        if (at + shape.size() > report.size()) return false;
        for (std::size_t k = 0; k < shape.size(); ++k) {
            const char c = report[at + k];
            if (shape[k] == '9' ? c < '0' || c > '9' : c != shape[k]) return false;
        }
        return true;
    };
    auto stamp_edge = [&report](std::size_t at) {
        return at >= report.size() || !((report[at] >= '0' && report[at] <= '9') || report[at] == '/');
    };
    std::string out;
    out.reserve(report.size());
    for (std::size_t i = 0; i < report.size();) {
        const bool after_edge = i == 0 || stamp_edge(i - 1);
        if (after_edge && digits(i, "9999/99/99 99:99:99")) {
            out += "yyyy/mm/dd hh:mm:ss";
            i += 19;
        } else if (after_edge && digits(i, "99/99/99") && stamp_edge(i + 8)) {
            out += "mm/dd/yy";
            i += 8;
        } else {
            out += report[i++];
        }
    }
    return out;
}

using NamedReports = std::vector<std::pair<std::string, std::string>>;

// Each file run once, side by side; `report` the report that must name the
// territory, every report of a run compared (to the byte with the run it
// acts as, the binary impact file too; without the mark of data edits with
// the run without them).
void ExpectWeatherCases(const std::vector<WeatherCase>& cases, const std::string& report) {
    std::vector<std::string> files;
    auto index = [&files](const std::string& text) {
        const auto at = std::find(files.begin(), files.end(), text);
        if (at != files.end()) return static_cast<std::size_t>(at - files.begin());
        files.push_back(text);
        return files.size() - 1;
    };
    for (const WeatherCase& c : cases) {
        index(c.base);
        index(c.file);
        if (!c.like.empty()) index(c.like);
    }
    const auto runs = RunEach(files);
    std::vector<test::ProgramRun> done;
    for (const auto& r : runs) done.push_back(r->run.get());
    // The text reports of a run without the mark of data edits, and every
    // report file as written with the run date masked; each read once.
    std::vector<std::optional<NamedReports>> numbers(files.size()), as_written(files.size());
    auto reports = [&](std::size_t i) -> const NamedReports& {
        if (!numbers[i]) {
            numbers[i].emplace();
            for (const std::string& name : Reports(runs[i]->dir.path()))
                numbers[i]->emplace_back(name, Numbers(test::read_file(runs[i]->dir.path() / name)));
        }
        return *numbers[i];
    };
    auto written = [&](std::size_t i) -> const NamedReports& {
        if (!as_written[i]) {
            as_written[i].emplace();
            for (const auto& entry : fs::directory_iterator(runs[i]->dir.path())) {
                const std::string name = entry.path().filename().string();
                const std::string ext = entry.path().extension().string();
                if (ext != ".inp" && ext != ".log")
                    as_written[i]->emplace_back(name, DateMasked(test::read_file(entry.path())));
            }
            std::sort(as_written[i]->begin(), as_written[i]->end());
        }
        return *as_written[i];
    };
    for (const WeatherCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t i = index(c.file);
        const test::ProgramRun& run = done[i];
        EXPECT_EQ(run.exit_status, 0) << run.console;
        EXPECT_THAT(run.console, Not(HasSubstr("ERROR"))) << run.console;
        ASSERT_THAT(Numbers(test::read_file(runs[i]->dir.path() / report)), HasSubstr("Tarvessia"));
        const std::vector<std::string> read = test::MessageTexts(run.console, "Warning from " + kRead + ":");
        EXPECT_EQ(test::MessageTexts(run.console, "Warning from " + kRun + ":"), std::vector<std::string>{}) << run.console;
        const NamedReports& own = reports(i);
        const NamedReports& base = reports(index(c.base));
        ASSERT_EQ(own.size(), base.size());
        const bool as_base = own == base;
        // Once, in the console and in the input file's log, or not at all.
        const std::vector<std::string> want = c.want.empty() ? std::vector<std::string>{} : std::vector{c.want};
        EXPECT_EQ(read, want) << run.console;
        EXPECT_EQ(test::MessageTexts(test::read_file(runs[i]->dir.path() / "f.log"), "Warning from " + kRead + ":"), want);
        if (c.like.empty()) {
            EXPECT_FALSE(as_base) << "the edit changes nothing";
            continue;
        }
        const std::size_t k = index(c.like);
        if (c.like == c.base) {
            EXPECT_TRUE(as_base) << "the edit warned of as changing nothing changes the reports";
            continue;
        }
        const NamedReports& mine = written(i);
        const NamedReports& like = written(k);
        ASSERT_EQ(mine.size(), like.size());
        for (std::size_t r = 0; r < mine.size(); ++r) {
            ASSERT_EQ(mine[r].first, like[r].first);
            EXPECT_EQ(test::FirstDifference(mine[r].second, like[r].second), "")
                << mine[r].first << " differs from that of the run it acts as";
        }
        EXPECT_FALSE(as_base) << "the edit warned of as acting changes nothing";
    }
}

const std::string kNotTaken = ", a field that edits of this type do not take";
const std::string kAverageInCounty =
    "it applies to Area-Method Average, Area-Type ZUR, Area-Number 38, and the scenario runs One-County: " +
    kCountySteps;
const std::string kNumber39InCounty =
    "it applies to Area-Method One-County, Area-Type ZUR, Area-Number 39, and the scenario runs One-County: " +
    kCountySteps;
const std::string kSubArea43InCounty = "it applies to Sub-Area 43, and the scenario runs One-County: " + kCountySteps;
const std::vector<std::string> kAverageArea = {"Area-Method Average", "Area-Type ZUR", "Area-Number 38"};
const std::vector<std::string> kNumber39 = {"Area-Method One-County", "Area-Type ZUR", "Area-Number 39"};

// The cases of one weather edit of a One-County run, `key` the line of the
// field its type takes ("Season July", "CYr 2020"): of the run's area, not
// warned of; naming no area, not warned of, as that of the run's area; with
// each field its type does not take of `others` ({"CYr 2020", "in every
// calendar year of the run"}), a class, a fuel or a model year, the area
// method Average, another area number or the territory's sub-area, acting as
// that of the run's area, for the whole territory, warned of at its line.
using WeatherItem = std::string (*)(const std::vector<std::string>&);
std::vector<WeatherCase> OneCountyWeatherCases(const std::string& base, const std::string& name, WeatherItem item,
                                               const std::string& key,
                                               const std::vector<std::pair<std::string, std::string>>& others) {
    std::vector<WeatherCase> cases;
    const std::string clean = base + Block(item(With({key}, kCounty)));
    auto acts = [&](const std::string& what, const std::vector<std::string>& at, const std::string& scopes,
                    const std::string& parts) {
        const std::string file = base + Block(item(at));
        cases.push_back({name + ": " + what, base, file, clean, ActsText(file, name, scopes, parts)});
    };
    cases.push_back({name + " of the run's area", base, clean, "", ""});
    cases.push_back({name + " naming no area", base, base + Block(item({key})), clean, ""});
    std::vector<std::pair<std::string, std::string>> fields = others;
    fields.insert(fields.end(), {{"Vehicle PC", "for every vehicle class"},
                                 {"Fuel Diesel", "for every fuel"},
                                 {"MYr 2015", "for every model year"}});
    for (const auto& [field, scope] : fields)
        acts("Applies-To " + field, With({key, field}, kCounty), scope, "it names Applies-To " + field + kNotTaken);
    acts("Area-Method Average", With({key}, kAverageArea), "for the whole territory", kAverageInCounty);
    acts("Area-Number 39", With({key}, kNumber39), "for the whole territory", kNumber39InCounty);
    acts("Sub-Area 43", {key, "Sub-Area 43"}, "for the whole territory", kSubArea43InCounty);
    return cases;
}

// The temperature and humidity edits of July of a One-County run of July of
// `year`, with its calendar year or `other`; the vapour pressure of `year`,
// with a season.
std::vector<WeatherCase> TemperatureAndHumidityCases(const std::string& base, const std::string& year,
                                                     const std::string& other) {
    const std::vector<std::pair<std::string, std::string>> years = {
        {"CYr " + year, "in every calendar year of the run"}, {"CYr " + other, "in every calendar year of the run"}};
    std::vector<WeatherCase> cases =
        OneCountyWeatherCases(base, "Data item 1 (Temperature)", UnevenTemperature, "Season July", years);
    for (WeatherCase& c : OneCountyWeatherCases(base, "Data item 3 (RelativeHumidity)", UnevenHumidity, "Season July",
                                                years))
        cases.push_back(std::move(c));
    return cases;
}
std::vector<WeatherCase> RvpCases(const std::string& base, const std::string& year) {
    return OneCountyWeatherCases(base, "Data item 5 (RVP)", UnevenRvp, "CYr " + year,
                                 {{"Season July", "in every month of the run"}});
}
std::vector<WeatherCase> Joined(std::vector<WeatherCase> a, std::vector<WeatherCase> b) {
    for (WeatherCase& c : b) a.push_back(std::move(c));
    return a;
}

// TALVEK: the temperature, humidity and vapour-pressure cases in the
// territory's inventory of July 2020, every class and model year, with its
// detailed records (where a temperature's last bit shows), and a later edit
// of the month naming no area after the area's; one edit of many such lines;
// a One-County edit in a By-Area run acts, warned of, the sub-area's is not;
// the lines of an edit that changes nothing besides are named beside its
// reason.
TEST(UnmetEditProgramTest, WeatherEditsOfAnInventoryWarnOfTheLinesTheyActWhatever) {
    const std::string county = Small(), by_area = Small("By-Area");
    const std::string fleet =
        test::EditedLines(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-annual.inp",
                          {{"Season Annual", "Season July"},
                           {"Talvek-Reports TVK_Standard CSV_Standard",
                            "Talvek-Reports TVK_Standard CSV_Standard Detail_ModelYear Detail_TechGroup"}});
    std::vector<WeatherCase> cases =
        Joined(TemperatureAndHumidityCases(fleet, "2020", "2025"), RvpCases(fleet, "2020"));
    // Two temperatures of July, the area's and then one naming no area: the
    // later acts, as it does alone.
    auto later = [](const std::vector<std::string>& at) {
        return Item(1, With({"Season July"}, at), "24 1 1 1",
                    {"22.4 18.5 30.0 16.7 27.3 23.4 16.3 26.7 15.9 25.0 16.6 17.1 24.8 34.0 17.8 20.1 29.4 36.8 28.3 "
                     "24.1 37.5 16.1 34.7 21.7"});
    };
    cases.push_back({"a temperature of the run's area, then one naming no area", fleet,
                     fleet + Block(UnevenTemperature(With({"Season July"}, kCounty)) + later({})),
                     fleet + Block(later(kCounty)), ""});

    const std::string july = county + Block(Temperature(With({"Season July"}, kCounty)));
    const std::string many =
        county + Block(Temperature({"Season July", "CYr 2025", "Vehicle PC", "Fuel Diesel", "Area-Method One-County",
                                    "Area-Type ZUR", "Area-Number 39"}));
    cases.push_back({"a temperature of many lines", county, many, july,
                     ActsText(many, "Data item 1 (Temperature)",
                              "in every calendar year of the run, for every vehicle class, for every fuel and for "
                              "the whole territory",
                              "it names Applies-To CYr 2025, Applies-To Vehicle PC and Applies-To Fuel Diesel, "
                              "fields that edits of this type do not take; " + kNumber39InCounty)});
    const std::string sub43 = by_area + Block(Temperature({"Season July", "Sub-Area 43"}));
    const std::string county_by_area = by_area + Block(Temperature(With({"Season July"}, kCounty)));
    cases.push_back({"a temperature of the sub-area, By-Area", by_area, sub43, "", ""});
    cases.push_back({"a One-County temperature in a By-Area run", by_area, county_by_area, sub43,
                     ActsText(county_by_area, "Data item 1 (Temperature)", "for the whole territory",
                              "it applies to Area-Method One-County, Area-Type ZUR, Area-Number 38, and " +
                                  kByAreaSteps + " and no Area-Method, Area-Type or Area-Number")});
    const std::string sub44 = county + Block(Humidity({"Season July", "Sub-Area 44", "Vehicle PC"}));
    cases.push_back({"a humidity of another sub-area with a class", county, sub44, county,
                     NothingText(sub44, "Data item 3 (RelativeHumidity)",
                                 "Applies-To Sub-Area 44: the run reads the weather of the scenario's area alone "
                                 "(Tarvessia ZUR: sub-area 43); it names Applies-To Vehicle PC" + kNotTaken)});
    ExpectWeatherCases(cases, "f.tvk");
}

// QUILMARD (the private cars' model-year detail of July 2020, every model
// year, every detailed report, corrected, so that the humidity acts): the
// temperature, humidity and vapour-pressure cases.
TEST(UnmetEditProgramTest, WeatherEditsOfADetailedRunWarnOfTheLinesTheyActWhatever) {
    const std::string detail =
        test::EditedText(Detail("Corrected"), {{"Season Annual", "Season July"}, {"Vehicles All", "Vehicles PC"}});
    ExpectWeatherCases(Joined(TemperatureAndHumidityCases(detail, "2020", "2025"), RvpCases(detail, "2020")), "f.out");
}

// ZANTO (2025): the temperature and humidity edits change nothing, as
// before, and their warning names the lines besides; the vapour pressure,
// which the rates read, acts whatever a season, a class or an area names,
// warned of (the vapour-pressure cases in the private cars' rates of July,
// every model year, every report).
TEST(UnmetEditProgramTest, WeatherEditsOfARatesRunWarnOfTheLinesTheyActWhatever) {
    const std::string rates = Rates();
    std::vector<WeatherCase> cases;
    struct Kind {
        std::string name;
        std::string (*item)(const std::vector<std::string>&);
        std::string reason;
    };
    for (const Kind& k :
         {Kind{"Data item 1 (Temperature)", Temperature,
               "a ZANTO run takes its temperatures from Zanto-Temps, not from the hourly profiles"},
          Kind{"Data item 3 (RelativeHumidity)", Humidity,
               "a ZANTO run takes its humidities from Zanto-RH, not from the hourly profiles"}}) {
        auto nothing = [&](const std::string& what, const std::vector<std::string>& at, const std::string& parts) {
            const std::string file = rates + Block(k.item(at));
            cases.push_back(
                {k.name + ": " + what, rates, file, rates, NothingText(file, k.name, k.reason + "; " + parts)});
        };
        nothing("Applies-To CYr 2020", With({"Season July", "CYr 2020"}, kCounty),
                "it names Applies-To CYr 2020" + kNotTaken);
        nothing("Applies-To Vehicle PC", With({"Season July", "Vehicle PC"}, kCounty),
                "it names Applies-To Vehicle PC" + kNotTaken);
        nothing("Area-Method Average", With({"Season July"}, kAverageArea), kAverageInCounty);
        nothing("Area-Number 39", With({"Season July"}, kNumber39), kNumber39InCounty);
        nothing("Sub-Area 43", {"Season July", "Sub-Area 43"}, kSubArea43InCounty);
    }
    const std::string fleet = test::EditedLines(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-rates.inp",
                                                {{"Season Annual", "Season July"}, {"Vehicles All", "Vehicles PC"}});
    ExpectWeatherCases(Joined(cases, RvpCases(fleet, "2025")), "f.rts");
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

// The editors' edits of the scenario's own year, season and area meet its
// steps: of the saved scenario's edits only those of the year before are
// warned of for their year, and, as no calculation reads them, the speed
// fractions of the classes the saved scenario no longer runs (its Vehicles
// PC alone) and the idle time of an inventory without its PYRANTE report.
TEST(UnmetEditProgramTest, TheEditorsEditsOfTheScenariosAreaAndYearMeetItsSteps) {
    const auto codes = scenario::ScenVehicleCodes();
    for (const int method : {3, 1}) {
        SCOPED_TRACE(method == 1 ? "By-Area" : "One-County");
        test::TempDir dir;
        const fs::path file = dir.path() / "edits.inp";
        SaveEditorEdits(file, method);
        const std::string text = test::read_file(file);
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "edits.inp"});
        EXPECT_EQ(run.exit_status, 0) << run.console.substr(0, 4000);
        EXPECT_THAT(run.console, Not(HasSubstr("ERROR"))) << run.console.substr(0, 4000);
        EXPECT_EQ(test::MessageTexts(run.console, "Warning from " + kRun + ":"), std::vector<std::string>{});
        // Each once, in the order of the file.
        const std::vector<std::string> warned = test::MessageTexts(run.console, "Warning from " + kRead + ":");
        ASSERT_EQ(warned.size(), 18u) << run.console.substr(0, 4000);
        for (int c = 2; c <= 16; ++c)
            EXPECT_THAT(warned[static_cast<std::size_t>(c - 2)],
                        testing::StartsWith("Data item 7 (SpeedFractions) meets no step of the run: Applies-To "
                                            "Vehicle " + std::string(codes[static_cast<std::size_t>(c - 1)]) +
                                            " is no vehicle class of the scenario (Vehicles PC); it changes nothing"));
        EXPECT_THAT(warned[15], testing::StartsWith("Data item 31 (IdleVehicleFuelHour) meets no step of the run: a "
                                                    "TALVEK run shows idle exhaust, the one emission the idle time "
                                                    "weights, in its PYRANTE report (.ctf) alone"));
        EXPECT_THAT(warned[16], testing::StartsWith("Data item 17 (TripsVehicleFuel) meets no step of the run: "
                                                    "Applies-To CYr 2019 is no calendar year of the scenario (2020)"));
        EXPECT_THAT(warned[17], testing::StartsWith("Data item 21 (PopVehicleFuel) meets no step of the run: "
                                                    "Applies-To CYr 2019 is no calendar year of the scenario (2020)"));
        for (const std::string& w : warned) EXPECT_THAT(w, HasSubstr("(\"edits.inp\", line "));
    }
}

}  // namespace
}  // namespace zanto
