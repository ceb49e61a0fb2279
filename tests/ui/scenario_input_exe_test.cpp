// Runs the built zanto program on scenario files that a newcomer gets wrong:
// ZANTO lists the model cannot compute (refused, naming the key, the value
// and the line) or that the scenario editor would not take (run, with a
// warning); reader errors that name the input file and the line with what
// the value may be; and user data files looked up beside the scenario file
// first, then in the start-up folder.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
