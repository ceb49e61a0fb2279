// Declarations of the built-in data tables of gen_speed_frac.cpp (made by tools/datagen,
// module speed_frac). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// 19 x hour 24 x class 21 x grade 3: value 1 unused, bins 1..18 in percent; grade 1 of classes
// 1..16 only
extern const GenTable<float> DEF_SPEED_FRAC_DEFAULTS;

}  // namespace zanto::data::gen
