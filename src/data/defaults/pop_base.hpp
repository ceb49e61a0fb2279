// The territory's built-in base-year vehicle population, the one sub-area
// slice of the base population that carries values (made by tools/datagen,
// module pop_base). Reset_PopBase_Area (fills.hpp) puts it in place.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// The territory's slice: age 1..45, class 1..21, fuel 1..3, base data year
// 2002..2016, first index fastest (42,525 cells); whole vehicles. The table
// lists the 350 columns of 45 ages that hold vehicles; every other cell of
// the slice is zero.
extern const GenTable<float> POP_BASE_DEFAULTS;

}  // namespace zanto::data::gen
