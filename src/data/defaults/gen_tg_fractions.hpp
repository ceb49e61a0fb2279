// Declarations of the built-in data tables of gen_tg_fractions.cpp (made by tools/datagen,
// module tg_fractions). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

#include <cstddef>

namespace zanto::data::gen {

// technology group 1..330, model year 1965..2040, class 1..21; percent
extern const GenTable<float> EXH_TG_FRAC_DEFAULTS;

// technology group 1..330, model year 1965..2040, class 1..21; percent
extern const GenTable<float> EVAP_TG_FRAC_DEFAULTS;

// names of the exhaust groups 1..330
extern const char* const EXH_TG_NAME_DEFAULTS[];
extern const std::size_t EXH_TG_NAME_DEFAULTS_count;

// fuel letters of the exhaust groups 1..330: G, D, L or none
extern const char* const EXH_TG_FUEL_DEFAULTS[];
extern const std::size_t EXH_TG_FUEL_DEFAULTS_count;

// names of the evaporative groups 1..330
extern const char* const EVAP_TG_NAME_DEFAULTS[];
extern const std::size_t EVAP_TG_NAME_DEFAULTS_count;

// fuel letters of the evaporative groups 1..330: G, E or none
extern const char* const EVAP_TG_FUEL_DEFAULTS[];
extern const std::size_t EVAP_TG_FUEL_DEFAULTS_count;

}  // namespace zanto::data::gen
