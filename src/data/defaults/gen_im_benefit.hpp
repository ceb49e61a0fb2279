// Declarations of the built-in data tables of gen_im_benefit.cpp (made by tools/datagen,
// module im_benefit). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// pollutant 11, calendar year 1970..2040, test type 4, stringency 3, repair-cost limit 4
extern const GenTable<float> IM_BEN_TABLE_DEFAULTS;

}  // namespace zanto::data::gen
