// Entry points of the population and activity build that the run calls at the
// start of each calendar year and each area, and the area tables they leave
// for the later steps. The population build (population.cpp), the daily and
// hourly activity (area_activity.cpp) and the area averages
// (area_average.cpp) define them.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "core/table.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::engine {

// Shapes of the area tables: by age, class and fuel slot (4 all fuels); by
// age, fuel and class; by age and class.
using AreaAgePop = Table<float, Dim<Age, 1, 45>, Dim<VehClass, 1, 21>, Dim<Fuel, 1, 4>>;
using AreaOdoAge = Table<float, Dim<Age, 1, 45>, Dim<Fuel, 1, 3>, Dim<VehClass, 1, 21>>;
using AreaAgeClass = Table<float, Dim<Age, 1, 45>, Dim<VehClass, 1, 21>>;

// Fuel split of each model year's vehicles of a class (fractions 0..1), from
// the exhaust and the evaporative technology-group fractions.
using TgFuelFrac = Table<float, Dim<Fuel, 1, 3>, Dim<int, 1965, 2040>, Dim<VehClass, 1, 21>>;
TgFuelFrac& TG_FUEL_FRAC_EXH();
TgFuelFrac& TG_FUEL_FRAC_EVAP();

// Population and odometer of the step's calendar year; first of all the area
// loop list of the step.
void WIS_Read_Pop(scenario::ScenRec& scen, RunPosition& step);
// Daily travel and starts, and hourly idle time, of every sub-area.
void Area_Activity(scenario::ScenRec& scen, RunPosition& step);
void Area_Hourly_Activity(scenario::ScenRec& scen, RunPosition& step);
// The fuel split of every model year from the technology-group fractions.
void Fuel_Fracs_From_TG();
// The averages of the step's area (area_average.cpp).
void Area_Average(scenario::ScenRec& scen, RunPosition& step, scenario::IMAreaSched& sched);

}  // namespace zanto::engine
