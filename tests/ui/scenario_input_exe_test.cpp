// Runs the built zanto program on scenario files that a newcomer gets wrong:
// ZANTO lists the model cannot compute (refused, naming the key, the value
// and the line) or that the scenario editor would not take (run, with a
// warning); reader errors that name the input file and the line with what
// the value may be; lines and words longer than the reader takes, I/M
// programme and schedule values that are not what their key takes (refused,
// never cut or taken in part); and user data files looked up beside the
// scenario file first, then in the start-up folder.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

fs::path Example(const std::string& name) { return fs::path(ZANTO_SOURCE_DIR) / "examples" / name; }

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The console's message of a kind and routine: its first text line ("" when
// there is none).
std::string Message(const std::string& console, const std::string& head) {
    std::istringstream in(console);
    for (std::string line; std::getline(in, line);)
        if (line == head && std::getline(in, line)) return line.substr(line.find_first_not_of(' '));
    return {};
}

// The number of the line of the file that holds the text.
int LineOf(const fs::path& file, const std::string& text) {
    std::istringstream in(test::read_file(file));
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (line.find(text) != std::string::npos) return n;
    }
    return 0;
}

TEST(ScenarioInputTest, ZantoListsTheModelCannotComputeAreRefusedWithTheirLine) {
    struct Case {
        const char* from;     // the list line of the rates example it replaces
        const char* line;
        const char* refused;  // the value refused, "" when the file runs
        const char* allowed;
    };
    const Case cases[] = {
        {"Zanto-Temp", "Zanto-Temps 10 60 -30", "ZANTO-TEMPS value out of range 60", "-40 to 43.33 C"},
        {"Zanto-Temp", "Zanto-Temps 900", "ZANTO-TEMPS value out of range 900", "-40 to 43.33 C"},
        {"Zanto-Temp", "Zanto-Temp 43.34", "ZANTO-TEMP value out of range 43.34", "-40 to 43.33 C"},
        // Below -40 C no factor is stated and the reports cannot label every
        // temperature: refused, down to absolute zero and beyond.
        {"Zanto-Temp", "Zanto-Temps 20 -100 -273", "ZANTO-TEMPS value out of range -100", "-40 to 43.33 C"},
        {"Zanto-Temp", "Zanto-Temps -273", "ZANTO-TEMPS value out of range -273", "-40 to 43.33 C"},
        {"Zanto-Temp", "Zanto-Temps -40.01", "ZANTO-TEMPS value out of range -40.01", "-40 to 43.33 C"},
        {"Zanto-Temp", "Zanto-Temps -274", "ZANTO-TEMPS value out of range -274", "-40 to 43.33 C"},
        {"Zanto-RH", "Zanto-RH 50 130", "ZANTO-RH value out of range 130", "0 to 100 %"},
        {"Zanto-RH", "Zanto-RHs -1", "ZANTO-RHS value out of range -1", "0 to 100 %"},
        {"Zanto-Speed", "Zanto-Speed 30 400", "ZANTO-SPEED value out of range 400", "0 to 160 km/h"},
        {"Zanto-Speed", "Zanto-Speeds -5 30", "ZANTO-SPEEDS value out of range -5", "0 to 160 km/h"},
        {"Zanto-Speed", "Zanto-Speed 160.01", "ZANTO-SPEED value out of range 160.01", "0 to 160 km/h"},
        // The ends of the ranges run.
        {"Zanto-Speed", "Zanto-Speed 0 160", "", ""},
        {"Zanto-Temp", "Zanto-Temps -40 43.33", "", ""},
        {"Zanto-RH", "Zanto-RH 0 100", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        test::TempDir dir;
        Write(dir.path() / "rates.inp", test::EditedLines(Example("territory-rates.inp"), {{c.from, c.line}}));
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "rates.inp"});
        const std::string error = Message(run.console, "ERROR from RetStatus:");
        if (*c.refused == '\0') {
            EXPECT_EQ(run.exit_status, 0) << run.console;
            EXPECT_EQ(error, "");
            EXPECT_TRUE(fs::exists(dir.path() / "rates.rts"));
            continue;
        }
        EXPECT_EQ(run.exit_status, 1);
        const int line = LineOf(dir.path() / "rates.inp", c.line);
        EXPECT_EQ(error, std::string(c.refused) + "; allowed: " + c.allowed + " (\"rates.inp\", line " +
                             std::to_string(line) + ")");
        // Refused while the file is read: no factor is computed from it.
        EXPECT_THAT(run.console, Not(HasSubstr("Non-finite")));
        EXPECT_THAT(run.console, Not(HasSubstr("not finite")));
        EXPECT_FALSE(fs::exists(dir.path() / "rates.rts"));
    }
}

TEST(ScenarioInputTest, ValuesTheScenarioEditorWouldNotTakeRunWithAWarning) {
    test::TempDir dir;
    Write(dir.path() / "rates.inp", test::EditedLines(Example("territory-rates.inp"),
                                                      {{"Zanto-Temps", "Zanto-Temps -5 20 -30"},
                                                       {"Zanto-Speed", "Zanto-Speed 30 160"}}));
    const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "rates.inp"});
    EXPECT_EQ(run.exit_status, 0) << run.console;
    const int line = LineOf(dir.path() / "rates.inp", "Zanto-Temps");
    EXPECT_EQ(Message(run.console, "Warning from ReadScenData:"),
              "ZANTO-TEMPS values -5, -30 are outside 0 to 40 C, the range the scenario editor takes; computed as "
              "given (\"rates.inp\", line " + std::to_string(line) + ")");
    // 160 km/h is within what the editor takes.
    EXPECT_THAT(run.console, Not(HasSubstr("ZANTO-SPEED value")));
    EXPECT_TRUE(fs::exists(dir.path() / "rates.rts"));
}

// Every temperature the reader takes is labelled in every report: the
// impact files' lists (whole degrees F in three columns) and the rate
// reports' page headings (whole degrees C), its ends included.
TEST(ScenarioInputTest, EveryTemperatureTheReaderTakesIsLabelledInEveryReport) {
    test::TempDir dir;
    Write(dir.path() / "rates.inp",
          test::EditedLines(Example("territory-rates.inp"), {{"Zanto-Temp", "Zanto-Temps -40 -5 43.33"}}));
    const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "rates.inp"});
    ASSERT_EQ(run.exit_status, 0) << run.console;
    EXPECT_THAT(run.console, Not(HasSubstr("Value too wide")));
    // The temperature list of the impact file: -40 F, 23 F, 110 F.
    EXPECT_THAT(test::read_file(dir.path() / "rates.erp"), HasSubstr("\n41-40 23110 "));
    EXPECT_THAT(test::read_file(dir.path() / "rates.erp"), Not(HasSubstr("*")));
    for (const char* report : {"rates.rts", "rates.rtl.csv"}) {
        SCOPED_TRACE(report);
        std::istringstream in(test::read_file(dir.path() / report));
        std::vector<std::string> labels;
        for (std::string line; std::getline(in, line);) {
            const std::size_t at = line.find("Temperature:");
            if (at == std::string::npos) continue;
            EXPECT_EQ(line.find('*'), std::string::npos) << line;
            std::string label = line.substr(at + 12, line.find('C', at + 12) - at - 12);
            label.erase(0, label.find_first_not_of(' '));
            // The pages of every temperature at once.
            if (label.starts_with("ALL")) continue;
            if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
        }
        EXPECT_EQ(labels, (std::vector<std::string>{"-40", "-5", "43"}));
    }
}

// A value the number reader would take only in part (a comma or a slash in
// it), or a second value of a key that takes one, is refused with the key,
// the value and the line: never its first item alone.
TEST(ScenarioInputTest, ValuesJoinedByCommasOrOneTooManyAreRefusedNamingKeyValueAndLine) {
    struct Case {
        const char* example;
        const char* from;
        const char* to;
        const char* routine;
        const char* text;
    };
    const Case cases[] = {
        {"territory-rates.inp", "Zanto-Temp", "Zanto-Temps 10,20,30", "RetStatus",
         "ZANTO-TEMPS value 10,20,30 is not one number; allowed: numbers separated by blanks"},
        {"territory-rates.inp", "Zanto-Temp", "Zanto-Temps 12,5", "RetStatus",
         "ZANTO-TEMPS value 12,5 is not one number; allowed: numbers separated by blanks"},
        {"territory-rates.inp", "Zanto-Temp", "Zanto-Temps 50 ,", "RetStatus",
         "ZANTO-TEMPS value , is not one number; allowed: numbers separated by blanks"},
        {"territory-rates.inp", "Zanto-Speed", "Zanto-Speed 10/20", "RetStatus",
         "ZANTO-SPEED value 10/20 is not one number; allowed: numbers separated by blanks"},
        {"territory-annual.inp", "CYr", "CYr 2020,2030", "RetStatus",
         "CYR value 2020,2030 is not one number; allowed: numbers separated by blanks"},
        {"territory-annual.inp", "Talvek-Speeds", "Talvek-Speeds 5,10", "RetStatus",
         "TALVEK-SPEEDS value 5,10 is not one number; allowed: one number"},
        {"territory-annual.inp", "Area-Number", "Area-Number 38,5", "RetStatus",
         "AREA-NUMBER value 38,5 is not one number; allowed: one number"},
        {"territory-annual.inp", "Area-Number", "Area-Number 38 5", "RetStatus",
         "AREA-NUMBER takes one value: 38, not also 5; allowed: one value, which a note in square brackets may "
         "follow"},
        {"territory-annual.inp", "Program-Mode", "Program-Mode Talvek Zanto", "RetStatus",
         "PROGRAM-MODE takes one value: TALVEK, not also ZANTO; allowed: one value, which a note in square "
         "brackets may follow"},
        {"territory-annual.inp", "Vehicles", "Vehicles PC,TAXI", "RetStatus",
         "VEHICLES value PC,TAXI is not one value; allowed: values separated by blanks"},
        {"territory-rates-im.inp", "Schedule-Item", "Schedule-Item 10,5 2005 1", "Read_ScenIM",
         "Invalid SCHEDULE-ITEM value 10,5; allowed: a programme key, a start year and a start month, whole "
         "numbers separated by blanks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        test::TempDir dir;
        const fs::path input = dir.path() / "in.inp";
        Write(input, test::EditedLines(Example(c.example), {{c.from, c.to}}));
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "in.inp"});
        EXPECT_EQ(run.exit_status, 1) << run.console;
        EXPECT_EQ(Message(run.console, std::string("ERROR from ") + c.routine + ":"),
                  std::string(c.text) + " (\"in.inp\", line " + std::to_string(LineOf(input, c.to)) + ")")
            << run.console;
        EXPECT_THAT(run.console, HasSubstr("Status: Finished with errors: 1 of 1 input files failed"));
    }
}

// An I/M schedule of a sub-area that no step of a By-Area run steps through
// is refused while the file is read: that file fails alone, and the batch
// goes on with the next one, whose reports are written.
TEST(ScenarioInputTest, AnImScheduleNoStepCanUseFailsItsFileAloneAndTheBatchGoesOn) {
    test::TempDir dir;
    const fs::path f = dir.path() / "f.inp";
    std::string text = test::read_file(Example("territory-rates-im.inp"));
    text.replace(text.find("Area-Number 43 ["), 16, "Area-Number 69 [");
    Write(f, text);
    Write(dir.path() / "g.inp", test::read_file(Example("territory-rates.inp")));
    const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "f.inp", "g.inp"});
    EXPECT_EQ(run.exit_status, 1) << run.console;
    const std::string error = "No step of the scenario runs sub-area 69, the area of this IM schedule; allowed: "
                              "sub-area 43, which the scenario runs By-Area (\"f.inp\", line " +
                              std::to_string(LineOf(f, "Area-Number 69")) + ")";
    EXPECT_EQ(Message(run.console, "ERROR from Read_ScenIM:"), error);
    EXPECT_THAT(run.console, Not(HasSubstr("Unrecoverable error")));
    for (const char* report : {"g.bin", "g.erp", "g.rts", "g.rtl.csv"}) EXPECT_TRUE(fs::exists(dir.path() / report)) << report;
    EXPECT_FALSE(fs::exists(dir.path() / "f.rts"));
    std::string main_log;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("Zanto_")) main_log = test::read_file(e.path());
    EXPECT_THAT(main_log, HasSubstr("File: f.inp\n  Result: failed -- Read_ScenIM: " + error + "\n"));
    EXPECT_THAT(main_log, HasSubstr("File: g.inp\n  Result: run without errors\n"));
}

// Each error of the reader names the input file as given and the line it
// stopped at, after the model's own text; a value out of range gives what
// is allowed, an unknown option value the valid ones.
TEST(ScenarioInputTest, ReaderErrorsNameTheFileAndLineAndWhatIsAllowed) {
    struct Case {
        const char* from;
        const char* to;
        const char* routine;
        const char* text;  // the model's text and what follows it, before the place
    };
    const Case cases[] = {
        {"Program-Mode", "Progam-Mode Talvek", "RetStatus", "Error: Unexpected token = PROGAM-MODE"},
        {"CYr", "CYr 2020 2070", "RetStatus", "Calendar year out of range 2070; allowed: 1997 to 2040, or ALL alone"},
        {"MYr", "MYr 1964", "RetStatus", "Model year out of range 1964; allowed: 1965 to 2040, or ALL alone"},
        {"Talvek-Reports", "Talvek-Reports TVK_Standrd", "RetStatus",
         "Unknown report option TALVEK-REPORTS                   TVK_STANDRD; valid: TVK_Standard, TVK_HD_Detail, "
         "CSV_Standard, CSV_ModelYears, PYRANTE, Weight, Detail_ModelYear, Detail_TechGroup, Detail_Speeds"},
        {"HC-Mode", "HC-Mode CO", "RetStatus", "Invalid HC-MODE value CO; valid: THC, TOG, VOC, CH4"},
        {"Talvek-Speeds", "Talvek-Speeds 3", "RetStatus", "Invalid TALVEK-SPEEDS value 3; allowed: 1, 5 or 10"},
        {"Season", "Season Juli", "RetStatus",
         "Unknown season JULI; valid: January, February, March, April, May, June, July, August, September, "
         "October, November, December, N/A, Annual"},
        {"Version", "Version 2 1 1 120509", "ReadVersion", "File predates format change in 2.1.1.120510"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        test::TempDir dir;
        const fs::path input = dir.path() / "sub" / "annual.inp";
        Write(input, test::EditedLines(Example("territory-annual.inp"), {{c.from, c.to}}));
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "sub/annual.inp"});
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(Message(run.console, std::string("ERROR from ") + c.routine + ":"),
                  std::string(c.text) + " (\"sub/annual.inp\", line " + std::to_string(LineOf(input, c.to)) + ")")
            << run.console;
    }
    // A file that ends inside its scenario.
    test::TempDir dir;
    std::string cut = test::read_file(Example("territory-annual.inp"));
    cut.resize(cut.find("End-Scenario"));
    Write(dir.path() / "cut.inp", cut);
    const int lines = LineOf(dir.path() / "cut.inp", "Talvek-Speeds");
    const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "cut.inp"});
    EXPECT_EQ(Message(run.console, "ERROR from RetStatus:"),
              "Unexpected end of file (\"cut.inp\", at its end, after line " + std::to_string(lines) + ")");
}

// A line may hold 2048 characters, and past them only blanks or a comment:
// any other text there refuses the file, naming the word that reaches past
// column 2048, its columns and the line; nothing is cut off and run.
TEST(ScenarioInputTest, TextPastColumn2048RefusesTheFileNamingLineAndColumns) {
    // The speed line of the rates example whose last value, 130, ends at
    // column 2049 (cut at 2048 it would run as 13 km/h).
    std::string speeds = "Zanto-Speed 10 30 50";
    speeds += std::string(2049 - 4 - speeds.size() - 3, ' ') + "130";
    ASSERT_EQ(speeds.size() + 4, 2049u);
    // A temperature line padded with blanks, its last temperature at its end.
    const std::string temps = "Zanto-Temps 10 20" + std::string(3000, ' ') + "40";
    struct Case {
        std::string from, to;
        std::string refused;  // "" when the file runs
    };
    const Case cases[] = {
        {"Zanto-Speed", speeds, "Text past column 2048: 130 at columns 2047 to 2049"},
        {"Zanto-Temps", temps, "Text past column 2048: 40 at columns 3022 to 3023"},
        // Blanks, or a comment, past column 2048 are no text of the record.
        {"Zanto-Speed", "Zanto-Speed 10 30 50 80" + std::string(3000, ' '), ""},
        {"Zanto-Speed", "Zanto-Speed 10 30 50 80" + std::string(2030, ' ') + "! measured " + std::string(500, '-'),
         ""},
        {"Zanto-Speed", "Zanto-Speed 10 30 50 80   ! measured " + std::string(3000, '-'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to.substr(0, 30) + " ... " + std::to_string(c.to.size() + 4) + " characters");
        test::TempDir dir;
        const fs::path input = dir.path() / "rates.inp";
        Write(input, test::EditedLines(Example("territory-rates-im.inp"), {{c.from, c.to}}));
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "rates.inp"});
        if (c.refused.empty()) {
            EXPECT_EQ(run.exit_status, 0) << run.console;
            EXPECT_THAT(run.console, Not(HasSubstr("ERROR")));
            continue;
        }
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(Message(run.console, "ERROR from RetStatus:"),
                  c.refused + "; allowed: at most 2048 characters a line, past them only blanks or a comment "
                              "(\"rates.inp\", line " + std::to_string(LineOf(input, c.from)) + ")")
            << run.console;
        EXPECT_FALSE(fs::exists(dir.path() / "rates.rts"));
    }
}

// A value the reader converts or compares is a word of at most 32
// characters: a longer one is refused with the key and the whole word,
// never cut and read; the title, the names of user data files and a note
// after a value keep their own lengths.
TEST(ScenarioInputTest, WordsLongerThan32CharactersAreRefusedWhereTheReaderTakesThem) {
    struct Case {
        const char* from;
        std::string to;
        const char* routine;
        std::string word;  // the word refused, "" when the file runs
    };
    const std::string zeros30 = std::string(32, '0') + "030";  // 35 characters: cut at 32 it reads 0
    const std::string export30 = "3.000000000000000000000000000000E+01";  // cut at 32 it reads 3
    const std::string title = "Tarvessia_fleet_rates_of_2025_with_the_Enhanced_Basic_programme, speeds 10 to 80";
    const Case cases[] = {
        {"Zanto-Temps", "Zanto-Temps 10 20 " + zeros30, "RetStatus", "ZANTO-TEMPS value " + zeros30},
        {"Zanto-Temps", "Zanto-Temps 10 20 " + export30, "RetStatus", "ZANTO-TEMPS value " + export30},
        {"CYr", "CYr 0000000000000000000000000000002025", "RetStatus",
         "CYR value 0000000000000000000000000000002025"},
        {"Vehicles", "Vehicles PC TAXI_AND_EVERY_OTHER_CLASS_OF_THE_FLEET", "RetStatus",
         "VEHICLES value TAXI_AND_EVERY_OTHER_CLASS_OF_THE_FLEET"},
        {"Schedule-Item", "Schedule-Item 00000000000000000000000000000000010 2005 1", "Read_ScenIM",
         "SCHEDULE-ITEM value 00000000000000000000000000000000010"},
        {"Version", "Version 3 1 0 00000000000000000000000000000000000", "Read_Scen_Header",
         "VERSION value 00000000000000000000000000000000000"},
        // Kept whole: the title, a note after the area number.
        {"Title", "Title " + title, "", ""},
        {"Area-Number 43", "    Area-Number 43 [the_territory's_sub-area_of_the_schedule]", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        test::TempDir dir;
        const fs::path input = dir.path() / "rates.inp";
        Write(input, test::EditedLines(Example("territory-rates-im.inp"), {{c.from, c.to}}));
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "rates.inp"});
        if (c.word.empty()) {
            EXPECT_EQ(run.exit_status, 0) << run.console;
            EXPECT_THAT(run.console, Not(HasSubstr("ERROR")));
            continue;
        }
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(Message(run.console, std::string("ERROR from ") + c.routine + ":"),
                  c.word + " is longer than 32 characters; allowed: at most 32 characters a value (\"rates.inp\", "
                           "line " + std::to_string(LineOf(input, c.to)) + ")")
            << run.console;
        EXPECT_FALSE(fs::exists(dir.path() / "rates.rts"));
    }
    {
        // The title is shown whole in the reports.
        test::TempDir dir;
        Write(dir.path() / "rates.inp",
              test::EditedLines(Example("territory-rates-im.inp"), {{"Title", "Title " + title}}));
        ASSERT_EQ(test::RunZanto(dir.path(), {"-BATCH", "rates.inp"}).exit_status, 0);
        EXPECT_THAT(test::read_file(dir.path() / "rates.rts"), HasSubstr("Title    : " + title));
    }
    {
        // A user data file whose name is longer than 32 characters is read.
        test::TempDir dir;
        const std::string name = "population_growth_rates_of_the_territory_2020.txt";
        Write(dir.path() / "annual.inp",
              test::EditedLines(Example("territory-annual.inp"), {{"Talvek-Daily", "FilePopG " + name}}));
        Write(dir.path() / name,
              "2020 1 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02\n");
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "annual.inp"});
        EXPECT_EQ(run.exit_status, 0) << run.console;
        EXPECT_EQ(Message(run.console, "Info from INP:"), "User-specific Population Growth Rate File: " + name);
    }
}

// The I/M programme of the rates example's schedule, in a Begin-IM block of
// the file's own: key 3001, scheduled from 2025.
std::string WithOwnProgramme(const test::LineEdits& edits) {
    const std::string block =
        "Begin-IM\n"
        "    IM-Program-Count 1\n"
        "    Begin-IM-Program\n"
        "        IM-Program-Key 3001\n"
        "        IM-Program-Descript My biennial programme\n"
        "        IM-Start 2025 1\n"
        "        IM-Subprograms 1\n"
        "        IM-MinMYr 1990\n"
        "        IM-MaxMYr 2040\n"
        "        IM-MinAge 0\n"
        "        IM-MaxAge 45\n"
        "        IM-Frequency 2\n"
        "        IM-TestType 2\n"
        "        IM-VisualFunctional 3\n"
        "        IM-Stringency 3\n"
        "        IM-RepairCostLimit 3\n"
        "        IM-MechInspEffectiveness 2\n"
        "        IM-MechRepairEffectiveness 2\n"
        "        IM-FreeYears 4\n"
        "        IM-Skip 0\n"
        "        IM-FreeYearsCOO 4\n"
        "        IM-EvapTestType 2\n"
        "        IM-COORate 0.17\n"
        "        IM-RoadsideRate 0\n"
        "        IM-RSDRate 0\n"
        "        IM-TDRate 0\n"
        "        IM-GrossPolluterAnnualYears 0\n"
        "        IM-HEP 0\n"
        "        IM-BadTest F\n"
        "        IM-OBDII T\n"
        "        IM-VehicleIncluded 1 T\n"
        "        IM-VehicleIncluded 2 T\n"
        "        IM-VehicleIncluded 3 T\n"
        "        IM-VehicleIncluded 4 T\n"
        "        IM-VehicleIncluded 5 F\n"
        "        IM-VehicleIncluded 6 F\n"
        "        IM-VehicleIncluded 7 F\n"
        "        IM-TechGroup 0\n"
        "    End-IM-Program\n"
        "End-IM\n";
    const std::string rates = test::read_file(Example("territory-rates-im.inp"));
    std::string text = rates;
    text.replace(text.find("Schedule-Item 10 2005 1"), 23, "Schedule-Item 3001 2025 1");
    text.insert(text.find("Begin-Scenario 1"), block);
    return test::EditedText(text, edits, "        ");
}

// Every key of the I/M programme block takes one value of its kind: a key
// or a start that is not whole numbers, or a logical that is neither T nor
// F, is refused with the key, the value, what it may be and the line, as a
// subprogramme value out of range is. The programme is never kept under a
// key no schedule can name, nor with a start that reads as none.
TEST(ScenarioInputTest, ImProgrammeValuesNotOfTheirKeysKindAreRefused) {
    struct Case {
        const char* from;
        const char* to;
        const char* text;  // "" when the file runs
    };
    const Case cases[] = {
        {"IM-Program-Key", "IM-Program-Key abc", "Invalid IM-PROGRAM-KEY value ABC; allowed: a whole number"},
        {"IM-Program-Key", "IM-Program-Key 3001,1", "Invalid IM-PROGRAM-KEY value 3001,1; allowed: a whole number"},
        {"IM-Program-Key", "IM-Program-Key", "IM-PROGRAM-KEY holds 0 values, not 1; allowed: a whole number"},
        {"IM-Start", "IM-Start 2025,1",
         "Invalid IM-START value 2025,1; allowed: a start year and a start month, whole numbers separated by blanks"},
        {"IM-Start", "IM-Start 2025 Jan",
         "Invalid IM-START value JAN; allowed: a start year and a start month, whole numbers separated by blanks"},
        {"IM-Start", "IM-Start 2025",
         "IM-START holds 1 value (2025), not 2; allowed: a start year and a start month, whole numbers separated by "
         "blanks"},
        {"IM-BadTest", "IM-BadTest 0", "Invalid IM-BADTEST value 0; allowed: T or F for each subprogramme"},
        {"IM-VehicleIncluded 4", "IM-VehicleIncluded 4 Yes",
         "Invalid IM-VEHICLEINCLUDED value YES; allowed: a vehicle group 1 to 7, then T or F for each subprogramme"},
        {"IM-Frequency", "IM-Frequency 2,1",
         "Invalid IM-FREQUENCY value 2,1; allowed: 0 to 2 for each subprogramme"},
        // The logicals as the program writes them, and as a user may.
        {"IM-BadTest", "IM-BadTest .FALSE.", ""},
        {"IM-VehicleIncluded 4", "IM-VehicleIncluded 4 True", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        test::TempDir dir;
        const fs::path input = dir.path() / "own.inp";
        Write(input, WithOwnProgramme({{c.from, c.to}}));
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "own.inp"});
        if (*c.text == '\0') {
            EXPECT_EQ(run.exit_status, 0) << run.console;
            EXPECT_THAT(run.console, Not(HasSubstr("ERROR")));
            EXPECT_THAT(run.console, Not(HasSubstr("Warning from Read_ScenIM")));
            continue;
        }
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(Message(run.console, "ERROR from Read_IM_OneProgram:"),
                  std::string(c.text) + " (\"own.inp\", line " + std::to_string(LineOf(input, c.to)) + ")")
            << run.console;
        EXPECT_THAT(run.console, HasSubstr("Status: Finished with errors: 1 of 1 input files failed"));
    }
}

// A schedule item is three whole numbers, and the month of an item that
// names a programme is 1 to 12: an item without its month, or with a month
// outside them, is refused; the empty item the program writes back, 0 0 0,
// is read. A key that names no programme of the file is read with a warning
// that names it: that item never applies.
TEST(ScenarioInputTest, ScheduleItemsAreThreeWholeNumbersWithAMonthOf1To12) {
    struct Case {
        const char* to;
        const char* error;    // the refusal, "" when the file runs
        const char* warning;  // the warning of a file that runs, "" for none
    };
    const std::string allowed =
        "; allowed: a programme key, a start year and a start month, whole numbers separated by blanks";
    const std::string month = "; allowed: 1 to 12 in an item that names a programme (a key other than 0)";
    const Case cases[] = {
        {"Schedule-Item 10 2005", "SCHEDULE-ITEM holds 2 values (10 2005), not 3", ""},
        {"Schedule-Item 10", "SCHEDULE-ITEM holds 1 value (10), not 3", ""},
        {"Schedule-Item 10 2005 13", "Invalid SCHEDULE-ITEM start month 13", ""},
        {"Schedule-Item 10 2005 -4", "Invalid SCHEDULE-ITEM start month -4", ""},
        {"Schedule-Item 10 2005 0", "Invalid SCHEDULE-ITEM start month 0", ""},
        {"Schedule-Item 10 2005 2005", "Invalid SCHEDULE-ITEM start month 2005", ""},
        {"Schedule-Item 10 2005 12", "", ""},
        {"Schedule-Item 0 0 0", "", ""},
        {"Schedule-Item 3002 2005 1", "",
         "SCHEDULE-ITEM key 3002 names no programme (the built-in programmes, the file having no I/M block: 1, 2, "
         "3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13); the item never applies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        test::TempDir dir;
        const fs::path input = dir.path() / "rates.inp";
        Write(input, test::EditedLines(Example("territory-rates-im.inp"), {{"Schedule-Item", std::string("    ") + c.to}}));
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "rates.inp"});
        const std::string place = " (\"rates.inp\", line " + std::to_string(LineOf(input, c.to)) + ")";
        if (*c.error != '\0') {
            EXPECT_EQ(run.exit_status, 1);
            const bool of_month = std::string(c.error).find("month") != std::string::npos;
            EXPECT_EQ(Message(run.console, "ERROR from Read_ScenIM:"),
                      c.error + (of_month ? month : allowed) + place)
                << run.console;
            EXPECT_FALSE(fs::exists(dir.path() / "rates.rts"));
            continue;
        }
        EXPECT_EQ(run.exit_status, 0) << run.console;
        EXPECT_THAT(run.console, Not(HasSubstr("ERROR")));
        EXPECT_EQ(Message(run.console, "Warning from Read_ScenIM:"), *c.warning == '\0' ? "" : c.warning + place);
    }
    // The file's own programmes replace the built-in ones: programme 10 is
    // no longer there.
    test::TempDir dir;
    const fs::path input = dir.path() / "own.inp";
    Write(input, WithOwnProgramme({{"Schedule-Item", "Schedule-Item 10 2025 1"}}));
    const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "own.inp"});
    EXPECT_EQ(run.exit_status, 0) << run.console;
    EXPECT_EQ(Message(run.console, "Warning from Read_ScenIM:"),
              "SCHEDULE-ITEM key 10 names no programme (the file's programmes: 3001); the item never applies "
              "(\"own.inp\", line " + std::to_string(LineOf(input, "Schedule-Item 10 2025 1")) + ")");
}

// A relative user data file name is looked for beside the scenario file
// that names it, then in the start-up folder; a file in neither is named at
// both places; a refused line names one place, its line and its file.
TEST(ScenarioInputTest, UserDataFilesAreFoundBesideTheirScenarioFile) {
    const std::string rates = "2020 1 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02\n";
    const auto scenario = [](const fs::path& file) {
        Write(file, test::EditedLines(Example("territory-annual.inp"), {{"Talvek-Daily", "FilePopG popg.txt"}}));
    };
    {
        // Beside the scenario file, with another of that name in the start-up folder.
        test::TempDir dir;
        scenario(dir.path() / "sub" / "popg.inp");
        Write(dir.path() / "sub" / "popg.txt", rates);
        Write(dir.path() / "popg.txt", "not a growth rate\n");
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "sub/popg.inp"});
        EXPECT_EQ(run.exit_status, 0) << run.console;
        EXPECT_EQ(Message(run.console, "Info from INP:"), "User-specific Population Growth Rate File: sub/popg.txt");
        EXPECT_TRUE(fs::exists(dir.path() / "sub" / "popg.tvk"));
    }
    {
        // In the start-up folder alone, as files ran before.
        test::TempDir dir;
        scenario(dir.path() / "sub" / "popg.inp");
        Write(dir.path() / "popg.txt", rates);
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "sub/popg.inp"});
        EXPECT_EQ(run.exit_status, 0) << run.console;
        EXPECT_EQ(Message(run.console, "Info from INP:"), "User-specific Population Growth Rate File: popg.txt");
    }
    {
        // In neither: both places are named.
        test::TempDir dir;
        const fs::path input = dir.path() / "sub" / "popg.inp";
        scenario(input);
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "sub/popg.inp"});
        EXPECT_EQ(run.exit_status, 1);
        const std::string startup = (fs::canonical(dir.path()) / "popg.txt").string();
        EXPECT_EQ(Message(run.console, "ERROR from RetStatus:"),
                  "Error 2 opening file: \"popg.txt\" for reading. Looked for beside the scenario file "
                  "(\"sub/popg.txt\") and in the start-up folder (\"" + startup + "\"). (\"sub/popg.inp\", line " +
                      std::to_string(LineOf(input, "FilePopG")) + ")");
    }
    {
        // A refused line: one place, the file's line 3 (a comment line counted).
        test::TempDir dir;
        const fs::path input = dir.path() / "sub" / "popg.inp";
        scenario(input);
        Write(dir.path() / "sub" / "popg.txt", rates + "# next year\n2042 1 0.02\n");
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "sub/popg.inp"});
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(Message(run.console, "Warning from PopG File::"),
                  "General Read Error at Line: 3 (\"sub/popg.txt\")");
        EXPECT_EQ(Message(run.console, "ERROR from RetStatus:"),
                  "Invalid FILEPOPG value sub/popg.txt (refused at its line 3) (\"sub/popg.inp\", line " +
                      std::to_string(LineOf(input, "FilePopG")) + ")");
    }
    {
        // A link beside the scenario file that points to no file is an error
        // naming it, as a folder there is; the start-up folder's file is not
        // taken in its stead.
        test::TempDir dir;
        const fs::path input = dir.path() / "sub" / "popg.inp";
        scenario(input);
        fs::create_symlink("nowhere.txt", dir.path() / "sub" / "popg.txt");
        Write(dir.path() / "popg.txt", rates);
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "sub/popg.inp"});
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(Message(run.console, "ERROR from RetStatus:"),
                  "\"sub/popg.txt\" is a link to \"" + (fs::canonical(dir.path()) / "sub" / "nowhere.txt").string() +
                      "\", which is not there; not read. (\"sub/popg.inp\", line " +
                      std::to_string(LineOf(input, "FilePopG")) + ")");
    }
}

// A user data file's line holds 2048 characters, past them only blanks or
// a comment: a growth rate that reaches past column 2048 refuses the file at
// its line, naming the rate and its columns, where it was cut off and read
// as a blank (0.0) before.
TEST(ScenarioInputTest, UserDataFileTextPastColumn2048RefusesTheFile) {
    std::string rates = "2020 1";
    for (int c = 0; c < 15; ++c) rates += " 0.02";
    const std::string last_past = rates + std::string(2049 - rates.size() - 4, ' ') + "0.02";
    ASSERT_EQ(last_past.size(), 2049u);
    struct Case {
        std::string line;
        std::string refused;  // "" when the file is taken
    };
    const Case cases[] = {
        {last_past, "Text past column 2048: 0.02 at columns 2046 to 2049"},
        {rates + " 0.02" + std::string(3000, ' '), ""},
        {rates + " 0.02 # measured " + std::string(3000, '-'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line.size()) + " characters");
        test::TempDir dir;
        Write(dir.path() / "popg.inp",
              test::EditedLines(Example("territory-annual.inp"), {{"Talvek-Daily", "FilePopG popg.txt"}}));
        Write(dir.path() / "popg.txt", "# growth\n" + c.line + "\n");
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "popg.inp"});
        if (c.refused.empty()) {
            EXPECT_EQ(run.exit_status, 0) << run.console;
            EXPECT_EQ(Message(run.console, "Info from INP:"), "User-specific Population Growth Rate File: popg.txt");
            continue;
        }
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(Message(run.console, "Warning from PopG File:"),
                  c.refused + " (allowed: at most 2048 characters a line, past them only blanks or a comment)")
            << run.console;
        EXPECT_EQ(Message(run.console, "Warning from PopG File::"), "General Read Error at Line: 2 (\"popg.txt\")");
        EXPECT_FALSE(fs::exists(dir.path() / "popg.tvk"));
    }
}

// A survival rate is the share, from 0 to 1, of a model year's vehicles
// still in use at an age: a rate of a FileSurv or FileSurvST file outside it
// refuses the file at its line, naming the rate, the class and fuel and the
// age, then the line and the file; the input file fails (exit status 1) and
// its previous report stays. Before, -0.5 at age 10 of the car petrol line
// gave negative model-year populations and 1e30 the travel of a fleet half
// as large again. A rate of 0.8 runs, and so does a zero (no vehicle reaches
// its age: below).
TEST(ScenarioInputTest, SurvivalRatesOutsideZeroToOneRefuseTheirFileAtTheirLine) {
    struct Case {
        const char* key;
        const char* line_head;  // the class and fuel
        const char* rate;       // at age 10
        std::string refused;    // the rate's warning, "" when the file is taken
    };
    const std::string allowed = " (allowed: 0 to 1, the share of the model year's vehicles still in use)";
    const Case cases[] = {
        {"FileSurv", "1 1", "-0.5",
         "Survival Rate in Surv Data File Beyond Bounds: -0.5 at age 10 of class 1 (PCP$), fuel 1 (GAS$)" + allowed},
        {"FileSurv", "1 1", "0.8", ""},
        {"FileSurv", "1 1", "0", ""},
        {"FileSurvST", "TAXI$ LPG$", "1e30",
         "Survival Rate in Surv ST Data File Beyond Bounds: 1e30 at age 10 of class 2 (TAXI$), fuel 3 (LPG$)" +
             allowed},
        {"FileSurv", "3, 2,", "1.01,",
         "Survival Rate in Surv Data File Beyond Bounds: 1.01 at age 10 of class 3 (LGV3$), fuel 2 (DSL$)" + allowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.rate);
        // The 46 rates of ages 0 to 45, 0.8 at age 10 but for the case's rate.
        std::string line = c.line_head;
        for (int age = 0; age <= 45; ++age) {
            char rate[16];
            std::snprintf(rate, sizeof rate, "%.2f", 1.0 - 0.02 * age);
            line += std::string(" ") + (age == 10 ? c.rate : rate);
        }
        test::TempDir dir;
        const fs::path input = dir.path() / "surv.inp";
        Write(input, test::EditedLines(Example("territory-annual.inp"),
                                       {{"CYr 2020", "CYr 2035"}, {"Talvek-Daily", std::string(c.key) + " surv.txt"}}));
        Write(dir.path() / "surv.txt", "# survival\n" + line + "\n");
        Write(dir.path() / "surv.tvk", "the previous report\n");
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "surv.inp"});
        const std::string routine = std::string(c.key) == "FileSurv" ? "Surv File" : "SurvST File";
        if (c.refused.empty()) {
            EXPECT_EQ(run.exit_status, 0) << run.console;
            EXPECT_THAT(run.console, Not(HasSubstr("ERROR")));
            EXPECT_EQ(Message(run.console, "Info from INP:"), "User-specific Survival Rate File: surv.txt");
            EXPECT_NE(test::read_file(dir.path() / "surv.tvk"), "the previous report\n");
            continue;
        }
        EXPECT_EQ(run.exit_status, 1) << run.console;
        EXPECT_EQ(Message(run.console, "Warning from " + routine + ":"), c.refused) << run.console;
        EXPECT_EQ(Message(run.console, "Warning from " + routine + "::"),
                  "General Read Error at Line: 2 (\"surv.txt\")");
        EXPECT_EQ(Message(run.console, "ERROR from RetStatus:"),
                  std::string("Invalid ") + (routine == "Surv File" ? "FILESURV" : "FILESURVST") +
                      " value surv.txt (refused at its line 2) (\"surv.inp\", line " +
                      std::to_string(LineOf(input, c.key)) + ")");
        EXPECT_EQ(test::read_file(dir.path() / "surv.tvk"), "the previous report\n");
    }
}

// The private petrol cars of each model year in a TALVEK run's detailed
// records of model years (.tkn.csv).
std::map<int, double> PetrolCarsByModelYear(const fs::path& tkn) {
    std::map<int, double> cars;
    std::istringstream in(test::read_file(tkn));
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("MY,")) continue;
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string v; std::getline(fields, v, ',');) f.push_back(v);
        if (f.size() > 8 && f[4] == "PC" && f[6] == "GAS") cars[std::stoi(f[5])] += std::stod(f[8]);
    }
    return cars;
}

// A survival rate of 0 at an age means that no vehicle of the class and
// fuel reaches that age, nor any later one (survival is cumulative): from
// it on a model year has no vehicle left, in the forecast (the short-term
// rates to 2021, the long-term ones later) as in the back-cast before 2002;
// a row of zeros leaves each model year its first year alone (the age 0 of
// the vehicles sold), and gives another fleet than a row of ones (before, it
// ran as the row of ones: every vehicle survived). A rate far below the one
// after it makes no value that is not a number (before, 1e-40 at age 1 gave
// "Pop=NaN" and failed the run).
TEST(ScenarioInputTest, ASurvivalRateOfZeroLeavesNoVehicleFromItsAgeOn) {
    struct Case {
        const char* key;
        int year;
        const char* row;  // "zeros", "ones", "zero at 10", "tiny at 1"
        int last_age;     // the last age a vehicle reaches (45: every age)
    };
    const Case cases[] = {
        {"FileSurv", 2035, "zeros", 0},     {"FileSurv", 2035, "ones", 45},  {"FileSurv", 2035, "zero at 10", 9},
        {"FileSurv", 2035, "tiny at 1", 45}, {"FileSurv", 2000, "zeros", 0},  {"FileSurv", 2000, "ones", 45},
        {"FileSurv", 2000, "zero at 10", 9}, {"FileSurvST", 2020, "zeros", 0}, {"FileSurvST", 2020, "zero at 10", 9},
    };
    std::map<std::string, std::string> tvk;  // by key, year and row
    for (const Case& c : cases) {
        const std::string name = std::string(c.key) + " " + std::to_string(c.year) + " " + c.row;
        SCOPED_TRACE(name);
        std::string line = "1 1";  // private cars, petrol
        for (int age = 0; age <= 45; ++age) {
            const std::string row = c.row;
            char rate[16];
            std::snprintf(rate, sizeof rate, "%.2f", 1.0 - 0.02 * age);
            line += row == "zeros"                     ? " 0"
                    : row == "ones"                    ? " 1"
                    : row == "tiny at 1"               ? (age == 1 ? " 1e-40" : " 1")
                    : age == 10                        ? " 0"
                                                       : std::string(" ") + rate;
        }
        test::TempDir dir;
        Write(dir.path() / "surv.inp",
              test::EditedLines(Example("territory-annual.inp"),
                                {{"CYr 2020", "CYr " + std::to_string(c.year)},
                                 {"Talvek-Reports", "Talvek-Reports TVK_Standard Detail_ModelYear"},
                                 {"Talvek-Daily", std::string(c.key) + " surv.txt"}}));
        Write(dir.path() / "surv.txt", line + "\n");
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "surv.inp"});
        ASSERT_EQ(run.exit_status, 0) << run.console;
        EXPECT_THAT(run.console, Not(HasSubstr("NaN")));
        const std::map<int, double> cars = PetrolCarsByModelYear(dir.path() / "surv.tkn.csv");
        ASSERT_FALSE(cars.empty());
        for (const auto& [model_year, count] : cars) {
            const int age = c.year - model_year;
            if (age > c.last_age) {
                EXPECT_EQ(count, 0.0) << "model year " << model_year << ", age " << age;
            }
        }
        // The last age reached has cars, and so has the age of 15 where the
        // row cuts none.
        const int kept = c.year - (c.last_age < 45 ? c.last_age : 15);
        ASSERT_TRUE(cars.contains(kept)) << kept;
        EXPECT_GT(cars.at(kept), 0.0) << "model year " << kept;
        tvk[name] = test::read_file(dir.path() / "surv.tvk");
        EXPECT_THAT(tvk[name], Not(HasSubstr("NaN")));
    }
    // A row of zeros gives another fleet than a row of ones.
    for (const char* year : {"2035", "2000"}) {
        const std::string zeros = tvk[std::string("FileSurv ") + year + " zeros"];
        const std::string ones = tvk[std::string("FileSurv ") + year + " ones"];
        const auto fleet = [](const std::string& report) { return report.substr(report.find(" Vehicles")); };
        EXPECT_NE(fleet(zeros), fleet(ones)) << year;
    }
}

// The first text lines of every message of a kind and routine on the
// console, in order.
std::vector<std::string> Messages(const std::string& console, const std::string& head) {
    std::vector<std::string> texts;
    std::istringstream in(console);
    for (std::string line; std::getline(in, line);)
        if (line == head && std::getline(in, line)) texts.push_back(line.substr(line.find_first_not_of(' ')));
    return texts;
}

// A survival rate is the cumulative share of a model year's vehicles still
// in use at an age, which cannot rise with age. A row of a FileSurv or
// FileSurvST file whose rate rises from one age to the next runs as given,
// in every scenario type, with a warning on the console and in the log that
// names the rise (the rate and its age after the rate and age before), the
// class and the fuel, and the file and the line; where a 0 comes before the
// rise the warning says that the rates after it change nothing, and under
// -VQ25 that the switch's tables leave the row nothing to change. Before, such
// a row ran without a word: 1e-40 at ages 0 to 9, then 1, cut the 2030
// private-car fleet from 725,741 to 139,968. Rows that fall, stay flat, end
// in zeros or are all zeros are not warned of, and a file refused at a later
// line tells nothing of its rows.
TEST(ScenarioInputTest, ASurvivalRowThatRisesWithAgeRunsWithAWarningNamingItsLine) {
    const auto row = [](const std::string& head, const auto& rate) {
        std::string text = head;
        for (int age = 0; age <= 45; ++age) text += " " + std::string(rate(age));
        return text;
    };
    const auto falling = [](int age) {
        static char text[16];
        std::snprintf(text, sizeof text, "%.2f", 1.0 - 0.02 * age);
        return std::string(text);
    };
    const std::string rising = row("1 1", [](int a) { return a < 10 ? "1e-40" : "1"; });
    const std::string after_zero = row("TAXI$ LPG$", [&](int a) { return a == 10 ? std::string("0") : falling(a); });
    const std::string ones = row("PCP$ GAS$", [](int) { return "1"; });
    const std::string zeros = row("2 1", [](int) { return "0"; });
    const std::string ends_in_zeros = row("3 2", [&](int a) { return a >= 12 ? std::string("0") : falling(a); });
    const std::string lt = "Survival Rate in Surv Data File Rises With Age: ";
    const std::string st = "Survival Rate in Surv ST Data File Rises With Age: ";
    const std::string as_given =
        "; run as given, though the share of a model year's vehicles still in use cannot rise with age";
    const std::string rise_told = "1 at age 10 after 1e-40 at age 9 of class 1 (PCP$), fuel 1 (GAS$)" + as_given;
    const std::string zero_told =
        "0.78 at age 11 after 0 at age 10 of class 2 (TAXI$), fuel 3 (LPG$); its rate of 0 at age 10 ends the "
        "model year, so the rates after it change nothing";
    struct Case {
        const char* example;
        const char* report;  // a report the run writes
        const char* key;
        std::vector<std::string> rows;  // the lines of surv.txt after its first, a comment
        std::vector<std::string> told;  // the warnings, each with the number of its line
        bool refused = false;
        bool vq25 = false;  // run with -VQ25, whose own tables the population takes
    };
    const Case cases[] = {
        {"territory-annual.inp", "tvk", "FileSurv", {row("1 1", falling), rising}, {lt + rise_told + "|3"}},
        {"territory-annual.inp", "tvk", "FileSurvST", {"", after_zero}, {st + zero_told + "|3"}},
        {"territory-rates.inp", "rts", "FileSurvST", {rising, ones, after_zero},
         {st + rise_told + "|2", st + zero_told + "|4"}},
        {"territory-rates.inp", "rts", "FileSurv", {after_zero}, {lt + zero_told + "|2"}},
        {"territory-detail.inp", "out", "FileSurv", {rising}, {lt + rise_told + "|2"}},
        {"territory-detail.inp", "out", "FileSurvST", {rising}, {st + rise_told + "|2"}},
        // Controls: rows that act as a share still in use does.
        {"territory-annual.inp", "tvk", "FileSurv", {row("1 1", falling), ones, zeros, ends_in_zeros}, {}},
        {"territory-rates.inp", "rts", "FileSurvST", {row("1 1", falling), ones, zeros, ends_in_zeros}, {}},
        {"territory-detail.inp", "out", "FileSurv", {ones, ends_in_zeros}, {}},
        // A file refused runs none of its rows.
        {"territory-annual.inp", "tvk", "FileSurv", {rising, row("22 1", falling)}, {}, true},
        // Under -VQ25 the row is told, and that it changes nothing.
        {"territory-annual.inp", "tvk", "FileSurv", {rising},
         {lt + "1 at age 10 after 1e-40 at age 9 of class 1 (PCP$), fuel 1 (GAS$); the switch -VQ25 sets the "
               "survival tables, so the row changes nothing|2"},
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " " + c.key + " " + std::to_string(c.rows.size()) + " rows, " +
                     std::to_string(c.told.size()) + " told" + (c.vq25 ? ", -VQ25" : ""));
        test::TempDir dir;
        Write(dir.path() / "surv.inp",
              test::EditedLines(Example(c.example), {{"Season Annual", "Season Annual\n    " + std::string(c.key) +
                                                                            " surv.txt"}}));
        std::string file = "# survival\n";
        for (const std::string& r : c.rows) file += r + "\n";
        Write(dir.path() / "surv.txt", file);
        const test::ProgramRun run =
            test::RunZanto(dir.path(), c.vq25 ? std::vector<std::string>{"-VQ25", "-BATCH", "surv.inp"}
                                              : std::vector<std::string>{"-BATCH", "surv.inp"});
        const std::string routine = std::string(c.key) == "FileSurv" ? "Surv File" : "SurvST File";
        const std::string log = test::read_file(dir.path() / "surv.log");
        std::vector<std::string> told;
        for (const std::string& t : c.told) {
            const std::size_t bar = t.find('|');
            told.push_back(t.substr(0, bar) + " (\"surv.txt\", line " + t.substr(bar + 1) + ")");
            EXPECT_THAT(log, HasSubstr(told.back()));
        }
        std::vector<std::string> warned = Messages(run.console, "Warning from " + routine + ":");
        if (c.refused) {
            EXPECT_EQ(run.exit_status, 1) << run.console;
            EXPECT_THAT(run.console, Not(HasSubstr("Rises With Age")));
            continue;
        }
        EXPECT_EQ(run.exit_status, 0) << run.console;
        EXPECT_EQ(warned, told) << run.console;
        EXPECT_TRUE(fs::exists(dir.path() / ("surv." + std::string(c.report))));
    }
}

// A user data file is looked up once for each input file of a batch, and a
// file beside the scenario file that the batch writes (a report of the
// input file itself, or of another of the batch) is passed over: the same
// command reads the same files and gives the same result run after run.
TEST(ScenarioInputTest, AReportOfTheBatchIsNeverTakenAsAUserDataFile) {
    const std::string rates = "2020 1 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02\n";
    const auto scenario = [](const fs::path& file) {
        Write(file, test::EditedLines(Example("territory-annual.inp"), {{"Talvek-Daily", "FilePopG a.tvk"}}));
    };
    const std::string read_startup = "User-specific Population Growth Rate File: a.tvk";
    {
        // sub/a.inp writes sub/a.tvk, its report; the growth rates are ./a.tvk.
        test::TempDir dir;
        scenario(dir.path() / "sub" / "a.inp");
        Write(dir.path() / "a.tvk", rates);
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time);
            const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "sub/a.inp"});
            EXPECT_EQ(run.exit_status, 0) << run.console;
            EXPECT_EQ(Message(run.console, "Info from INP:"), read_startup);
            EXPECT_TRUE(fs::exists(dir.path() / "sub" / "a.tvk"));
        }
        EXPECT_EQ(test::read_file(dir.path() / "a.tvk"), rates);
    }
    {
        // sub/b.inp names a.tvk too: neither the report sub/a.tvk that
        // sub/a.inp writes before it reads, nor the one left by the run before.
        for (const std::vector<std::string>& order :
             {std::vector<std::string>{"sub/a.inp", "sub/b.inp"}, std::vector<std::string>{"sub/b.inp", "sub/a.inp"}}) {
            SCOPED_TRACE(order.front());
            test::TempDir dir;
            scenario(dir.path() / "sub" / "a.inp");
            scenario(dir.path() / "sub" / "b.inp");
            Write(dir.path() / "a.tvk", rates);
            for (int time = 1; time <= 2; ++time) {
                SCOPED_TRACE(time);
                const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", order[0], order[1]});
                EXPECT_EQ(run.exit_status, 0) << run.console;
                EXPECT_THAT(run.console, Not(HasSubstr("ERROR")));
                EXPECT_TRUE(fs::exists(dir.path() / "sub" / "b.tvk"));
            }
        }
    }
    {
        // With nothing in the start-up folder, the report passed over is named.
        test::TempDir dir;
        const fs::path input = dir.path() / "sub" / "a.inp";
        scenario(input);
        Write(dir.path() / "sub" / "a.tvk", "an earlier report\n");
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "sub/a.inp"});
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(Message(run.console, "ERROR from RetStatus:"),
                  "Error 2 opening file: \"a.tvk\" for reading. Looked for beside the scenario file (\"sub/a.tvk\", "
                  "passed over: a file this run writes) and in the start-up folder (\"" +
                      (fs::canonical(dir.path()) / "a.tvk").string() + "\"). (\"sub/a.inp\", line " +
                      std::to_string(LineOf(input, "FilePopG")) + ")");
        EXPECT_EQ(test::read_file(dir.path() / "sub" / "a.tvk"), "an earlier report\n");
    }
    {
        // sub/b.inp's a.tvk is beside it and nowhere else: it may be the
        // user's file, so it is read and sub/a.inp may not replace it.
        for (const std::vector<std::string>& order :
             {std::vector<std::string>{"sub/a.inp", "sub/b.inp"}, std::vector<std::string>{"sub/b.inp", "sub/a.inp"}}) {
            SCOPED_TRACE(order.front());
            test::TempDir dir;
            Write(dir.path() / "sub" / "a.inp", test::read_file(Example("territory-annual.inp")));
            scenario(dir.path() / "sub" / "b.inp");
            Write(dir.path() / "sub" / "a.tvk", rates);
            const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", order[0], order[1]});
            EXPECT_EQ(run.exit_status, 1) << run.console;
            EXPECT_EQ(test::read_file(dir.path() / "sub" / "a.tvk"), rates);
            EXPECT_TRUE(fs::exists(dir.path() / "sub" / "b.tvk")) << run.console;
            EXPECT_THAT(run.console, HasSubstr("User-specific Population Growth Rate File: sub/a.tvk")) << run.console;
        }
    }
}

}  // namespace
}  // namespace zanto
