// Declarations of the built-in data tables of gen_evap_temp.cpp (made by tools/datagen,
// module evap_temp). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// field 7, case 5, group 330: x^4, x^3, x^2, x, constant, lower, upper (deg F); cases 1..3 of the
// filled groups only
extern const GenTable<float> EVAP_TEMP_POLY_A_DEFAULTS;

// field 7, case 5, group 330: x^4, x^3, x^2, x, constant, lower, upper (deg F); cases 1..3 of the
// filled groups only
extern const GenTable<float> EVAP_TEMP_POLY_B_DEFAULTS;

}  // namespace zanto::data::gen
