// The exhaust correction-factor coefficient tables and their loader.
#include "data/exh_cf_tables.hpp"

#include "data/defaults/gen_exh_cf.hpp"

namespace zanto::data {

// Holds the exhaust correction-factor tables, each a static built on the first call of its
// accessor, and reloads them together. The accessors hand out writable references to the same
// objects, so changes last until the next load.
TmprCoefTable& TMPR_COEF() {
    static TmprCoefTable t;
    return t;
}
NoxHumTable& NOX_HUM_BASE() {
    static NoxHumTable t;
    return t;
}
NoxHumTable& NOX_HUM_COEF() {
    static NoxHumTable t;
    return t;
}
FuelEffectTable& FUEL_EFFECT_G() {
    static FuelEffectTable t;
    return t;
}
FuelEffectTable& FUEL_EFFECT_D() {
    static FuelEffectTable t;
    return t;
}

// All clearing precedes the copies: load_into touches only the listed runs, so clearing a table
// after its copy would wipe the built-in cells.
void Load_ExhCF_Defaults() {
    TMPR_COEF().zero();
    NOX_HUM_BASE().zero();
    NOX_HUM_COEF().zero();
    FUEL_EFFECT_G().zero();
    FUEL_EFFECT_D().zero();
    gen::load_into(gen::TMPR_COEF_DEFAULTS, TMPR_COEF().raw());
    gen::load_into(gen::NOX_HUM_BASE_DEFAULTS, NOX_HUM_BASE().raw());
    gen::load_into(gen::NOX_HUM_COEF_DEFAULTS, NOX_HUM_COEF().raw());
    gen::load_into(gen::FUEL_EFFECT_G_DEFAULTS, FUEL_EFFECT_G().raw());
    gen::load_into(gen::FUEL_EFFECT_D_DEFAULTS, FUEL_EFFECT_D().raw());
}

}  // namespace zanto::data
