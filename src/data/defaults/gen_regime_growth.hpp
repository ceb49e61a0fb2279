// Declarations of the built-in data tables of gen_regime_growth.cpp (made by tools/datagen,
// module regime_growth). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// element 0..30, regime 1..5, pollutant 1..11, group 1..330; zero cells left out
extern const GenTable<float> REGG_TAB_DEFAULTS;

// the records of the 2014 table that differ from REGG_TAB_DEFAULTS
extern const GenTable<float> REGG_TAB_2014_CHANGES;

// the records of the table before 2014 that differ from REGG_TAB_DEFAULTS
extern const GenTable<float> REGG_TAB_PRE2014_CHANGES;

// coefficient 1..4, regime stored Super High (1) to Normal (5), pollutant, group; percent
extern const GenTable<float> REGFRAC_COEF_DEFAULTS;

}  // namespace zanto::data::gen
