// The roll-up of the inventory accumulators: one level of InvAcc carried into
// the next (hours 1..24 only) and completed for its records (the whole day,
// the derived processes, the derived tables GAS and TOT). The entries
// Rollup_Level and Rollup_CY are the run loops' step entries; this header
// also holds what they share.
//
// Only the tables marked as written (InvAccRec::written) are visited, unless
// full clearing is on; the results are the same either way, since a table
// that is not marked holds 0 throughout.
#pragma once

#include "engine/work/inv_acc.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::engine {

// Steps 3 to 5 of the roll-up on one level (1..5): the whole day of every
// member (the population from hour 1), the derived processes with the
// scenario's HC choice as pollutant slot, then GAS and TOT for time indices
// 1..25. The HC choice is taken as it stands (the scenario reader admits
// only 1, 8, 9 and 11); one outside 1..12 gets no RESTL, DIURN or TOTAL of
// its own.
void CompleteInvLevel(int level, InvPolSlot hc_slot);

// Rollup_Level of the technology-group level, which is completed only when
// `complete` is set: the level's own whole day and derived cells are read by
// the group's records of the detailed file and by nothing else, and the
// level above takes hours 1..24 only, before the completion.
void Rollup_TechGroupLevel(scenario::ScenRec& scen, bool add_activity, bool complete);

// Adds hours 1..24 of level 1..4 of InvAcc into the level above (without the
// activity and speed-bin values when add_activity is false) and completes the
// level. A level outside 1..4 is refused.
void Rollup_Level(int level, scenario::ScenRec& scen, bool add_activity = true);
// Completes the calendar-year level (5) of InvAcc.
void Rollup_CY(int level, scenario::ScenRec& scen);

}  // namespace zanto::engine
