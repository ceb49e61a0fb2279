// Run-log events: the shell and the run driver post an event record at fixed
// points of the program (start, exit, each input file, scenario, calendar
// year and report file); the dispatcher hands it at once, with the clamped
// log level, to the handler the poster named, which writes its lines into the
// current log. There is no queue: the lines are written when posting returns.
#pragma once

#include "core/run_position.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace zanto {

struct LogEvent;

// A handler takes the event and the log level (0 to 3); the dispatcher
// ignores its result.
using LogHandler = bool (*)(const LogEvent& event, int level);

inline constexpr std::size_t kEventRoutineLength = 64;
inline constexpr std::size_t kEventMessageLength = 260;

// Event numbers posted by the program.
inline constexpr int kEvProgramStart = 101;
inline constexpr int kEvProgramExit = 102;
inline constexpr int kEvCloseAllLogs = 103;

struct LogEvent {
    std::int32_t id = 0;
    // The scenario the event concerns, or none: opaque here, posted and read
    // by the scenario layer as its scenario record (scenario::PostScenEvent,
    // scenario::EventScen).
    const void* scenario = nullptr;
    // The run step at the time of the event; unset when the poster gives none.
    RunPosition run_position{};
    bool has_handler = false;
    // Reporting routine and free text, for records without a handler
    // (at most 64 and 260 characters).
    std::string routine;
    // Free text: an input file name, a report file type.
    std::string message;
};

// The placeholder handler of records that have none; reports that it was
// called and returns false.
bool NoCallback(const LogEvent& event, int level);

// Posting routines: each builds a fresh record and dispatches it at once
// (a null handler counts as none).
void PostEvent(int id);
void PostEventCb(int id, LogHandler handler);
void PostEventText(int id, std::string_view text, LogHandler handler);
void PostEventRun(int id, const RunPosition& position, LogHandler handler);
void PostEventValRun(int id, const void* scenario, const RunPosition& position, LogHandler handler);

// The dispatcher. Event 103 closes both logs; other events go nowhere while
// logging is off; the handler (when the record has one) is called under the
// message lock with the log level clamped to 0 ... 3; a record without one
// shows its routine and message as information.
void LogEventMain(const LogEvent& event, LogHandler handler = NoCallback);

// True when the id lies in one of the accepted ranges (101-105, 201-205,
// 301-304, 401-406, 501-503).
bool EventIdInRange(int id);

}  // namespace zanto
