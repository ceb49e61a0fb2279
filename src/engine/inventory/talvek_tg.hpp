// The inventory step of one exhaust or evaporative technology group;
// nothing unless the scenario is TALVEK. With a detailed-file option the
// group's level is rolled into the model year's (the levels above the
// group's are read by the detailed file's records alone).
#pragma once

#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::engine {

void Talvek_Ex_TG(scenario::ScenRec& scen, RunPosition& pos);
void Talvek_Ev_TG(scenario::ScenRec& scen, RunPosition& pos);

}  // namespace zanto::engine
