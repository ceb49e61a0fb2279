// Survival rates: for every vehicle class and fuel the fraction of a model
// year's vehicles still in use at each age 0..45. Three tables: short-term,
// long-term, and the rates the VQ25 option selects. A zero row marks a class
// and fuel without survival data; the first program-data reset turns those
// zeros into 1.0 once (such vehicles are then kept as they age).
//
// The tables hold their built-in values from program start. User survival
// files of a scenario overwrite rows; so that one input file cannot change
// the results of the next, every program-data reset puts back the tables as
// they stood after the zero-to-one pass.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "scenario/model_dims.hpp"

namespace zanto::data {

// Age 0..45 (fastest), class 1..21, fuel 1..3.
using SurvivalTable = Table<float, Dim<Age, 0, kAgeCount>, Dim<VehClass, 1, kVehClassCount>, Dim<Fuel, 1, kFuelCount>>;

SurvivalTable& ST_Survival_Rate();
SurvivalTable& LT_Survival_Rate();
SurvivalTable& VQ25_Survival_Rate();

// Once in the program run: every value equal to zero (of either sign) in the
// three tables becomes 1.0; not-a-number and every other value stay. Later
// calls return at once.
void Surv_Zero_To_One();

// Puts back the built-in tables as they stand after the zero-to-one pass
// (does nothing before that pass has run). Called by every program-data reset.
void Surv_Restore_Defaults();

namespace detail {
// Back to the program-start state: built-in tables with their zero rows and
// the pass pending. For tests of the once-per-run behaviour.
void Surv_Program_Start();
}  // namespace detail

}  // namespace zanto::data
