// The population build of a calendar year: the fuel split of every model
// year from the technology-group fractions, the population of the
// territory's sub-area by age, class and fuel (base data 2002..2016, a
// back-cast before, a forecast after 2016 or after the scenario's alternate
// base year), the replay of the scenario's population and accrual edits, and
// the odometer by age. The entry points the run calls (WIS_Read_Pop,
// Fuel_Fracs_From_TG) are declared in population_steps.hpp.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "engine/activity/pop_common.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::engine {

// Factor of each class's base slice (every one 1.0).
float POP_BASE_FACTOR(VehClass v) noexcept;
// Ratio K of the oldest age group of a back-cast year to age 44: K / (1 - K)
// times age 44 gives age 45. LPG takes the petrol value.
float AGE45_TAIL_RATIO(VehClass v, Fuel f) noexcept;

// The population of the step's year (ALL_AREA_AGE_POP and its two companion
// arrays, sub-area 43); sets the alternate-base-year basis and the stage
// reached (Pop_State().pop_phase).
void PopBaseline(scenario::ScenRec& scen, RunPosition& step);

// The alternate baseline of class v for base year YB (see the source): tpop
// receives the population the forecast starts from, tpop_alt the stored
// (edited) alternate baseline; saved is the caller's copy of the exhaust
// technology-group fractions.
void PopBaseline_Alt(scenario::ScenRec& scen, RunPosition& step, SubArea area, VehClass v, int YB, PopVec& tpop,
                     PopVec& tpop_alt, const data::TgFracTable& saved);

}  // namespace zanto::engine
