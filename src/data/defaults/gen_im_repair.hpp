// Declarations of the built-in data tables of gen_im_repair.cpp (made by tools/datagen,
// module im_repair). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// destination regime 5, source regime 5, pollutant 11, test type 4, group 330
extern const GenTable<float> IM_REPAIR_DEFAULTS;

// repair effectiveness 3, repair-cost limit 4, pollutant 11, model-year index 76
extern const GenTable<float> IM_REPFAC_DEFAULTS;

// regime 5, pollutant 11, test type 4, group 330; exhaust groups with regime data
extern const GenTable<float> IM_BADTEST_DEFAULTS;

// regime 5, pollutant 11, group 330; exhaust groups with regime data
extern const GenTable<float> IM_HEP_DEFAULTS;

}  // namespace zanto::data::gen
