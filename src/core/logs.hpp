// The run logs: a main log per program start (channel 72) and a log per input
// file (channel 71). Holds the log settings, the log switches of the command
// line, the naming and opening of both logs with their first line, and the
// choice of the current log that messages and run-log events are written to.
// Opening, closing and choosing happen under the message lock.
#pragma once

#include "core/channels.hpp"

#include <string>
#include <string_view>

namespace zanto {

// The name a log has while none is open.
inline constexpr std::string_view kNoLogFile = "<No File>";

struct LogSettings {
    // Logs are opened at all; "NOLOG" clears it.
    bool log_requested = true;
    // Detail of the run log, 0 to 3.
    int log_level = 2;
    // The name given with "LOGFIL"; once the main log is open, its full name.
    std::string main_log_name{kNoLogFile};
    int main_log_channel = -1;
    bool main_log_open = false;
    // Name of the latest per-file log.
    std::string file_log_name{kNoLogFile};
    int file_log_channel = -1;
    bool file_log_open = false;
    // Some log is current; then current_log_channel is 71 or 72.
    bool logging_on = false;
    int current_log_channel = -1;
    // The main log could not be created, or lost a write: told once on the
    // console, and the program's exit status is 1.
    bool main_log_failed = false;
};
LogSettings& log_settings();

// Applies one command-line switch if it is a log switch ("LOG", "LOGFIL",
// "NOLOG", "LOGLEV", on the six characters after the dash); the switches
// that take a value advance index past it. False when it is none of them.
bool LogOptions(int& index, std::string_view switch_arg, std::string_view next_arg);

// Opens the main log when logs are requested ("Zanto_" and the stamp in the
// start-up directory, or the "LOGFIL" name without extension, "_" and the
// stamp; ".log"). A name already taken (a second start within the same
// second) gets "_2", "_3", ... before ".log" instead of replacing that log.
// A main log that cannot be created is an error on the console (the program
// runs on without it; MainLogFailed).
void OpenMainLog();
// Closes the main log; a write, flush or close of it that failed is
// reported as CheckMainLog reports it.
void CloseMainLog();
// True once the main log could not be created or lost a write: the
// program's exit status is then 1. No input file fails for it.
bool MainLogFailed();
// A log file name is at most this long; a longer one is refused, not cut.
inline constexpr std::size_t kLogNameLength = 260;

// The name of the log of one input file: its name without extension and
// ".log"; when that would be the input file itself, the whole input name and
// ".log".
std::string ScenLogName(std::string_view input_file);
// Opens the log of one input file beside it (ScenLogName), replacing an
// earlier log of that name. A name longer than kLogNameLength is not opened.
// A per-file log that cannot be opened is an error (it fails the input file
// being run); the file's messages then go to the main log.
void OpenScenLog(std::string_view input_file);
void CloseScenLog();
// A per-file log that lost a write (a full disk) is closed, so that the rest
// of its input file's messages go to the main log, and reported as an error
// naming the log and the cause, which fails the input file being run.
void CheckScenLog();
// Closes the per-file log at the end of its input file; a write, flush or
// close of it that failed is reported as CheckScenLog reports it.
void CloseScenLogChecked();
// True when the main log has lost no write; otherwise the error naming it
// and the cause is reported on the console (once) and false.
bool CheckMainLog();
// Recomputes the current log: the per-file log when open, else the main log
// when open, else none.
void SelectLogUnit();
// True when logging is on and the open main log is the current log.
bool MainLogIsCurrent();

// Writes one line into the current log without flushing; false when no log
// is current or the write failed. Callers that write several lines hold the
// message lock around them.
bool LogLine(std::string_view line);
// Flushes the current log to disk.
void FlushLog();

}  // namespace zanto
