// Declarations of the built-in data tables of gen_hourly.cpp (made by tools/datagen,
// module hourly). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// hour 24, class 21, fuel 3, set 2 (1 starts, 2 travel)
extern const GenTable<float> HOURLY_VKT_PCT_DEFAULTS;

// minutes
extern const GenTable<int> TRIP_DUR_BINS_DEFAULTS;

// minutes
extern const GenTable<int> SOAK_BINS_DEFAULTS;

// minutes
extern const GenTable<int> PARK_BINS_DEFAULTS;

// minutes
extern const GenTable<int> IDLE_DUR_BINS_DEFAULTS;

// bin 124, hour 24, class 21, fuel 3; percent
extern const GenTable<float> TRIP_DUR_PCT_DEFAULTS;

// bin 37, hour 24, class 21, fuel 3; percent
extern const GenTable<float> SOAK_PCT_DEFAULTS;

// bin 180, hour 24, class 21, fuel 3; percent
extern const GenTable<float> PARK_PCT_DEFAULTS;

// bin 124, hour 24, class 21, fuel 3; percent; the made blocks only (the copied blocks are written
// by the loader)
extern const GenTable<float> IDLE_DUR_PCT_DEFAULTS;

}  // namespace zanto::data::gen
