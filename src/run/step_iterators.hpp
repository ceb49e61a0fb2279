// The run position's template and the step iterators of a run: the next
// scenario of the scenario list, the next selected calendar year and the next
// selected model year of a calendar year's window. The run loop keeps one run
// position and advances it with these.
#pragma once

#include "core/run_position.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::run {

// Model years of one calendar year's window: CY - 45 .. CY.
inline constexpr int kModelYearWindow = kAgeCount + 1;

// Every integer -1, the exhaust-or-evaporative flag false, the stamp blank.
constexpr RunPosition RunPositionTemplate() { return RunPosition{}; }

// Advances `scen` to the scenario after the one numbered in `pos` (none when
// the list has no further one). On success `pos` is reset from the template
// and takes the scenario's list position, its area method, type and number
// and the run's time stamp.
bool NextRunScenario(scenario::ScenRec*& scen, RunPosition& pos);

// Advances `pos` to the next calendar year selected in `scen` after the one
// it holds (the first when it holds a negative year). The highest selected
// alternate base year is carried along; the season is set on success.
bool NextCalYear(const scenario::ScenRec& scen, RunPosition& pos);

// Advances `pos` to the next model year selected in `scen` within the window
// of its calendar year, oldest first. `state` belongs to the caller: -1
// before the first call of each vehicle class. From calendar year 2010 on the
// window holds 46 model years and the two oldest both carry age 45.
bool NextModelYear(const scenario::ScenRec& scen, RunPosition& pos, int& state);

}  // namespace zanto::run
