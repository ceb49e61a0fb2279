// The run-log handlers that describe the program and its scenarios: program
// start (event 101), program exit (102), and the scenario events (401, 403,
// 404, 405, 501, 502, 503) with the listing of a scenario's data edits. Each
// writes its lines into the current log, more of them at higher log levels
// (0 nothing, 1 short, 2 normal, 3 everything).
#pragma once

#include "core/events.hpp"
#include "core/numeric.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_records.hpp"

#include <array>
#include <string>
#include <string_view>

namespace zanto::scenario {

// What the start record and the input-file record say of the running
// program. The shell fills it at start-up from the program's version block.
struct ProgramIdentity {
    // The twelve version-block texts, in the key order of the block.
    std::array<std::string, 12> ver_strings{};
    // The program file's full path.
    std::string program_path;
    // Product version and build (file version), most significant first.
    Version version{};
    Version build{};
};
ProgramIdentity& program_identity();

// A run event that concerns a scenario, and the scenario of an event (none
// for an event posted without one).
inline void PostScenEvent(int id, const ScenRec& scen, const RunPosition& position, LogHandler handler) {
    PostEventValRun(id, &scen, position, handler);
}
inline const ScenRec* EventScen(const LogEvent& event) { return static_cast<const ScenRec*>(event.scenario); }

// The handlers; each returns true when it handled the event.
bool LogStart(const LogEvent& event, int level);
bool LogExit(const LogEvent& event, int level);
bool LogScen(const LogEvent& event, int level);

// Lists the data edits of the event's scenario into the current log.
void LogWIS(const LogEvent& event);
// Writes one data edit on the channel, each line starting with the indent;
// false after a failed write, with the failure text in `failure`.
bool LogWISItem(int channel, const WISItem& item, std::string_view indent, std::string& failure);
// Writes the applies-to line of one data edit; false after a failed write.
bool LogWISAppliesTo(int channel, const WISAppliesTo& at, int item_type, std::string_view indent,
                     std::string& failure);
// The text of that line after its indent: "Applies to:" and the set fields,
// at most 128 characters.
std::string AppliesToText(const WISAppliesTo& at, int item_type);

}  // namespace zanto::scenario
