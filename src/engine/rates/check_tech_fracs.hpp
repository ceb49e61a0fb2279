// The technology-fraction check of every model-year step: the age range the
// model year's steps cover, the technology-group slots of the model year and
// class (mixed with the alternate technology set by the class's alternate
// share), the model year's fuel split, the report of fuels with vehicles but
// no technology group, and the check that the exhaust and the evaporative
// fractions each add to 100 percent (warned about and rescaled otherwise).
// The age range and the slot count it sets are in engine/factors/tg_slots.hpp.
#pragma once

#include "core/run_position.hpp"
#include "core/table.hpp"
#include "data/tg_fractions.hpp"
#include "engine/factors/tg_slots.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::engine {

// The alternate technology set (percent, like the fraction tables). Nothing
// in this edition gives them values.
data::TgFracTable& ALT_EXH_TG_FRAC();
data::TgFracTable& ALT_EVAP_TG_FRAC();

void Check_Tech_Fracs(const scenario::ScenRec& scen, const RunPosition& pos);
void Mix_TG_Fracs(const scenario::ScenRec& scen, const RunPosition& pos);
void Check_Sum_Frac_All(const RunPosition& pos);
// Reports a population of the fuel (petrol, diesel or LPG) at the position's
// class, model year and age that has no technology fraction.
void Check_Sum_Frac_Fuel(const RunPosition& pos, Fuel fuel);

}  // namespace zanto::engine
