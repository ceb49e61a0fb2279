// The end-of-step dispatch of the run loop: what the end of a model year and
// the end of a vehicle class do by scenario type (rate-writer stages for
// ZANTO, the detailed-type calculation and reports for QUILMARD, roll-ups and
// detailed inventory records for TALVEK).
#pragma once

#include "core/run_position.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_rec.hpp"

#include <string_view>

namespace zanto::engine {

// The inventory level of a record label: "MYR"/"MY" 2, "VEH"/"VH" 3,
// "AREA"/"AR" 4, "CYR"/"CY" 5 (any case); 0 for any other label.
int InvLevelOfLabel(std::string_view label);

// Any of the detailed inventory file's options (model years, technology
// groups, speeds).
bool AnyDetailOption(const scenario::ScenRec& scen);

// The detailed inventory records of the level a label names ("MY", "Vh",
// "Ar", "CY"): per time index the four fuel-table records and, with
// "Detail_Speeds", the speed-bin records.
void Print_Level_Records(std::string_view label, scenario::ScenRec& scen, RunPosition& pos);

void EndModelYearStep(scenario::ScenRec& scen, RunPosition& pos);
void EndVehClassStep(scenario::ScenRec& scen, RunPosition& pos, scenario::IMProgramTable& programs);

}  // namespace zanto::engine
