// Declarations of the built-in data tables of gen_im_rates.cpp (made by tools/datagen,
// module im_rates). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// regime 5, pollutant 3, test type 4, group 330; the 114 covered groups only
extern const GenTable<float> IM_TEST_RATE_DEFAULTS;

// regime 5, pollutant 3, test type 4, stringency 3, group 330; the 114 covered groups only
extern const GenTable<float> IM_STRINGENCY_RATE_DEFAULTS;

// regime 5, pollutant 3, test type 4, stringency 3, visual 3, mechanic 3, group 330; the 114
// covered groups only
extern const GenTable<float> IM_CHECKS_RATE_DEFAULTS;

}  // namespace zanto::data::gen
