// Built-in basic-rate coefficients of the exhaust pollutants: the generated
// cells of every regime (tools/datagen, module basic_rates), copied into the
// zero-mile and deterioration tables. Cells the module leaves out stay 0.
#include "core/messages.hpp"
#include "data/basic_rate_tables.hpp"
#include "data/defaults/gen_basic_rates.hpp"

namespace zanto::data {

namespace {

void Load(const gen::GenTable<float>& g, BerTable& table) {
    if (!gen::load_into(g, table.raw())) FatalErrorMsg("Load_Exhaust_BER_Cells", "Built-in table size mismatch");
}

}  // namespace

void Load_Exhaust_BER_Cells() {
    Load(gen::BER_ZM_EXH_R1, BER_ZM(zanto::Regime::Normal));
    Load(gen::BER_ZM_EXH_R2, BER_ZM(zanto::Regime::Moderate));
    Load(gen::BER_ZM_EXH_R3, BER_ZM(zanto::Regime::High));
    Load(gen::BER_ZM_EXH_R4, BER_ZM(zanto::Regime::VeryHigh));
    Load(gen::BER_ZM_EXH_R5, BER_ZM(zanto::Regime::SuperHigh));
    Load(gen::BER_DR_EXH_R1, BER_DR(zanto::Regime::Normal));
    Load(gen::BER_DR_EXH_R2, BER_DR(zanto::Regime::Moderate));
    Load(gen::BER_DR_EXH_R3, BER_DR(zanto::Regime::High));
    Load(gen::BER_DR_EXH_R4, BER_DR(zanto::Regime::VeryHigh));
    Load(gen::BER_DR_EXH_R5, BER_DR(zanto::Regime::SuperHigh));
}

}  // namespace zanto::data
