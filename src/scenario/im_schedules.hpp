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
// The schedule that applies to the step (fatal "No IM schedule found" when a
// By-Area step's sub-area has none among the scenario's own).
void IMAreaInit(const ScenRec& scen, const RunPosition& step, IMAreaSched& record);
void IMAreaInitStep(const ScenRec& scen, const RunPosition& step, IMAreaSched& record);

}  // namespace zanto::scenario
