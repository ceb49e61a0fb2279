// Declarations of the built-in data tables of gen_survival.cpp (made by tools/datagen,
// module survival). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// age 0..45, class 1..21, fuel 1..3; fraction
extern const GenTable<float> ST_SURVIVAL_DEFAULTS;

// age 0..45, class 1..21, fuel 1..3; fraction
extern const GenTable<float> LT_SURVIVAL_DEFAULTS;

// age 0..45, class 1..21, fuel 1..3; fraction
extern const GenTable<float> VQ25_SURVIVAL_DEFAULTS;

}  // namespace zanto::data::gen
