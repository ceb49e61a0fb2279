// The run logs: log switches, naming and opening of the main log and the
// per-file logs, their first line, and the choice of the current log.
#include "core/logs.hpp"

#include "core/files.hpp"
#include "core/messages.hpp"
#include "core/output_names.hpp"
#include "core/text.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace zanto {

namespace {

// How many names a main log tries when its first choice is taken.
constexpr int kMainLogNameTries = 99;

std::string cut_name(std::string name) {
    if (name.size() > kLogNameLength) name.resize(kLogNameLength);
    return name;
}

bool is_no_file(std::string_view name) { return TrimRight(name) == kNoLogFile; }

// Claims a file name that no file has yet by creating the file; false (with
// the system's error number) when it cannot be created.
int claim_new_file(const std::string& name) {
    errno = 0;
    std::FILE* f = std::fopen(name.c_str(), "wx");
    if (!f) return errno != 0 ? errno : EIO;
    std::fclose(f);
    return 0;
}

// The main log's name: the first of base + stamp + ".log",
// base + stamp + "_2.log", ... that no file has. A start within the same
// second as an earlier one thus never replaces the earlier main log.
int claim_main_log_name(const std::string& base, std::string& name) {
    const std::string stem = base + TimeStamp14();
    int status = 0;
    for (int n = 1; n <= kMainLogNameTries; ++n) {
        name = cut_name(n == 1 ? stem + ".log" : stem + "_" + IntToText(n) + ".log");
        status = claim_new_file(name);
        if (status != EEXIST) return status;
    }
    return status;
}

// Writes the first line of a freshly opened log.
void write_first_line(int unit) {
    std::string line = "Begin log file " + TimeStamp19();
    channels().write_line(unit, line);
    channels().flush(unit);
}

// A log that cannot be opened is told on the console, and in the log that
// stays current, if any. A per-file log's is an error, which fails its
// input file; the main log's fails no input file (the program runs on
// without it), but the program's exit status becomes 1.
void report_open_failure(std::string_view routine, int status, const std::string& name, bool file_log) {
    std::string text = OpenErrText(status, name, "WRITE") + ErrorCauseNote(status);
    if (file_log) {
        ErrorMsg(routine, text);
        return;
    }
    log_settings().main_log_failed = true;
    text += " The run goes on without a main log; its exit status will be 1.";
    ConsoleMsg("ERROR", routine, text);
    LogFileMsg("ERROR", routine, text);
}

// A per-file log that lost a write: an error naming it and the cause, told
// on the console and in the main log (the per-file log is closed first).
void report_write_failure(std::string_view routine, int status, const std::string& name) {
    ErrorMsg(routine, "Error " + IntToText(status) + " writing to file: \"" + name + "\"" + ErrorCauseNote(status));
}

// The main log lost a write: told on the console the first time, never
// as an error of the input file being run (whose own log and reports are
// whole); the program's exit status becomes 1.
void report_main_log_failure(std::string_view routine, int status) {
    LogSettings& ls = log_settings();
    if (ls.main_log_failed) return;
    ls.main_log_failed = true;
    ConsoleMsg("ERROR", routine,
               "Error " + IntToText(status) + " writing to file: \"" + ls.main_log_name + "\"" +
                   ErrorCauseNote(status) + "; the main log lacks lines, and the program's exit status will be 1.");
}

// Where the settings keep the state of one of the two logs.
struct LogSlot {
    int unit;
    bool LogSettings::*open;
    int LogSettings::*channel;
};
constexpr LogSlot kMainLog{kMainLogUnit, &LogSettings::main_log_open, &LogSettings::main_log_channel};
constexpr LogSlot kFileLog{kFileLogUnit, &LogSettings::file_log_open, &LogSettings::file_log_channel};

void close_log(const LogSlot& slot) {
    LogSettings& ls = log_settings();
    channels().close(slot.unit);
    ls.*slot.channel = -1;
    ls.*slot.open = false;
}

// After an opening: the log's state, its first line, the current log, and
// the report of a failure.
void finish_open(const LogSlot& slot, std::string_view routine, int status, const std::string& name) {
    LogSettings& ls = log_settings();
    ls.*slot.open = status == 0;
    ls.*slot.channel = status == 0 ? slot.unit : -1;
    if (status == 0) write_first_line(slot.unit);
    SelectLogUnit();
    if (status != 0) report_open_failure(routine, status, name, slot.unit == kFileLogUnit);
    // A main log that takes not even its first line is told at once.
    if (status == 0 && slot.unit == kMainLogUnit) {
        if (const int written = channels().write_status(slot.unit); written != kStatusOk)
            report_main_log_failure(routine, written);
    }
}

}  // namespace

LogSettings& log_settings() {
    static LogSettings s;
    return s;
}

bool LogOptions(int& index, std::string_view switch_arg, std::string_view next_arg) {
    if (switch_arg.empty()) return false;
    std::string word = UpperCase(switch_arg.substr(1, 6));
    std::string_view w = TrimRight(word);
    LogSettings& ls = log_settings();
    if (w == "LOG") {
        ls.log_requested = true;
    } else if (w == "LOGFIL") {
        ls.main_log_name = cut_name(std::string(next_arg));
        ls.log_requested = true;
        ++index;
    } else if (w == "NOLOG") {
        ls.log_requested = false;
    } else if (w == "LOGLEV") {
        ++index;
        char c = next_arg.empty() ? ' ' : next_arg.front();
        switch (c) {
            case 'q': case 'Q': ls.log_level = 0; break;
            case 's': case 'S': ls.log_level = 1; break;
            case 'd': case 'D': ls.log_level = 2; break;
            case 'v': case 'V': ls.log_level = 3; break;
            default: ls.log_level = 1; break;
        }
    } else {
        return false;
    }
    return true;
}

void OpenMainLog() {
    std::lock_guard guard(message_lock());
    LogSettings& ls = log_settings();
    if (!ls.log_requested) return;
    if (channels().is_open(kMainLogUnit)) {
        close_log(kMainLog);
        ls.main_log_name = std::string(kNoLogFile);
    }
    const std::string base = is_no_file(ls.main_log_name)
                                 ? StartDirPath("Zanto_")
                                 : std::string(TrimRight(StripExtension(ls.main_log_name))) + "_";
    std::string name;
    int status = claim_main_log_name(base, name);
    if (status == 0) {
        status = channels().open(kMainLogUnit, name, OpenMode::Write);
        if (status != 0) {
            std::error_code ec;
            std::filesystem::remove(name, ec);
        }
    }
    ls.main_log_name = name;
    finish_open(kMainLog, "OpenMainLog", status, name);
}

void CloseMainLog() {
    std::lock_guard guard(message_lock());
    LogSettings& ls = log_settings();
    if (!ls.main_log_open) {
        close_log(kMainLog);
        SelectLogUnit();
        return;
    }
    int status = channels().write_status(kMainLogUnit);
    const int closed = channels().close(kMainLogUnit);
    if (status == kStatusOk) status = closed;
    close_log(kMainLog);
    SelectLogUnit();
    if (status != kStatusOk) report_main_log_failure("CloseMainLog", status);
}

bool MainLogFailed() {
    std::lock_guard guard(message_lock());
    return log_settings().main_log_failed;
}

void OpenScenLog(std::string_view input_file) {
    std::lock_guard guard(message_lock());
    LogSettings& ls = log_settings();
    if (!ls.log_requested) return;
    if (channels().is_open(kFileLogUnit)) close_log(kFileLog);
    const std::string name = ScenLogName(input_file);
    ls.file_log_name = name;
    // A name cut to fit could name another file: refuse it instead.
    const int status =
        name.size() > kLogNameLength ? ENAMETOOLONG : channels().open(kFileLogUnit, name, OpenMode::Write);
    finish_open(kFileLog, "OpenScenLog", status, name);
}

std::string ScenLogName(std::string_view input_file) {
    std::string name = std::string(TrimRight(StripExtension(input_file))) + ".log";
    // An input named *.log would be its own log: its log then takes the
    // whole input name and ".log", so the input is never written over.
    if (SameFileName(name, input_file)) name = std::string(TrimRight(input_file)) + ".log";
    return name;
}

void CloseScenLog() {
    std::lock_guard guard(message_lock());
    close_log(kFileLog);
    SelectLogUnit();
}

void CheckScenLog() {
    std::lock_guard guard(message_lock());
    LogSettings& ls = log_settings();
    if (!ls.file_log_open) return;
    const int status = channels().write_status(kFileLogUnit);
    if (status == kStatusOk) return;
    close_log(kFileLog);
    SelectLogUnit();
    report_write_failure("CheckScenLog", status, ls.file_log_name);
}

void CloseScenLogChecked() {
    std::lock_guard guard(message_lock());
    LogSettings& ls = log_settings();
    if (!ls.file_log_open) return;
    int status = channels().write_status(kFileLogUnit);
    const int closed = channels().close(kFileLogUnit);
    if (status == kStatusOk) status = closed;
    close_log(kFileLog);
    SelectLogUnit();
    if (status != kStatusOk) report_write_failure("CloseScenLog", status, ls.file_log_name);
}

bool CheckMainLog() {
    std::lock_guard guard(message_lock());
    const LogSettings& ls = log_settings();
    if (!ls.main_log_open) return true;
    const int status = channels().write_status(kMainLogUnit);
    if (status == kStatusOk) return true;
    report_main_log_failure("CheckMainLog", status);
    return false;
}

void SelectLogUnit() {
    std::lock_guard guard(message_lock());
    LogSettings& ls = log_settings();
    if (ls.file_log_open && ls.file_log_channel > 0) {
        ls.current_log_channel = ls.file_log_channel;
        ls.logging_on = true;
    } else if (ls.main_log_open && ls.main_log_channel > 0) {
        ls.current_log_channel = ls.main_log_channel;
        ls.logging_on = true;
    } else {
        ls.current_log_channel = -1;
        ls.logging_on = false;
    }
}

bool MainLogIsCurrent() {
    std::lock_guard guard(message_lock());
    const LogSettings& ls = log_settings();
    return ls.logging_on && ls.main_log_open && ls.main_log_channel > 0 &&
           ls.current_log_channel == ls.main_log_channel;
}

bool LogLine(std::string_view line) {
    std::lock_guard guard(message_lock());
    const LogSettings& ls = log_settings();
    if (!ls.logging_on) return false;
    return channels().write_line(ls.current_log_channel, line) == kStatusOk;
}

void FlushLog() {
    std::lock_guard guard(message_lock());
    const LogSettings& ls = log_settings();
    if (ls.logging_on) channels().flush(ls.current_log_channel);
}

}  // namespace zanto
