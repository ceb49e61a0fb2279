// Runs the built zanto program on scenario files with data edits
// (Begin-Scenario-ProgData) whose values the model cannot compute, or whose
// rows are not read whole: each is refused, naming the item, its type, the
// value, the file and the line of the value, under either unit switch; every
// edit at the top of what is taken runs, all at once; a value the data
// editors would not take runs, with a warning; a speed-fraction edit that
// does not sum to 1 fails its own file while the batch goes on. And every kind of data edit,
// recorded from the built-in data as the editors record it and saved by the
// program, is taken when the program reads the file again.
#include "support/test_support.hpp"

#include "engine/activity/editor_prep.hpp"
#include "engine/factors/tg_slots.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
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

const std::string kPrevious = "the previous report\n";

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The small inventory of the passenger cars of one model year in July, its
// header's unit switch VQUNITS `units`.
std::string July(const char* units = "Y") {
    return test::EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp",
                             {{"Vehicles All", "Vehicles PC"},
                              {"MYr All", "MYr 2015"},
                              {"Season Annual", "Season July"},
                              {"VQUNITS Y", std::string("VQUNITS ") + units}});
}

// The same file run By-Area.
std::string ByArea(const std::string& file) {
    const std::string from = "Area-Method One-County";
    std::string s = file;
    s.replace(s.find(from), from.size(), "Area-Method By-Area");
    return s;
}

const std::string kArea =
    "        Applies-To Area-Method One-County\n"
    "        Applies-To Area-Type ZUR\n"
    "        Applies-To Area-Number 38\n";

// One data item with an array of the given extents, one line per row.
std::string Item(int type, const std::string& applies_to, const std::string& dims,
                 const std::vector<std::string>& rows, const std::string& integer = "") {
    std::string s = "    Begin-Data-Item\n        DataType " + std::to_string(type) + "\n" + applies_to;
    if (!integer.empty()) s += "        Integer-Value " + integer + "\n";
    s += "        Begin-Real-Array\n            Dims " + dims + "\n            Data\n";
    for (const std::string& r : rows) s += "             " + r + "\n";
    return s + "        End-Real-Array\n    End-Data-Item\n";
}

std::string Block(const std::string& items) { return "Begin-Scenario-ProgData\n" + items + "End-Scenario-ProgData\n"; }

// The n values of a row, all `value` but the one at place `at` (1-based).
std::string Row(int n, const std::string& value, int at = 0, const std::string& other = "") {
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? " " : "") + (i == at ? other : value);
    return s;
}

// July's hourly profile of item type 1 (temperature) or 3 (humidity): every
// hour `value`, hour `at` `other`.
std::string Profile(int type, const std::string& value, int at = 0, const std::string& other = "") {
    return Block(Item(type, "        Applies-To Season July\n" + kArea, "24 1 1 1", {Row(24, value, at, other)}));
}

// The vapour pressures of 2020's 15 season slots, July's `july`.
std::string Rvp(const std::string& july, const std::string& others = "60") {
    return Block(Item(5, "        Applies-To CYr 2020\n" + kArea, "15 1 1 1", {Row(15, others, 7, july)}));
}

// The console's message of a kind and routine: its text lines after the head
// joined by blanks ("" when there is none).
std::string Message(const std::string& console, const std::string& head) {
    std::istringstream in(console);
    for (std::string line; std::getline(in, line);) {
        if (line != head) continue;
        std::string text;
        while (std::getline(in, line) && line.starts_with("  ")) text += (text.empty() ? "" : " ") + line.substr(2);
        return text;
    }
    return {};
}

// The number of the line of the file that holds the text (the last one).
int LineOf(const fs::path& file, const std::string& text) {
    std::istringstream in(test::read_file(file));
    int n = 0, found = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (line.find(text) != std::string::npos) found = n;
    }
    return found;
}

// Each file run on its own, side by side, over a previous report.
std::vector<std::unique_ptr<test::StartedRun>> RunEach(const std::vector<std::string>& files) {
    return test::RunEachFile(files, [](const fs::path& dir) { Write(dir / "f.tvk", kPrevious); });
}

struct Case {
    std::string what;
    std::string file;
    // The refusal (without its place), "" when the file runs.
    std::string refused;
    // The text the line of the refused value holds.
    std::string line_text;
    // The warning the run gives, "" for none.
    std::string warning;
};

// The refused runs fail their file (exit 1) with the refusal and its place,
// replace no report and compute nothing; the others run.
void ExpectCases(const std::vector<Case>& cases) {
    std::vector<std::string> files;
    for (const Case& c : cases) files.push_back(c.file);
    const auto runs = RunEach(files);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const test::ProgramRun run = runs[i]->run.get();
        const fs::path& dir = runs[i]->dir.path();
        const std::string report = test::read_file(dir / "f.tvk");
        if (!c.refused.empty()) {
            EXPECT_EQ(run.exit_status, 1) << run.console;
            const int line = LineOf(dir / "f.inp", c.line_text);
            ASSERT_GT(line, 0) << c.line_text;
            EXPECT_EQ(Message(run.console, "ERROR from Read_ScenProgData:"),
                      c.refused + " (\"f.inp\", line " + std::to_string(line) + ")")
                << run.console;
            EXPECT_THAT(run.console, HasSubstr("1 of 1 input files failed"));
            EXPECT_THAT(run.console, Not(HasSubstr("Talvek run")));
            EXPECT_EQ(report, kPrevious);
        } else {
            EXPECT_EQ(run.exit_status, 0) << run.console;
            EXPECT_THAT(run.console, Not(HasSubstr("ERROR")));
            EXPECT_NE(report, kPrevious);
            EXPECT_THAT(report, HasSubstr("Tarvessia"));
        }
        const std::string warning = Message(run.console, "Warning from Read_DataItem:");
        if (c.warning.empty()) {
            EXPECT_EQ(warning, "") << run.console;
        } else {
            EXPECT_THAT(warning, testing::StartsWith(c.warning)) << run.console;
            EXPECT_THAT(warning, HasSubstr("(\"f.inp\", line ")) << run.console;
        }
    }
}

// Temperature, humidity and vapour pressure edits: in degrees C and kPa
// under VQUNITS Y, degrees F and psi under N; a value outside what the model
// computes is refused (80 typed for 80 F under Y among them), a value inside
// it that the profile editor would not take runs with a warning.
TEST(DataEditProgramTest, WeatherValuesTheModelCannotComputeAreRefusedWithTheirFileAndLine) {
    const std::string celsius = "; allowed: -40 to 43.33 C";
    const std::string fahrenheit = "; allowed: -40 to 110 F";
    const std::vector<Case> cases = {
        {"-100 C", July() + Profile(1, "25", 6, "-100"),
         "Data item 1 (Temperature): temperature -100 C at hour 6 out of range" + celsius, "25 25 -100", ""},
        {"25 C runs", July() + Profile(1, "25"), "", "", ""},
        {"-300 C", July() + Profile(1, "-300"),
         "Data item 1 (Temperature): temperature -300 C at hour 1 out of range" + celsius, "-300 -300", ""},
        {"80 meant as 80 F, under VQUNITS Y", July() + Profile(1, "25", 14, "80"),
         "Data item 1 (Temperature): temperature 80 C at hour 14 out of range" + celsius, " 80 ", ""},
        {"43.34 C", July() + Profile(1, "25", 1, "43.34"),
         "Data item 1 (Temperature): temperature 43.34 C at hour 1 out of range" + celsius, "43.34", ""},
        {"-40.01 C", July() + Profile(1, "25", 2, "-40.01"),
         "Data item 1 (Temperature): temperature -40.01 C at hour 2 out of range" + celsius, "-40.01", ""},
        {"the ends run, outside the editor's range", July() + Profile(1, "43.33", 3, "-40"), "", "",
         "Data item 1 (Temperature): temperatures 43.33 C (hour 1), 43.33 C (hour 2), -40 C (hour 3), 43.33 C "
         "(hour 4), 43.33 C (hour 5) and 19 more are outside 0 to 40 C, the range the diurnal profile editor "
         "takes; computed as given"},
        {"-5 C", July() + Profile(1, "20", 7, "-5"), "", "",
         "Data item 1 (Temperature): temperature -5 C (hour 7) is outside 0 to 40 C, the range the diurnal profile "
         "editor takes; computed as given"},
        {"80 F under VQUNITS N", July("N") + Profile(1, "80"), "", "", ""},
        {"200 F under VQUNITS N", July("N") + Profile(1, "80", 9, "200"),
         "Data item 1 (Temperature): temperature 200 F at hour 9 out of range" + fahrenheit, "80 200", ""},
        {"-41 F under VQUNITS N", July("N") + Profile(1, "80", 24, "-41"),
         "Data item 1 (Temperature): temperature -41 F at hour 24 out of range" + fahrenheit, "80 -41", ""},
        {"110 F under VQUNITS N", July("N") + Profile(1, "80", 12, "110"), "", "",
         "Data item 1 (Temperature): temperature 110 F (hour 12) is outside 32 to 104 F"},
        {"RH 500 %", July() + Profile(3, "50", 1, "500"),
         "Data item 3 (RelativeHumidity): relative humidity 500 % at hour 1 out of range; allowed: 0 to 100 %", "500",
         ""},
        {"RH -50 %", July() + Profile(3, "50", 20, "-50"),
         "Data item 3 (RelativeHumidity): relative humidity -50 % at hour 20 out of range; allowed: 0 to 100 %",
         "-50", ""},
        {"RH 0 and 100 % run", July() + Profile(3, "100", 1, "0"), "", "", ""},
        {"RVP -10 kPa", July() + Rvp("-10"),
         "Data item 5 (RVP): vapour pressure -10 kPa at season slot 7 (July) out of range; allowed: 0 to 700 kPa",
         "60 -10 60", ""},
        {"RVP 60 kPa runs", July() + Rvp("60"), "", "", ""},
        {"RVP 30 kPa", July() + Rvp("30"), "", "",
         "Data item 5 (RVP): vapour pressure 30 kPa (season slot 7 (July)) is outside 44 to 96 kPa, the range the "
         "diurnal profile editor takes; computed as given"},
        {"RVP -1 psi under VQUNITS N", July("N") + Rvp("-1", "9"),
         "Data item 5 (RVP): vapour pressure -1 psi at season slot 7 (July) out of range; allowed: 0 to 100 psi",
         "9 -1 9", ""},
    };
    ExpectCases(cases);
}

// The edits of other types: the tables of activity hold no quantity below
// none, the speed fractions no share below none, and a technology-group
// fraction names a group with data; a fraction the editor would not take
// runs with a warning.
TEST(DataEditProgramTest, OtherValuesOutsideWhatTheirTablesHoldAreRefused) {
    const std::string pop_rows = Row(21, "1000");
    const std::string year = "        Applies-To CYr 2020\n" + kArea;
    std::vector<std::string> speed_rows(24, Row(18, "0.05", 1, "0.15"));
    speed_rows[4] = Row(18, "0.0625", 1, "-0.0625");
    const std::string tg = "        Applies-To Vehicle PC\n        Applies-To MYr-Tech 2015\n"
                           "        Applies-To TG List EX\n";
    const std::vector<Case> cases = {
        {"a negative population", July() + Block(Item(21, year, "21 3 1 1", {pop_rows, Row(21, "1000", 5, "-20"),
                                                                            pop_rows})),
         "Data item 21 (PopVehicleFuel): population -20 at class LGV6, Diesel out of range; allowed: 0 to 1e+12",
         "1000 -20 1000", ""},
        {"negative travel",
         July() + Block("    Begin-Data-Item\n        DataType 39\n" + year +
                        "        Applies-To Vehicle PC\n        Applies-To Fuel Gasoline\n"
                        "        Real-Value -5\n    End-Data-Item\n"),
         "Data item 39 (VKTVehicleFuel): travel -5 km at Real-Value out of range; allowed: 0 to 1e+12 km",
         "Real-Value -5", ""},
        {"a negative speed fraction",
         July() + Block(Item(7, "        Applies-To CYr 2020\n        Applies-To Vehicle PC\n" + kArea, "18 24 1 1",
                             speed_rows, "5")),
         "Data item 7 (SpeedFractions): speed fraction -0.0625 at bin 1, hour 5 out of range; allowed: 0 or more",
         "-0.0625", ""},
        {"an hour that sums to 0.995",
         July() + Block(Item(7, "        Applies-To CYr 2020\n        Applies-To Vehicle PC\n" + kArea, "18 24 1 1",
                             [] {
                                 std::vector<std::string> rows(24, Row(18, "0.05", 1, "0.15"));
                                 rows[4] = Row(18, "0.05", 1, "0.145");
                                 return rows;
                             }(),
                             "5")),
         "", "",
         "Data item 7 (SpeedFractions): the sum of hour 5 (0.99"},
        // A By-Area scenario keeps the fractions of each sub-area: an edit
        // that names none was refused as the run began, naming no item.
        {"By-Area, a speed-fraction edit of no sub-area",
         ByArea(July()) + Block(Item(7, "        Applies-To CYr 2020\n        Applies-To Vehicle PC\n", "18 24 1 1",
                                     std::vector<std::string>(24, Row(18, "0.05", 1, "0.15")), "5")),
         "Data item 7 (SpeedFractions): sub-area not set, needs 1 to 70 in a By-Area scenario", "End-Data-Item", ""},
        {"By-Area, a speed-fraction edit of sub-area 43 runs",
         ByArea(July()) + Block(Item(7,
                                     "        Applies-To CYr 2020\n        Applies-To Vehicle PC\n"
                                     "        Applies-To Sub-Area 43\n",
                                     "18 24 1 1", std::vector<std::string>(24, Row(18, "0.05", 1, "0.15")), "5")),
         "", "", ""},
        {"a group without data",
         July() + Block(Item(9, tg, "10 2 1 1", {Row(10, "-1", 1, "100"), Row(10, "-1", 1, "75")})),
         "Data item 9 (ExhaustTechFrac): row 1 names technology group 75, which has no exhaust data; needs a group "
         "with data",
         "End-Data-Item", ""},
        {"a fraction above 100 %",
         July() + Block(Item(9, tg, "10 2 1 1", {Row(10, "-1", 1, "120"), Row(10, "-1", 1, "29")})), "", "",
         "Data item 9 (ExhaustTechFrac): technology-group fraction 120 % (row 1 (group 29)) is outside 0 to 100 %, "
         "the range the technology-group fraction editor takes; computed as given"},
    };
    ExpectCases(cases);
}

// A row of a data item is read whole: its numbers separated by blanks, on
// one line or over several (a blank line between passed over), its last
// number last on its line. A comma (a thousands separator, a decimal comma,
// an empty item), a slash, or a value left on the line after the row's last
// refuses the file, naming the item, its type, the value, the file and the
// line: before, 1,000 read as 1 and 0, 24,5 as 24 and 5 (the rest of the
// row shifted), a slash left the rest of the row at 0 and a 25th
// temperature was dropped unseen.
TEST(DataEditProgramTest, DataRowsAreReadWholeOrRefusedWithTheirFileAndLine) {
    const std::string year = "        Applies-To CYr 2020\n" + kArea;
    const auto pop = [&](const std::string& first) {
        return July() +
               Block(Item(21, year, "21 3 1 1", {first + " " + Row(20, "1000"), Row(21, "1000"), Row(21, "1000")}));
    };
    const std::string comma = "; allowed: numbers separated by blanks, a point before decimals (24.5), no thousands "
                              "separator (1000)";
    const std::vector<Case> cases = {
        {"1,000 in a population row", pop("1,000"),
         "Data item 21 (PopVehicleFuel): population value 1,000 at class PC, Gasoline holds a comma" + comma, "1,000",
         ""},
        {"1000 runs", pop("1000"), "", "", ""},
        {"24,5 in a temperature row", July() + Profile(1, "24.5", 3, "24,5"),
         "Data item 1 (Temperature): temperature value 24,5 at hour 3 holds a comma" + comma, "24,5", ""},
        {"24.5 runs", July() + Profile(1, "24.5"), "", "", ""},
        {"an empty item", July() + Profile(1, "25", 1, "25,,25"),
         "Data item 1 (Temperature): temperature value 25,,25 at hour 1 holds a comma" + comma, "25,,25", ""},
        {"a slash after ten values",
         July() + Block(Item(1, "        Applies-To Season July\n" + kArea, "24 1 1 1",
                             {Row(10, "25") + " / " + Row(14, "0")})),
         "Data item 1 (Temperature): temperature value / at hour 11 holds a slash; allowed: the row's 24 values, "
         "numbers separated by blanks",
         " / ", ""},
        {"a 25th temperature",
         July() + Block(Item(1, "        Applies-To Season July\n" + kArea, "24 1 1 1", {Row(24, "25") + " 99"})),
         "Data item 1 (Temperature): temperature value 99 after the row's last value (hour 24); allowed: 24 values a "
         "row, each row on lines of its own",
         "25 99", ""},
        {"the next row on the same line",
         July() + Block(Item(21, year, "21 3 1 1", {Row(21, "1000") + " " + Row(21, "1000"), Row(21, "1000")})),
         "Data item 21 (PopVehicleFuel): population value 1000 after the row's last value (class P5, Gasoline); "
         "allowed: 21 values a row, each row on lines of its own",
         Row(42, "1000"), ""},
        {"a row of 24 on two lines of 12, a blank line and tabs between",
         July() + Block(Item(1, "        Applies-To Season July\n" + kArea, "24 1 1 1",
                             {Row(12, "25") + "\n\n\t" + Row(6, "25") + "\t" + Row(6, "25")})),
         "", "", ""},
        {"the second line of a row",
         July() + Block(Item(1, "        Applies-To Season July\n" + kArea, "24 1 1 1",
                             {Row(12, "25") + "\n" + Row(11, "25") + " 25,5"})),
         "Data item 1 (Temperature): temperature value 25,5 at hour 24 holds a comma" + comma, "25,5", ""},
    };
    ExpectCases(cases);
}

// The text with its first `from` replaced by `to`.
std::string Edited(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Every key line of a data item is read whole: a value left over after those
// its key takes refuses the file, naming the item, the key, the words left
// over, the file and the line (before, the rest was dropped unseen: "Real-Value
// 20 000 000" ran travel of 20 km a day, "Applies-To CYr 2020 2025" acted on
// 2020 alone). A note in square brackets after the values, and a comment
// after "!", are passed over; the name of its type after DataType's number
// must be that type's.
TEST(DataEditProgramTest, KeyLinesOfADataItemAreReadWholeOrRefusedWithTheirFileAndLine) {
    const std::string note = ", which a note in square brackets may follow";
    const auto travel = [&](const std::string& value, const std::string& year = "2020") {
        return July() + Block("    Begin-Data-Item\n        DataType 39\n        Applies-To CYr " + year + "\n" +
                              kArea + "        Applies-To Vehicle PC\n        Applies-To Fuel Gasoline\n"
                              "        Real-Value " + value + "\n    End-Data-Item\n");
    };
    const std::string july = July() + Profile(1, "25");
    const std::string speed =
        July() + Block(Item(7, "        Applies-To CYr 2020\n        Applies-To Vehicle PC\n" + kArea, "18 24 1 1",
                            std::vector<std::string>(24, Row(18, "0.05", 1, "0.15")), "5"));
    const std::string tg = July() + Block(Item(9,
                                               "        Applies-To Vehicle PC\n        Applies-To MYr-Tech 2015\n"
                                               "        Applies-To TG List EX\n",
                                               "10 2 1 1", {Row(10, "-1", 1, "100"), Row(10, "-1", 1, "29")}));
    const std::string temperature = "Data item 1 (Temperature): ";
    const std::vector<Case> cases = {
        {"Real-Value 20 000 000", travel("20 000 000"),
         "Data item 39 (VKTVehicleFuel): REAL-VALUE takes one value: 20, not also 000 000; allowed: one number, "
         "written without blanks or separators (20000000)" + note,
         "Real-Value 20 000 000", ""},
        {"Real-Value 20000000 runs", travel("20000000"), "", "", ""},
        {"a note and a comment after the value run", travel("20000000 [km a day] ! the cars' petrol travel"), "", "",
         ""},
        {"Applies-To CYr 2020 2025", travel("20000000", "2020 2025"),
         "Data item 39 (VKTVehicleFuel): APPLIES-TO CYR takes one value: 2020, not also 2025; allowed: one calendar "
         "year a line (an edit of another calendar year is a data item of its own)" + note,
         "CYr 2020 2025", ""},
        {"Season July August", Edited(july, "Applies-To Season July\n", "Applies-To Season July August\n"),
         temperature + "APPLIES-TO SEASON takes one value: JULY, not also AUGUST; allowed: one season a line (an "
                       "edit of another season is a data item of its own)" + note,
         "July August", ""},
        {"Integer-Value 5 0", Edited(speed, "Integer-Value 5\n", "Integer-Value 5 0\n"),
         "Data item 7 (SpeedFractions): INTEGER-VALUE takes one value: 5, not also 0; allowed: one whole number" +
             note,
         "Integer-Value 5 0", ""},
        {"Dims 24 1 1 1 7", Edited(july, "Dims 24 1 1 1\n", "Dims 24 1 1 1 7\n"),
         temperature + "DIMS takes four extents: 24 1 1 1, not also 7; allowed: four extents, the first varying "
                       "fastest" + note,
         "Dims 24 1 1 1 7", ""},
        {"DataType 1 RelativeHumidity", Edited(july, "DataType 1\n", "DataType 1 RelativeHumidity\n"),
         "Data item: DATATYPE 1 is Temperature, not RELATIVEHUMIDITY (the name of type 3); allowed: the type's "
         "number and its name (1 Temperature)" + note,
         "DataType 1 RelativeHumidity", ""},
        {"DataType 1 Temperature runs, as the program writes it",
         Edited(july, "DataType 1\n", "DataType 1 Temperature                     \n"), "", "", ""},
        {"DataType 1 Temperature 3", Edited(july, "DataType 1\n", "DataType 1 Temperature 3\n"),
         temperature + "DATATYPE takes the type and its name: 1 TEMPERATURE, not also 3; allowed: the type's number "
                       "and its name" + note,
         "DataType 1 Temperature 3", ""},
        {"TG List EX 29", Edited(tg, "TG List EX\n", "TG List EX 29\n"),
         "Data item 9 (ExhaustTechFrac): APPLIES-TO TG takes a group and its kind: LIST EX, not also 29; allowed: "
         "one technology group (or LIST) and its kind, EX or EV, a line" + note,
         "TG List EX 29", ""},
        {"TG 29 28: a second group where its kind stands", Edited(tg, "TG List EX\n", "TG 29 28\n"),
         "Error converting applies-to data TG 29 28; allowed: 1 to 330 (a group with "
         "data), or LIST with EX or EV",
         "TG 29 28", ""},
        {"the first row on the Data line", Edited(july, "    Data\n", "    Data " + Row(24, "25") + "\n"),
         temperature + "DATA takes no value, not 25 25 25 25 and 20 more; allowed: the key alone, the rows on the "
                       "lines after it" + note,
         "Data 25", ""},
        {"End-Real-Array 1", Edited(july, "End-Real-Array\n", "End-Real-Array 1\n"),
         temperature + "END-REAL-ARRAY takes no value, not 1; allowed: the key alone" + note, "End-Real-Array 1", ""},
        {"End-Data-Item 1", Edited(july, "End-Data-Item\n", "End-Data-Item 1\n"),
         temperature + "END-DATA-ITEM takes no value, not 1; allowed: the key alone" + note, "End-Data-Item 1", ""},
        {"Begin-Data-Item 1", Edited(july, "Begin-Data-Item\n", "Begin-Data-Item 1\n"),
         "Data item: BEGIN-DATA-ITEM takes no value, not 1; allowed: the key alone" + note, "Begin-Data-Item 1", ""},
    };
    ExpectCases(cases);
}

// A "!" and the rest of its line are a comment on the rows of a data item as
// on every other line (before, "29.5 ! row" refused the file: "temperature
// value ! after the row's last value"): after a row's last value, in the
// middle of a row spread over lines, on a line of its own between rows.
// Every spelling of the same rows gives the same reports byte for byte: on
// one line or over several, tabs, CRLF line ends, exponents of E and D, a
// leading "+"; a different value does not.
TEST(DataEditProgramTest, ACommentAfterARowAndEverySpellingOfItsValuesGiveTheSameReports) {
    const std::string year = "        Applies-To CYr 2020\n" + kArea;
    const std::string hot = Row(23, "25");
    const auto file = [&](const std::vector<std::string>& temperature, const std::vector<std::string>& pop) {
        return July() + Block(Item(1, "        Applies-To Season July\n" + kArea, "24 1 1 1", temperature) +
                              Item(21, year, "21 3 1 1", pop));
    };
    const std::vector<std::string> pop = {Row(21, "800"), Row(21, "60"), Row(21, "5")};
    const std::string plain = file({hot + " 29.5"}, pop);
    std::string crlf;
    for (const char c : file({hot + "\t29.5"}, pop)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct Spelling {
        std::string what;
        std::string file;
    };
    const std::vector<Spelling> same = {
        {"a comment after each row",
         file({hot + " 29.5 ! row"}, {pop[0] + " ! petrol", pop[1] + "! diesel", pop[2] + " !"})},
        {"a comment in a row over two lines and lines of comments between",
         file({Row(12, "25") + " ! hours 1 to 12\n             ! hours 13 to 24\n\n" + Row(11, "25") + " 29.5 ! row"},
              {"! petrol\n" + Row(10, "800") + " ! classes PC to LGV6\n" + Row(11, "800"), "! diesel\n" + pop[1],
               pop[2]})},
        {"tabs and CRLF line ends", crlf},
        {"exponents and a leading +",
         file({Row(20, "2.5e1") + " 25D0 +25 0.25E+2 2.95e1"},
              {Row(21, "8d2"), Row(21, "+60"), Row(20, "5") + " 0.5E1"})},
    };
    // Each item acts: another hottest hour, or another population, moves
    // the reports.
    const std::vector<Spelling> other = {{"hour 24 at 5", file({hot + " 5"}, pop)},
                                         {"no petrol vehicles", file({hot + " 29.5"}, {Row(21, "0"), pop[1], pop[2]})}};
    std::vector<std::string> files = {plain};
    for (const auto* list : {&other, &same})
        for (const Spelling& s : *list) files.push_back(s.file);
    const auto runs = RunEach(files);
    std::vector<std::string> reports;
    const auto reports_of = [&](std::size_t i) {
        const test::ProgramRun run = runs[i]->run.get();
        EXPECT_EQ(run.exit_status, 0) << run.console;
        EXPECT_THAT(run.console, Not(HasSubstr("ERROR"))) << run.console;
        std::string both;
        for (const char* report : {"f.tvk", "f.csv"}) {
            std::istringstream in(test::read_file(runs[i]->dir.path() / report));
            for (std::string line; std::getline(in, line);)
                if (!line.starts_with("Run Date")) both += line + "\n";
        }
        return both;
    };
    const std::string expected = reports_of(0);
    EXPECT_THAT(expected, HasSubstr("Tarvessia"));
    std::size_t at = 1;
    for (const Spelling& s : other) EXPECT_FALSE(reports_of(at++) == expected) << s.what << " changes nothing";
    for (const Spelling& s : same) {
        SCOPED_TRACE(s.what);
        EXPECT_TRUE(reports_of(at++) == expected) << "the reports differ from those of the plain rows";
    }
}

// A value of a row that is not a number refuses the file, naming the item,
// its type, the value as written (the characters a console does not show by
// their names), the file and the line (before, "Error 22 reading from file"
// and the line alone). A row short of its values is named at its own line,
// with the line that would have to hold the rest (before, the next row's
// line and value, or "Error 22").
TEST(DataEditProgramTest, ARowValueThatIsNotANumberOrARowShortIsRefusedAtItsLine) {
    const std::string year = "        Applies-To CYr 2020\n" + kArea;
    const std::string numbers = "; allowed: numbers separated by blanks or tabs (24.5, -3, 2.45e1, 1.5D2), a comment "
                                "after !";
    const std::string temperature = "Data item 1 (Temperature): temperature value ";
    const std::string rows = "; allowed: 21 values a row, each row on lines of its own";
    const auto pop = [&](const std::vector<std::string>& r) { return July() + Block(Item(21, year, "21 3 1 1", r)); };
    const std::string full = Row(21, "1000");
    const std::string short_first = pop({Row(20, "1000", 1, "7"), full, full});
    const std::string short_last = pop({full, full, Row(20, "1000", 1, "7")});
    const auto line_of = [](const std::string& text, const std::string& what) {
        std::istringstream in(text);
        int n = 0, found = 0;
        for (std::string line; std::getline(in, line);)
            if (++n; line.find(what) != std::string::npos) found = n;
        return found;
    };
    const std::vector<Case> cases = {
        {"1e+300", July() + Profile(1, "25", 5, "1e+300"),
         temperature + "1e+300 at hour 5 is too large a number to hold; allowed: numbers of at most 3.4e+38 in size",
         "1e+300", ""},
        {"a no-break space after the last value", July() + Profile(1, "25", 24, "24.5\xC2\xA0"),
         temperature + "24.5<U+00A0 no-break space> at hour 24 is not a number" + numbers, "24.5\xC2\xA0", ""},
        {"a form feed", July() + Profile(1, "25", 1, "\f25"),
         temperature + "<form feed>25 at hour 1 is not a number" + numbers, "\f25", ""},
        {"a semicolon", July() + Profile(1, "25", 7, "25;"), temperature + "25; at hour 7 is not a number" + numbers,
         "25;", ""},
        {"a letter", July() + Profile(1, "25", 2, "2O"), temperature + "2O at hour 2 is not a number" + numbers, " 2O ",
         ""},
        {"a population row one value short", short_first,
         "Data item 21 (PopVehicleFuel): population row 1 (class PC, Gasoline to class P5, Gasoline) holds 20 of its "
         "21 values; line " +
             std::to_string(line_of(short_first, "7 1000") + 1) +
             ", from which it would take the 1 left, holds 21 values" + rows,
         "7 1000", ""},
        {"the last row one value short", short_last,
         "Data item 21 (PopVehicleFuel): population row 3 (class PC, LPG to class P5, LPG) holds 20 of its 21 "
         "values; line " +
             std::to_string(line_of(short_last, "End-Real-Array")) + " begins with End-Real-Array, not a number" + rows,
         "7 1000", ""},
    };
    ExpectCases(cases);
}

// Values the run cannot compute are refused as the file is read, naming the
// item, the value, the file and the line: before, they ran into an error
// that named something else (a population of 3e38 a cell "A rate after I/M
// is not a finite number" in a run with no I/M, a vapour pressure of 1e6 kPa
// a non-finite hot-soak factor, an idle time of 1e19 a non-finite activity)
// or into a result without a word (fractions of 3e38 left the model year
// without vehicles). The tops run.
TEST(DataEditProgramTest, ValuesTheRunCannotComputeAreRefusedWithTheirFileAndLine) {
    const std::string year = "        Applies-To CYr 2020\n" + kArea;
    const std::string tg = "        Applies-To Vehicle PC\n        Applies-To MYr-Tech 2015\n"
                           "        Applies-To TG List EX\n";
    const auto pop = [&](int type, const std::string& value) {
        return July() +
               Block(Item(type, year, "21 3 1 1", {Row(21, "1000"), Row(21, "1000", 2, value), Row(21, "1000")}));
    };
    const auto travel = [&](const char* units, int type, const std::string& value) {
        return July(units) + Block("    Begin-Data-Item\n        DataType " + std::to_string(type) + "\n" + year +
                                   "        Applies-To Vehicle PC\n        Applies-To Fuel Gasoline\n"
                                   "        Real-Value " + value + "\n    End-Data-Item\n");
    };
    const auto accrual = [&](const char* units, const std::string& value) {
        return July(units) + Block(Item(23, kArea, "21 3 1 1", {Row(21, value), Row(21, "15000"), Row(21, "15000")}));
    };
    const auto fractions = [&](const std::string& value) {
        return July() +
               Block(Item(9, tg, "10 2 1 1", {value + " " + value + " " + Row(8, "-1"), "29 28 " + Row(8, "-1")}));
    };
    const std::vector<Case> cases = {
        {"a population of 3e38", pop(21, "3e38"),
         "Data item 21 (PopVehicleFuel): population 3e+38 at class TAXI, Diesel out of range; allowed: 0 to 1e+12",
         "1000 3e38", ""},
        {"a population of 1e12 runs", pop(21, "1e12"), "", "", ""},
        {"a vapour pressure of 1e6 kPa", July() + Rvp("1e6"),
         "Data item 5 (RVP): vapour pressure 1000000 kPa at season slot 7 (July) out of range; allowed: 0 to 700 kPa",
         "60 1e6 60", ""},
        {"a vapour pressure of 150 psi under VQUNITS N", July("N") + Rvp("150", "9"),
         "Data item 5 (RVP): vapour pressure 150 psi at season slot 7 (July) out of range; allowed: 0 to 100 psi",
         "9 150 9", ""},
        {"idle time of 1e19", pop(30, "1e19"),
         "Data item 30 (IdleVehicleFuel): idle time 1e+19 at class TAXI, Diesel out of range; allowed: 0 to 1e+12",
         "1000 1e19", ""},
        {"trips of 1e13", pop(17, "1e13"),
         "Data item 17 (TripsVehicleFuel): trips 1e+13 at class TAXI, Diesel out of range; allowed: 0 to 1e+12",
         "1000 1e13", ""},
        {"travel of 2e12 km", travel("Y", 39, "2e12"),
         "Data item 39 (VKTVehicleFuel): travel 2e+12 km at Real-Value out of range; allowed: 0 to 1e+12 km",
         "Real-Value 2e12", ""},
        {"travel of 2e12 miles under VQUNITS N", travel("N", 13, "2e12"),
         "Data item 13 (VMTVehicleFuel): travel 2e+12 miles at Real-Value out of range; allowed: 0 to 1e+12 miles",
         "Real-Value 2e12", ""},
        {"an accrual of 1e25 km", accrual("Y", "1e25"),
         "Data item 23 (AccrualTotal): accrual 1e+25 km at class PC, Gasoline out of range; allowed: 0 to 1e+09 km",
         "1e25 1e25", ""},
        {"an accrual of 2e9 miles under VQUNITS N", accrual("N", "2e9"),
         "Data item 23 (AccrualTotal): accrual 2e+09 miles at class PC, Gasoline out of range; allowed: 0 to 1e+09 "
         "miles",
         "2e9 2e9", ""},
        {"fractions of 3e38", fractions("3e38"),
         "Data item 9 (ExhaustTechFrac): technology-group fraction 3e+38 % at row 1 (group 29) out of range; "
         "allowed: 1e+12 % or less",
         "29 28", ""},
        {"fractions of 1e12 run, scaled to 100", fractions("1e12"), "", "",
         "Data item 9 (ExhaustTechFrac): technology-group fractions 1e+12 % (row 1 (group 29)), 1e+12 % (row 2 "
         "(group 28)) are outside 0 to 100 %"},
    };
    ExpectCases(cases);
}

// July's scenario of a scenario type, of every class and model year.
std::string EveryClassInJuly(const char* mode, const char* units) {
    test::LineEdits edits = {{"Season Annual", "Season July"},
                             {"VQUNITS Y", std::string("VQUNITS ") + units},
                             {"Program-Mode Talvek", std::string("Program-Mode ") + mode}};
    if (std::string(mode) == "Zanto") {
        edits.push_back({"Talvek-Reports", "Zanto-Reports BIN ERP RTS RTL"});
        edits.push_back({"Talvek-Daily", "Zanto-Speed 10 30 50 80\n    Zanto-Temps 10 20 30 43"});
        edits.push_back({"Talvek-Speeds", "Zanto-RH 50 100"});
    } else if (std::string(mode) == "Quilmard") {
        edits.push_back({"Talvek-Reports", "Quilmard-Reports OUT_NoIM CYW_WithIM RGn_RegFracs MYn_ModelYearEF"});
        edits.push_back({"Talvek-Daily", "Quilmard-BagOptions UC_Bag_2"});
        edits.push_back({"Talvek-Speeds", "Quilmard-CorrectionFactors Uncorrected"});
    }
    return test::EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp", edits);
}

// Every edit at the top of what the reader takes, all of them in one file
// (the hottest July at the highest vapour pressure, the population, trips,
// idle time and travel of every cell at 1e12, every accrual at 1e9, two
// technology groups at 1e12 %, interim I/M constants of 3e38), runs in
// every scenario type under either unit switch: the tops leave the model's
// single-precision numbers finite. So does an idle-time edit over another
// that left next to none (1e-30): the hours' scaling overflowed before.
TEST(DataEditProgramTest, EveryEditAtItsTopAtOnceRuns) {
    const auto items = [&](bool metric) {
        const std::string row = "1e12", top_temp = metric ? "43.33" : "110", top_rvp = metric ? "700" : "100";
        const std::string year = "        Applies-To CYr 2020\n" + kArea;
        std::string s = Item(1, "        Applies-To Season July\n" + kArea, "24 1 1 1", {Row(24, top_temp)}) +
                        Item(3, "        Applies-To Season July\n" + kArea, "24 1 1 1", {Row(24, "100")}) +
                        Item(5, year, "15 1 1 1", {Row(15, top_rvp)}) +
                        Item(22, year, "45 21 3 1", std::vector<std::string>(63, Row(45, row))) +
                        Item(26, kArea, "45 21 3 1", std::vector<std::string>(63, Row(45, "1e9"))) +
                        Item(18, year, "24 21 3 1", std::vector<std::string>(63, Row(24, row))) +
                        Item(30, year, "21 3 1 1", std::vector<std::string>(3, Row(21, "1e-30"))) +
                        Item(30, year, "21 3 1 1", std::vector<std::string>(3, Row(21, row))) +
                        Item(27, "", "40 3 1 1", std::vector<std::string>(3, Row(40, "3e38")));
        for (const char* cls : {"PC", "LGV6", "HGV8"})
            s += Item(metric ? 40 : 14,
                      year + "        Applies-To Vehicle " + cls + "\n        Applies-To Fuel " +
                          (std::string(cls) == "PC" ? "Gasoline" : "Diesel") + "\n",
                      "24 1 1 1", {Row(24, row)});
        const std::string tg = "        Applies-To Vehicle PC\n        Applies-To MYr-Tech 2015\n";
        s += Item(9, tg + "        Applies-To TG List EX\n", "10 2 1 1",
                  {"1e12 1e12 " + Row(8, "-1"), "29 28 " + Row(8, "-1")});
        s += Item(10, tg + "        Applies-To TG List EV\n", "10 2 1 1",
                  {"1e12 1e12 " + Row(8, "-1"), "1 2 " + Row(8, "-1")});
        return Block(s);
    };
    std::vector<std::string> what, files;
    for (const char* mode : {"Talvek", "Zanto", "Quilmard"})
        for (const char* units : {"Y", "N"}) {
            what.push_back(std::string(mode) + ", VQUNITS " + units);
            files.push_back(EveryClassInJuly(mode, units) + items(std::string(units) == "Y"));
        }
    const auto runs = test::RunEachFile(files);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(what[i]);
        const test::ProgramRun run = runs[i]->run.get();
        EXPECT_EQ(run.exit_status, 0) << run.console.substr(0, 4000);
        EXPECT_THAT(run.console, Not(HasSubstr("ERROR"))) << run.console.substr(0, 4000);
        EXPECT_THAT(run.console, HasSubstr("RUN COMPLETE")) << run.console.substr(0, 4000);
    }
}

// A speed-fraction edit whose hour does not sum to 1 fails its own file,
// named with the file and the line; the batch goes on with the next file,
// which writes its reports, and the exit status is 1.
TEST(DataEditProgramTest, ASpeedFractionEditThatDoesNotSumToOneFailsItsFileAndTheBatchGoesOn) {
    test::TempDir dir;
    const std::vector<std::string> rows(24, Row(18, "0.05"));
    Write(dir.path() / "bad.inp",
          July() + Block(Item(7, "        Applies-To Vehicle LGV3\n        Applies-To Sub-Area 43\n", "18 24 1 1", rows,
                              "5")));
    Write(dir.path() / "good.inp", July());
    for (const char* report : {"bad.tvk", "bad.csv"}) Write(dir.path() / report, kPrevious);
    const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "bad.inp", "good.inp"});
    EXPECT_EQ(run.exit_status, 1) << run.console;
    EXPECT_THAT(run.console, Not(HasSubstr("Unrecoverable error")));
    EXPECT_EQ(Message(run.console, "ERROR from Read_ScenProgData:"),
              "ERROR: Invalid Speed Frac Data For Veh 3 at Hr 1.  Values Do Not Sum to 1 (Range = 0.99 to 1.01). "
              "Sum is 0.9000002 (\"bad.inp\", line " +
                  std::to_string(LineOf(dir.path() / "bad.inp", "End-Data-Item")) + ")");
    EXPECT_THAT(run.console, HasSubstr("Status: Finished with errors: 1 of 2 input files failed"));
    for (const char* report : {"bad.tvk", "bad.csv"}) EXPECT_EQ(test::read_file(dir.path() / report), kPrevious);
    for (const char* report : {"good.tvk", "good.csv"}) {
        ASSERT_TRUE(fs::exists(dir.path() / report)) << report;
        EXPECT_THAT(test::read_file(dir.path() / report), HasSubstr("Tarvessia")) << report;
    }
    std::string main_log;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("Zanto_")) main_log = test::read_file(e.path());
    EXPECT_THAT(main_log, HasSubstr("File: bad.inp\n  Result: failed -- Read_ScenProgData: ERROR: Invalid Speed Frac"));
    EXPECT_THAT(main_log, HasSubstr("File: good.inp\n  Result: run without errors\n"));
}

// Records an edit of every kind that carries data from the built-in data the
// editors show (the territory example prepared up to the editor's last page),
// under the unit switch, and saves the set as the program saves it. The
// class-and-fuel levels are recorded for the year before the scenario's (the
// detail level of the same context would take their place), the speed
// fractions for the model's 16 classes (the editor offers no other; the
// placeholders hold none).
void SaveEveryKindOfEdit(const fs::path& file, bool metric) {
    test::PrepareActivityExample([](scenario::ScenRec&) {});
    scenario::VQUnitsFlag() = metric;
    scenario::ScenRec& scen = scenario::EditScen();
    scenario::WISAppliesTo at = scenario::AppliesToOf(engine::EditorStep());
    const int year = at.cal_year;
    auto add = [&](int type) { scenario::WIS_AddEdit(scen, at, type); };
    for (int season = 1; season <= 15; ++season) {
        at.season = season;
        add(1);
        add(3);
    }
    for (int y = kFirstCalYear; y <= kLastCalYear; ++y) {
        at.cal_year = y;
        add(5);
    }
    at.cal_year = year;
    for (VehClass cls : kVehClasses) {
        at.veh_class = index_value(cls);
        if (index_value(cls) <= 16) add(7);
        for (int m = 1; m <= kLastModelYear - kFirstModelYear + 1; ++m) {
            at.myr_index = m;
            int n = 0;
            at.evap = false;
            engine::Ex_TG_Init(at, n);
            add(9);
            at.evap = true;
            engine::Ev_TG_Init(at, n);
            add(10);
        }
        at.evap = false;
        at.myr_index = -1;
        for (Fuel fuel : kFuels) {
            at.fuel = index_value(fuel);
            at.cal_year = year - 1;
            add(metric ? 39 : 13);
            at.cal_year = year;
            add(metric ? 40 : 14);
        }
        at.fuel = -1;
    }
    at.veh_class = -1;
    for (int type : {17, 21, 30}) {
        at.cal_year = year - 1;
        add(type);
        at.cal_year = year;
        add(type + 1);
    }
    for (int type : {26, 27}) add(type);
    test::SaveExampleForPassengerCars(file);
}

// The built-in data and every file the program writes lie inside what the
// reader takes: each kind of edit, saved under either unit switch, is read
// back without a refusal and runs.
TEST(DataEditProgramTest, EveryKindOfEditThatTheProgramWritesIsTaken) {
    test::TempDir dir;
    for (const bool metric : {true, false}) {
        SCOPED_TRACE(metric ? "VQUNITS Y" : "VQUNITS N");
        const fs::path file = dir.path() / (metric ? "metric.inp" : "imperial.inp");
        SaveEveryKindOfEdit(file, metric);
        const std::string text = test::read_file(file);
        EXPECT_THAT(text, HasSubstr(metric ? "VQUNITS Y" : "VQUNITS N"));
        // An item of each type, with its values (the key after the number
        // written or not).
        const auto holds = [&](int type) {
            const std::string line = "        DataType " + std::to_string(type);
            return text.find(line + "\n") != std::string::npos || text.find(line + " ") != std::string::npos;
        };
        for (int type : {1, 3, 5, 7, 9, 10, 17, 18, 21, 22, 26, 27, 30, 31, metric ? 39 : 13, metric ? 40 : 14})
            EXPECT_TRUE(holds(type)) << type;
        EXPECT_EQ(text.find("DataType 7\n        Applies-To CYr 2020\n        Applies-To Area-Method One-County\n"
                            "        Applies-To Area-Type ZUR\n        Applies-To Area-Number 38 [Tarvessia ZUR]\n"
                            "        Applies-To Vehicle PC\n        Integer-Value"),
                  text.find("DataType 7\n"));
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", file.filename().string()});
        EXPECT_EQ(run.exit_status, 0) << run.console.substr(0, 4000);
        EXPECT_THAT(run.console, Not(HasSubstr("ERROR"))) << run.console.substr(0, 4000);
        EXPECT_THAT(run.console, Not(HasSubstr("out of range")));
        EXPECT_THAT(run.console, Not(HasSubstr("Warning from Read_DataItem"))) << run.console.substr(0, 4000);
    }
}

}  // namespace
}  // namespace zanto
