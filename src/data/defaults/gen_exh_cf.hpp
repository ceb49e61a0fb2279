// Declarations of the built-in data tables of gen_exh_cf.cpp (made by tools/datagen,
// module exh_cf). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// k 3, mode 10, pollutant 11, group 330, regime set 3: c1, c2, c3
extern const GenTable<float> TMPR_COEF_DEFAULTS;

// mode 10, group 330, regime set 3: grains of water per pound of dry air
extern const GenTable<float> NOX_HUM_BASE_DEFAULTS;

// mode 10, group 330, regime set 3: per grain
extern const GenTable<float> NOX_HUM_COEF_DEFAULTS;

// mode 10, pollutant 11, variant 8, group 330: pairs for fuel-month codes 1, 2
extern const GenTable<float> FUEL_EFFECT_G_DEFAULTS;

// mode 10, pollutant 11, variant 8, group 330: programme fuel 1-4, other fuel 5-8
extern const GenTable<float> FUEL_EFFECT_D_DEFAULTS;

}  // namespace zanto::data::gen
