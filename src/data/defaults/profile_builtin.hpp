// The generated built-in profile tables (made by tools/datagen, modules
// im_rates, evap_temp, hourly and climate; see gen_*.cpp beside this header).
// Index orders are those of the program tables they load.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// I/M regime rates: regime, pollutant, test type[, stringency[, visual,
// mechanic]], exhaust group; the 114 covered groups only.
extern const GenTable<float> IM_TEST_RATE_DEFAULTS;
extern const GenTable<float> IM_STRINGENCY_RATE_DEFAULTS;
extern const GenTable<float> IM_CHECKS_RATE_DEFAULTS;

// Evaporative temperature polynomials: 7 reals per record, case, group;
// cases 1..3 of the filled groups only.
extern const GenTable<float> EVAP_TEMP_POLY_A_DEFAULTS;
extern const GenTable<float> EVAP_TEMP_POLY_B_DEFAULTS;

// Hourly profiles (hour, class, fuel, set) and the duration tables (bin
// values; bin, hour, class, fuel), every profile and block a loader writes.
extern const GenTable<float> HOURLY_VKT_PCT_DEFAULTS;
extern const GenTable<int> TRIP_DUR_BINS_DEFAULTS;
extern const GenTable<float> TRIP_DUR_PCT_DEFAULTS;
extern const GenTable<int> SOAK_BINS_DEFAULTS;
extern const GenTable<float> SOAK_PCT_DEFAULTS;
extern const GenTable<int> PARK_BINS_DEFAULTS;
extern const GenTable<float> PARK_PCT_DEFAULTS;
extern const GenTable<int> IDLE_DUR_BINS_DEFAULTS;
extern const GenTable<float> IDLE_DUR_PCT_DEFAULTS;  // without the copied blocks

// Climate and start rates; the territory's slices where only it has data.
extern const GenTable<float> RVP_TABLE_DEFAULTS;
extern const GenTable<float> TEMP_PROFILE_DEFAULTS;
extern const GenTable<float> RH_PROFILE_DEFAULTS;
extern const GenTable<float> CLASS_FUEL_FACTOR_DEFAULTS;
extern const GenTable<float> STARTS_PER_DAY_DEFAULTS;
// The share of each sub-area 1..69 in the all-area slot 70 (sum 1).
extern const GenTable<float> AREA_AVG_SLOT70_SHARE_DEFAULTS;

}  // namespace zanto::data::gen
