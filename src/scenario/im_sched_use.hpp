// What the steps of a scenario's run make of its I/M schedules: which of its
// own schedules no area step takes (IMSchedChoiceOf, the choice IMAreaInit
// copies by), the one a step takes that acts on nothing in the run's
// calendar years (no item of it applies there: IMItemApplies, the test of
// IMFindInSched), and whether any programme acts at a step of the run at
// all. The reader warns of the schedules as it reads the scenario's I/M
// block; the data-edit warnings read whether a programme acts. A warning
// never fails a file: the file runs as given.
#pragma once

#include "scenario/scen_rec.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::scenario {

// For each of the scenario's own schedule records (its count of them, in
// order), why it changes nothing in the run: no area step takes it ("is
// taken by no step of the run: ..."), or the steps take it and no item of it
// applies in a calendar year of the run while one names a programme of the
// file ("acts on nothing in the run: ..."); "" for a record a step takes
// that may act, and for one that names no programme at all (items 0 0 0).
// `lines` holds the line each record begins on (its Area-Number), for the
// reasons that name another record; a record without one is named without
// its line. The scenario's own block (area, method, calendar years) is the
// one the run takes, and the programmes those of the set (the built-in ones
// when the file has no I/M block).
std::vector<std::string> IMSchedUnusedReasons(const ScenRec& scen, std::span<const int> lines);

// The warning of a schedule that changes nothing: "IM schedule 2
// (Area-Number 43) <reason>; it changes nothing" and the place where it
// begins ("file", line n; no place for an empty `file`).
std::string IMSchedUnusedText(const ScenRec& scen, int record, std::string_view reason, std::string_view file,
                              int line);

// The warning of a schedule of a scenario's Begin-Scenario-IM block that a
// later block of the same scenario replaces whole (the run takes the last
// block read): "IM schedule 1 (Area-Number 43) is taken by no step of the
// run: ... ; it changes nothing" and the place of its Area-Number line.
std::string IMSchedReplacedText(int record, int area, int block_line, int replacing_line, std::string_view file,
                                int line);

// Why no I/M programme acts at any step of the scenario's run: every area
// step takes no schedule or one none of whose items applies in a calendar
// year of the run (One-County; no schedule of the scenario's own and a
// default schedule that names none; a Begin-Scenario-IM block without a
// schedule; the schedule the steps take naming none that applies). "" when
// a programme may act, or the run has no area step.
std::string IMNoProgrammeReason(const ScenRec& scen);

}  // namespace zanto::scenario
