// Declarations of the built-in data tables of gen_climate.cpp (made by tools/datagen,
// module climate). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// season 15, year 1965..2040, sub-area 69; psi
extern const GenTable<float> RVP_TABLE_DEFAULTS;

// hour 24, season 15, sub-area 69: the territory's slice
extern const GenTable<float> TEMP_PROFILE_DEFAULTS;

// hour 24, season 15, sub-area 69: the territory's slice
extern const GenTable<float> RH_PROFILE_DEFAULTS;

// fuel 3, class 21, area 70: the territory's 63 factors
extern const GenTable<float> CLASS_FUEL_FACTOR_DEFAULTS;

// age 45, fuel 3, class 21, area 70: the territory's age vectors
extern const GenTable<float> STARTS_PER_DAY_DEFAULTS;

// share of each sub-area 1..69 in the all-area slot 70
extern const GenTable<float> AREA_AVG_SLOT70_SHARE_DEFAULTS;

}  // namespace zanto::data::gen
