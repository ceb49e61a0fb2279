// The inventory step of one exhaust or evaporative technology group;
// nothing unless the scenario is TALVEK.
#pragma once

#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::engine {

void Talvek_Ex_TG(scenario::ScenRec& scen, RunPosition& pos);
void Talvek_Ev_TG(scenario::ScenRec& scen, RunPosition& pos);

}  // namespace zanto::engine
