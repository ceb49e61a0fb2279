// Declarations of the built-in data tables of gen_pop_growth.cpp (made by tools/datagen,
// module pop_growth). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// Fractional growth a year: calendar year 1969..2041, class 1..21, fuel 1..3, sub-area 1..70, first
// index fastest. It lists the cells the load writes: 44 columns of each sub-area outside basin 12,
// every column (zeros included) of sub-areas 39..47, nothing of sub-area 70. Fill_GrowthRate_Area
// (fills.hpp) copies one sub-area's plane.
extern const GenTable<float> POP_GROWTH_RATE_DEFAULTS;

}  // namespace zanto::data::gen
