// Regime fractions by odometer: the built-in regime-growth tables and
// polynomials with their reset, the table interpolation, the regime-size
// factors of the territory's I/M programme and the fractions of one age and
// pollutant with their diagnostic listings.
#include "engine/factors/regime_fractions.hpp"

#include "core/checked_output.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "data/defaults/gen_regime_growth.hpp"
#include "data/reset.hpp"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <string>

namespace zanto::engine {

namespace {

// Diagnostic units of the regime fractions (never opened by name, so they
// write to files named after their numbers).
constexpr int kUnitSizeFac = 8288;
constexpr int kUnitRawFrac = 8289;
constexpr int kUnitNormFrac = 8290;
constexpr int kUnitFinalFrac = 8291;

template <class T>
void Load(const data::gen::GenTable<float>& g, T& table) {
    if (!data::gen::load_into(g, table.raw()))
        FatalErrorMsg("Reset_RegimeGrowth_Defaults", "Built-in table size mismatch");
}

// Scales five fractions to unit sum after clamping negatives to 0; a sum
// already within 5.0E-7 of 1 is left as it is, an all-zero set stays 0.
void Normalise(float (&f)[5]) {
    float s = 0.0f;
    for (float& v : f) {
        if (v < 0.0f) v = 0.0f;
        s += v;
    }
    if (s == 0.0f) s = 1.0f;
    if (!(s > 0.9999995f && s < 1.0000005f))
        for (float& v : f) v /= s;
}

// "ccc,fff,ggg,aaa,ppp,rrr," : the six index fields of the listings.
std::string IndexFields(VehClass veh_class, Fuel fuel, int group, int age, Pollutant p, Regime regime) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%03d,%03d,%03d,%03d,%03d,%03d,", index_value(veh_class), index_value(fuel), group,
                  age, index_value(p), index_value(regime));
    return buf;
}

std::string Reals(std::initializer_list<float> values, bool trailing_comma) {
    std::string s;
    char buf[32];
    bool first = true;
    for (float v : values) {
        if (!first && !trailing_comma) s += ',';
        std::snprintf(buf, sizeof buf, "%10.5f", static_cast<double>(v));
        s += buf;
        if (trailing_comma) s += ',';
        first = false;
    }
    return s;
}

void Write(int unit, const std::string& line, const char* routine) { CheckedWriteLine(unit, line, routine); }

// Groups and pollutants already warned about in this input file for a
// regime-growth table of bin width 0.
std::bitset<(kTechGroupCount + 1) * 12>& warned_zero_width() {
    static std::bitset<(kTechGroupCount + 1) * 12> b;
    return b;
}

void WarnZeroWidth(int group, Pollutant p) {
    const std::size_t key = static_cast<std::size_t>(group) * 12 + static_cast<std::size_t>(index_value(p));
    if (warned_zero_width().test(key)) return;
    warned_zero_width().set(key);
    WarningMsg("Calc_RegFrac", "The regime-growth table of technology group " + IntToText(group) + ", pollutant " +
                                   IntToText(index_value(p)) +
                                   " has bin width 0: its regime fractions and its rates are 0",
               true);
}

}  // namespace

void NoteNegativeNormal(int slot, int model_year_index, Pollutant p, int age) {
    int& s_age = NEGNORM_AGE_SLOT()(slot, p);
    s_age = std::min(s_age, age);
    int& m_age = NEGNORM_AGE_MY()(1, model_year_index, p);
    m_age = std::min(m_age, age);
}

RegGrowthTable& REGG_TAB() {
    static RegGrowthTable t;
    return t;
}
RegGrowthTable& REGG_TAB_2014() {
    static RegGrowthTable t;
    return t;
}
RegGrowthTable& REGG_TAB_PRE2014() {
    static RegGrowthTable t;
    return t;
}
RegFracCoefTable& REGFRAC_COEF() {
    static RegFracCoefTable t;
    return t;
}

namespace {

// The program-data reset restores the regime-growth tables through this.
[[maybe_unused]] const bool g_reset_installed = (data::SetRegimeGrowthReset(Reset_RegimeGrowth_Defaults), true);

}  // namespace

namespace {

std::uint32_t g_regime_growth_resets = 0;
// The regime-growth lookup (REGL) was off and a regime-growth user data file
// in effect switched it on.
bool g_lookup_by_file = false;

void load_regime_growth_tables() {
    ++g_regime_growth_resets;
    RegGrowthTable& current = REGG_TAB();
    current.zero();
    Load(data::gen::REGG_TAB_DEFAULTS, current);
    // The earlier releases differ from the current table in a few records only.
    REGG_TAB_2014() = current;
    Load(data::gen::REGG_TAB_2014_CHANGES, REGG_TAB_2014());
    REGG_TAB_PRE2014() = current;
    Load(data::gen::REGG_TAB_PRE2014_CHANGES, REGG_TAB_PRE2014());
    REGFRAC_COEF().zero();
    Load(data::gen::REGFRAC_COEF_DEFAULTS, REGFRAC_COEF());
}

}  // namespace

std::uint32_t RegimeGrowthResets() noexcept { return g_regime_growth_resets; }

void Reset_RegimeGrowth_Defaults() {
    warned_zero_width().reset();
    load_regime_growth_tables();
    Set_RegimeGrowthFileInEffect(false);
}

void Restore_RegimeGrowth_Tables() { load_regime_growth_tables(); }

void Note_RegimeGrowth_Changed() noexcept { ++g_regime_growth_resets; }

void Set_RegimeGrowthFileInEffect(bool in_effect) {
    if (in_effect && !OptionIsSet(OptionFlag::REGL)) {
        option_flags().set(OptionFlag::REGL, true);
        g_lookup_by_file = true;
        InfoMsg("RegG", "Regime Lookup Activated");
    } else if (!in_effect && g_lookup_by_file) {
        option_flags().set(OptionFlag::REGL, false);
        g_lookup_by_file = false;
    }
}

const RegGrowthTable& RegGrowthTableFor(int cal_year) {
    if (cal_year < 2014) return REGG_TAB_PRE2014();
    if (cal_year == 2014) return REGG_TAB_2014();
    return REGG_TAB();
}

float RegSizeInterp(Regime r, Pollutant p, int group, float x, const RegGrowthTable& table) {
    if (p == Pollutant::EvapHC) return 0.0f;
    if (!RegGrowthTable::in_range(0, r, p, group)) {
        ErrorMsg("RegSizeInterp", "Technology group or regime out of range: " + IntToText(group));
        return 0.0f;
    }
    const float w = table(0, r, p, group);
    if (w == 0.0f) return 0.0f;
    const float q = x / w;
    // Below the centre of bin 1 there is no bin to the left: bin 1 holds.
    if (!(q >= 0.5f)) return table(1, r, p, group) / 100.0f;
    const int i = q >= 29.5f ? 30 : static_cast<int>(std::lround(q));
    const int j = std::min(i + 1, 30);
    const float xi = (static_cast<float>(i) - 0.5f) * w;
    const float xj = (static_cast<float>(j) - 0.5f) * w;
    const float ti = table(i, r, p, group);
    float y = ti;
    if (xi != xj) y = ti + (table(j, r, p, group) - ti) / (xj - xi) * (x - xi);
    return y / 100.0f;
}

RegimeFractionState& REGIME_FRACTION_STATE() {
    static RegimeFractionState s;
    return s;
}

void Set_RegSizeFac(int cal_year, VehClass veh_class, Fuel fuel) {
    auto& fac = REGIME_FRACTION_STATE().RegSizeFac;
    fac.fill(1.0f);
    if (!IsVehClass(veh_class) || !IsFuel(fuel)) {
        ErrorMsg("Set_RegSizeFac", "Vehicle class or fuel out of range: " + IntToText(index_value(veh_class)) + ", " +
                                       IntToText(index_value(fuel)));
        return;
    }
    const scenario::IMRegimeInputs& in = scenario::IM_REGIME_INPUTS();
    const int row = scenario::IMRegimeRowOf(veh_class, fuel);
    if (cal_year >= 2013 && in.IMRegimeSwitch && row > 0) {
        const scenario::IMRegimeRow& k = in.IMRegimeParams[static_cast<std::size_t>(row - 1)];
        if (k.start_year <= cal_year) {
            fac[3] = 1.0f - static_cast<float>(k.very_high_pct) / 100.0f;
            fac[4] = 1.0f - static_cast<float>(k.super_high_pct) / 100.0f;
        }
    }
    if (OptionIsSet(OptionFlag::REGF)) {
        Write(kUnitSizeFac, "CalYr,IVeh,IFuel,RegSizeFac1,RegSizeFac2,RegSizeFac3,RegSizeFac4,RegSizeFac5", "Set_RegSizeFac");
        char buf[128];
        std::snprintf(buf, sizeof buf, "%4d,%02d,%1d,%7.4f,%7.4f,%7.4f,%7.4f,%7.4f", cal_year,
                      index_value(veh_class), index_value(fuel),
                      static_cast<double>(fac[0]), static_cast<double>(fac[1]), static_cast<double>(fac[2]),
                      static_cast<double>(fac[3]), static_cast<double>(fac[4]));
        Write(kUnitSizeFac, buf, "Set_RegSizeFac");
    }
}

bool Calc_RegFrac(int group, int slot, int model_year_index, Pollutant p, int age, float x, int cal_year,
                  VehClass veh_class, Fuel fuel, float step_odometer) {
    if (group < 1 || group > kTechGroupCount || slot < 1 || slot > kTgSlotsUsed || model_year_index < 1 ||
        model_year_index > 76 || age < 1 || age > kAgeCount || index_value(p) < 1 || index_value(p) > 11) {
        ErrorMsg("Calc_RegFrac", "Index out of range: group " + IntToText(group) + ", slot " + IntToText(slot) +
                                     ", model year index " + IntToText(model_year_index) + ", age " +
                                     IntToText(age));
        return false;
    }
    RegimeFractionState& st = REGIME_FRACTION_STATE();
    RegFracTable& frac = REGFRAC();
    const RegGrowthTable& table = RegGrowthTableFor(cal_year);
    const RegFracCoefTable& coef = REGFRAC_COEF();
    const bool listing = OptionIsSet(OptionFlag::REGF);

    // 1. Polynomial and table estimates.
    float poly[5], tab[5];
    for (int ri = 0; ri < 5; ++ri) {
        const Regime r = kAllRegimes[ri];
        const float c1 = RegFracCoef(coef, 1, r, p, group) / 100.0f;
        const float c2 = RegFracCoef(coef, 2, r, p, group) / 100.0f;
        const float c3 = RegFracCoef(coef, 3, r, p, group) / 100.0f;
        const float c4 = RegFracCoef(coef, 4, r, p, group) / 100.0f;
        poly[ri] = c1 + c2 * x + c3 * x * x + c4 * std::sqrt(x);
        tab[ri] = RegSizeInterp(r, p, group, x, table);
        if (listing) {
            Write(kUnitRawFrac, IndexFields(veh_class, fuel, group, age, p, r) +
                                    Reals({RegFracCoef(coef, 1, r, p, group), RegFracCoef(coef, 2, r, p, group),
                                           RegFracCoef(coef, 3, r, p, group), RegFracCoef(coef, 4, r, p, group),
                                           step_odometer, x, poly[ri], tab[ri]},
                                          false),
                  "Calc_RegFrac");
        }
    }
    // 2. A negative Normal share before the clamp is noted.
    const bool negative_normal = poly[0] < 0.0f || tab[0] < 0.0f;
    // 3, 4. Normalisation.
    Normalise(poly);
    Normalise(tab);
    for (int ri = 0; ri < 5; ++ri) st.REGFRAC_TAB(kAllRegimes[ri], age, p) = tab[ri];
    // 5. First ages of a negative Normal share.
    if (negative_normal) NoteNegativeNormal(slot, model_year_index, p, age);
    // 6. Normalised listing.
    if (listing) {
        for (int ri = 0; ri < 5; ++ri) {
            const Regime r = kAllRegimes[ri];
            Write(kUnitNormFrac, IndexFields(veh_class, fuel, group, age, p, r) +
                                     Reals({RegFracCoef(coef, 1, r, p, group), RegFracCoef(coef, 2, r, p, group),
                                            RegFracCoef(coef, 3, r, p, group), RegFracCoef(coef, 4, r, p, group),
                                            step_odometer, x, poly[ri], tab[ri]},
                                           false) +
                                     (negative_normal ? ",T" : ",F"),
                  "Calc_RegFrac");
        }
    }
    // 7. The chosen estimate. Without a table (bin width 0) its fractions are
    // all 0, and so are the group's rates: said once per input file.
    const bool use_table = OptionIsSet(OptionFlag::REGL);
    if (use_table && table(0, Regime::Normal, p, group) == 0.0f) WarnZeroWidth(group, p);
    const float* f = use_table ? tab : poly;
    // 8. Without Moderate and Very High shares the High regime takes the
    // Very High reduction.
    std::array<float, 5> rf = st.RegSizeFac;
    if (f[1] == 0.0f && f[3] == 0.0f) rf[2] = rf[3];
    // 9, 10. Reduction, the removed share going to Normal.
    float to_normal = 0.0f;
    for (int ri = 0; ri < 5; ++ri) to_normal += (1.0f - rf[static_cast<std::size_t>(ri)]) * f[ri];
    st.TONORMALS = to_normal;
    NoteRegFracAges(age);
    for (int ri = 1; ri < 5; ++ri) frac(kAllRegimes[ri], age, p) = f[ri] * rf[static_cast<std::size_t>(ri)];
    frac(Regime::Normal, age, p) = f[0] * rf[0] + to_normal;
    // 11. Final listing.
    if (listing) {
        Write(kUnitFinalFrac, "IVEH, IFUEL, TechGrp, AGEYR, IPOL, IREG, RSF(IREG), REGFRAC(IREG,AGEYR,IPOL), TONORMALS",
              "Calc_RegFrac");
        for (int ri = 0; ri < 5; ++ri) {
            Write(kUnitFinalFrac, IndexFields(veh_class, fuel, group, age, p, kAllRegimes[ri]) +
                                      Reals({rf[static_cast<std::size_t>(ri)], frac(kAllRegimes[ri], age, p), to_normal},
                                            true),
                  "Calc_RegFrac");
        }
    }
    return negative_normal;
}

}  // namespace zanto::engine
