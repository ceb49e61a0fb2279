// The numbered scenario list of the open scenario set and each scenario's
// data-edit list: counting, look-up, append, removal, deletion and
// renumbering, with the list limits (499 scenarios, 32768 edits). A list at
// its limit refuses a further entry with "List too long" and keeps what it
// holds.
#pragma once

#include "scenario/scen_rec.hpp"
#include "scenario/wis_records.hpp"

#include <list>

namespace zanto::scenario {

inline constexpr int kScenListMax = 499;
inline constexpr int kWISListMax = 32768;

// The scenarios in order; a scenario's number is its position from 1.
// References to scenarios stay valid while others are added or removed.
using ScenarioList = std::list<ScenRec>;

// The scenario list of the open scenario set.
ScenarioList& ScenList();

// ---- Data-edit list --------------------------------------------------------
// Number of edits.
int WIS_ListCount(const WISList& list);
// Appends a fresh edit at the tail and returns it; nullptr (with "List too
// long") when the list already holds 32768 edits, or when no memory is left;
// the list is then unchanged.
WISItem* WIS_AppendNode(WISList& list);
// Links an existing edit at the tail; false (list unchanged) at the limit.
bool WIS_LinkAtTail(WISList& list, WISItem item);
// Removes every edit; the count becomes 0.
void WIS_ClearList(std::int32_t& count, WISList& list);

// ---- Scenario list ---------------------------------------------------------
int ScenListCount(const ScenarioList& list);
// The n-th scenario; nullptr for n below 1 or beyond the end, and nullptr
// with the error "Scenario number mismatch" when its number is not n.
ScenRec* MemberScenarioList(ScenarioList& list, int n);
// Appends a blank scenario (every field zero or empty, counts -1) and returns
// it; nullptr (with "List too long") when the list holds 499 scenarios, or
// when no memory is left; the list is then unchanged.
ScenRec* ScenListAppend(ScenarioList& list);
// Links an existing record at the tail; false (list unchanged) at the limit.
bool ScenListLinkAtTail(ScenarioList& list, ScenRec scen);
// -1 for an empty list; else removes the last scenario and returns the new
// length. Nothing is removed (and "Scenario number mismatch" is reported)
// when the next-to-last scenario does not carry its position as number.
int ScenListRemoveLast(ScenarioList& list);
// Removes scenario n with its edits and schedules; a numbering mismatch is
// reported as an error, a missing scenario as the warning "Unable to locate
// node " and n; neither changes the list. The caller renumbers.
void DeleteOneScenario(int n, ScenarioList& list);
// Sets each scenario's number to its position, 1 to n.
void ScenListRenumber(ScenarioList& list);
// Removes every scenario.
void ScenListFreeAll(ScenarioList& list);

}  // namespace zanto::scenario
