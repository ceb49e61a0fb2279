// The start of a calendar year (Begin_CY) and the start of an area
// (Begin_Area) of a run: the population and activity of the year with its
// area loop list, the area's I/M schedule and averages, and the clearing of
// the inventory accumulators of that level; the report headings of those
// starts are entries of the report subsystems. The area-method dispatch of
// the area averages (Get_Area1_Average) is in engine/activity/area_average.hpp.
#pragma once

#include "core/run_position.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::run {

void Begin_CY(scenario::ScenRec& scen, RunPosition& pos);
void Begin_Area(scenario::ScenRec& scen, RunPosition& pos, scenario::IMAreaSched& sched);

}  // namespace zanto::run
