// Area I/M schedules of a scenario: copying a sub-area's default schedule,
// allocating, copying, building and resetting a scenario's own schedules, and
// choosing the schedule that applies to a run step.
#pragma once

#include "scenario/im_programs.hpp"
#include "scenario/scen_rec.hpp"

#include <vector>

namespace zanto {
struct RunPosition;
}

namespace zanto::scenario {

// Sets the record blank, then copies the default schedule of a sub-area
// 1..69 into it (fatal "Invalid argument" for any other sub-area).
void IMCopy_AreaDataToTSched(int sub_area, IMAreaSched& record);
// Gives the scenario 69 blank schedule records; the count becomes -1.
void IMAllocScenSched(ScenRec& scen);
// The destination's count becomes the source's, and the source's first
// (count) records are copied into the destination's array.
void IMCopySchedArray(const ScenRec& source, ScenRec& dest);
// Builds the scenario's own schedules from the area defaults into `dest` (69
// records; normally the scenario's own array) and sets the scenario's count.
void IMBuildScenSched(ScenRec& scen, std::vector<IMAreaSched>& dest);
// Frees the scenario's schedule array; the count becomes -1.
void IMResetScenSched(ScenRec& scen);
// The same for every scenario of the scenario list.
void IMResetAllScenSched();
// True when any scenario of the list has a schedule count of 0 or more.
bool IMAnyScenSched();
// Which schedule an area step of the scenario's run takes, by the step's
// sub-area (0 for the area as a whole), as IMAreaInit copies it:
// - AreaDefault: the scenario has no schedule of its own (count -1), and the
//   step takes the default schedule of `sub_area` (By-Area its own valid
//   sub-area, else the representative sub-area of the scenario's area);
// - NoIM: its Begin-Scenario-IM block holds no schedule (count 0);
// - Own: the scenario's own record `record` (0-based): under Average the
//   first, whatever its area; By-Area the first whose area is the step's
//   sub-area;
// - NoArea: a step of the area as a whole under One-County (and By-Area),
//   which takes none of the scenario's own schedules;
// - Missing: a By-Area step whose sub-area has none among them (or an
//   Average scenario whose count names no record): fatal at the run.
struct IMSchedChoice {
    enum class Kind { AreaDefault, NoIM, Own, NoArea, Missing };
    Kind kind = Kind::NoArea;
    int sub_area = 0;
    int record = -1;
};
IMSchedChoice IMSchedChoiceOf(const ScenRec& scen, int step_sub_area);

// The schedule that applies to the step (fatal "No IM schedule found" when a
// By-Area step's sub-area has none among the scenario's own).
void IMAreaInit(const ScenRec& scen, const RunPosition& step, IMAreaSched& record);
void IMAreaInitStep(const ScenRec& scen, const RunPosition& step, IMAreaSched& record);

}  // namespace zanto::scenario
