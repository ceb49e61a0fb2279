// Built-in basic-rate coefficients of the exhaust pollutants: the generated
// cells of every regime (tools/datagen, module basic_rates), copied into the
// zero-mile and deterioration tables. Cells the module leaves out stay 0.
#include "core/messages.hpp"
#include "data/basic_rate_tables.hpp"
#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {
extern const GenTable<float> BER_ZM_EXH_R1;
extern const GenTable<float> BER_ZM_EXH_R2;
extern const GenTable<float> BER_ZM_EXH_R3;
extern const GenTable<float> BER_ZM_EXH_R4;
extern const GenTable<float> BER_ZM_EXH_R5;
extern const GenTable<float> BER_DR_EXH_R1;
extern const GenTable<float> BER_DR_EXH_R5;
}  // namespace zanto::data::gen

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
    // Deterioration exists in the Normal and Super High regimes only.
    Load(gen::BER_DR_EXH_R1, BER_DR(zanto::Regime::Normal));
    Load(gen::BER_DR_EXH_R5, BER_DR(zanto::Regime::SuperHigh));
}

}  // namespace zanto::data
