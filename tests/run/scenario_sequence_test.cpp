// A file of several scenarios gives, scenario by scenario, the reports each
// scenario gives in a file of its own run by a process of its own: what one
// scenario changes (its data edits, its calendar and base year) does not
// reach the next, and what the next keeps from the one before (the program
// constants, the population build) is what it would have worked out afresh.
// A user data file acts from the scenario that names it to the end of its
// input file: each scenario reports as it does alone with the files of the
// scenarios up to it, and each input file of a batch as it does alone.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using test::FirstDifference;

std::string Header(std::size_t count) {
    std::string h = "ZantoVQ42-Header\n    Version 3 1 0 0\n    Scenario-Count " + std::to_string(count) +
                    "\n    VQ-IM N";
    for (int i = 0; i < 13; ++i) h += " 0 0 2020";
    return h + "\n    VQUNITS Y\nEnd-Header\n";
}

struct Scen {
    std::string mode;  // "Talvek" or "Zanto"
    std::string cal_year = "2020";
    std::string base_year = "-1";
    std::string vehicles = "PC";
    std::string method = "One-County";
    bool hourly = false;  // TALVEK: every hour reported, not the day alone
    // "", "Temperature" (type 1) or "RelativeHumidity" (type 3): a July hourly
    // profile; "ExhaustTechFrac" (type 9): other technology-group fractions
    // for one model year of the passenger cars, which the population
    // forecast reads and rewrites.
    std::string edit;
    // Lines naming user data files ("FilePopG popg.txt"; UserFiles).
    std::vector<std::string> files;
};

std::string Body(int no, const Scen& s) {
    std::string b = "Begin-Scenario " + std::to_string(no) + "\n    Title Sequence " + std::to_string(no) +
                    "\n    Program-Mode " + s.mode +
                    "\n    Area-Method " + s.method + "\n    Area-Type ZUR\n    Area-Number 38\n"
                    "    HC-Mode TOG\n    PM-Mode PM10\n    CYr " + s.cal_year + "\n    BYr " + s.base_year +
                    "\n    MYr All\n    Vehicles " + s.vehicles + "\n";
    if (s.mode == "Talvek")
        b += std::string("    Season July\n    Talvek-Reports TVK_Standard CSV_Standard\n    ") +
             (s.hourly ? "Talvek-Hourly" : "Talvek-Daily") + "\n    Talvek-Speeds 5\n";
    else
        b += "    Season Annual\n    Zanto-Reports BIN ERP RTS RTL\n    Zanto-Speed 30\n    Zanto-Temps 20\n"
             "    Zanto-RH 50\n";
    for (const std::string& f : s.files) b += "    " + f + "\n";
    b += "End-Scenario\n";
    if (s.edit.empty()) return b;
    b += "Begin-Scenario-ProgData " + std::to_string(no) + "\n    Begin-Data-Item\n        DataType ";
    if (s.edit == "ExhaustTechFrac") {
        // The shares of two petrol groups of the passenger cars of model
        // year 2012 swapped (rows: the shares, then the groups): the fuel
        // split stays bit for bit, only the groups' fractions change.
        b += "9 ExhaustTechFrac\n        Applies-To Vehicle PC\n        Applies-To MYr-Tech 2012\n"
             "        Begin-Real-Array\n            Dims 10 2 1 1\n            Data\n"
             "             62.02562 37.84168 0.0342348 0.0453811 0.0530773 0 0 0 0 0\n"
             "             24 29 174 175 176 0 0 0 0 0\n";
    } else {
        const bool temp = s.edit == "Temperature";
        b += (temp ? "1 " : "3 ") + s.edit +
             "\n        Applies-To Season July\n        Applies-To Area-Method One-County\n"
             "        Applies-To Area-Type ZUR\n        Applies-To Area-Number 38\n"
             "        Begin-Real-Array\n            Dims 24 1 1 1\n            Data\n            ";
        for (int h = 0; h < 24; ++h) b += " " + std::to_string((temp ? 10 : 30) + h);
        b += "\n";
    }
    b += "        End-Real-Array\n    End-Data-Item\nEnd-Scenario-ProgData\n";
    return b;
}

// The run date, in the long form of the listings and the short one of the
// fixed-column files, masked.
std::string Masked(const fs::path& p) {
    static const std::regex run_date(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d|\d\d/\d\d/\d\d)");
    return std::regex_replace(test::read_file(p), run_date, "(date)");
}

// The user data files the scenarios may name, one of each kind: population
// growth well above the built-in rates; more of every exhaust group in the
// high regimes; survival curves far below the built-in ones. A second
// population growth file holds petrol alone, shrinking.
void WriteUserFiles(const fs::path& dir) {
    std::ofstream popg(dir / "popg.txt"), petrol(dir / "popg-petrol.txt");
    for (int year = 2000; year <= 2041; ++year) {
        for (int fuel = 1; fuel <= 3; ++fuel) {
            popg << year << ' ' << fuel;
            for (int c = 0; c < 16; ++c) popg << " 0.1";
            popg << '\n';
        }
        petrol << year << " 1";
        for (int c = 0; c < 16; ++c) petrol << " -0.05";
        petrol << '\n';
    }
    std::ofstream regg(dir / "regg.txt");
    const char* shares[] = {"40", "10", "15", "15", "20"};  // Normal .. Super High
    for (int tg = 1; tg <= 330; ++tg)
        for (int pol = 1; pol <= 3; ++pol)
            for (int regime = 1; regime <= 5; ++regime) {
                regg << regime << ' ' << pol << ' ' << tg << " 2.0";
                for (int k = 0; k < 20; ++k) regg << ' ' << shares[regime - 1];
                regg << '\n';
            }
    for (const auto& [name, loss] : {std::pair<const char*, double>{"surv.txt", 0.04}, {"survst.txt", 0.06}}) {
        std::ofstream surv(dir / name);
        for (int veh = 1; veh <= 21; ++veh)
            for (int fuel = 1; fuel <= 3; ++fuel) {
                surv << veh << ' ' << fuel;
                for (int age = 0; age <= 45; ++age) surv << ' ' << std::max(0.05, 1.0 - loss * age);
                surv << '\n';
            }
    }
}

// Writes the input files (a name without its extension and its scenarios)
// and the user data files into the folder and runs them as one batch, with
// the options before.
using InputFiles = std::vector<std::pair<std::string, std::vector<Scen>>>;
void RunFiles(const fs::path& dir, const InputFiles& files, int first_no, const std::vector<std::string>& options) {
    WriteUserFiles(dir);
    std::vector<std::string> args = options;
    args.push_back("-BATCH");
    for (const auto& [stem, scens] : files) {
        std::string text = Header(scens.size());
        for (std::size_t i = 0; i < scens.size(); ++i) text += Body(first_no + static_cast<int>(i), scens[i]);
        std::ofstream(dir / (stem + ".inp")) << text;
        args.push_back(stem + ".inp");
    }
    const test::ProgramRun run = test::RunZanto(dir, args);
    EXPECT_EQ(run.exit_status, 0) << run.console;
}

// The reports of an input file, run date masked, one text per extension.
std::vector<std::string> ReportsOf(const fs::path& dir, const std::string& stem, const std::vector<std::string>& exts) {
    std::vector<std::string> out;
    for (const std::string& ext : exts) out.push_back(Masked(dir / (stem + ext)));
    return out;
}

// Runs a file holding the scenarios in a fresh folder; the reports with
// the run date masked, one text per extension.
std::vector<std::string> Reports(const std::vector<Scen>& scens, int first_no, const std::vector<std::string>& exts,
                                 const std::vector<std::string>& options = {}) {
    test::TempDir dir;
    RunFiles(dir.path(), {{"seq", scens}}, first_no, options);
    return ReportsOf(dir.path(), "seq", exts);
}

// The impact file names its pollutants once, in a record after the first
// scenario's header: a scenario run alone has one, a later one in a file none.
std::string WithoutPollutantRecord(const std::string& text) {
    static const std::regex record(R"((^|\n)8 [^\n]*\n)");
    return std::regex_replace(text, record, "$1");
}

struct SequenceCase {
    const char* name;
    std::vector<Scen> scens;
    std::vector<std::string> exts;
};

class ScenarioSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(ScenarioSequence, EachScenarioReportsAsInAProcessOfItsOwn) {
    const SequenceCase& c = GetParam();
    const std::vector<std::string> together = Reports(c.scens, 1, c.exts);
    std::vector<std::string> alone(c.exts.size());
    for (std::size_t i = 0; i < c.scens.size(); ++i) {
        const std::vector<std::string> one = Reports({c.scens[i]}, static_cast<int>(i) + 1, c.exts);
        for (std::size_t e = 0; e < c.exts.size(); ++e)
            alone[e] += i > 0 && c.exts[e] == ".erp" ? WithoutPollutantRecord(one[e]) : one[e];
    }
    for (std::size_t e = 0; e < c.exts.size(); ++e) {
        EXPECT_FALSE(alone[e].empty()) << c.exts[e];
        EXPECT_EQ(FirstDifference(together[e], alone[e]), "") << "report " << c.exts[e];
    }
}

// Each scenario after the first changes one thing from the plain one, and a
// plain one follows each change.
Scen Plain(const char* mode, const char* cal_year) {
    Scen s;
    s.mode = mode;
    s.cal_year = cal_year;
    return s;
}
const Scen kTalvek = Plain("Talvek", "2020");
const Scen kZanto = Plain("Zanto", "2025");

Scen With(Scen s, void (*change)(Scen&)) {
    change(s);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ScenarioSequence,
    ::testing::Values(
        SequenceCase{"Talvek",
                     {kTalvek, With(kTalvek, [](Scen& s) { s.edit = "Temperature"; }), kTalvek,
                      With(kTalvek, [](Scen& s) { s.edit = "RelativeHumidity"; }), kTalvek,
                      With(kTalvek, [](Scen& s) { s.cal_year = "2025"; }), kTalvek,
                      With(kTalvek, [](Scen& s) { s.edit = "ExhaustTechFrac"; }), kTalvek,
                      With(kTalvek, [](Scen& s) { s.base_year = "2010"; }), kTalvek},
                     {".tvk", ".csv"}},
        // The inventory's closing works on what a scenario wrote: each one
        // after the first writes fewer classes, hours or areas than the one
        // before, or more, and must not see what the one before left.
        SequenceCase{"TalvekWrittenCells",
                     {With(kTalvek, [](Scen& s) { s.vehicles = "All", s.hourly = true; }),
                      With(kTalvek, [](Scen& s) { s.vehicles = "MC"; }),
                      With(kTalvek, [](Scen& s) { s.vehicles = "All", s.method = "By-Area"; }),
                      With(kTalvek, [](Scen& s) { s.vehicles = "MC", s.method = "By-Area", s.hourly = true; }),
                      With(kTalvek, [](Scen& s) { s.method = "Average"; }),
                      With(kTalvek, [](Scen& s) { s.vehicles = "MC"; })},
                     {".tvk", ".csv"}},
        SequenceCase{"Zanto",
                     {kZanto, kZanto, With(kZanto, [](Scen& s) { s.cal_year = "2030"; }), kZanto,
                      With(kZanto, [](Scen& s) { s.edit = "ExhaustTechFrac"; }), kZanto,
                      With(kZanto, [](Scen& s) { s.base_year = "2010"; }), kZanto,
                      With(kZanto, [](Scen& s) { s.vehicles = "All"; }), kZanto},
                     {".rts", ".rtl.csv", ".erp"}}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

// ---- User data files --------------------------------------------------------

// The files in effect for scenario i: those named by scenarios 0..i, in
// order (a later file of a kind acts over an earlier one, in one block as
// from scenario to scenario).
std::vector<std::string> FilesUpTo(const std::vector<Scen>& scens, std::size_t i) {
    std::vector<std::string> files;
    for (std::size_t j = 0; j <= i; ++j) files.insert(files.end(), scens[j].files.begin(), scens[j].files.end());
    return files;
}

struct UserFileCase {
    const char* name;
    std::vector<Scen> scens;
    std::vector<std::string> options;  // before -BATCH
};

void PrintTo(const UserFileCase& c, std::ostream* os) { *os << c.name; }

class UserFileSequence : public ::testing::TestWithParam<UserFileCase> {};

TEST_P(UserFileSequence, EachScenarioReportsAsAloneWithTheFilesOfTheScenariosUpToIt) {
    const UserFileCase& c = GetParam();
    const std::vector<std::string> exts = {".tvk", ".csv"};
    const std::vector<std::string> together = Reports(c.scens, 1, exts, c.options);
    std::vector<std::string> alone(exts.size());
    for (std::size_t i = 0; i < c.scens.size(); ++i) {
        Scen s = c.scens[i];
        s.files = FilesUpTo(c.scens, i);
        const std::vector<std::string> one = Reports({s}, static_cast<int>(i) + 1, exts, c.options);
        for (std::size_t e = 0; e < exts.size(); ++e) alone[e] += one[e];
        // Each file acts: without the files in effect the scenario reports
        // otherwise.
        if (!s.files.empty()) {
            s.files.clear();
            EXPECT_NE(Reports({s}, static_cast<int>(i) + 1, {".tvk"}, c.options)[0], one[0]) << "scenario " << i + 1;
        }
    }
    for (std::size_t e = 0; e < exts.size(); ++e) {
        EXPECT_FALSE(alone[e].empty()) << exts[e];
        EXPECT_EQ(FirstDifference(together[e], alone[e]), "") << "report " << exts[e];
    }
}

Scen Named(Scen s, std::vector<std::string> files) {
    s.files = std::move(files);
    return s;
}
// The survival rates act from 2022 on (the short-term ones before).
const Scen kTalvek2030 = Plain("Talvek", "2030");

INSTANTIATE_TEST_SUITE_P(
    Files, UserFileSequence,
    ::testing::Values(
        // A base, its variant with the file, and a third scenario without one,
        // which runs with the variant's file.
        UserFileCase{"PopG", {kTalvek, Named(kTalvek, {"FilePopG popg.txt"}), kTalvek}, {}},
        // A later file of the kind that holds only some of the lines: the
        // earlier file's other lines (diesel, LPG) still act.
        UserFileCase{"PopGTwoFiles",
                     {Named(kTalvek, {"FilePopG popg.txt"}), Named(kTalvek, {"FilePopG popg-petrol.txt"}), kTalvek},
                     {}},
        UserFileCase{"RegG", {kTalvek, Named(kTalvek, {"FileRegG regg.txt"}), kTalvek}, {}},
        // The regime-growth lookup switched off: the file switches it on
        // from its scenario on.
        UserFileCase{"RegGLookupOff", {kTalvek, Named(kTalvek, {"FileRegG regg.txt"}), kTalvek}, {"-REGL"}},
        UserFileCase{"Surv", {kTalvek2030, Named(kTalvek2030, {"FileSurv surv.txt"}), kTalvek2030}, {}},
        UserFileCase{"SurvST", {kTalvek, Named(kTalvek, {"FileSurvST survst.txt"}), kTalvek}, {}},
        // Files of several kinds named scenario after scenario add up.
        UserFileCase{"Kinds",
                     {Named(kTalvek2030, {"FileSurv surv.txt"}), Named(kTalvek2030, {"FilePopG popg.txt"}),
                      kTalvek2030, Named(kTalvek2030, {"FileRegG regg.txt", "FileSurvST survst.txt"})},
                     {"-REGL"}}),
    [](const ::testing::TestParamInfo<UserFileCase>& info) { return std::string(info.param.name); });

// Each input file of a batch starts from the built-in tables and the
// options of the command line: a plain file after one with a user data file
// reports as it does alone.
TEST(UserFileBatch, AFileAfterOneWithAUserDataFileReportsAsAlone) {
    struct Case {
        Scen first;
        std::vector<std::string> options;
    };
    const std::vector<std::string> exts = {".tvk", ".csv"};
    const Case cases[] = {
        {Named(kTalvek2030, {"FileSurv surv.txt"}), {}},
        {Named(kTalvek2030, {"FilePopG popg.txt"}), {}},
        {Named(kTalvek2030, {"FileRegG regg.txt"}), {"-REGL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.files[0]);
        test::TempDir batch;
        RunFiles(batch.path(), {{"first", {c.first}}, {"seq", {kTalvek2030}}}, 1, c.options);
        const std::vector<std::string> second = ReportsOf(batch.path(), "seq", exts);
        const std::vector<std::string> alone = Reports({kTalvek2030}, 1, exts, c.options);
        for (std::size_t e = 0; e < exts.size(); ++e) {
            EXPECT_FALSE(alone[e].empty()) << exts[e];
            EXPECT_EQ(FirstDifference(second[e], alone[e]), "") << "report " << exts[e];
        }
        // The first file's own reports show its file acting.
        EXPECT_NE(ReportsOf(batch.path(), "first", {".tvk"})[0], alone[0]);
    }
}

// The informations of the log's part of scenario `no`: from its "Read data
// for scenario" line to the next one.
std::vector<std::string> InfosOfPart(const std::string& log, int no) {
    const std::string head = "Read data for scenario " + std::to_string(no) + ".\n";
    const std::size_t from = log.find(head);
    if (from == std::string::npos) return {"(no part of scenario " + std::to_string(no) + ")"};
    const std::size_t to = log.find("Read data for scenario ", from + head.size());
    std::istringstream part(log.substr(from, to == std::string::npos ? std::string::npos : to - from));
    std::vector<std::string> infos;
    for (std::string line; std::getline(part, line);)
        if (line.starts_with("Info from ") && std::getline(part, line)) infos.push_back(line);
    return infos;
}

// Each scenario's part of the log names the user data files it runs with
// and the scenario that names each: one that names none runs with the file
// of one before it; one whose own file holds petrol alone runs with the
// diesel and LPG lines of the earlier file too.
TEST(UserFileLog, EachScenariosPartOfTheLogNamesTheFilesItRunsWith) {
    test::TempDir dir;
    RunFiles(dir.path(),
             {{"seq",
               {kTalvek, Named(kTalvek, {"FilePopG popg.txt"}), kTalvek, Named(kTalvek, {"FilePopG popg-petrol.txt"}),
                kTalvek}}},
             1, {});
    const std::string log = test::read_file(dir.path() / "seq.log");
    const std::string file = "User-specific Population Growth Rate File: ";
    using ::testing::ElementsAre;
    using ::testing::IsEmpty;
    EXPECT_THAT(InfosOfPart(log, 1), IsEmpty());
    EXPECT_THAT(InfosOfPart(log, 2), ElementsAre("  " + file + "popg.txt, named by this scenario (126 lines in effect)"));
    EXPECT_THAT(InfosOfPart(log, 3),
                ElementsAre("  " + file + "popg.txt, named by scenario 2, acts in this scenario (126 lines in effect)"));
    EXPECT_THAT(InfosOfPart(log, 4),
                ElementsAre("  " + file + "popg.txt, named by scenario 2, acts in this scenario (84 lines in effect)",
                            "  " + file + "popg-petrol.txt, named by this scenario (42 lines in effect)"));
    EXPECT_THAT(InfosOfPart(log, 5),
                ElementsAre("  " + file + "popg.txt, named by scenario 2, acts in this scenario (84 lines in effect)",
                            "  " + file + "popg-petrol.txt, named by scenario 4, acts in this scenario (42 lines in effect)"));
}

// Under -VQ25 the population takes the survival rates of that switch's own
// tables: a survival or short-term survival file changes nothing, and its
// line in each scenario's part of the log says so (before, "(63 lines in
// effect)" as if it acted). The other kinds of file still act and say so.
TEST(UserFileLog, UnderVQ25ASurvivalFilesLineSaysItChangesNothing) {
    const std::vector<std::string> vq25 = {"-VQ25"};
    test::TempDir dir;
    RunFiles(dir.path(),
             {{"seq",
               {Named(kTalvek2030, {"FileSurv surv.txt", "FileSurvST survst.txt"}), kTalvek2030,
                Named(kTalvek2030, {"FilePopG popg.txt"})}}},
             1, vq25);
    const std::string log = test::read_file(dir.path() / "seq.log");
    const std::string surv = "User-specific Survival Rate File: surv.txt";
    const std::string survst = "QMO-specific SHORT-TERM Survival Rate File: survst.txt";
    const std::string nothing = " (63 lines), changes nothing: the switch -VQ25 sets the survival tables";
    using ::testing::ElementsAre;
    EXPECT_THAT(InfosOfPart(log, 1), ElementsAre("  " + surv + ", named by this scenario" + nothing,
                                                 "  " + survst + ", named by this scenario" + nothing));
    EXPECT_THAT(InfosOfPart(log, 2), ElementsAre("  " + surv + ", named by scenario 1" + nothing,
                                                 "  " + survst + ", named by scenario 1" + nothing));
    EXPECT_THAT(InfosOfPart(log, 3),
                ElementsAre("  User-specific Population Growth Rate File: popg.txt, named by this scenario "
                            "(126 lines in effect)",
                            "  " + surv + ", named by scenario 1" + nothing,
                            "  " + survst + ", named by scenario 1" + nothing));
    // What the lines say: under the switch the files change no report;
    // without it they do, and their lines say they act.
    const std::vector<std::string> exts = {".tvk", ".csv"};
    const Scen named = Named(kTalvek2030, {"FileSurv surv.txt", "FileSurvST survst.txt"});
    const std::vector<std::string> with_files = Reports({named}, 1, exts, vq25);
    const std::vector<std::string> without = Reports({kTalvek2030}, 1, exts, vq25);
    for (std::size_t e = 0; e < exts.size(); ++e) EXPECT_EQ(FirstDifference(with_files[e], without[e]), "") << exts[e];
    EXPECT_NE(Reports({named}, 1, {".tvk"})[0], Reports({kTalvek2030}, 1, {".tvk"})[0]);
    test::TempDir plain;
    RunFiles(plain.path(), {{"seq", {named}}}, 1, {});
    EXPECT_THAT(InfosOfPart(test::read_file(plain.path() / "seq.log"), 1),
                ElementsAre("  " + surv + ", named by this scenario (63 lines in effect)",
                            "  " + survst + ", named by this scenario (63 lines in effect)"));
}

}  // namespace
}  // namespace zanto
