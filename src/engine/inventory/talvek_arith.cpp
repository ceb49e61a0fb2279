// The arithmetic phases of the technology-group inventory: the age pass with
// the hourly emission arithmetic, and the derived fuel, sulfur dioxide and
// lead. Empty in this edition: a group's level 1 carries its activity only.
#include "engine/inventory/talvek_calc.hpp"

namespace zanto::engine {

void Talvek_Age_Pass(scenario::ScenRec&, RunPosition&, const TalvekFrame&) {}

void Derive_Fuel_SOx_Pb(scenario::ScenRec&, const TalvekFrame&) {}

}  // namespace zanto::engine
