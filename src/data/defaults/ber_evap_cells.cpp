// Built-in basic-rate coefficients of the evaporative pollutant (4): the
// cells of basic modes 1, 2, 3 and 6 of every regime, made by the data
// generator (tools/datagen/tables/evap_rates.py, gen_evap_rates.cpp).
#include "data/basic_rate_tables.hpp"
#include "data/defaults/gen_evap_rates.hpp"

namespace zanto::data {

void Load_Evap_BER_Cells() {
    const gen::GenTable<float>* const zm[] = {&gen::BER_EVAP_ZM_R1, &gen::BER_EVAP_ZM_R2, &gen::BER_EVAP_ZM_R3,
                                              &gen::BER_EVAP_ZM_R4, &gen::BER_EVAP_ZM_R5};
    const gen::GenTable<float>* const dr[] = {&gen::BER_EVAP_DR_R1, &gen::BER_EVAP_DR_R2, &gen::BER_EVAP_DR_R3,
                                              &gen::BER_EVAP_DR_R4, &gen::BER_EVAP_DR_R5};
    for (zanto::Regime r : zanto::kAllRegimes) {
        const auto i = static_cast<std::size_t>(static_cast<int>(r) - 1);
        gen::load_into(*zm[i], BER_ZM(r).raw());
        gen::load_into(*dr[i], BER_DR(r).raw());
    }
}

}  // namespace zanto::data
