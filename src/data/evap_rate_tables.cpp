// The evaporative rate and factor coefficient tables and their loader.
#include "data/evap_rate_tables.hpp"

#include "data/defaults/gen_evap_rates.hpp"

#include <initializer_list>
#include <utility>

namespace zanto::data {

namespace {

// Keeps the evaporative coefficient tables in one shared block that the accessors and the loader
// both reach through tables(). A load first clears every table, then fills six of them from
// generated runs, sets the hot-soak equation types in a loop and spreads a short rule list over
// the correction-factor coefficients. Callers get references into the block, so a later load
// changes what they see, and a load has to run before the built-in values can be read.
struct EvapRateTables {
    EvRegFracCoefTable regfrac;
    EvEqTypeTable eqtype;
    EvRegimeGroupTable age;
    EvRegimeGroupTable trip_a;
    EvRegimeGroupTable trip_b;
    EvTempCoefTable rest;
    EvTempCoefTable diur;
    EvTgCoefTable tg_coef;
};

// The block is created on the first call and never deleted, so references to its tables stay valid
// until the process ends, even in destructors of static objects.
EvapRateTables& tables() {
    static EvapRateTables* t = new EvapRateTables;
    return *t;
}

using Ranges = std::initializer_list<std::pair<int, int>>;

// Groups of the evaporative data: 1-17 and 21-37.
constexpr Ranges kDataGroups = {{1, 17}, {21, 37}};

// One line of the coefficient rule table: the groups, the basic modes, the
// regimes and the six coefficients their records hold.
struct CoefRule {
    Ranges groups;
    std::initializer_list<int> modes;
    std::initializer_list<int> regimes;
    float k[6];
};

// Writes the six coefficients to every combination of the rule's groups, modes and regimes; both
// ends of a group range count. Mode 2 with regime 3, for example, goes to record (2 - 1) x 5 + 3 =
// 8. A rule applied later would overwrite an earlier one on a shared cell.
void apply(EvTgCoefTable& t, const CoefRule& rule) {
    for (const auto& [lo, hi] : rule.groups)
        for (int g = lo; g <= hi; ++g)
            for (int m : rule.modes)
                for (int r : rule.regimes)
                    for (int i = 1; i <= 6; ++i)
                        t(i, EvTgRecord(BasicMode{m}, static_cast<Regime>(r)), static_cast<TechGroup>(g)) = rule.k[i - 1];
}

// The correction-factor coefficients; every other record is 0.
void load_tg_coef(EvTgCoefTable& t) {
    // No two rules share a cell, so their order does not matter; keep it so when adding one.
    // Regimes 4 and 5 and modes 5, 8, 9 and 10 appear in no rule and stay 0, as does mode 1 of
    // group 36.
    const CoefRule rules[] = {
        {{{1, 5}, {21, 25}}, {1}, {1, 2}, {2.337071f, 0.0239f, 0.241183f, 0.0f, 0.0f, 0.0f}},
        {{{2, 2}}, {1}, {3}, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {{{1, 5}, {21, 25}}, {2}, {1, 2}, {1.2293f, 0.0002f, -0.0091f, -0.0006f, 1.2293f, 0.00735f}},
        {{{6, 17}, {26, 35}, {37, 37}}, {1}, {1, 2}, {-0.480003f, 0.063063f, 0.355518f, 0.0f, 0.0f, 0.0f}},
        {{{6, 17}, {26, 35}, {37, 37}}, {2}, {1, 2}, {1.0858f, 0.0003f, -0.0144f, -0.0009f, 1.0858f, 0.00615f}},
        {{{1, 17}, {21, 35}, {37, 37}}, {2}, {3}, {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}},
        {{{1, 17}, {21, 35}, {37, 37}}, {3, 4, 6, 7}, {1, 2}, {6.2152f, -0.0822f, -1.2507f, 0.0175f, 0.0f, 0.0f}},
        {{{1, 17}, {21, 35}, {37, 37}}, {3, 4, 6, 7}, {3}, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {{{36, 36}}, {2}, {1, 2, 3}, {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}},
        {{{36, 36}}, {3, 4, 6, 7}, {1, 2, 3}, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const CoefRule& rule : rules) apply(t, rule);
}

}  // namespace

EvRegFracCoefTable& EV_REGFRAC_COEF() { return tables().regfrac; }
EvEqTypeTable& EV_HTSK_EQTYPE() { return tables().eqtype; }
EvRegimeGroupTable& EV_AGE_COEF() { return tables().age; }
EvRegimeGroupTable& EV_RUNLS_TRIP_A() { return tables().trip_a; }
EvRegimeGroupTable& EV_RUNLS_TRIP_B() { return tables().trip_b; }
EvTempCoefTable& EV_REST_TCOEF() { return tables().rest; }
EvTempCoefTable& EV_DIUR_TCOEF() { return tables().diur; }
EvTgCoefTable& EV_TG_COEF() { return tables().tg_coef; }

void Load_EvapRate_Defaults() {
    EvapRateTables& t = tables();
    // Clearing comes first because load_into writes only the listed runs; without it, cells
    // outside them would keep values from before the reset.
    t.regfrac.zero();
    t.eqtype.zero();
    t.age.zero();
    t.trip_a.zero();
    t.trip_b.zero();
    t.rest.zero();
    t.diur.zero();
    t.tg_coef.zero();
    gen::load_into(gen::EV_REGFRAC_COEF_DEFAULTS, t.regfrac.raw());
    gen::load_into(gen::EV_AGE_COEF_DEFAULTS, t.age.raw());
    gen::load_into(gen::EV_RUNLS_TRIP_A_DEFAULTS, t.trip_a.raw());
    gen::load_into(gen::EV_RUNLS_TRIP_B_DEFAULTS, t.trip_b.raw());
    gen::load_into(gen::EV_REST_TCOEF_DEFAULTS, t.rest.raw());
    gen::load_into(gen::EV_DIUR_TCOEF_DEFAULTS, t.diur.raw());
    // Every regime of the groups with evaporative data is linear in age.
    for (const auto& [lo, hi] : kDataGroups)
        for (int g = lo; g <= hi; ++g)
            for (Regime r : kAllRegimes) t.eqtype(r, static_cast<TechGroup>(g)) = 1;
    load_tg_coef(t.tg_coef);
}

}  // namespace zanto::data
