// The close-out of an area and of a calendar year: the points at which the
// inventory of a TALVEK run turns into report output (finalised reporting
// periods, planning reports per time index, the roll-up to the calendar-year
// level and the area and calendar-year records of the detailed inventory
// file), the hand-over of a finished ZANTO area to its rate reports, and the
// flush of the open report files after every area.
#pragma once

#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::engine {

// Model year of the records that cover all model years.
inline constexpr int kAllModelYears = -1;

// Any option of the .tvk, .csv, .bcd.csv and .ctf files, in any of its three
// slots.
bool AnyPlanningReport(const scenario::ScenRec& scen);

// End of an area (after its last vehicle class).
void Close_Area(scenario::ScenRec& scen, RunPosition& pos);
// End of a calendar year (after its last area, also when none ran). Sets the
// area index (0 the total of a By-Area run, 99 the averaged area) and the
// sub-area of the run position before the period is finalised.
void Close_CY(scenario::ScenRec& scen, RunPosition& pos);

}  // namespace zanto::engine
