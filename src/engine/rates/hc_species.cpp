// The hydrocarbon species of a rate (see the header): the coefficient rows of
// a class, fuel, era, catalyst flag, source and mode, and the TOG, VOC and CH4
// functions evaluated on them.
#include "engine/rates/hc_species.hpp"

#include <cmath>

#include "data/hc_species_tables.hpp"
#include "engine/factors/regimes.hpp"

namespace zanto::engine {
namespace {

using Row = HcSpeciesRow;

Row RowOf(const data::HcSpecTable& t, VehClass cls, Fuel fuel, int era, int cat, int source, BasicMode m) {
    Row r{};
    for (int i = 0; i < 5; ++i) r.c[i] = t(i + 1, cls, fuel, era, cat, source, m);
    return r;
}

// f(x) = c1 + c2 x + c3/x + c4/x^2 + c5/x^3, summed in this order in single
// precision. A zero coefficient adds nothing, so a tiny x whose powers
// underflow to zero never makes 0/0.
float Eval(const Row& r, float x) {
    float f = r.c[0] + r.c[1] * x;
    const float x2 = x * x;
    if (r.c[2] != 0.0f) f = f + r.c[2] / x;
    if (r.c[3] != 0.0f) f = f + r.c[3] / x2;
    if (r.c[4] != 0.0f) f = f + r.c[4] / (x2 * x);
    return f;
}

// The row's value at 0.1, with the powers of 0.1 as literals.
float EvalAtTenth(const Row& r) {
    float f = r.c[0] + r.c[1] * 0.1f;
    if (r.c[2] != 0.0f) f = f + r.c[2] / 0.1f;
    if (r.c[3] != 0.0f) f = f + r.c[3] / 0.01f;
    if (r.c[4] != 0.0f) f = f + r.c[4] / 0.001f;
    return f;
}

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

BasicMode SpeciesTableMode(BasicMode basic_mode, VehClass cls) noexcept {
    if (basic_mode == exh_mode::Start) return UC_CLASS(cls) ? exh_mode::UcBag1 : exh_mode::FtpBag1;
    if (basic_mode == exh_mode::Idle) return exh_mode::FtpBag2;
    return basic_mode;
}

HcSpeciesRows HC_SpeciesRows(int source, Fuel fuel, int fuel_era, int cat_flag, VehClass cls, BasicMode mode) noexcept {
    HcSpeciesRows rows;
    const BasicMode m = SpeciesTableMode(mode, cls);
    const int tm = index_value(m);
    if (source < 1 || source > 2 || !IsFuel(fuel) || fuel_era < 1 || fuel_era > 2 || cat_flag < 1 || cat_flag > 2 ||
        !IsVehClass(cls) || tm < 1 || tm > 10)
        return rows;
    rows.valid = true;
    rows.exhaust = source == kSpeciesExhaust;
    rows.petrol = fuel == Fuel::Petrol;
    rows.tog = RowOf(data::TOG_COEF(), cls, fuel, fuel_era, cat_flag, source, m);
    rows.voc = RowOf(data::VOC_COEF(), cls, fuel, fuel_era, cat_flag, source, m);
    if (!rows.petrol) rows.ch4 = RowOf(data::CH4_COEF(), cls, fuel, fuel_era, cat_flag, source, m);
    return rows;
}

namespace {

// TOG of a rate x > 0 of valid rows, before the finite check: VOC and CH4
// are shares of it.
struct TogOf {
    bool low = false;  // below 0.1 g, the exhaust rows at 0.1 scaled
    float tog = 0.0f;
};
TogOf Tog(const HcSpeciesRows& rows, float x) {
    TogOf t;
    t.low = rows.exhaust && x < 0.1f;
    t.tog = t.low ? EvalAtTenth(rows.tog) / 0.1f * x : Eval(rows.tog, x);
    return t;
}
float Voc(const HcSpeciesRows& rows, float x, const TogOf& t) {
    return (t.low ? EvalAtTenth(rows.voc) : Eval(rows.voc, x)) * t.tog;
}
float Ch4(const HcSpeciesRows& rows, float x, const TogOf& t) {
    if (rows.petrol) return t.tog == 0.0f ? 0.0f : 0.15f * std::pow(x, 0.8644f);
    return (t.low ? EvalAtTenth(rows.ch4) : Eval(rows.ch4, x)) * t.tog;
}

}  // namespace

HcSpecies HC_SpeciesOf(const HcSpeciesRows& rows, float x) noexcept {
    HcSpecies s;
    if (!rows.valid || !(x > 0.0f)) return s;
    const TogOf t = Tog(rows, x);
    s.tog = Finite(t.tog);
    s.voc = Finite(Voc(rows, x, t));
    s.ch4 = Finite(Ch4(rows, x, t));
    return s;
}

float HC_SpeciesPart(const HcSpeciesRows& rows, float x, HcPart part) noexcept {
    if (!rows.valid || !(x > 0.0f)) return 0.0f;
    const TogOf t = Tog(rows, x);
    switch (part) {
    case HcPart::TOG: return Finite(t.tog);
    case HcPart::VOC: return Finite(Voc(rows, x, t));
    default: return Finite(Ch4(rows, x, t));
    }
}

}  // namespace zanto::engine
