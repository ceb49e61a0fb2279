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
// The territory's and the spare slot as table indices, and the loops over
// every sub-area slot and over the 69 named sub-areas.
inline constexpr SubArea kTerritorySlot = index_from<SubArea>(kTerritorySubArea);
inline constexpr SubArea kSpareSlot = index_from<SubArea>(kSpareSubArea);
inline constexpr IndexRange<SubArea> kSubAreas = index_range<SubArea>(1, kSubAreaSlots);
inline constexpr IndexRange<SubArea> kNamedSubAreaSlots = index_range<SubArea>(1, kNamedSubAreas);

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
// The model year of an age in a calendar year (the year itself at age 1).
constexpr int ModelYearAtAge(int cal_year, Age age) noexcept { return cal_year - index_value(age) + 1; }
inline constexpr int kLastModelYear = 2040;

// Hours 1..24 of a day; time slot 25 holds the whole day.
inline constexpr int kHourCount = 24;
inline constexpr int kDaySlot = 25;
// The loops over every vehicle age, over the hours of a day and over the
// hours and the whole day's slot, and that slot where an array indexed by
// hour keeps it.
inline constexpr IndexRange<Age> kVehAges = index_range<Age>(1, kAgeCount);
inline constexpr IndexRange<Hour> kDayHours = index_range<Hour>(1, kHourCount);
inline constexpr IndexRange<Hour> kHourSlots = index_range<Hour>(1, kDaySlot);
inline constexpr Hour kDayHour = index_from<Hour>(kDaySlot);
// The first and the last age (the newest model year, and 45 and older) and
// the first hour, where a block of a table's ages or hours begins or ends.
inline constexpr Age kFirstAge = index_from<Age>(1);
inline constexpr Age kLastAge = index_from<Age>(kAgeCount);
inline constexpr Hour kFirstHour = index_from<Hour>(1);
// The ages 0..45 of a survival curve (0 the year of sale).
inline constexpr IndexRange<Age> kSurvivalAges = index_range<Age>(0, kAgeCount);

// Bin count of a speed-bin scheme code: 90 for 1, 9 for 10, else 18.
constexpr int SpeedBinCount(int code) noexcept { return code == 1 ? 90 : code == 10 ? 9 : 18; }

}  // namespace zanto
