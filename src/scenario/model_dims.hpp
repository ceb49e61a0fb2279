// The model's shared dimensions: the age, vehicle class, fuel, sub-area,
// technology group, year and hour ranges that the tables and routines of the
// scenario, data and engine layers index by. Take the bounds from here rather
// than restating the numbers.
#pragma once

#include "core/index_types.hpp"

namespace zanto {

// Vehicle ages 1..45 (age 45 holds that age and older).
inline constexpr int kAgeCount = 45;
// Vehicle classes 1..21.
inline constexpr int kVehClassCount = 21;
// Fuels 1..3; slot 4 of the tables that carry one holds all fuels together.
inline constexpr int kFuelCount = 3;
inline constexpr int kAllFuels = 4;
// The loops over every vehicle class, over the three fuels and over every
// fuel slot (the three fuels, then slot 4 of all fuels).
inline constexpr IndexRange<VehClass> kVehClasses = index_range<VehClass>(1, kVehClassCount);
inline constexpr IndexRange<Fuel> kFuels = index_range<Fuel>(1, kFuelCount);
inline constexpr IndexRange<Fuel> kFuelSlots = index_range<Fuel>(1, kAllFuels);

// Sub-area slots 1..70 of the per-sub-area tables: the 69 named sub-areas and
// the spare slot 70. The territory is sub-area 43, county 38 (area type 4).
inline constexpr int kSubAreaSlots = 70;
inline constexpr int kNamedSubAreas = 69;
inline constexpr int kSpareSubArea = 70;
inline constexpr int kTerritorySubArea = 43;
inline constexpr int kTerritoryCounty = 38;

// Technology groups 1..330 (exhaust and evaporative alike).
inline constexpr int kTechGroupCount = 330;

// Calendar years 1997..2040, alternate base years 2002..2040, model years
// 1965..2040.
inline constexpr int kFirstCalYear = 1997;
inline constexpr int kLastCalYear = 2040;
inline constexpr int kFirstBaseYear = 2002;
inline constexpr int kFirstModelYear = 1965;
// The model year of a model-year index (1 for the first model year), and the
// age of a model year in a calendar year (1 in its own year).
constexpr int ModelYearOfIndex(int model_year_index) noexcept { return kFirstModelYear - 1 + model_year_index; }
constexpr int AgeInYear(int cal_year, int model_year) noexcept { return cal_year - model_year + 1; }
inline constexpr int kLastModelYear = 2040;

// Hours 1..24 of a day; time slot 25 holds the whole day.
inline constexpr int kHourCount = 24;
inline constexpr int kDaySlot = 25;
// The loops over every vehicle age and over the hours of a day, and the
// whole day's time slot where an array indexed by hour keeps it.
inline constexpr IndexRange<Age> kVehAges = index_range<Age>(1, kAgeCount);
inline constexpr IndexRange<Hour> kDayHours = index_range<Hour>(1, kHourCount);
inline constexpr Hour kDayHour = index_from<Hour>(kDaySlot);

// Bin count of a speed-bin scheme code: 90 for 1, 9 for 10, else 18.
constexpr int SpeedBinCount(int code) noexcept { return code == 1 ? 90 : code == 10 ? 9 : 18; }

}  // namespace zanto
