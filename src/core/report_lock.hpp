// The advisory lock on an input file's report set: a lock file beside the
// input (the input's name without extension, then ".lock"), locked by the
// run of the input and removed at its end. The system releases the lock of a
// run that ends in any way, so a run that can take the lock knows that no
// other run of the set is alive.
//
// The lock file is also the set's journal. Its first line tells which run
// holds it (for the error of a second run); then come a line for every
// temporary file the run creates, noted before the file exists, and, while
// the reports are put in place, the renames that do it, closed by a line
// with their count and check sum (taken back again when not one of them
// could be done). Each note is synced to the disk before the step it
// announces. A run that takes over the lock file of a run that is
// gone completes the renames of a closed list (every file in it was written
// whole and synced), removes the temporary files the list names, and only
// then writes its own first line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zanto {

// The lock file's name of the input file: its name without extension and
// ".lock"; an input that is named so itself takes its whole name and ".lock".
// A name longer than its folder takes is cut, and a check sum of the whole
// name keeps names cut alike apart.
std::string ReportLockName(std::string_view input_file);

// The start of every lock file's line; a file of the lock's name that holds
// anything else is no lock file and is left alone.
inline constexpr std::string_view kLockLineStart = "Zanto-VQ run lock: ";

// What the taking of a lock found of a run of the set that is gone.
struct LockRecovery {
    // The gone run, as its lock file told ("" when it told nothing).
    std::string holder;
    // Reports that run had written whole and begun to put in place, now put
    // in place (names without folder).
    std::vector<std::string> completed;
    // Temporary files of that run removed: those its lock file names, and
    // those of the form "<report>.~<process number>" that earlier versions
    // of the program left, of reports of the set and processes that are gone.
    int removed = 0;
    // A report of the closed list that could not be put in place, and why.
    std::string failed;
    int failed_status = 0;
};

class ReportSetLock {
public:
    ReportSetLock() = default;
    ~ReportSetLock();
    ReportSetLock(const ReportSetLock&) = delete;
    ReportSetLock& operator=(const ReportSetLock&) = delete;

    // Takes the lock of the named lock file, finishes what a run of the set
    // that is gone left (`reports`: the names of every report the set may
    // have, without folder; only these are put in place), and writes
    // kLockLineStart, the process number and `holder` into it. 0 on
    // success; EWOULDBLOCK when another run holds it (`other` then tells that
    // run: its process number and `holder` text); EEXIST when a file of the
    // name is no lock file; another error number when the file cannot be
    // created, opened, locked or written, or when a report of a gone run
    // could not be put in place (`recovered.failed`; the lock file stays).
    // A lock file that this run may not write but that no run holds is
    // replaced by a new one.
    int acquire(const std::string& lock_name, std::string_view holder, const std::vector<std::string>& reports,
                std::string& other, LockRecovery& recovered);

    // Notes a temporary file of the set (a name in the lock file's folder)
    // before it is created. 0 or the failed write's error number.
    int note_temporary(std::string_view name);
    // Notes the renames (temporary file, report; names in the lock file's
    // folder) that put the set in place, closed by their count and check
    // sum: from here on a run that finds the lock file completes them.
    int note_replacements(const std::vector<std::pair<std::string, std::string>>& renames);
    // The noted renames are all done, or none was begun and the temporary
    // files are gone: the lock file may go at the release.
    void replacements_done() { renames_open_ = false; }
    // Takes back the renames noted by note_replacements when none of them
    // was done: the lock file is cut back to what it held before them
    // (synced), so that no later run puts this run's reports in place; it
    // still names the temporary files, for a later run to remove. 0, or the
    // error number with the renames still noted.
    int withdraw_replacements();
    // True while the lock file's name still names the file this run holds
    // (its folder was not moved or removed meanwhile).
    bool name_holds_lock() const;

    // Removes the lock file and lets the lock go; nothing when not held. A
    // lock file whose renames are not all done stays, for the next run of
    // the set to complete them.
    void release();
    bool held() const { return fd_ >= 0; }
    // The lock file's name, and its folder ("" for the current folder).
    const std::string& name() const { return name_; }
    std::string folder() const;

private:
    // The lock is held on the open file, whose first line is written.
    void hold(int fd, const std::string& name, std::size_t line_size);
    int append(const std::string& text);

    int fd_ = -1;
    std::string name_;
    long long end_ = 0;
    // The lock file's length before the noted renames.
    long long before_renames_ = 0;
    bool renames_open_ = false;
};

}  // namespace zanto
