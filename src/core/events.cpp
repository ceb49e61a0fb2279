// Run-log events: the posting routines and the dispatcher.
#include "core/events.hpp"

#include "core/logs.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"

#include <algorithm>
#include <mutex>

namespace zanto {

namespace {

std::string cut(std::string_view text, std::size_t length) {
    return std::string(text.substr(0, std::min(text.size(), length)));
}

// Records whether a handler was given, since LogEventMain chooses its branch by has_handler and
// not by the pointer.
LogEvent make_event(int id, LogHandler handler) {
    LogEvent ev;
    ev.id = id;
    ev.has_handler = handler != nullptr;
    return ev;
}

}  // namespace

bool EventIdInRange(int id) {
    return (id >= 101 && id <= 105) || (id >= 201 && id <= 205) || (id >= 301 && id <= 304) ||
           (id >= 401 && id <= 406) || (id >= 501 && id <= 503);
}

bool NoCallback(const LogEvent& /*event*/, int /*level*/) {
    InfoMsgConLog("NoCallback", "Stub code should not be called.");
    return false;
}

void PostEvent(int id) { LogEventMain(make_event(id, nullptr), NoCallback); }

void PostEventCb(int id, LogHandler handler) {
    LogEventMain(make_event(id, handler), handler);
}

// With a null handler the dispatcher shows the text itself, under a blank routine name.
void PostEventText(int id, std::string_view text, LogHandler handler) {
    LogEvent ev = make_event(id, handler);
    ev.message = cut(text, kEventMessageLength);
    LogEventMain(ev, handler);
}

void PostEventRun(int id, const RunPosition& position, LogHandler handler) {
    LogEvent ev = make_event(id, handler);
    ev.run_position = position;
    LogEventMain(ev, handler);
}

// The record keeps only the scenario pointer; the handler runs before this returns.
void PostEventValRun(int id, const void* scenario, const RunPosition& position,
                     LogHandler handler) {
    LogEvent ev = make_event(id, handler);
    ev.scenario = scenario;
    ev.run_position = position;
    LogEventMain(ev, handler);
}

// The lock is held until return, handler included, so events posted from several threads are
// handled one at a time.
void LogEventMain(const LogEvent& event, LogHandler handler) {
    std::lock_guard guard(message_lock());
    // Tested before the logging switch, so the logs are closed even while logging is off; a
    // handler given with this event is not called.
    if (event.id == kEvCloseAllLogs) {
        CloseMainLog();
        CloseScenLog();
        return;
    }
    if (!log_settings().logging_on) return;
    // An id out of range is reported but still dispatched: 206 with a handler gives the message
    // and then runs the handler.
    if (!EventIdInRange(event.id))
        InfoMsgConLog("LogEventMain", "Event not in defined range: " + IntToText(event.id));
    // A setting of 7 gives level 3, and -1 gives 0.
    const int level = std::clamp(log_settings().log_level, 0, 3);
    // A record that claims a handler but comes with a null pointer goes to NoCallback instead of
    // calling through null.
    if (event.has_handler) {
        (handler ? handler : NoCallback)(event, level);
        return;
    }
    // Cut again, as a record passed straight to the dispatcher has not been through PostEventText.
    const std::string routine = cut(event.routine, kEventRoutineLength);
    const std::string message = cut(event.message, kEventMessageLength);
    if (!IsBlank(routine) || !IsBlank(message)) {
        InfoMsgConLog(routine, message);
        return;
    }
    // Reached without handler or text, as by PostEvent(101) with logging on.
    InfoMsgConLog("LogEventMain", "Event ID not handled: " + IntToText(event.id));
}

}  // namespace zanto
