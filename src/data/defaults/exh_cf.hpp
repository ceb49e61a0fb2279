// The generated exhaust correction-factor coefficients (made by tools/datagen,
// module exh_cf; see gen_exh_cf.cpp beside this header). Index orders are
// those of the program tables they load (data/exh_cf_tables.hpp).
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

extern const GenTable<float> TMPR_COEF_DEFAULTS;
extern const GenTable<float> NOX_HUM_BASE_DEFAULTS;
extern const GenTable<float> NOX_HUM_COEF_DEFAULTS;
extern const GenTable<float> FUEL_EFFECT_G_DEFAULTS;
extern const GenTable<float> FUEL_EFFECT_D_DEFAULTS;

}  // namespace zanto::data::gen
