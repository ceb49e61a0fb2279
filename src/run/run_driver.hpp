// The run driver: the calculation thread's body, which takes the batch of
// input files first in, first out, and runs each on freshly reset program data
// through the input-file run loop (scenarios, calendar years, areas, vehicle
// classes, model years, technology groups); the run-log handler of the
// input-file events; the stop point; the closing of a run's files; and the
// start of the calculation thread.
#pragma once

#include "core/events.hpp"

#include <atomic>
#include <string>
#include <string_view>

namespace zanto::run {

// The requests the window side makes of a run. Stop: the run ends at its
// next stop point. Quit: the program is closing, the run ends there without
// winding up (the window side does it).
struct RunControlRec {
    std::atomic<bool> stop_request{false};
    std::atomic<bool> quit_request{false};
};
RunControlRec& RunControl();
// The Stop Run command: sets the stop request and logs event 204.
void RequestStop();

// The input file being run ("" when none).
std::string CurrentInputFile();

// How the input files of the batches of this program run went. A file that
// is missing, cannot be read, or would be overwritten by its own report or
// log, and a file of which a scenario could not get its work arrays, count as
// failed. `taken` counts the files the batch took up, those that failed once
// taken up among them (a file refused by its reader or its lock); a name
// that is no file to run (missing, a folder, too long) is not taken up.
struct BatchTally {
    int run = 0;
    int failed = 0;
    int taken = 0;
    bool stopped = false;
};
BatchTally LastBatchTally();
// 0 when every input file of this program run ran; the fatal-error status
// after a fatal error; 1 when an input file failed, an argument file could
// not be read, the main log could not be created or written, or an
// unattended run had nothing to run.
int BatchExitStatus();
// An unattended run with an empty batch: reported, and the exit status is 1.
void ReportEmptyBatch();
// The main log's entry of each file waiting in the batch: "Result: not run"
// (when the program ends before it runs them).
void LogBatchNotRun();
// What a termination request (platform/termination.hpp) leaves in the logs
// before the process ends: the line "Stopped by" the request and the time in
// the input file's log and the main log, the result of the input file being
// run in both ("stopped by" the request, and whether its reports are in
// place), each file still waiting in the batch "not run" in the main log;
// both logs closed, none opened after. The console says it too. It does not
// return: the process ends once these lines are out.
[[noreturn]] void LogTerminationRequest(const char* request);
// Forgets the failed files of earlier batches.
void ResetBatchTotals();

// Handler of the run-log events 201 to 205.
bool LogRun(const LogEvent& event, int level);

enum class FileOutcome { Run, Failed };
// Runs one input file: reads it, then runs each of its scenarios. Before
// its first report opens, every report name it asks for is checked: none may
// be longer than a report name may be, nor name an input file of the batch
// or a file an earlier input file of the batch wrote; else the file fails
// with an error naming both files.
FileOutcome RunInputFile(std::string_view file_name);

// The stop point of the calculation thread: returns at once unless a stop has
// been requested and the caller is the calculation thread; then it winds up
// the run (work arrays freed, report units closed, event 205, per-file log
// closed, status "STOP", the main window told) and ends the thread by
// throwing hooks::RunStopped.
void StopCheck();
// Frees the work arrays, closes the report and scenario-file units and
// resets the scenario set.
void CloseAllUnits();

// The calculation thread's body: runs the batch list. An input file must be
// a regular file with a name that needs no cut; its log and lock file are
// checked as its reports are, and the lock on its report set (ReportSetLock,
// core/report_lock.hpp) is held while it runs.
void ZaziZizuzo();
// Runs the body on the calling thread as the calculation thread, with the
// fatal-error and stop handling of a thread's top. False after a fatal error.
bool RunCalcBody();

// Starts the calculation thread on the batch list: nothing when the list is
// empty; an error when the previous thread is still running. The thread runs
// at the command line's priority. True when a thread was started.
bool RunFiles();
// True while the calculation thread is running its batch.
bool CalcThreadActive();
// Waits until the calculation thread has ended.
void WaitForCalcThread();

// Installs the run's hooks into core: the stop point, whether the caller is
// the calculation thread, and the closing of the run's files on a fatal end;
// and the program data's side of the scenario layer
// (engine::Install_Scenario_Data_Access).
void InstallRunHooks();

}  // namespace zanto::run
