// Declarations of the built-in data tables of gen_evap_rates.cpp (made by tools/datagen,
// module evap_rates). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// coefficient 4, regime group 5 (regime 6 - group), basic mode 10, group 330
extern const GenTable<float> EV_REGFRAC_COEF_DEFAULTS;

// regime 5, group 330
extern const GenTable<float> EV_AGE_COEF_DEFAULTS;

// regime 5, group 330
extern const GenTable<float> EV_RUNLS_TRIP_A_DEFAULTS;

// regime 5, group 330
extern const GenTable<float> EV_RUNLS_TRIP_B_DEFAULTS;

// coefficient 4, regime 5, group 330
extern const GenTable<float> EV_REST_TCOEF_DEFAULTS;

// coefficient 4, regime 5, group 330
extern const GenTable<float> EV_DIUR_TCOEF_DEFAULTS;

// regime 1: pollutant 11, basic mode 10, group 330 (pollutant 4, modes 1, 2, 3, 6)
extern const GenTable<float> BER_EVAP_ZM_R1;

// regime 1: pollutant 11, basic mode 10, group 330 (pollutant 4, modes 1, 2, 3, 6)
extern const GenTable<float> BER_EVAP_DR_R1;

// regime 2: pollutant 11, basic mode 10, group 330 (pollutant 4, modes 1, 2, 3, 6)
extern const GenTable<float> BER_EVAP_ZM_R2;

// regime 2: pollutant 11, basic mode 10, group 330 (pollutant 4, modes 1, 2, 3, 6)
extern const GenTable<float> BER_EVAP_DR_R2;

// regime 3: pollutant 11, basic mode 10, group 330 (pollutant 4, modes 1, 2, 3, 6)
extern const GenTable<float> BER_EVAP_ZM_R3;

// regime 3: pollutant 11, basic mode 10, group 330 (pollutant 4, modes 1, 2, 3, 6)
extern const GenTable<float> BER_EVAP_DR_R3;

// regime 4: pollutant 11, basic mode 10, group 330 (pollutant 4, modes 1, 2, 3, 6)
extern const GenTable<float> BER_EVAP_ZM_R4;

// regime 4: pollutant 11, basic mode 10, group 330 (pollutant 4, modes 1, 2, 3, 6)
extern const GenTable<float> BER_EVAP_DR_R4;

// regime 5: pollutant 11, basic mode 10, group 330 (pollutant 4, modes 1, 2, 3, 6)
extern const GenTable<float> BER_EVAP_ZM_R5;

// regime 5: pollutant 11, basic mode 10, group 330 (pollutant 4, modes 1, 2, 3, 6)
extern const GenTable<float> BER_EVAP_DR_R5;

}  // namespace zanto::data::gen
