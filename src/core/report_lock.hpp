// The advisory lock on an input file's report set: a lock file beside the
// input (the input's name without extension, then ".lock"), locked by the
// run of the input and removed at its end. The lock file holds a line that
// tells which run holds it, for the error of a second run. The system
// releases the lock of a run that ends in any way; a lock file left by a
// killed run is taken over by the next run.
#pragma once

#include <string>
#include <string_view>

namespace zanto {

// The lock file's name of the input file: its name without extension and
// ".lock"; an input that is named so itself takes its whole name and ".lock".
std::string ReportLockName(std::string_view input_file);

// The start of every lock file's line; a file of the lock's name that holds
// anything else is no lock file and is left alone.
inline constexpr std::string_view kLockLineStart = "Zanto-VQ run lock: ";

class ReportSetLock {
public:
    ReportSetLock() = default;
    ~ReportSetLock();
    ReportSetLock(const ReportSetLock&) = delete;
    ReportSetLock& operator=(const ReportSetLock&) = delete;

    // Takes the lock of the named lock file and writes kLockLineStart, the
    // process number and `holder` into it. 0 on success; EWOULDBLOCK when another run holds it
    // (`other` then tells that run: its process number and `holder` text); EEXIST when a file of
    // the name is no lock file; another error number when the file cannot
    // be opened or locked.
    int acquire(const std::string& lock_name, std::string_view holder, std::string& other);
    // Removes the lock file and lets the lock go; nothing when not held.
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string name_;
};

}  // namespace zanto
