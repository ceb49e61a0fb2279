// The report set of the input file being run: the lock on it (one lock file
// beside the input, ReportSetLock), the temporary files its reports are
// written to, and the step that puts them all in place as one.
//
// Putting the set in place: every report is written, given the permission
// bits of the file it replaces and synced to the disk; the folder is synced,
// so the temporary files last; once every temporary file and the lock file
// are seen where this run made them, the renames are noted in the lock file
// (synced), then done, and the folder is synced again. When not one rename
// can be done, the note is taken back and nothing is replaced. A stop at any moment
// of it (a kill, a power loss) leaves a lock file from which the next run of
// the set completes the renames, so the reports under their names are always
// those of one run; a termination request (SIGTERM, SIGINT, SIGHUP) waits
// until the renames are done. A termination request at any other moment
// removes the set's temporary files and its lock file before the process
// ends (platform/termination.hpp).
#pragma once

#include "core/report_lock.hpp"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanto {

// Takes the lock of the set (`lock_name`, see ReportSetLock::acquire, whose
// status and findings it returns), after which the set's temporary files
// and lock file are removed by a termination request.
int BeginReportSet(const std::string& lock_name, std::string_view holder, const std::vector<std::string>& reports,
                   std::string& other, LockRecovery& recovered);
// True while a set is begun.
bool ReportSetBegun();

// Opens the report `name` on the channel in Replace mode. Its temporary file
// is a new file of a fixed-length name (NewTemporaryName) in the report's
// folder, noted in the lock file before it is created; a link of the name is
// written through when it points into the report's own folder. Without a set
// begun, or for a report outside the set's folder, it opens as
// channels().open(unit, name, OpenMode::Replace). 0 or the error number.
int OpenSetReport(int unit, std::string_view name);

// What putting the set in place came to.
struct SetCommit {
    int status = 0;
    // The step that failed: a report's last writes, the sync of the folder
    // before or after the renames, the files of the set no longer all in
    // their folder (a temporary file or the lock file, before the renames
    // are noted), the note in the lock file, a rename.
    enum class Step { Write, Sync, Ready, Note, Rename } step = Step::Write;
    // The file the failure is of (a report, the folder or the lock file).
    std::string file;
    // Reports put in place before the failure: the others are put in place
    // by the next run of the set, which finds them noted in the lock file.
    bool partly = false;
    // When no rename could be done, the renames noted in the lock file are
    // taken back; the error number of that step when it failed too (the
    // renames then stay noted, and the next run of the set does them).
    int withdrawn = 0;
    // Reports not replaced, their earlier files (if any) left as they were.
    std::vector<std::string> kept;
};
// Puts the reports open in Replace mode on the units in place as one (the
// steps above). On a failure before the first rename nothing is replaced.
SetCommit CommitReportSet(std::span<const int> units);

// Ends the set: its lock file removed (kept when renames it notes could not
// all be done) and the lock let go.
void EndReportSet();
// True once the reports of the set are all in place, until the set ends.
bool ReportSetPutInPlace();

// Called at each step of CommitReportSet with the step's number: 0 when the
// reports are written and synced, 1 when the renames are noted, 2 + k after
// the k-th rename (from 0), 99 when the folder is synced. A test ends the
// process there to stop the step at that moment.
std::function<void(int)>& ReportCommitStepHook();

}  // namespace zanto
