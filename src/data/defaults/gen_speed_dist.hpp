// Declarations of the built-in data tables of gen_speed_dist.cpp (made by tools/datagen,
// module speed_dist). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// 123 records of 308 reals: sub-area, data year, last hour, grade, 16 columns of 19
extern const GenTable<float> SPEED_DIST_DEFAULTS;

}  // namespace zanto::data::gen
