// The evaporative temperature tables and their loader.
#include "data/evap_tables.hpp"

#include "data/defaults/gen_evap_temp.hpp"
#include "data/profile_gen_load.hpp"
#include "data/profile_tables.hpp"

namespace zanto::data {

// Defines the evaporative weight and polynomial tables and restores them, deriving the second
// weight vector from the first.
ZANTO_PROGRAM_TABLE(EvapWeightTable, EVAP_TEMP_WEIGHT)
ZANTO_PROGRAM_TABLE(EvapWeightTable, EVAP_TEMP_WEIGHT_ALT)
ZANTO_PROGRAM_TABLE(EvapPolyTable, EVAP_TEMP_POLY_A)
ZANTO_PROGRAM_TABLE(EvapPolyTable, EVAP_TEMP_POLY_B)

void Load_EvapTemp_Defaults() {
    static constexpr float kWeight[5] = {2.4f, 1.2f, 1.02f, 1.0f, 1.0f};
    EvapWeightTable& w = EVAP_TEMP_WEIGHT();
    EvapWeightTable& alt = EVAP_TEMP_WEIGHT_ALT();
    for (EvapCase k = 1; k <= 5; ++k) {
        w(k) = kWeight[k - 1];
        // The excess over 1 shrinks to nine tenths: 2.4 gives 0.1 + 2.16 = 2.26, while 1.0 stays
        // about 1.0.
        alt(k) = 0.1f + 0.9f * w(k);  // single precision, as the weights are used
    }
    // The generated tables list only cases 1..3 of the filled groups; the other records must be
    // zero so that value_at returns 0 for them.
    EVAP_TEMP_POLY_A().zero();
    EVAP_TEMP_POLY_B().zero();
    detail::load_generated_records(gen::EVAP_TEMP_POLY_A_DEFAULTS, EVAP_TEMP_POLY_A());
    detail::load_generated_records(gen::EVAP_TEMP_POLY_B_DEFAULTS, EVAP_TEMP_POLY_B());
}

}  // namespace zanto::data
