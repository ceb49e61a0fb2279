// Tests of the calculation thread's batch loop and the input-file run loop:
// the step sequence down to the technology groups, the run-log lines, the
// report files opened, the nine stop points, and the counting of failed files.
#include "run/run_driver.hpp"

#include "core/files.hpp"
#include "core/logs.hpp"
#include "data/tg_fractions.hpp"
#include "run/report_units.hpp"
#include "run/run_status.hpp"
#include "run/scenario_prep.hpp"
#include "engine/work/work_arrays.hpp"
#include "platform/platform.hpp"
#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;

// Drives small scenario files through the whole batch loop and checks what is left behind: the
// recorded steps, the files in the folder, the logs, the status page and the batch tally. A test
// writes its inputs, hands them to run(), and then filters the recorded steps by name, with this
// list as the widest filter. Errors and stop requests are injected through on_step, which is
// called with a step's name and number while the run is under way. The tally, the batch list, the
// log settings and the open units are global, so much of the checking is that a run, failed or
// stopped, leaves them as the next one needs them.
const std::vector<std::string> kLoopSteps = {
    "StopPoint",     "WIS_ApplyScenEdits", "Alloc_AC_Offset", "WIS_Read_Pop",    "Area_Activity",
    "Area_Hourly_Activity", "Area_Average", "Fuel_Fracs_From_TG", "StartSoakCF", "Calc_TG_BER",
    "Calc_TG_IMBER",     "ExhCF",              "Talvek_Ex_TG",    "Calc_Evap_TG_BER", "EvapTempRVPCF",
    "Talvek_Ev_TG",  "Rollup_Level",       "Print_Tkn_Header", "Print_Tkn_Rec",  "Print_Tkn_Speeds",
    "Print_Wt",      "Print_Impacts",      "Quilmard_Calc",   "Print_Cyw",       "Print_Out",
    "Print_RegFrac_Heads", "Print_MYr_Heads", "Close_Area",   "Close_CY",        "DumpTG_BER"};

// Groups with a share for the model year and class (the built-in fractions).
int group_count(bool evap, int model_year) {
    // Exhaust and evaporative groups have separate tables, so the two counts of one model year may
    // differ.
    const data::TgFracTable& t = evap ? data::EVAP_TG_FRAC() : data::EXH_TG_FRAC();
    int n = 0;
    for (int id = 1; id <= kTechGroupCount; ++id) n += t(id, model_year, VehClass::PC) > 0.0f;
    // The sequence is expected to hold at most ten groups for a model year and class: twelve
    // positive shares would still count as 10.
    return std::min(n, 10);
}

std::vector<std::string> names_of(const std::vector<Step>& steps) {
    std::vector<std::string> out;
    // Only stop points keep their number, so {"StopPoint", 3} becomes "StopPoint3" while other
    // steps are compared by name alone.
    for (const Step& s : steps) out.push_back(s.first == "StopPoint" ? "StopPoint" + std::to_string(s.second) : s.first);
    return out;
}

// Directory iteration has no fixed order, so the names go into a set; comparing whole sets also
// catches a file that should not be there.
std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

class RunDriverTest : public RunFixture {
protected:
    // The base fixture is set up first. The totals outlive a test, so without the reset a failure
    // counted earlier could show in the exit status here.
    void SetUp() override {
        RunFixture::SetUp();
        run::ResetBatchTotals();
    }
};

TEST_F(RunDriverTest, TalvekScenarioRunsTheStepsInLoopOrder) {
    const std::string file =
        write_scen("run1.inp", {small_body("Talvek", "    Talvek-Reports TVK_Standard\n    Talvek-Daily\n")});
    ASSERT_TRUE(run({file}));

    // The expected sequence, model year by model year, from the fractions the
    // reset loaded. Without a detailed-file option nothing is rolled up above
    // the technology group.
    std::vector<std::string> want = {"StopPoint1", "WIS_ApplyScenEdits", "StopPoint2", "Alloc_AC_Offset",
                                     "WIS_Read_Pop", "Area_Activity", "Area_Hourly_Activity", "StopPoint3",
                                     "Area_Average", "StopPoint4"};
    // Each model year lies between stop points 5 and 6, with all exhaust groups before the
    // evaporative ones. Three exhaust groups, for example, add 3 * 4 = 12 entries.
    for (int my : {2019, 2020}) {
        want.push_back("StopPoint5");
        want.push_back("StartSoakCF");
        for (int g = 0; g < group_count(false, my); ++g)
            for (const char* s : {"Calc_TG_BER", "Calc_TG_IMBER", "ExhCF", "Talvek_Ex_TG"}) want.push_back(s);
        for (int g = 0; g < group_count(true, my); ++g)
            for (const char* s : {"Calc_Evap_TG_BER", "Calc_TG_IMBER", "EvapTempRVPCF", "Talvek_Ev_TG"}) want.push_back(s);
        want.push_back("StopPoint6");
    }
    for (const char* s : {"StopPoint7", "StopPoint8", "Close_Area", "StopPoint9", "Close_CY"}) want.push_back(s);
    // With empty fraction tables the expected list would hold no group steps and could match a run
    // that calculated nothing.
    ASSERT_GT(group_count(false, 2020), 0);
    EXPECT_EQ(names_of(steps_of(kLoopSteps)), want);

    const run::BatchTally tally = run::LastBatchTally();
    EXPECT_EQ(tally.run, 1);
    EXPECT_EQ(tally.failed, 0);
    EXPECT_EQ(run::BatchExitStatus(), 0);
    EXPECT_EQ(files_in(dir.path()), (std::set<std::string>{"run1.inp", "run1.log", "run1.tvk"}));
    // The remaining checks are about what the run leaves behind: no work arrays, no open report
    // unit and no current scenario, for which the number reads -1.
    EXPECT_EQ(engine::RunArraysBytes(), 0u);
    EXPECT_FALSE(UnitIsOpen(31));
    EXPECT_EQ(run::CurScen(), nullptr);
    EXPECT_EQ(run::CurScenNumber(), -1);
    EXPECT_EQ(run::StatusPageNow().state, run::RunState::Finished);
    EXPECT_EQ(headless().shell.commands(), std::vector<int>{platform::kCmdRunFinished});
}

TEST_F(RunDriverTest, EachTypeCallsItsOwnStepsAndOpensItsOwnReports) {
    struct Case {
        std::string mode, reports;
        std::set<std::string> files;
        std::vector<std::string> own;  // steps only this type calls
    };
    const std::vector<Case> cases = {
        {"Talvek", "    Talvek-Reports Detail_Speeds Weight\n    Talvek-Daily\n    Talvek-Speeds 5\n",
         {"t.inp", "t.log", "t.wt", "t.tkn.csv"},
         {"Print_Tkn_Header", "Print_Wt", "Print_Tkn_Rec", "Print_Tkn_Speeds", "Talvek_Ex_TG"}},
        {"Zanto", "    Zanto-Reports BIN RTL\n", {"t.inp", "t.log", "t.bin", "t.rtl.csv"}, {"Print_Impacts"}},
        {"Quilmard", "    Quilmard-Reports OUT_NoIM RGn_RegFracs MYn_ModelYearEF\n",
         {"t.inp", "t.log", "t.out", "t.rg1", "t.rg2", "t.rg3", "t.rg4", "t.rg5", "t.rg6", "t.my1", "t.my2"},
         {"Quilmard_Calc", "Print_Cyw", "Print_Out", "Print_RegFrac_Heads", "Print_MYr_Heads"}},
    };
    // The steps that belong to one type, taken together, so that each case can also check that the
    // steps of the other types stay away.
    const std::vector<std::string> all_own = {"Print_Tkn_Header", "Print_Wt",      "Print_Tkn_Rec",
                                              "Print_Tkn_Speeds", "Talvek_Ex_TG",  "Print_Impacts",
                                              "Quilmard_Calc",    "Print_Cyw",     "Print_Out",
                                              "Print_RegFrac_Heads", "Print_MYr_Heads"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A folder for each case keeps the outputs of the earlier types out of the exact file
        // comparison. The input is written to the fixture's folder and copied here, since reports
        // are named after the input's path.
        TempDir d;
        const std::string file = (d.path() / "t.inp").string();
        fs::copy_file(write_scen("t.inp", {small_body(c.mode, c.reports)}), file);
        ASSERT_TRUE(run({file}));
        EXPECT_EQ(files_in(d.path()), c.files);
        for (const std::string& s : all_own) {
            // The check works both ways: a listed step must occur and an unlisted one must not. It
            // needs a step record that covers this run alone, or Talvek_Ex_TG from the first case
            // would count against the later ones.
            const bool own = std::find(c.own.begin(), c.own.end(), s) != c.own.end();
            EXPECT_EQ(step_count(s) > 0, own) << s;
        }
        EXPECT_EQ(run::LastBatchTally().run, 1);
    }
}

// Stage 1 at the area start, 2 per model year, 3 and 4 per class.
TEST_F(RunDriverTest, ZantoImpactStagesFollowTheLoops) {
    // The last argument limits the run to model year 2020; a second year would repeat the stages
    // after the first.
    const std::string file = write_scen("z.inp", {small_body("Zanto", "    Zanto-Reports ERP\n", "2020")});
    ASSERT_TRUE(run({file}));
    const std::vector<Step> want = {{"Print_Impacts", 1}, {"Print_Impacts", 2}, {"Print_Impacts", 3}, {"Print_Impacts", 4}};
    EXPECT_EQ(steps_of({"Print_Impacts"}), want);
}

TEST_F(RunDriverTest, RunLogAtLevelThreeShowsFilesScenariosAndYears) {
    log_settings().log_level = 3;
    log_settings().main_log_name = dir.file("main");
    OpenMainLog();
    const std::string a = write_scen("a.inp", {small_body("Talvek", "    Talvek-Reports TVK_Standard\n")});
    const std::string b = write_scen("b.inp", {small_body("Zanto", "    Zanto-Reports ERP\n")});
    ASSERT_TRUE(run({a, b}));
    // The name is read back from the settings while the log is open, because the file that was
    // opened is the one to read, whatever name was asked for.
    const std::string main_log = log_settings().main_log_name;
    CloseMainLog();

    const std::vector<std::string> per_file = file_lines(dir.file("a.log"));
    ASSERT_GE(per_file.size(), 4u);
    EXPECT_EQ(per_file[1], "Logging for scenario file: " + a);
    EXPECT_EQ(per_file[per_file.size() - 2], "");
    EXPECT_EQ(per_file.back(), "Finishing scenario file 2019/12/18 10:30:05");
    const std::string text = read_file(dir.file("a.log"));
    for (const char* s : {"Beginning calculations for scenario 1.", "Beginning calendar year 2020",
                          "Ending    calendar year 2020.", "End of scenario 1.", "Opened output file type TVK"})
        EXPECT_NE(text.find(s), std::string::npos) << s;

    const std::vector<std::string> main_lines = file_lines(main_log);
    // Compares whole lines, so an entry with extra text before or after it does not count.
    const auto has = [&](const std::string& l) {
        return std::find(main_lines.begin(), main_lines.end(), l) != main_lines.end();
    };
    EXPECT_TRUE(has("Logging for scenario file: " + a));
    EXPECT_TRUE(has("File: " + a));
    EXPECT_TRUE(has("File: " + b));
    EXPECT_EQ(main_lines.back(), "Finished 2 input files.");
    EXPECT_EQ(run::LastBatchTally().run, 2);
}

TEST_F(RunDriverTest, FailedFilesAreCountedApartAndTheBatchGoesOn) {
    const std::string good = write_scen("good.inp", {small_body("Talvek", "    Talvek-Reports TVK_Standard\n")});
    const std::string missing = dir.file("missing.inp");
    const std::string junk = dir.file("junk.inp");
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the run reads it.
        std::ofstream(junk) << "this is not a scenario file\n";
    }
    // The two bad files come first, so the good one is reached only if the loop goes on after each
    // kind of failure.
    ASSERT_TRUE(run({missing, junk, good}));
    const run::BatchTally tally = run::LastBatchTally();
    // The tally keeps the two counts apart, 1 run and 2 failed; the "2 of 3" in the messages below
    // takes their sum as the total.
    EXPECT_EQ(tally.run, 1);
    EXPECT_EQ(tally.failed, 2);
    EXPECT_NE(run::BatchExitStatus(), 0);
    EXPECT_TRUE(console_has_line("  Missing file: \"" + missing + "\""));
    EXPECT_TRUE(fs::exists(dir.file("good.tvk")));
    for (int unit : {8, 9, 10}) EXPECT_FALSE(UnitIsOpen(unit));
    // The end of the batch says that files failed; it is never shown as simply finished.
    EXPECT_TRUE(console_has_line("Status: Finished with errors: 2 of 3 input files failed"));
    EXPECT_FALSE(console_has_line("Status: Finished"));
    EXPECT_EQ(run::RunClosingLine(), "------ RUN COMPLETE: 2 OF 3 INPUT FILES FAILED ------");
    EXPECT_EQ(run::StatusPageNow().title, "Completed with errors Zanto-VQ");

    // A later batch without failures is complete again.
    ASSERT_TRUE(run({good}));
    EXPECT_EQ(run::RunClosingLine(), run::kRunCompleteLine);
    EXPECT_EQ(run::StatusPageNow().title, "Completed Zanto-VQ");
}

TEST_F(RunDriverTest, NoReportOrLogOverwritesItsInput) {
    // An input named like its own report, and one named like its own log.
    const std::string as_report =
        write_scen("self.tvk", {small_body("Talvek", "    Talvek-Reports TVK_Standard\n")});
    const std::string as_log = write_scen("self2.log", {small_body("Zanto", "    Zanto-Reports ERP\n")});
    const std::string before = read_file(as_report);
    ASSERT_TRUE(run({as_report, as_log}));
    EXPECT_EQ(read_file(as_report), before);
    EXPECT_EQ(run::LastBatchTally().failed, 2);
    EXPECT_EQ(run::LastBatchTally().run, 0);
    // The refusal must come before any population is read, not after a calculation whose output
    // has nowhere to go.
    EXPECT_EQ(step_count("WIS_Read_Pop"), 0);
    EXPECT_FALSE(fs::exists(dir.file("self2.erp")));
    EXPECT_NE(run::BatchExitStatus(), 0);
}

TEST_F(RunDriverTest, ReportFilesAreTruncatedWhenOpened) {
    const std::string file = write_scen("old.inp", {small_body("Talvek", "    Talvek-Reports TVK_Standard\n")});
    {
        std::ofstream(dir.file("old.tvk")) << "stale report text that must not survive\n";
    }
    ASSERT_TRUE(run({file}));
    EXPECT_EQ(read_file(dir.file("old.tvk")).find("stale"), std::string::npos);
}

TEST_F(RunDriverTest, AReportThatCannotBeOpenedFailsOnlyItsFile) {
    // Two reports are asked for so that the first can fail before the second is opened; the
    // missing bad.csv below shows that opening stops at the first error.
    const std::string file = write_scen("bad.inp", {small_body("Talvek", "    Talvek-Reports TVK_Standard CSV_Standard\n")});
    fs::create_directory(dir.file("bad.tvk"));  // a folder cannot be opened as a report
    const std::string next = write_scen("next.inp", {small_body("Talvek", "    Talvek-Reports TVK_Standard\n")});
    ASSERT_TRUE(run({file, next}));
    // The number and the text in brackets are the system's own for opening a folder as a file; 21
    // is the value on Linux.
    EXPECT_TRUE(console_has_line("  Error 21 opening file: \"" + dir.file("bad.tvk") + "\" for output. (Is a directory)"));
    EXPECT_EQ(run::BatchExitStatus(), 1);
    EXPECT_EQ(run::LastBatchTally().failed, 1);
    EXPECT_EQ(run::LastBatchTally().run, 1);
    EXPECT_FALSE(fs::exists(dir.file("bad.csv")));
    EXPECT_TRUE(fs::exists(dir.file("next.tvk")));
    // The failing file leaves nothing for the next batch: its arrays are released and the list is
    // empty, and the shell is told of the end only once.
    EXPECT_EQ(engine::RunArraysBytes(), 0u);
    EXPECT_TRUE(scenario::BatchList().empty());
    EXPECT_EQ(headless().shell.commands(), std::vector<int>{platform::kCmdRunFinished});
}

TEST_F(RunDriverTest, AnErrorDuringARunFailsItsFileAndAWarningDoesNot) {
    log_settings().main_log_name = dir.file("main");
    OpenMainLog();
    const std::string body = small_body("Talvek", "    Talvek-Reports TVK_Standard\n");
    const std::string err = write_scen("err.inp", {body});
    const std::string warn = write_scen("warn.inp", {body});
    // Both reports exist beforehand, so the test can tell a report that was replaced from one that
    // was left alone.
    for (const char* report : {"err.tvk", "warn.tvk"}) std::ofstream(dir.file(report)) << "previous report\n";
    // Every evaporative step of the one file reports an error, of the other a
    // warning; both runs go on to their end.
    on_step = [&](std::string_view routine, int) {
        if (routine != "EvapTempRVPCF") return;
        // Both files have the same body, and the current input's name alone decides between error
        // and warning. Any difference in the outcome therefore comes from the kind of message.
        if (run::CurrentInputFile() == err) ErrorMsg("EvapTempRVPCF", "Step out of range: test");
        else WarningMsg("EvapTempRVPCF", "Only a warning", true);
    };
    ASSERT_TRUE(run({err, warn}));
    // The hook holds references to locals of this test, so it is taken off as soon as the run is
    // over.
    on_step = nullptr;
    EXPECT_EQ(run::LastBatchTally().failed, 1);
    EXPECT_EQ(run::LastBatchTally().run, 1);
    EXPECT_EQ(run::BatchExitStatus(), 1);
    // The failed file ran to its end and replaced no report; the other did.
    EXPECT_EQ(step_count("Close_CY"), 2);
    EXPECT_EQ(read_file(dir.file("err.tvk")), "previous report\n");
    EXPECT_NE(read_file(dir.file("warn.tvk")), "previous report\n");
    EXPECT_TRUE(console_has_line("Status: Finished with errors: 1 of 2 input files failed"));

    const std::string main_log = log_settings().main_log_name;
    CloseMainLog();
    const std::vector<std::string> own = file_lines(dir.file("err.log"));
    // A failed file's log ends with its result and the first error, in place of the usual
    // finishing line.
    EXPECT_EQ(own.back(), "Result: failed -- EvapTempRVPCF: Step out of range: test");
    EXPECT_EQ(file_lines(dir.file("warn.log")).back(), "Finishing scenario file 2019/12/18 10:30:05");
    const std::vector<std::string> lines = file_lines(main_log);
    // Gives the line directly below the file's heading in the main log. It is empty when the
    // heading is missing or is the last line, so the comparison fails instead of reading past the
    // end.
    const auto entry = [&](const std::string& input) {
        const auto at = std::find(lines.begin(), lines.end(), "File: " + input);
        return at == lines.end() || at + 1 == lines.end() ? std::string() : *(at + 1);
    };
    EXPECT_EQ(entry(err), "  Result: failed -- EvapTempRVPCF: Step out of range: test");
    EXPECT_EQ(entry(warn), "  Result: run without errors");
    // One heading only: the failure is part of the file's single entry and does not add another.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "File: " + err), 1);
}

// A fatal error ends the program (no input file gives one: this one is
// raised at a step), but the main log still has an entry for every input
// file of the batch: the files that ran, the one the error stopped, and each
// file it left unrun.
TEST_F(RunDriverTest, TheMainLogNamesEveryFileOfTheBatchAlsoThoseAFatalErrorLeftUnrun) {
    log_settings().main_log_name = dir.file("main");
    OpenMainLog();
    const std::string body = small_body("Talvek", "    Talvek-Reports TVK_Standard\n");
    const std::string a = write_scen("a.inp", {body});
    const std::string x = write_scen("x.inp", {body});
    const std::string b = write_scen("b.inp", {body});
    const std::string c = write_scen("c.inp", {body});
    on_step = [&](std::string_view routine, int) {
        // The error waits for the second of four files, which gives the log one file that ran, one
        // that was stopped and two that were never started.
        if (routine == "StartSoakCF" && run::CurrentInputFile() == x)
            FatalErrorMsg("Get_SFrac", "Speed record lookup failed");
    };
    const std::string main_log = log_settings().main_log_name;
    // Unlike a failed input file, a fatal error makes run() itself return false.
    EXPECT_FALSE(run({a, x, b, c}));
    on_step = nullptr;
    EXPECT_TRUE(FatalErrorHappened());
    // The flag is global and would otherwise still be set for the tests that follow.
    ClearFatalErrorFlag();
    const std::string text = read_file(main_log);
    // Each search text spans the heading and the line below it, which ties the result to that very
    // file.
    const std::size_t at_a = text.find("File: " + a + "\n  Result: run without errors\n");
    const std::size_t at_x = text.find("File: " + x + "\n  Result: failed -- Get_SFrac: Speed record lookup failed");
    const std::size_t at_b = text.find("File: " + b + "\n  Result: not run\n");
    const std::size_t at_c = text.find("File: " + c + "\n  Result: not run\n");
    EXPECT_NE(at_a, std::string::npos) << text;
    EXPECT_NE(at_x, std::string::npos) << text;
    EXPECT_NE(at_b, std::string::npos) << text;
    EXPECT_NE(at_c, std::string::npos) << text;
    // A text that was not found has position npos, the largest value, and could pass as the last
    // in order; the four checks above rule that out.
    EXPECT_TRUE(at_a < at_x && at_x < at_b && at_b < at_c) << text;
    EXPECT_TRUE(fs::exists(dir.file("a.tvk")));
    EXPECT_FALSE(fs::exists(dir.file("b.tvk")));
    // The batch ended early, so the list is emptied here instead of relying on the loop to have
    // used it up.
    scenario::BatchList().clear();
}

TEST_F(RunDriverTest, AFailedAllocationEndsOnlyThatScenario) {
    // Fails one array by name and serves every other request normally, so the scenario breaks
    // partway through its allocations.
    engine::SetRunArrayAllocator([](std::size_t n, std::string_view name) -> float* {
        return name == "ALLCF" ? nullptr : new float[n];
    });
    const std::string file = write_scen("mem.inp", {small_body("Talvek", "    Talvek-Reports TVK_Standard\n"),
                                                    small_body("Zanto", "    Zanto-Reports ERP\n")});
    ASSERT_TRUE(run({file}));
    EXPECT_TRUE(console_has("Not enough memory for the work array ALLCF of scenario 1"));
    // Failures are counted by file, not by scenario: one of two scenarios failed, and the file
    // counts once as failed.
    EXPECT_EQ(run::LastBatchTally().failed, 1);
    // The ZANTO scenario (which has no ALLCF) still ran its calendar year.
    EXPECT_EQ(step_count("WIS_Read_Pop"), 1);
    // Arrays obtained before the failing one must be given back too, not only those of the
    // scenario that ran.
    EXPECT_EQ(engine::RunArraysBytes(), 0u);
}

// Adds a stop point number as parameter to the driver fixture, so one test body covers each point
// with the same setup.
class StopPointTest : public RunDriverTest, public ::testing::WithParamInterface<int> {};

TEST_P(StopPointTest, AStopAtEachPointWindsUpTheRun) {
    const int point = GetParam();
    on_step = [point](std::string_view routine, int arg) {
        // The request is made while the point is being recorded, so the run has to notice it at
        // this same point and not at the next one.
        if (routine == "StopPoint" && arg == point) run::RunControl().stop_request = true;
    };
    const std::string first = write_scen("s1.inp", {small_body("Talvek", "    Talvek-Reports TVK_Standard\n")});
    const std::string second = write_scen("s2.inp", {small_body("Talvek", "    Talvek-Reports TVK_Standard\n")});
    ASSERT_TRUE(run({first, second}));
    ASSERT_FALSE(steps.empty());
    // The chosen point is the last step recorded, so winding up calls none of the ordinary closing
    // steps, such as Close_Area.
    EXPECT_EQ(steps.back(), (Step{"StopPoint", point}));
    EXPECT_TRUE(run::LastBatchTally().stopped);
    // The interrupted file has left the list and the one not yet started is still in it.
    EXPECT_EQ(scenario::BatchList().names(), std::vector<std::string>{second});
    EXPECT_EQ(engine::RunArraysBytes(), 0u);
    EXPECT_FALSE(UnitIsOpen(31));
    EXPECT_FALSE(log_settings().file_log_open);
    EXPECT_EQ(run::StatusPageNow().state, run::RunState::Stop);
    // A stopped run still tells the shell that it has ended, once, just as a completed one does.
    EXPECT_EQ(headless().shell.commands(), std::vector<int>{platform::kCmdRunFinished});
    const std::vector<std::string> log = file_lines(dir.file("s1.log"));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back(), "Caught user STOP 2019/12/18 10:30:05");
    EXPECT_FALSE(fs::exists(dir.file("s2.log")));
}

// The end of Range is exclusive, so this gives the points 1 to 9.
INSTANTIATE_TEST_SUITE_P(NinePoints, StopPointTest, ::testing::Range(1, 10));

TEST_F(RunDriverTest, AStopWhileClosingEndsAtOnceWithoutWindingUp) {
    on_step = [](std::string_view routine, int arg) {
        if (routine == "StopPoint" && arg == 5) {
            // Both flags are set at the same point. The stop alone would wind up the run and
            // notify the shell; together with the quit request it does neither.
            run::RunControl().stop_request = true;
            run::RunControl().quit_request = true;
        }
    };
    const std::string file = write_scen("q.inp", {small_body("Talvek", "    Talvek-Reports TVK_Standard\n")});
    ASSERT_TRUE(run({file}));
    EXPECT_TRUE(headless().shell.commands().empty());
    EXPECT_NE(run::StatusPageNow().state, run::RunState::Stop);
}

TEST_F(RunDriverTest, TheCalculationThreadRunsTheBatchAndReportsTheEnd) {
    const std::string file = write_scen("th.inp", {small_body("Zanto", "    Zanto-Reports ERP\n", "2020")});
    scenario::BatchList().append(file);
    ASSERT_TRUE(run::RunFiles());
    // The batch runs on its own thread, so the tally, the report and the shell commands may be
    // read only after this wait.
    run::WaitForCalcThread();
    EXPECT_FALSE(run::CalcThreadActive());
    EXPECT_EQ(run::LastBatchTally().run, 1);
    EXPECT_TRUE(fs::exists(dir.file("th.erp")));
    EXPECT_EQ(headless().shell.commands(), std::vector<int>{platform::kCmdRunFinished});
    // The first batch used up the list, so this second call has nothing to start and says so by
    // returning false.
    EXPECT_FALSE(run::RunFiles());  // empty batch: nothing starts
}

TEST_F(RunDriverTest, LogRunLinesAndLevels) {
    log_settings().main_log_name = dir.file("lr");
    OpenMainLog();
    LogEvent ev;
    ev.id = 203;
    // For event 203 the scenario field carries the number of input files, which appears as the 1
    // in "Finished 1 input files."
    ev.run_position.scenario = 1;
    EXPECT_TRUE(run::LogRun(ev, 2));  // one file at level 2: no closing line
    EXPECT_TRUE(run::LogRun(ev, 3));
    ev.id = 204;
    EXPECT_TRUE(run::LogRun(ev, 0));  // nothing at level 0
    // The same event as above, now at level 1, writes a blank line and then the stop request with
    // its time.
    EXPECT_TRUE(run::LogRun(ev, 1));
    ev.id = 299;
    // An unknown event returns false but is still reported in the log, by the last two lines
    // expected below.
    EXPECT_FALSE(run::LogRun(ev, 2));
    const std::string name = log_settings().main_log_name;
    CloseMainLog();
    const std::vector<std::string> lines = file_lines(name);
    // The five lines come from three calls: one from event 203 at level 3, two from 204 at level 1
    // and two from 299. A line written at level 0 would fall among them and break the match.
    EXPECT_EQ(tail(lines, 5), (std::vector<std::string>{"Finished 1 input files.", "",
                                                        "Requested user STOP 2019/12/18 10:30:05",
                                                        "Info from LogRun:", "  Unknown event ID: 299"}));
}

}  // namespace
}  // namespace zanto::test
