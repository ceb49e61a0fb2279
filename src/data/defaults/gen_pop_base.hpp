// Declarations of the built-in data tables of gen_pop_base.cpp (made by tools/datagen,
// module pop_base). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// the territory's slice of the base population: age 1..45, class 1..21, fuel 1..3, base data year
// 2002..2016, first index fastest (42,525 cells); whole vehicles. It lists the 350 columns of 45
// ages that hold vehicles; every other cell of the slice is zero. Reset_PopBase_Area (fills.hpp)
// puts it in place.
extern const GenTable<float> POP_BASE_DEFAULTS;

}  // namespace zanto::data::gen
