// The survival-rate tables, the zero-to-one pass and the restore of the
// tables at each program-data reset.
#include "data/survival.hpp"

#include "data/defaults/gen_survival.hpp"

namespace zanto::data {

namespace {

struct SurvivalState {
    SurvivalTable st, lt, vq25;
    bool fix_pending = true;
    // The three tables as they stand after the zero-to-one pass.
    SurvivalTable st_fixed, lt_fixed, vq25_fixed;

    SurvivalState() { load_builtin(); }

    void load_builtin() {
        gen::load_into(gen::ST_SURVIVAL_DEFAULTS, st.raw());
        gen::load_into(gen::LT_SURVIVAL_DEFAULTS, lt.raw());
        gen::load_into(gen::VQ25_SURVIVAL_DEFAULTS, vq25.raw());
        fix_pending = true;
    }
};

SurvivalState& state() {
    static SurvivalState s;
    return s;
}

void zero_to_one(SurvivalTable& t) {
    for (float& v : t.raw())
        if (v == 0.0f) v = 1.0f;  // also -0.0; NaN compares unequal and stays
}

}  // namespace

SurvivalTable& ST_Survival_Rate() { return state().st; }
SurvivalTable& LT_Survival_Rate() { return state().lt; }
SurvivalTable& VQ25_Survival_Rate() { return state().vq25; }

void Surv_Zero_To_One() {
    SurvivalState& s = state();
    if (!s.fix_pending) return;
    zero_to_one(s.st);
    zero_to_one(s.lt);
    zero_to_one(s.vq25);
    s.fix_pending = false;

    // The copy restored at every later reset: the built-in values after the
    // same pass, whatever was written into the live tables before it.
    gen::load_into(gen::ST_SURVIVAL_DEFAULTS, s.st_fixed.raw());
    gen::load_into(gen::LT_SURVIVAL_DEFAULTS, s.lt_fixed.raw());
    gen::load_into(gen::VQ25_SURVIVAL_DEFAULTS, s.vq25_fixed.raw());
    zero_to_one(s.st_fixed);
    zero_to_one(s.lt_fixed);
    zero_to_one(s.vq25_fixed);
}

void Surv_Restore_Defaults() {
    SurvivalState& s = state();
    if (s.fix_pending) return;
    s.st = s.st_fixed;
    s.lt = s.lt_fixed;
    s.vq25 = s.vq25_fixed;
}

namespace detail {
void Surv_Program_Start() { state().load_builtin(); }
}  // namespace detail

}  // namespace zanto::data
