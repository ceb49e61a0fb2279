// The generated built-in tables of the program data store (made by
// tools/datagen; see gen_*.cpp beside this header).
#pragma once

#include "data/defaults/gen_table.hpp"

#include <cstddef>

namespace zanto::data::gen {

// Technology-group fractions, percent: group 1..330, model year 1965..2040,
// class 1..21.
extern const GenTable<float> EXH_TG_FRAC_DEFAULTS;
extern const GenTable<float> EVAP_TG_FRAC_DEFAULTS;
// Technology-group names and fuel letters, groups 1..330.
extern const char* const EXH_TG_NAME_DEFAULTS[];
extern const std::size_t EXH_TG_NAME_DEFAULTS_count;
extern const char* const EXH_TG_FUEL_DEFAULTS[];
extern const std::size_t EXH_TG_FUEL_DEFAULTS_count;
extern const char* const EVAP_TG_NAME_DEFAULTS[];
extern const std::size_t EVAP_TG_NAME_DEFAULTS_count;
extern const char* const EVAP_TG_FUEL_DEFAULTS[];
extern const std::size_t EVAP_TG_FUEL_DEFAULTS_count;

// Survival rates: age 0..45, class 1..21, fuel 1..3.
extern const GenTable<float> ST_SURVIVAL_DEFAULTS;
extern const GenTable<float> LT_SURVIVAL_DEFAULTS;
extern const GenTable<float> VQ25_SURVIVAL_DEFAULTS;

// Speed distributions: 123 records of 308 reals.
extern const GenTable<float> SPEED_DIST_DEFAULTS;

}  // namespace zanto::data::gen
