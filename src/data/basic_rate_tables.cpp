// The basic emission-rate coefficient tables (see the header).
#include "data/basic_rate_tables.hpp"

#include <array>

namespace zanto::data {

namespace {

// Keeps one pair of coefficient tables per regime in a single heap block, made on first use and
// never freed, so references handed out stay valid until the program ends.
struct BerTables {
    std::array<BerTable, zanto::kRegimes> zm;
    std::array<BerTable, zanto::kRegimes> dr;
};

BerTables& tables() {
    static BerTables* t = new BerTables;
    return *t;
}

std::size_t slot(zanto::Regime r) { return static_cast<std::size_t>(static_cast<int>(r) - 1); }

}  // namespace

BerTable& BER_ZM(zanto::Regime regime) { return tables().zm[slot(regime)]; }
BerTable& BER_DR(zanto::Regime regime) { return tables().dr[slot(regime)]; }

void Load_BER_Defaults() {
    for (zanto::Regime r : zanto::kAllRegimes) {
        // Clearing must come before the loaders, or it would wipe their cells.
        BER_ZM(r).zero();
        BER_DR(r).zero();
    }
    Load_Exhaust_BER_Cells();
    Load_Evap_BER_Cells();
}

}  // namespace zanto::data
