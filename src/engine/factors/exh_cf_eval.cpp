// Component factors of the exhaust correction factors (see the header).
#include "engine/factors/exh_cf_eval.hpp"

#include "core/options.hpp"
#include "data/exh_cf_tables.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/tg_slots.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace zanto::engine {

namespace {

constexpr float kTmprFloor = 1.0E-5f;
constexpr float kFactorFloor = 0.001f;
constexpr float kAltMin = 1.0E-4f;
constexpr float kHumidityCap = 200.0f;
constexpr float kHumTempMin = 40.0f;
constexpr float kBaseHumCoef = -0.0047f;

// The groups are tested as ranges of the bare number, so renumbering the technology groups means
// changing this list too. ALT_FACTOR gives 0 for a group not listed.
bool AltGroup(int g) noexcept {
    return (g >= 1 && g <= 7) || g == 40 || g == 41 || (g >= 46 && g <= 48) || (g >= 76 && g <= 78) ||
           (g >= 106 && g <= 108) || (g >= 136 && g <= 138) || (g >= 228 && g <= 230);
}

// The weight of the code-1 fuel in a month: 1 in a code-1 month, 0 in a
// code-2 month, between them for mixed areas.
float MonthWeight(int month) {
    // A season value of 1 gives 1, 2 gives 0 and 1.25 gives 0.75; a value under 1 is held at
    // weight 1.
    return std::min(1.0f, 2.0f - AREA1_FUEL_SEASON()(static_cast<Season>(month)));
}

// The year groups of the fuel-effect factor's two parts.
int SeasonalGroup(int year) noexcept {
    if (year < 1992) return 0;
    if (year <= 1995) return 1;
    if (year <= 2002) return 2;
    return year == 2003 ? 3 : 4;
}
int DieselGroup(int year) noexcept {
    if (year < 1997) return 0;
    if (year <= 2000) return 1;
    return year <= 2007 ? 2 : 3;
}

}  // namespace

// The factor 4 is the number of diesel groups, so each pair of groups gets its own number: 2003
// gives 3 * 4 + 2 = 14, 2004 gives 4 * 4 + 2 = 18. A new diesel group changes this factor and
// kFuelYearClasses.
int FuelYearClass(int year) noexcept { return SeasonalGroup(year) * 4 + DieselGroup(year); }

MonthRange MonthsOfSeason(int season) noexcept {
    if (season == static_cast<int>(Season::Annual)) return {1, 12, 12};
    return {season, season, 1};
}

namespace {

// PM is tested first, so it stays quadratic even for a light petrol catalyst group that would
// otherwise take the cubic.
TmprForm::Kind TmprKindOf(Pollutant p, VehClass v, int k, Fuel f) noexcept {
    if (p == Pollutant::PM) return TmprForm::Quadratic;
    if (!HeavyDutyClass(v) && v != VehClass::MC && k == 2 && (f == Fuel::Petrol || f == Fuel::LPG))
        return TmprForm::Cubic;
    return TmprForm::Exponential;
}

// The coefficients of set r into a form.
void TmprCoefsInto(TmprForm& form, const float* c1, std::size_t step) noexcept {
    form.c1 = c1[0];
    form.c2 = c1[step];
    form.c3 = c1[2 * step];
    form.zero = form.c1 == 0.0f && form.c2 == 0.0f && form.c3 == 0.0f;
}

// The coefficients of set NORM of a form; those of MODR and HIGH follow
// kSetStep apart.
constexpr std::size_t kSetStep = data::TmprCoefTable::stride(4);
// The pointer goes to coefficient 1 of NORM. Callers reach the other sets by adding multiples of
// kSetStep, which relies on NORM, MODR and HIGH being neighbours in that order.
const float* TmprCoefsOf(Pollutant p, BasicMode m, int g) noexcept {
    return &data::TMPR_COEF()(1, m, p, TechGroup{g}, RegimeSet::NORM);
}

}  // namespace

TmprForm TmprFormOf(Pollutant p, BasicMode m, int g, RegimeSet r, VehClass v, int k, Fuel f) {
    const data::TmprCoefTable& coef = data::TMPR_COEF();
    TmprForm form;
    TmprCoefsInto(form, &coef(1, m, p, TechGroup{g}, r), data::TmprCoefTable::stride(0));
    form.kind = TmprKindOf(p, v, k, f);
    return form;
}

std::array<TmprForm, 3> TmprFormsOf(Pollutant p, BasicMode m, int g, VehClass v, int k, Fuel f) {
    const TmprForm::Kind kind = TmprKindOf(p, v, k, f);
    const float* first = TmprCoefsOf(p, m, g);
    std::array<TmprForm, 3> forms;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        TmprCoefsInto(forms[i], first + i * kSetStep, data::TmprCoefTable::stride(0));
        forms[i].kind = kind;
    }
    return forms;
}

TmprFormsInputWords TmprFormsInputsOf(Pollutant p, BasicMode m, int g, VehClass v, int k, Fuel f) {
    // A set's three coefficients are in a row (TmprCoefsInto).
    static_assert(data::TmprCoefTable::stride(0) == 1 && std::tuple_size_v<TmprFormsInputWords> == 1 + 3 * 3);
    TmprFormsInputWords w;
    // Word 0 is the kind, words 1 to 3 are NORM, 4 to 6 MODR and 7 to 9 HIGH. Bits are compared,
    // so 0.0 and -0.0 count as different inputs.
    w[0] = static_cast<std::uint32_t>(TmprKindOf(p, v, k, f));
    const float* first = TmprCoefsOf(p, m, g);
    for (std::size_t i = 0; i < 3; ++i) std::memcpy(w.data() + 1 + 3 * i, first + i * kSetStep, 3 * sizeof(float));
    return w;
}

// A T that is not finite skips the shortcut, so that it gives the same result as the full formula,
// where 0 times infinity is NaN.
float TmprForm::at(float t) const noexcept {
    // Zero coefficients give 1 + 0, e^0 or 0 (raised to 1.0 below).
    if (zero && std::isfinite(t)) return 1.0f;
    const float dt = t - 75.0f;
    float value;
    switch (kind) {
    // This form takes T itself, not T - 75, and has no added 1, so c1 is its value at T = 0.
    case Quadratic: value = (c3 * t + c2) * t + c1; break;
    case Cubic: value = ((c3 * dt + c2) * dt + c1) * dt + 1.0f; break;
    // Both branches give 1 at 75, so the factor has no jump there. With c1 = -0.01, T = 65 gives
    // e^0.1, about 1.105.
    default: value = std::exp((t < 75.0f ? c1 : c2) * dt); break;
    }
    // A result under the floor is replaced by the neutral 1.0, not raised to the floor; this also
    // catches negative values of the polynomials.
    return value < kTmprFloor ? 1.0f : value;
}

float TmprCF_Eval(float t, Pollutant p, BasicMode m, int g, RegimeSet r, VehClass v, int k, Fuel f) {
    return TmprFormOf(p, m, g, r, v, k, f).at(t);
}

float NOxHumCF_Eval(float t, float rh, BasicMode m, int g, RegimeSet r) {
    const float tp = std::max(t, kHumTempMin);
    // Specific humidity is RH times a cubic in T: 75 F and 50 percent give about 1.3165 * 50 =
    // 65.8. At 100 F and 100 percent it gives about 297, which the cap cuts to 200.
    float h = rh * (((4.37E-06f * tp - 0.00029f) * tp + 0.01594f) * tp - 0.09132f);
    h = std::min(h, kHumidityCap);
    const NOxHumCoef c = NOxHumCoefOf(m, g, r);
    const float a = c.base;
    const float b = c.coef;
    // The first and last terms rescale from the base humidity a to h; the middle one moves from
    // HUM_REF to a with the fixed coefficient. At a = 75 the last two are 1, leaving (h - 75) * b
    // + 1.
    const float value = ((h - HUM_REF) * b + 1.0f) * ((a - HUM_REF) * kBaseHumCoef + 1.0f) / (b * (a - HUM_REF) + 1.0f);
    return value < kFactorFloor ? 1.0f : value;
}

NOxHumCoef NOxHumCoefOf(BasicMode m, int g, RegimeSet r) {
    return {data::NOX_HUM_BASE()(m, TechGroup{g}, r), data::NOX_HUM_COEF()(m, TechGroup{g}, r)};
}

float ALT_FACTOR(Pollutant p, BasicMode m, int g) noexcept {
    if (!AltGroup(g) || (m != exh_mode::FtpBag2 && m != exh_mode::UcBag2 && m != exh_mode::Start)) return 0.0f;
    switch (p) {
    case Pollutant::THC: return 1.3f;
    case Pollutant::CO: return 1.9f;
    case Pollutant::NOx: return 0.6f;
    default: return 0.0f;
    }
}

float LOAD_FACTOR(Pollutant, BasicMode, int) noexcept { return 1.0f; }

// Any code other than 1 takes the second ratio.
float HIIDLE_RATIO(int code, Pollutant p) noexcept {
    const bool first = code == 1;
    switch (p) {
    case Pollutant::THC: return first ? 1.7f : 2.2f;
    case Pollutant::CO: return first ? 3.1f : 7.3f;
    case Pollutant::NOx: return first ? 2.1f : 1.8f;
    case Pollutant::PM: return first ? 2.5f : 4.3f;
    case Pollutant::CO2: return first ? 2.3f : 1.8f;
    default: return 1.0f;
    }
}

float AltCF_Eval(Pollutant p, BasicMode m, int g) {
    const AreaAverages& area = Area1();
    if (!area.sub56) return 1.0f;
    const float a = ALT_FACTOR(p, m, g);
    // ALT_FACTOR's 0 means no effect and must leave here: blended below, a share of 0.4 would turn
    // it into 0.6.
    if (a <= kAltMin) return 1.0f;
    const float share = area.sub56_share;
    // The mean of a and 1 weighted by the share: THC with a share of 0.5 gives 0.65 + 1 - 0.5 =
    // 1.15.
    const float v = (a * share + 1.0f) - share;
    return v < kFactorFloor ? 1.0f : v;
}

float LoadCF_Eval(Pollutant p, BasicMode m, int g) {
    const float v = Area1().factor * LOAD_FACTOR(p, m, g) + 1.0f;
    return v < kFactorFloor ? 1.0f : v;
}

float FuelCF_Eval(BasicMode m, Pollutant p, int g, int y, int age, int month) {
    // Index 1 is model year 1964 + 1 = 1965, and age 1 is the model year itself: y = 37 at age 3
    // gives 2003.
    const int year = y + 1963 + age;
    const float w = MonthWeight(month);
    const data::FuelEffectTable& gt = data::FUEL_EFFECT_G();
    const data::FuelEffectTable& dt = data::FUEL_EFFECT_D();
    const TechGroup tg{g};
    auto G = [&](int k) { return gt(m, p, k, tg); };
    auto D = [&](int k) { return dt(m, p, k, tg); };
    float a;
    switch (SeasonalGroup(year)) {
    case 0: a = w * G(1) + (1.0f - w) * G(2); break;
    case 1: a = w * G(3) + (1.0f - w) * G(4); break;
    case 2: a = w * G(5) + (1.0f - w) * G(6); break;
    // 2003 takes the plain mean of the coefficients for the years before and after it.
    case 3: a = ((G(5) + G(7)) * w + (G(6) + G(8)) * (1.0f - w)) * 0.5f; break;
    default: a = w * G(7) + (1.0f - w) * G(8); break;
    }
    const float s = Area1().region_share(Fuel::Diesel);
    // Coefficients 1 to 4 belong to the diesel region and 5 to 8 to the rest; 2003 blends D(3)
    // with D(7).
    const int k = DieselGroup(year) + 1;
    const float b = D(k) * s + D(k + 4) * (1.0f - s);
    // The two parts are added, so coefficients that are all zero sum to 0 and end as 1.0 below.
    const float v = a + b;
    return v < kFactorFloor ? 1.0f : v;
}

FuelCfInputWords FuelCfInputsOf(BasicMode m, Pollutant p, int g, int year, const MonthRange& months) {
    // Unused words stay zero so that equal inputs compare equal: a single month fills 22 words, a
    // whole year 33. Any new input of FuelCF_Eval has to be added here as well.
    FuelCfInputWords w{};
    std::size_t n = 0;
    const auto put = [&](float x) { w[n++] = std::bit_cast<std::uint32_t>(x); };
    w[n++] = static_cast<std::uint32_t>(SeasonalGroup(year));
    w[n++] = static_cast<std::uint32_t>(DieselGroup(year));
    put(Area1().region_share(Fuel::Diesel));
    const data::FuelEffectTable& gt = data::FUEL_EFFECT_G();
    const data::FuelEffectTable& dt = data::FUEL_EFFECT_D();
    const TechGroup tg{g};
    for (int k = 1; k <= 8; ++k) put(gt(m, p, k, tg));
    for (int k = 1; k <= 8; ++k) put(dt(m, p, k, tg));
    w[n++] = static_cast<std::uint32_t>(months.first);
    w[n++] = static_cast<std::uint32_t>(months.last);
    for (int mo = months.first; mo <= months.last && n < w.size(); ++mo) put(MonthWeight(mo));
    return w;
}

float HiIdleCF_Eval(Pollutant p, BasicMode m, const MonthRange& months) {
    if (m != exh_mode::Idle || OptionIsSet(OptionFlag::HIID)) return 1.0f;
    float sum = 0.0f;
    for (int mo = months.first; mo <= months.last; ++mo) {
        const float w = MonthWeight(mo);
        sum += w * HIIDLE_RATIO(1, p) + (1.0f - w) * HIIDLE_RATIO(2, p);
    }
    // The monthly ratios are averaged, then weighted 0.39 against 0.61 of no effect: THC with code
    // 1 throughout gives 1.7 * 0.39 + 0.61 = 1.273. The count must match the months summed.
    return sum * 0.39f / static_cast<float>(months.count) + 0.61f;
}

}  // namespace zanto::engine
