// The calculation thread, the batch loop and the input-file run loop.
#include "run/run_driver.hpp"

#include "core/checked_output.hpp"
#include "core/files.hpp"
#include "core/hooks.hpp"
#include "core/input_failure.hpp"
#include "core/logs.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/output_names.hpp"
#include "core/report_set.hpp"
#include "core/text.hpp"
#include "data/reset.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/scenario_data.hpp"
#include "engine/detail/quilmard_calc.hpp"
#include "engine/factors/basic_rates.hpp"
#include "engine/factors/evap_cf.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/exh_cf.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/start_soak.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/inventory/closeout.hpp"
#include "engine/inventory/talvek_tg.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "engine/rates/rate_dumps.hpp"
#include "engine/rates/zanto_calc.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/work/work_arrays.hpp"
#include "platform/durable_files.hpp"
#include "platform/platform.hpp"
#include "platform/termination.hpp"
#include "platform/thread.hpp"
#include "reports/report_output.hpp"
#include "run/begin_steps.hpp"
#include "run/report_units.hpp"
#include "run/run_status.hpp"
#include "run/scenario_prep.hpp"
#include "run/step_dispatch.hpp"
#include "run/step_iterators.hpp"
#include "run/step_zeroing.hpp"
#include "scenario/areas.hpp"
#include "scenario/command_line.hpp"
#include "scenario/log_handlers.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/user_data_files.hpp"
#include "scenario/wis_unmet.hpp"

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>

namespace zanto::run {

// The run layer drives the engine's subsystems, named as they name themselves.
using namespace engine;

namespace {

using scenario::ScenRec;

// Run-log events of the input files and of a stop.
constexpr int kEvFileStart = 201;
constexpr int kEvFileEnd = 202;
constexpr int kEvBatchEnd = 203;
constexpr int kEvStopRequested = 204;
constexpr int kEvStopCaught = 205;

std::mutex g_file_mu;
std::string g_current_file;

std::mutex g_tally_mu;
BatchTally g_tally;
int g_failed_total = 0;

// The batch's input files and the files its input files wrote: no input
// file writes over any of them.
std::mutex g_book_mu;
OutputNameBook g_book;
// True while the batch loop runs; an input file run on its own has a book of
// its own.
bool g_in_batch = false;

// Set on the thread that runs the calculation body.
thread_local bool t_on_calc = false;
// Set once the body has told the main window that the run is over.
std::atomic<bool> g_body_done{true};

platform::CalcThread& calc_thread() {
    static platform::CalcThread t;
    return t;
}

void set_current_file(std::string_view name) {
    std::lock_guard guard(g_file_mu);
    g_current_file = std::string(TrimRight(name));
}

// How the input file of the latest record went, as its logs tell it: failed
// when it did not run through or an error was reported for it.
bool g_file_failed = false;

// The input file of the batch whose entry the main log does not hold yet
// ("" when none), and whether its reports were put in place before its
// report set ended: what a termination request says of it. Under the
// message lock.
std::string g_open_entry;
bool g_open_entry_in_place = false;

bool file_failed(FileOutcome outcome) { return outcome == FileOutcome::Failed || InputFileHasFailed(); }

// The line of the logs that says how the input file went.
std::string outcome_line() {
    if (!g_file_failed) return "Result: run without errors";
    const std::string first = InputFileFirstError();
    return first.empty() ? "Result: failed" : "Result: failed -- " + first;
}

void count_file(FileOutcome outcome) {
    std::lock_guard guard(g_tally_mu);
    if (outcome == FileOutcome::Run) {
        ++g_tally.run;
    } else {
        ++g_tally.failed;
        ++g_failed_total;
    }
}

// A stop point of the run loop, numbered for the step trace.
void stop_point(int n) {
    data::TraceStep("StopPoint", n);
    StopCheck();
}

// The area I/M schedule of the area in hand.
scenario::IMAreaSched& area_sched() {
    static scenario::IMAreaSched sched;
    return sched;
}

void log_line(std::string_view text) { LogLine(text); }

// Clears the class's rates of a ZANTO scenario: the rate entries of a
// process write the entries of its loop only (the first extents of the
// process's own rows), and the class's fuel and SOx rates are formed from
// those cells and are 0 elsewhere; so each process's entries are cleared.
void zero_class_rates(const ScenRec& scen) {
    RunArrays& r = RUN_ARRAYS();
    using R = RunArray::Range;
    for (RunArray* a : std::initializer_list<RunArray*>{&r.Grams_NO_IM, &r.Grams_IM, &r.Grams_NO2_NO_IM, &r.Grams_NO2_IM, &r.CLASS_FUEL, &r.ZN_TAB_D}) {
        if (InvAccFullClearing() || !a->allocated() || a->rank() < 4) {
            a->zero();
            continue;
        }
        for (int x = 1; x <= a->extent(3).count; ++x) {
            const ZantoExtents e = ZantoLoopExtents(index_from<Process>(x), scen);
            if (e.h > 0 && e.t > 0 && e.s > 0) a->zero_within({R{1, e.s}, R{1, e.t}, R{1, e.h}, R{x, x}});
        }
        a->mark_cleared();
    }
}

// Clears the class-level work of the scenario type. The class activity of
// a ZANTO area is kept to the area's end, where the rate reports weight
// their group rows and ALL columns by every class: only the class's own row
// is cleared (its column shares are rewritten whole at the class's end).
void zero_class_work(const ScenRec& scen, VehClass veh_class) {
    RunArrays& r = RUN_ARRAYS();
    if (scenario::IsZantoMode(scen)) {
        zero_class_rates(scen);
        if (IsVehClass(veh_class))
            for (RunArrays::ClassActivityArray* a : {&r.VKT_CLS, &r.TRIP_CLS, &r.VEH_CLS})
                if (a->allocated())
                    for (int k = 1; k <= a->extent(1).count; ++k) (*a)(ClassRowOf(veh_class), k) = 0.0f;
    } else if (scenario::IsQuilmardMode(scen)) {
        for (RunArray* a : std::initializer_list<RunArray*>{&r.BEF_ZML_NOIM, &r.BEF_DET1_NOIM, &r.BEF_DET2_NOIM,
                                                            &r.BEF_ZML_IM, &r.BEF_DET1_IM, &r.BEF_DET2_IM, &r.TG_BEF_ZML,
                                                            &r.TG_BEF_DET1, &r.TG_BEF_DET2, &r.TG_ID_MY, &r.TG_FUEL_MY,
                                                            &r.TG_FLEX_AGE_MY})
            a->zero();
        ZeroQuilmardRates();
        NEGNORM_AGE_MY().fill(kAgeCount);
    } else if (scenario::IsTalvekMode(scen)) {
        ZeroAreaResults(kLevelVehClass);
    }
}

void model_year_level(ScenRec& scen, RunPosition& pos) {
    stop_point(5);
    ShowRunStatus(scen, pos);
    ZeroMYWork(scen);
    PlaceMYWork(scen, pos.age);
    Check_Tech_Fracs(scen, pos);
    const TgSlots& slots = TG_SLOTS();
    if (slots.exh.id(1) <= 0) return;
    StartSoakCF(scen, pos.veh_class);
    const bool test = OptionIsSet(OptionFlag::TEST);
    scenario::IMProgramTable& programs = scenario::IMProgTable();
    for (int slot = 1; slot <= kRunTgSlots && slots.exh.id(slot) > 0; ++slot) {
        pos.tg_slot = slot;
        pos.tg = slots.exh.id(slot);
        pos.evap_tg = false;
        pos.fuel = Get_TG_Fuel(pos.tg, false);
        Calc_TG_BER(scen, pos);
        if (test) DumpTG_BER(6060, pos.veh_class, pos.model_year_index, slot, false, "After Exhaust");
        Calc_TG_IMBER(scen, pos, programs, area_sched());
        if (test) DumpTG_BER(6070, pos.veh_class, pos.model_year_index, slot, true, "After I_and_M");
        ExhCF(scen, pos);
        Talvek_Ex_TG(scen, pos);
    }
    pos.tg_slot = 0;
    for (int slot = 1; slot <= kRunTgSlots && slots.evap.id(slot) > 0; ++slot) {
        pos.tg_slot = slot;
        pos.tg = slots.evap.id(slot);
        pos.evap_tg = true;
        pos.fuel = Get_TG_Fuel(pos.tg, true);
        Calc_Evap_TG_BER(scen, pos);
        Calc_TG_IMBER(scen, pos, programs, area_sched());
        EvapTempRVPCF(scen, pos);
        Talvek_Ev_TG(scen, pos);
    }
    stop_point(6);
    EndModelYearStep(scen, pos);
}

void reset_below_class(RunPosition& pos) {
    pos.model_year = pos.model_year_index = pos.age = -1;
    pos.tg_slot = pos.tg = -1;
    pos.fuel = kNoFuel;
    pos.evap_tg = false;
}

void vehicle_class_level(ScenRec& scen, RunPosition& pos) {
    reset_below_class(pos);
    stop_point(4);
    ShowRunStatus(scen, pos);
    zero_class_work(scen, pos.veh_class);
    ForgetExhCFFactors();
    int state = -1;
    while (NextModelYear(scen, pos, state)) model_year_level(scen, pos);
    stop_point(7);
    EndVehClassStep(scen, pos, scenario::IMProgTable());
}

void area_level(ScenRec& scen, RunPosition& pos) {
    pos.veh_class = kNoVehClass;
    reset_below_class(pos);
    stop_point(3);
    ShowRunStatus(scen, pos);
    ZeroAreaAccum(scen);
    Begin_Area(scen, pos, area_sched());
    for (VehClass cls : kVehClasses) {
        if (!scen.veh(cls)) continue;
        pos.veh_class = cls;
        vehicle_class_level(scen, pos);
    }
    stop_point(8);
    Close_Area(scen, pos);
}

void calendar_year_level(ScenRec& scen, RunPosition& pos) {
    Begin_CY(scen, pos);
    scenario::PostScenEvent(403, scen, pos, scenario::LogScen);
    ZeroRunArrays(scen);
    const scenario::AreaLoopListRec& list = scenario::AreaLoopList();
    for (int i = 1; i <= scenario::AreaStepCount(scen, list); ++i) {
        pos.area_index = i;
        pos.sub_area = scenario::AreaStepSubArea(scen, list, i);
        area_level(scen, pos);
    }
    stop_point(9);
    Close_CY(scen, pos);
    scenario::PostScenEvent(404, scen, pos, scenario::LogScen);
}

// One scenario; false when it could not get its work arrays.
bool scenario_level(ScenRec& scen, RunPosition& pos) {
    PrepareScenRun(scen, pos);
    stop_point(2);
    ShowRunStatus(scen, pos);
    scenario::PostScenEvent(502, scen, pos, scenario::LogScen);
    scenario::PostScenEvent(401, scen, pos, scenario::LogScen);
    const bool allocated = AllocRunArrays(scen);
    if (allocated) {
        // The edits the steps apply are noted; once every step has run (a stop
        // or a failure leaves by an exception), those none applied are told.
        const scenario::WISRunWatch watch(scen);
        pos.cal_year = -1;
        while (NextCalYear(scen, pos)) calendar_year_level(scen, pos);
        scenario::WIS_EditsNotApplied(scen, scenario::CurScenFile());
    }
    scenario::PostScenEvent(405, scen, pos, scenario::LogScen);
    ClearCurScen();
    // The work arrays stay for the next scenario of the file, which keeps
    // those of its shape; the end of the file (or a stop) frees them.
    return allocated;
}

// An input file's output name that may not be written: too long to open
// uncut (a `max_length` of 0 sets no bound), a link to a file outside its
// folder, or the name of another input, of a file an input or the command
// line reads, or of an earlier input's output. The error is reported; false
// then.
bool output_name_free(const std::string& output, const std::string& input, std::size_t max_length) {
    std::string why;
    if (max_length > 0 && output.size() > max_length) {
        why = "Output file " + QuotedName(output) + " of " + QuotedName(input) + " is longer than " +
              IntToText(static_cast<int>(max_length)) + " characters";
    } else {
        std::lock_guard guard(g_book_mu);
        why = g_book.clash(output, input);
    }
    if (why.empty()) {
        if (const std::string to = LinkOutsideFolder(output); !to.empty())
            why = "Output file " + QuotedName(output) + " of " + QuotedName(input) + " is a link to " +
                  QuotedName(to) + ", outside its own folder";
    }
    if (why.empty()) return true;
    ErrorMsg("RunInputFile", why + "; " + QuotedName(input) + " is not run.");
    return false;
}

void note_written(const std::string& output, const std::string& input) {
    std::lock_guard guard(g_book_mu);
    g_book.add_written(output, input);
}

// Everything an input file writes beside itself: its reports, its log and
// its lock file.
std::vector<std::string> own_output_names(const std::string& input) {
    std::vector<std::string> names = AllReportNames(input);
    names.push_back(ScenLogName(input));
    names.push_back(ReportLockName(input));
    return names;
}

// Each input file's user data files as they were resolved the first time the
// batch met the file (guarded by g_book_mu, as the book). The book's check of
// names and the reader both take these, so a file that appears beside a
// scenario file while the batch runs (a report of an earlier input) does not
// change which file a name stands for. A file beside the scenario file that
// its own input file writes is passed over, and one another input file of
// the batch writes where the start-up folder holds the name
// (FindUserDataFile): the batch replaces it, so it is no user's file, and
// the same command finds the same files run after run.
std::map<std::string, std::vector<scenario::ResolvedUserFile>> g_user_files;

std::vector<scenario::ResolvedUserFile> user_files_of(const std::string& input) {
    std::vector<std::string> others;
    {
        std::lock_guard guard(g_book_mu);
        if (const auto it = g_user_files.find(input); it != g_user_files.end()) return it->second;
        if (g_in_batch) others = g_book.inputs();
    }
    const std::vector<std::string> own = own_output_names(input);
    std::vector<std::string> other_outputs;
    for (const std::string& writer : others)
        if (!SameFileName(writer, input))
            for (std::string& name : own_output_names(writer)) other_outputs.push_back(std::move(name));
    std::vector<scenario::ResolvedUserFile> files;
    if (KindOfFile(input) == FileKind::Regular)
        files = scenario::ResolveUserDataFiles(input, {own, other_outputs});
    std::lock_guard guard(g_book_mu);
    return g_user_files.emplace(input, std::move(files)).first->second;
}

// The user data files the input file names go into the book as read by it.
void note_user_files(const std::string& input) {
    const std::vector<scenario::ResolvedUserFile> files = user_files_of(input);
    std::lock_guard guard(g_book_mu);
    for (const scenario::ResolvedUserFile& f : files) g_book.add_read(f.look.path, "user data file", input);
}

// The report files the input file's scenarios ask for: every one may be
// written, and each is booked as written by it. False (reported) otherwise.
bool claim_report_names(const std::string& input) {
    {
        std::lock_guard guard(g_book_mu);
        if (g_in_batch)
            g_book.add_input(input);
        else
            g_book.reset({input});
    }
    // The user data files as the reader took them: where the run resolved
    // them for it.
    note_user_files(input);
    const std::vector<std::string> names = WantedReportNames(input);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!output_name_free(names[i], input, kReportNameLength)) return false;
        // Two report names of one file (a link of one to the other).
        for (std::size_t k = 0; k < i; ++k)
            if (SameFileName(names[i], names[k])) {
                ErrorMsg("RunInputFile", "Output files " + QuotedName(names[k]) + " and " + QuotedName(names[i]) +
                                             " of " + QuotedName(input) + " are one file; " + QuotedName(input) +
                                             " is not run.");
                return false;
            }
    }
    for (const std::string& name : names) note_written(name, input);
    return true;
}

// What taking the lock found of earlier runs of the set, for the log.
void report_recovery(const std::string& input, const LockRecovery& found) {
    const std::string gone = found.holder.empty() ? std::string() : " (" + found.holder + ")";
    if (!found.completed.empty()) {
        std::string names;
        for (const std::string& n : found.completed) names += (names.empty() ? "" : ", ") + QuotedName(n);
        InfoMsgConLog("RunInputFile", "A run that is gone" + gone +
                                          " stopped while putting its reports in place; they are now all in place "
                                          "(completed: " + names + ").");
    }
    if (found.removed > 0)
        InfoMsgConLog("RunInputFile", "Removed " + IntToText(found.removed) +
                                          " temporary files left by stopped runs of the reports of " +
                                          QuotedName(input) + ".");
}

// Before the input file's log opens: its log and lock file may be written,
// and no other run holds its report set, which this run then holds. False
// (reported) otherwise.
bool claim_report_set(const std::string& input) {
    // An input named like its own log is not run at all.
    if (const std::string own_log = ReportFileName(input, ".log"); SameFileName(own_log, input)) {
        ErrorMsg("ZaziZizuzo", "Log file " + QuotedName(own_log) + " would overwrite its own input file; " +
                                   QuotedName(input) + " is not run.");
        return false;
    }
    const bool logged = log_settings().log_requested;
    const std::string log_name = ScenLogName(input);
    if (logged && !output_name_free(log_name, input, kLogNameLength)) return false;
    // The lock file is never cut, and its name is cut to fit its folder.
    const std::string lock_name = ReportLockName(input);
    if (!output_name_free(lock_name, input, 0)) return false;
    std::vector<std::string> reports;
    for (const std::string& name : AllReportNames(input))
        reports.push_back(std::filesystem::path(name).filename().string());
    std::string other;
    LockRecovery found;
    const int status = BeginReportSet(lock_name, "input file " + QuotedName(input) + ", since " + TimeStamp19(),
                                      reports, other, found);
    report_recovery(input, found);
    if (status == EWOULDBLOCK) {
        ErrorMsg("RunInputFile", "The report files of " + QuotedName(input) + " are in use by another run (" +
                                     (other.empty() ? std::string("starting") : other) + "); " + QuotedName(input) +
                                     " is not run.");
        return false;
    }
    if (status == EEXIST) {
        ErrorMsg("RunInputFile", QuotedName(lock_name) + " is no lock file of this program; " + QuotedName(input) +
                                     " is not run.");
        return false;
    }
    if (status != 0 && !found.failed.empty()) {
        ErrorMsg("RunInputFile", "A run that is gone" + (found.holder.empty() ? "" : " (" + found.holder + ")") +
                                     " stopped while putting its reports in place, and report file " +
                                     QuotedName(found.failed) + " cannot be put in place (Error " +
                                     IntToText(status) + "); " + QuotedName(input) + " is not run.");
        return false;
    }
    // A lock file of a run that is gone, which this run may neither write
    // nor remove: the error says why.
    if (const std::string why = status == EPERM || status == EACCES ? platform::why_not_removable(lock_name) : "";
        !why.empty()) {
        ErrorMsg("RunInputFile", "The report files of " + QuotedName(input) + " cannot be locked: lock file " +
                                     QuotedName(lock_name) + (found.holder.empty() ? "" : " (" + found.holder + ")") +
                                     " is " + why + ", so this run may neither write nor remove it (Error " +
                                     IntToText(status) + "); " + QuotedName(input) + " is not run.");
        return false;
    }
    // Without its lock no run may write the set: a lock file that cannot be
    // created or opened fails the input file.
    if (status != 0) {
        ErrorMsg("RunInputFile", "The report files of " + QuotedName(input) + " cannot be locked: " +
                                     OpenErrText(status, lock_name, "WRITE") + " " + QuotedName(input) +
                                     " is not run.");
        return false;
    }
    note_written(lock_name, input);
    if (logged) note_written(log_name, input);
    return true;
}

// The main log's entry of the input file being run, which closes it.
void close_entry(const std::string& name) {
    std::lock_guard guard(message_lock());
    PostEventText(kEvFileEnd, name, LogRun);
    g_open_entry.clear();
}

// One input file of the batch, from its start in the logs to its result
// there (its record of failure open).
void run_batch_file(const std::string& name) {
    {
        std::lock_guard guard(g_tally_mu);
        ++g_tally.taken;
    }
    {
        std::lock_guard guard(message_lock());
        g_open_entry = name;
        g_open_entry_in_place = false;
    }
    PostEventText(kEvFileStart, name, LogRun);
    // The report set is let go on every way out of the file.
    struct ReportSetEnd {
        ~ReportSetEnd() { EndReportSet(); }
    } set_end;
    if (!claim_report_set(name)) {
        g_file_failed = true;
        count_file(FileOutcome::Failed);
        close_entry(name);
        return;
    }
    OpenScenLog(name);
    // Without a log of its own the file's lines go to the main log, once.
    if (log_settings().file_log_open) PostEventText(kEvFileStart, name, LogRun);
    data::Reset_All_ProgData();
    const FileOutcome outcome = RunInputFile(name);
    g_file_failed = file_failed(outcome);
    if (log_settings().file_log_open) PostEventText(kEvFileEnd, name, LogRun);
    CloseScenLogChecked();
    {
        std::lock_guard guard(message_lock());
        g_open_entry_in_place = ReportSetPutInPlace();
    }
    EndReportSet();
    g_file_failed = file_failed(outcome);
    count_file(g_file_failed ? FileOutcome::Failed : FileOutcome::Run);
    close_entry(name);
}

// The main log's entry of an input file of the batch that a fatal error
// left unrun.
void log_not_run(std::string_view name) {
    if (!MainLogIsCurrent()) return;
    std::lock_guard guard(message_lock());
    log_line("File: " + std::string(name));
    log_line("  Result: not run");
}

}  // namespace

void LogBatchNotRun() {
    for (const std::string& name : scenario::BatchList().names()) log_not_run(TrimRight(name));
}

void LogTerminationRequest(const char* request) {
    std::lock_guard guard(message_lock());
    LogSettings& ls = log_settings();
    // The process ends: no log is opened from here on.
    ls.log_requested = false;
    const std::string stopped = "Stopped by " + std::string(request) + " " + TimeStamp19();
    const std::string entry = g_open_entry;
    const bool in_place = g_open_entry_in_place || ReportSetPutInPlace();
    const std::string result = "stopped by " + std::string(request) +
                               (in_place ? " -- its reports are in place" : " -- no report replaced");
    if (ls.file_log_open) {
        LogLine("");
        LogLine(stopped);
        if (!entry.empty()) LogLine("Result: " + result);
        CloseScenLog();
    }
    if (MainLogIsCurrent()) {
        LogLine("");
        LogLine(stopped);
        if (!entry.empty()) {
            LogLine("File: " + entry);
            LogLine("  Result: " + result);
        }
        LogBatchNotRun();
        CloseMainLog();
    }
    InfoMsgCon("", entry.empty() ? stopped : stopped + "\n" + QuotedName(entry) + ": " + result);
    // The message lock still held: nothing is written after these lines.
    platform::notice_given();
}

RunControlRec& RunControl() {
    static RunControlRec c;
    return c;
}

void RequestStop() {
    RunControl().stop_request.store(true);
    PostEventCb(kEvStopRequested, LogRun);
}

std::string CurrentInputFile() {
    std::lock_guard guard(g_file_mu);
    return g_current_file;
}

BatchTally LastBatchTally() {
    std::lock_guard guard(g_tally_mu);
    return g_tally;
}

int BatchExitStatus() {
    if (const int s = ProgramExitStatus(); s != 0) return s;
    // Input files an argument file named were not run either.
    if (scenario::ArgFailureCount() > 0) return 1;
    // A main log that could not be created or written.
    if (MainLogFailed()) return 1;
    std::lock_guard guard(g_tally_mu);
    return g_failed_total > 0 ? 1 : 0;
}

void ReportEmptyBatch() {
    ErrorMsg("ZaziZizuzo", "No input files to run.");
    std::lock_guard guard(g_tally_mu);
    ++g_failed_total;
}

void ResetBatchTotals() {
    std::lock_guard guard(g_tally_mu);
    g_tally = BatchTally{};
    g_failed_total = 0;
}

bool LogRun(const LogEvent& event, int level) {
    const int id = event.id;
    if (id < kEvFileStart || id > kEvStopCaught) {
        if (level <= 0) return true;
        InfoMsgConLog("LogRun", "Unknown event ID: " + IntToText(id));
        return false;
    }
    if (level <= 0) return true;
    const std::string name(TrimRight(event.message));
    switch (id) {
        case kEvFileStart:
            log_line("Logging for scenario file: " + name);
            break;
        case kEvFileEnd:
            log_line("");
            log_line("Finishing scenario file " + TimeStamp19());
            // The main log says of every file whether it failed; a file's own
            // log says it when it did.
            if (MainLogIsCurrent()) {
                log_line("File: " + name);
                log_line("  " + outcome_line());
            } else if (g_file_failed) {
                log_line(outcome_line());
            }
            break;
        case kEvBatchEnd:
            if (event.run_position.scenario >= 2 || level == 3)
                log_line("Finished " + IntToText(event.run_position.scenario) + " input files.");
            break;
        case kEvStopRequested:
            log_line("");
            log_line("Requested user STOP " + TimeStamp19());
            break;
        default:
            log_line("");
            log_line("Caught user STOP " + TimeStamp19());
            break;
    }
    return true;
}

FileOutcome RunInputFile(std::string_view file_name) {
    // The report files are named after the file being run.
    set_current_file(file_name);
    reports::ResetReportWarnings();
    // The reader takes each user data file from where the run resolved it
    // (for the batch; a file run on its own resolves them afresh).
    {
        std::lock_guard guard(g_book_mu);
        if (!g_in_batch) g_user_files.clear();
    }
    scenario::PinnedUserDataFiles() = user_files_of(std::string(TrimRight(file_name)));
    const bool read = scenario::Read_Scenario_File(file_name);
    scenario::PinnedUserDataFiles().clear();
    if (!read) {
        // Nothing of the file may stay open or half in memory.
        CloseAllUnits();
        return FileOutcome::Failed;
    }
    if (!claim_report_names(std::string(TrimRight(file_name)))) {
        CloseAllUnits();
        return FileOutcome::Failed;
    }
    PostEventCb(501, scenario::LogScen);
    stop_point(1);
    scenario::IMCountPrograms(scenario::IMProgTable());
    RunPosition pos = RunPositionTemplate();
    ScenRec* scen = nullptr;
    bool all_ran = true;
    pos.scenario = -1;
    try {
        while (NextRunScenario(scen, pos)) all_ran = scenario_level(*scen, pos) && all_ran;
        if (!all_ran) MarkInputFileFailed();
        // A log that lost a write fails its file as well.
        CheckScenLog();
        // A file that failed for any reason (an error reported while it ran
        // among them) replaces none of its reports (the close below lists
        // them in the log). Closing writes what is still buffered: a failure
        // there fails the file too.
        if (!InputFileHasFailed()) CloseReportUnitsChecked();
    } catch (const InputFileFailed&) {
        // Reported where it happened; the file's remaining scenarios are not run.
        CloseAllUnits();
        return FileOutcome::Failed;
    }
    CloseAllUnits();
    return InputFileHasFailed() ? FileOutcome::Failed : FileOutcome::Run;
}

void StopCheck() {
    if (!RunControl().stop_request.load()) return;
    if (!t_on_calc && !calc_thread().is_current()) return;
    if (RunControl().quit_request.load()) throw hooks::RunStopped{};
    DeallocRunArrays();
    CloseReportUnits();
    PostEventCb(kEvStopCaught, LogRun);
    {
        std::lock_guard guard(message_lock());
        CloseScenLog();
    }
    ClearCurScen();
    ShowRunStatus(RunState::Stop, RunPositionTemplate());
    {
        std::lock_guard guard(g_tally_mu);
        g_tally.stopped = true;
    }
    g_body_done.store(true);
    platform::shell().send_command(platform::kCmdRunFinished);
    throw hooks::RunStopped{};
}

void CloseAllUnits() {
    DeallocRunArrays();
    CloseReportUnits();
    scenario::ResetScenSet();
    ClearCurScen();
}

void ZaziZizuzo() {
    InfoMsgCon("", "Processing input files...");
    {
        std::lock_guard guard(g_tally_mu);
        g_tally = BatchTally{};
    }
    SetRunFailedFiles(0, 0);
    scenario::BatchListRec& batch = scenario::BatchList();
    {
        std::lock_guard guard(g_book_mu);
        g_book.reset(batch.names());
        g_user_files.clear();
        for (const std::string& arg_file : scenario::ArgFilesRead()) g_book.add_read(arg_file, "argument file", "");
        g_in_batch = true;
    }
    // Every file the batch's inputs read is known before any of them writes.
    for (const std::string& name : batch.names()) note_user_files(std::string(TrimRight(name)));
    struct BatchEnd {
        ~BatchEnd() {
            std::lock_guard guard(g_book_mu);
            g_in_batch = false;
        }
    } batch_end;
    while (!batch.empty()) {
        ShowRunStatus(RunState::Running, RunPositionTemplate());
        const std::optional<std::string> entry = batch.take_first();
        if (!entry) break;
        const std::string name(TrimRight(*entry));
        {
            std::lock_guard guard(g_book_mu);
            g_book.add_input(name);
        }
        note_user_files(name);
        // A name cut to fit could name another file: it is refused.
        if (name.size() > scenario::kArgLength) {
            ErrorMsg("ZaziZizuzo", "Input file name longer than " + IntToText(static_cast<int>(scenario::kArgLength)) +
                                       " characters: " + QuotedName(name) + "; not run.");
            count_file(FileOutcome::Failed);
            continue;
        }
        const FileKind kind = KindOfFile(name);
        if (kind == FileKind::Missing) {
            WarningMsg("ZaziZizuzo", "Missing file: \"" + name + "\"");
            count_file(FileOutcome::Failed);
            continue;
        }
        if (kind != FileKind::Regular) {
            ErrorMsg("ZaziZizuzo", "Input file " + QuotedName(name) + " " + NotRegularFileText(kind) + "; not run.");
            count_file(FileOutcome::Failed);
            continue;
        }
        set_current_file(name);
        // From here every error fails this file (core/input_failure.hpp).
        StartInputFileRecord();
        try {
            run_batch_file(name);
        } catch (const FatalError&) {
            // A fatal error ends the program. Its report has closed the file's
            // log, so the main log is the current one: it still tells how this
            // file went and names each file of the batch left unrun.
            g_file_failed = true;
            count_file(FileOutcome::Failed);
            close_entry(name);
            EndInputFileRecord();
            while (const std::optional<std::string> rest = batch.take_first()) log_not_run(TrimRight(*rest));
            throw;
        }
        EndInputFileRecord();
    }
    set_current_file("");
    {
        const BatchTally t = LastBatchTally();
        SetRunFailedFiles(t.failed, t.run + t.failed);
    }
    ShowRunStatus(RunState::Finished, RunPositionTemplate());
    RunPosition payload = RunPositionTemplate();
    // Every file the batch took up counts, the ones that failed among them.
    payload.scenario = LastBatchTally().taken;
    PostEventRun(kEvBatchEnd, payload, LogRun);
    // A main log that lost a write is told now; it fails no input file, but
    // the program's exit status is 1 (BatchExitStatus).
    CheckMainLog();
    g_body_done.store(true);
    platform::shell().send_command(platform::kCmdRunFinished);
}

bool RunCalcBody() {
    InstallRunHooks();
    const bool outer = t_on_calc;
    t_on_calc = true;
    g_body_done.store(false);
    const bool ok = RunCalcThreadBody(ZaziZizuzo);
    g_body_done.store(true);
    t_on_calc = outer;
    return ok;
}

bool RunFiles() {
    InstallRunHooks();
    if (scenario::BatchList().empty()) return false;
    if (CalcThreadActive()) {
        ErrorMsg("Run files", "Previous thread still running!");
        return false;
    }
    platform::CalcThread& t = calc_thread();
    t.join();
    g_body_done.store(false);
    if (!t.create_suspended([] { RunCalcBody(); })) {
        g_body_done.store(true);
        ErrorMsg("Run files", "Create thread failed!");
        return false;
    }
    t.set_priority(scenario::program_settings().run_priority);
    RunControl().stop_request.store(false);
    t.resume();
    return true;
}

bool CalcThreadActive() { return calc_thread().active() && !g_body_done.load(); }

void WaitForCalcThread() { calc_thread().join(); }

void InstallRunHooks() {
    hooks::CoreHooks& h = hooks::core_hooks();
    h.stop_check = StopCheck;
    h.on_calc_thread = [] { return t_on_calc || calc_thread().is_current(); };
    h.close_run_files = [] {
        DeallocRunArrays();
        CloseReportUnits();
        ClearCurScen();
    };
    h.flush_run_files = FlushReportUnits;
    // The program data's side of the scenario layer (edits, user data files,
    // the resets of a file's reading), which a run reads scenario files with.
    Install_Scenario_Data_Access();
}

}  // namespace zanto::run
