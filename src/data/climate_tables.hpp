// The per-area climate, start-rate and area-weight tables: fuel vapour
// pressure by season and calendar year, the diurnal temperature and humidity
// profiles, the starts per vehicle and day by age with the class-and-fuel
// factors, and the weights with which each area's data enter the average
// formed for an area. Internal units: psi, degrees Fahrenheit, percent.
//
// Season slots (Season): 1..12 the months, 13 and 14 profiles of their own
// (a scenario reaches 13 by naming "N/A"), 15 the annual value.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "data/basins.hpp"
#include "data/hourly_profiles.hpp"
#include "scenario/model_dims.hpp"

namespace zanto::data {

using CalendarYear = int;

// Fuel vapour pressure, psi: season, calendar year 1965..2040, sub-area 1..69.
using RvpTable = Table<float, Dim<Season, 1, 15>, Dim<CalendarYear, 1965, 2040>, Dim<SubArea, 1, kNamedSubAreas>>;
// Hourly temperature (degrees Fahrenheit) or relative humidity (percent):
// hour, season, sub-area 1..69.
using DiurnalProfileTable = Table<float, Dim<Hour, 1, kHourCount>, Dim<Season, 1, 15>, Dim<SubArea, 1, kNamedSubAreas>>;
// Factor on an area's activity sums: fuel, class, area 1..70.
using ClassFuelFactorTable = Table<float, Dim<Fuel, 1, kFuelCount>, Dim<VehClass, 1, kVehClassCount>,
                                   Dim<SubArea, 1, kSubAreaSlots>>;
// Starts per vehicle and day: age, fuel, class, area 1..70.
using StartsPerDayTable = Table<float, Dim<Age, 1, kAgeCount>, Dim<Fuel, 1, kFuelCount>,
                                Dim<VehClass, 1, kVehClassCount>, Dim<SubArea, 1, kSubAreaSlots>>;
// Weight of source area j's data of a class in the average of target area i:
// (j 1..70, class, i 1..70).
using AreaAvgWeightTable = Table<float, Dim<SubArea, 1, kSubAreaSlots>, Dim<VehClass, 1, kVehClassCount>,
                                 Dim<SubArea, 1, kSubAreaSlots>>;

// The program-wide tables (zero until the first load).
RvpTable& RVP_TABLE();
DiurnalProfileTable& TEMP_PROFILE();
DiurnalProfileTable& RH_PROFILE();
ClassFuelFactorTable& CLASS_FUEL_FACTOR();
StartsPerDayTable& STARTS_PER_DAY();
AreaAvgWeightTable& AREA_AVG_WEIGHT();

}  // namespace zanto::data
