// The end-of-step dispatch of the run loop: what the end of a model year and
// the end of a vehicle class do by scenario type (rate-writer stages for
// ZANTO, the detailed-type calculation and reports for QUILMARD, roll-ups and
// detailed inventory records for TALVEK).
#pragma once

#include "core/run_position.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::run {

void EndModelYearStep(scenario::ScenRec& scen, RunPosition& pos);
void EndVehClassStep(scenario::ScenRec& scen, RunPosition& pos, scenario::IMProgramTable& programs);

}  // namespace zanto::run
