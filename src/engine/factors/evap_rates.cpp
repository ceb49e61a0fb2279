// Evaporative basic rates of a technology group (see the header).
#include "engine/factors/evap_rates.hpp"

#include "core/checked_output.hpp"
#include "core/messages.hpp"
#include "core/name_tables.hpp"
#include "core/text.hpp"
#include "data/basic_rate_tables.hpp"
#include "data/evap_rate_tables.hpp"
#include "data/hourly_profiles.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/cf_cache.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/im_evaluation.hpp"
#include "scenario/selections.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace zanto::engine {

namespace {

constexpr Pollutant kEvap = Pollutant::EvapHC;

TechGroup group_index(int g) { return static_cast<TechGroup>(g); }
// The resting and diurnal modes, whose losses the parked-vehicle workers
// work out.
constexpr BasicMode kParkedModes[] = {evap_mode::PartialDayResting, evap_mode::MultiDayResting,
                                      evap_mode::PartialDayDiurnal, evap_mode::MultiDayDiurnal};

std::string real_text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

// Called for a value found not finite: the input file fails under the
// routine, naming the value and where it came from.
[[noreturn]] void fail_not_finite(float v, const char* routine, const std::string& what) {
    FailInputFile(routine, "Non-finite value " + real_text(v) + " of " + what + "; the rates cannot be used.");
}

// Sets the slot's plane (the slot is the last index) of a run array to 0.
void zero_slot_plane(RunArray& a, int slot) {
    if (!a.allocated() || a.size() == 0) return;
    const int d = a.rank() - 1;
    if (!a.holds(d, slot, slot)) return;
    const std::size_t plane = a.stride(d);
    std::fill_n(a.data() + plane * static_cast<std::size_t>(slot - a.extent(d).lo), plane, 0.0f);
}

// The ages of each slot's running-loss increments (EV_RUNLS_TRIP) that may
// hold anything but 0: Evap_RunLoss_BER, their only writer, notes the age it
// writes, and the ages outside the span are 0. Every age at the start.
struct AgeSpan {
    int first;
    int last;
};
std::array<AgeSpan, kTgSlotsUsed>& trip_ages() noexcept {
    static std::array<AgeSpan, kTgSlotsUsed> spans = [] {
        std::array<AgeSpan, kTgSlotsUsed> s;
        s.fill({1, kAgeCount});
        return s;
    }();
    return spans;
}

void note_trip_age(int slot, int age) noexcept {
    if (slot < 1 || slot > kTgSlotsUsed) return;
    AgeSpan& w = trip_ages()[static_cast<std::size_t>(slot - 1)];
    w.first = std::min(w.first, age);
    w.last = std::max(w.last, age);
}

// Sets the increments of ages from `first_age` to 45 of the slot to 0 (the
// ages of those that may hold anything).
void zero_ages_from(EvRunLsTripTable& t, int slot, int first_age) {
    if (first_age > kAgeCount) return;
    constexpr std::size_t per_age = static_cast<std::size_t>(kEvTripBins * kRegimes);
    AgeSpan& w = trip_ages()[static_cast<std::size_t>(slot - 1)];
    const int from = std::max({first_age, 1, w.first});
    if (from <= w.last) {
        float* at = &t(1, Regime::Normal, index_from<Age>(from), index_from<TgSlot>(slot));
        std::fill_n(at, per_age * static_cast<std::size_t>(w.last - from + 1), 0.0f);
    }
    w.last = std::min(w.last, std::max(first_age, 1) - 1);
    if (w.last < w.first) w = {kAgeCount + 1, 0};
}

// Entries (hours or temperature entries) of the resting and diurnal arrays.
int loss_entries() {
    const RunArray& a = RUN_ARRAYS().EV_REST;
    return a.allocated() && a.rank() == 4 ? a.extent(1).count : 0;
}

// The month's 24 hourly temperatures of the area.
std::span<const float, kHourCount> month_temps(int month) {
    return std::span<const float, kHourCount>(&AREA1_TEMP()(kFirstHour, index_from<Season>(month)), kHourCount);
}

float rvp_limited(float p) { return std::max(std::min(p, 12.0f), 6.5f); }

// a where c holds, else b: a selection by the values' bits, which a loop
// takes lane by lane.
inline float Select(bool c, float a, float b) noexcept {
    const std::uint32_t m = 0U - static_cast<std::uint32_t>(c);
    return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & m) | (std::bit_cast<std::uint32_t>(b) & ~m));
}

// The parked-loss worker of mode 3 (resting) or 6 (diurnal), day 1.
void parked_worker(BasicMode mode) {
    EvapStepRec& st = EvapStep();
    st.mode = mode;
    Zero_Regime_BER(mode);
    const bool rest = mode == evap_mode::PartialDayResting;
    const char* routine = rest ? "Evap_RestLoss_BER" : "Evap_Diurnal_BER";
    RunArrays& ra = RUN_ARRAYS();
    RunArrays::EvParkedLossArray& part = rest ? ra.EV_REST : ra.EV_DIUR;
    RunArrays::EvParkedLossArray& all = rest ? ra.EV_REST_ALL : ra.EV_DIUR_ALL;
    const TgSlot s = index_from<TgSlot>(st.slot);
    const int g = st.tg;
    const ParkedLossCurve curves[kRegimes] = {
        {mode, Regime::Normal, g, data::BER_ZM(Regime::Normal)(kEvap, mode, group_index(g))},
        {mode, Regime::Moderate, g, data::BER_ZM(Regime::Moderate)(kEvap, mode, group_index(g))},
        {mode, Regime::High, g, data::BER_ZM(Regime::High)(kEvap, mode, group_index(g))},
        {mode, Regime::VeryHigh, g, data::BER_ZM(Regime::VeryHigh)(kEvap, mode, group_index(g))},
        {mode, Regime::SuperHigh, g, data::BER_ZM(Regime::SuperHigh)(kEvap, mode, group_index(g))},
    };
    const int entries = loss_entries();

    if (!st.zanto) {
        const engine::Area1DiurnalTable& temps = AREA1_TEMP();
        const engine::Area1RvpTable& rvps = AREA1_RVP();
        // By season slot: a month, or the one slot of "N/A".
        bool rising[kSeasonCount][kHourCount];
        float rvp[kSeasonCount];
        for (int m = st.first_month; m <= st.last_month; ++m) {
            rvp[m - 1] = rvp_limited(rvps(index_from<Season>(m), st.cal_year));
            for (int h = 1; h <= kHourCount; ++h) rising[m - 1][h - 1] = TempRising(h, month_temps(m));
        }
        const float n = static_cast<float>(st.month_count);
        for (int h = 1; h <= kHourCount; ++h) {
            for (Regime r : kAllRegimes) {
                st.regime = r;
                float sum_part = 0.0f;
                float sum_all = 0.0f;
                for (int m = st.first_month; m <= st.last_month; ++m) {
                    const float t = temps(index_from<Hour>(h), index_from<Season>(m));
                    const float p = rvp[m - 1];
                    const float loss = curves[index_value(r) - 1].loss(t, p);
                    if (!std::isfinite(loss))
                        fail_not_finite(loss, routine,
                                        "the loss at " + real_text(t) + " F and " + real_text(p) + " psi (hour " +
                                            IntToText(h) + ", month " + IntToText(m) + ")");
                    sum_all += loss;
                    if (rising[m - 1][h - 1] != rest) sum_part += loss;
                }
                part(1, h, r, s) = sum_part / n;
                all(1, h, r, s) = sum_all / n;
            }
        }
    } else {
        const float p = rvp_limited(AREA1_RVP()(index_from<Season>(st.season), st.cal_year));
        const int n = std::min(st.scen ? st.scen->temp_count : 0, entries);
        for (int e = 1; e <= n; ++e) {
            const float t = st.scen->temps(e);
            for (Regime r : kAllRegimes) {
                const float loss = curves[index_value(r) - 1].loss(t, p);
                if (!std::isfinite(loss)) fail_not_finite(loss, routine,
                               "the loss at " + real_text(t) + " F and " + real_text(p) + " psi (temperature entry " +
                                   IntToText(e) + ")");
                part(1, e, r, s) = loss;
            }
        }
        for (int e = 1; e <= entries; ++e)
            for (Regime r : kAllRegimes) all(1, e, r, s) = part(1, e, r, s);
    }

    const float f = EvapClassFactor(g, st.veh_class);
    if (f != 1.0f)
        for (int e = 1; e <= entries; ++e)
            for (Regime r : kAllRegimes) {
                part(1, e, r, s) *= f;
                all(1, e, r, s) *= f;
            }
}

// Days 2 and 3 of mode 4 (resting) or 7 (diurnal) from day 1.
void multiday_worker(BasicMode mode) {
    EvapStepRec& st = EvapStep();
    st.mode = mode;
    Zero_Regime_BER(mode);
    RunArrays& ra = RUN_ARRAYS();
    const bool rest = mode == evap_mode::MultiDayResting;
    RunArrays::EvParkedLossArray* arrays[2] = {rest ? &ra.EV_REST : &ra.EV_DIUR,
                                               rest ? &ra.EV_REST_ALL : &ra.EV_DIUR_ALL};
    const MultiDayFactors f = EvapMultiDayFactors(mode, st.tg);
    const int entries = loss_entries();
    const TgSlot s = index_from<TgSlot>(st.slot);
    for (RunArrays::EvParkedLossArray* a : arrays)
        for (int e = 1; e <= entries; ++e)
            for (Regime r : kAllRegimes) {
                const float d1 = (*a)(1, e, r, s);
                (*a)(2, e, r, s) = d1 * f.day2;
                (*a)(3, e, r, s) = d1 * f.day3;
            }
}

// Regime fraction of regime r at age a from its curve (regime group 6 - r).
float regime_curve(Regime r, int a, BasicMode mode, int g) {
    const data::EvRegFracCoefTable& t = data::EV_REGFRAC_COEF();
    const int grp = 6 - static_cast<int>(r);
    const float c1 = t(1, grp, mode, group_index(g));
    const float c2 = t(2, grp, mode, group_index(g));
    const float c3 = t(3, grp, mode, group_index(g));
    const float c4 = t(4, grp, mode, group_index(g));
    const float age = static_cast<float>(a);
    float f = 0.0f;
    if (r == Regime::Normal || r == Regime::Moderate) {
        f = std::min(c1 + c2 * age + c3 * age * age, c4);
    } else if (c2 + c3 > 0.0f) {
        f = c1 / (c2 + c3 * std::exp(c4 * age));
    }
    return std::max(f, 0.0f);
}

// ---- the kept evaporative parts ----

// The resting and diurnal losses of a slot and the regime fractions of a
// group's ages are kept in the cache type of the correction factors
// (cf_cache.hpp), under the numbers they are worked out from: the losses
// under the group's curves and multi-day factors, its class factor and the
// temperatures and vapour pressures they are evaluated at; the fractions
// under the group's curve coefficients. The losses are forgotten at a new
// area, calendar year or scenario, the fractions at a new scenario, only to
// bound their number.
using EvapKey = KeyWordsOf<1024>;
enum class EvapPart : int { ParkedLosses = 1, RegimeFractions = 2 };

struct KeptEvap {
    CfPartCache losses, fractions;
    KeptScope loss_scope, fraction_scope;
    EvapKey key;
};

KeptEvap& kept_evap() {
    static KeptEvap* k = new KeptEvap;  // calculation thread only
    return *k;
}

void keep_scope(const scenario::ScenRec& scen, const RunPosition& pos) {
    KeptEvap& k = kept_evap();
    if (k.loss_scope.enter({&scen, scen.scen_no, pos.cal_year, pos.area_index, pos.sub_area})) k.losses.clear();
    if (k.fraction_scope.enter({&scen, scen.scen_no})) k.fractions.clear();
}

// The numbers the resting and diurnal losses of the step's group are worked
// out from (parked_worker, multiday_worker).
void push_loss_inputs(EvapKey& key, const EvapStepRec& st, int entries) {
    key.push(static_cast<int>(EvapPart::ParkedLosses));
    key.push(st.tg);
    key.push(EvapClassFactor(st.tg, st.veh_class));
    key.push(st.zanto ? 1 : 0);
    key.push(entries);
    for (BasicMode mode : {evap_mode::PartialDayResting, evap_mode::PartialDayDiurnal})
        for (Regime r : kAllRegimes) {
            const ParkedLossCurve c(mode, r, st.tg, data::BER_ZM(r)(kEvap, mode, group_index(st.tg)));
            const float words[] = {c.k1, c.k2, c.k3, c.k4, c.c1, c.c2, c.c3, c.c4, c.b};
            key.push(words, std::size(words));
            key.push(c.high ? 1 : 0);
        }
    for (BasicMode mode : {evap_mode::MultiDayResting, evap_mode::MultiDayDiurnal}) {
        const MultiDayFactors f = EvapMultiDayFactors(mode, st.tg);
        key.push(f.day2);
        key.push(f.day3);
    }
    if (!st.zanto) {
        key.push(st.first_month);
        key.push(st.last_month);
        key.push(st.month_count);
        for (int m = st.first_month; m <= st.last_month; ++m) {
            key.push(month_temps(m).data(), kHourCount);
            key.push(rvp_limited(AREA1_RVP()(index_from<Season>(m), st.cal_year)));
        }
        return;
    }
    const int n = std::min(st.scen ? st.scen->temp_count : 0, entries);
    key.push(n);
    for (int e = 1; e <= n; ++e) key.push(st.scen->temps(e));
    key.push(rvp_limited(AREA1_RVP()(index_from<Season>(st.season), st.cal_year)));
}

// The resting and diurnal losses of days 1 to 3 of the step's slot (modes
// 3, 4, 6, 7), worked out or taken from those kept under the same inputs.
void parked_losses() {
    EvapStepRec& st = EvapStep();
    KeptEvap& k = kept_evap();
    const int entries = loss_entries();
    k.key.n = 0;
    push_loss_inputs(k.key, st, entries);
    RunArrays& ra = RUN_ARRAYS();
    RunArrays::EvParkedLossArray* const arrays[] = {&ra.EV_REST, &ra.EV_REST_ALL, &ra.EV_DIUR, &ra.EV_DIUR_ALL};
    // The slot is the last index: its plane is one run.
    const auto plane = [&](RunArrays::EvParkedLossArray& a) {
        return a.data() + a.offset_of(1, a.extent(1).lo, Regime::Normal, index_from<TgSlot>(st.slot));
    };
    // Without entries (no temperature listed) there is no plane to keep.
    const bool keep = entries > 0 && k.key.fits();
    const std::size_t per = keep ? arrays[0]->stride(3) : 0;
    const std::size_t at = keep ? k.losses.find(k.key) : CfPartCache::kNone;
    if (at != CfPartCache::kNone) {
        // What the workers leave besides the losses.
        for (BasicMode m : kParkedModes) Zero_Regime_BER(m);
        st.mode = evap_mode::MultiDayDiurnal;
        if (!st.zanto) st.regime = Regime::SuperHigh;
        const float* v = k.losses.at(at);
        for (RunArrays::EvParkedLossArray* a : arrays) {
            std::memcpy(plane(*a), v, per * sizeof(float));
            v += per;
        }
        return;
    }
    Evap_RestLoss_BER();
    Evap_RestLoss_MultiDay();
    Evap_Diurnal_BER();
    Evap_Diurnal_MultiDay();
    if (!keep) return;
    float* v = k.losses.at(k.losses.add(k.key, std::size(arrays) * per));
    for (RunArrays::EvParkedLossArray* a : arrays) {
        std::memcpy(v, plane(*a), per * sizeof(float));
        v += per;
    }
}

// The regime fractions of the group's ages (kRegimes of each evaporative
// mode, in mode order), kept under its curve coefficients: a flag per age
// (worked out or not), then a row per age. Null for a key too long.
constexpr int kEvapModes = [] {
    int n = 0;
    for (BasicMode m : index_range<BasicMode>(1, kBasicModes)) n += MODE_ON(m, kEvap) ? 1 : 0;
    return n;
}();
constexpr std::size_t kFractionRow = static_cast<std::size_t>(kEvapModes * kRegimes);

float* kept_fractions(int g) {
    KeptEvap& k = kept_evap();
    k.key.n = 0;
    k.key.push(static_cast<int>(EvapPart::RegimeFractions));
    k.key.push(g);
    const data::EvRegFracCoefTable& t = data::EV_REGFRAC_COEF();
    k.key.push(&t(1, 1, evap_mode::HotSoak, group_index(g)), data::EvRegFracCoefTable::stride(3));
    if (!k.key.fits()) return nullptr;
    std::size_t at = k.fractions.find(k.key);
    if (at == CfPartCache::kNone) {
        at = k.fractions.add(k.key, kAgeCount + kAgeCount * kFractionRow);
        std::fill_n(k.fractions.at(at), kAgeCount, 0.0f);
    }
    return k.fractions.at(at);
}

}  // namespace

void ForgetKeptEvapRates() noexcept {
    KeptEvap& k = kept_evap();
    k.losses.clear();
    k.fractions.clear();
    k.loss_scope = {};
    k.fraction_scope = {};
}

EvRegFracTable& EV_REGFRAC() {
    static EvRegFracTable* t = new EvRegFracTable;
    return *t;
}

static_assert(EvRegFracTable::size() % kTgSlotsUsed == 0 && EvRegFracTable::size() / kTgSlotsUsed == 5 * 45 * 10);

namespace {
// The slots 1..n of EV_REGFRAC, and in them the ages 1..a, may hold
// something (Calc_Evap_TG_BER, its only writer, notes its slot and ages);
// the others are 0.
int& ev_regfrac_slots() noexcept {
    static int n = kTgSlotsUsed;
    return n;
}
int& ev_regfrac_ages() noexcept {
    static int n = kAgeCount;
    return n;
}
}  // namespace

void NoteRunLossTripWritten(int slot, int age) noexcept { note_trip_age(slot, age); }

EvRunLsTripTable& EV_RUNLS_TRIP() {
    static EvRunLsTripTable* t = new EvRunLsTripTable;
    return *t;
}

EvapStepRec& EvapStep() {
    static EvapStepRec s;
    return s;
}

float EvapClassFactor(int group, VehClass veh_class) {
    if (!scenario::IMIsExhItem(group)) return 1.0f;
    const int c = static_cast<int>(veh_class);
    if (c == 3) return 1.3f;
    if (c == 4 || c == 5) return 1.8f;
    if (c >= 6 && c <= 15) return 2.0f;
    return 1.0f;
}

MultiDayFactors EvapMultiDayFactors(BasicMode mode, int group) {
    const int g = group;
    if ((g >= 1 && g <= 5) || (g >= 21 && g <= 25)) return {1.01f, 1.01f};
    if (g == 14 || g == 15 || g == 17 || g == 34 || g == 35 || g == 37) return {1.0f, 1.0f};
    if ((g == 16 || g == 36) && mode == evap_mode::MultiDayResting) return {1.0f, 1.0f};
    return {1.53f, 1.86f};
}

ParkedLossCurve::ParkedLossCurve(BasicMode mode, Regime r, int g, float b_const) : b(b_const) {
    const data::EvTgCoefTable& k = data::EV_TG_COEF();
    const int rec = data::EvTgRecord(mode, r);
    const TechGroup tg = group_index(g);
    k1 = k(1, rec, tg);
    k2 = k(2, rec, tg);
    k3 = k(3, rec, tg);
    k4 = k(4, rec, tg);
    const data::EvTempCoefTable& c = mode == evap_mode::PartialDayResting ? data::EV_REST_TCOEF() : data::EV_DIUR_TCOEF();
    c1 = c(1, r, tg);
    c2 = c(2, r, tg);
    c3 = c(3, r, tg);
    c4 = c(4, r, tg);
    high = r == Regime::High;
}

float ParkedLossCurve::loss(float temp_f, float rvp_psi) const noexcept {
    const float t = std::min(temp_f, 110.0f);
    const float tr = std::max(55.0f, t);
    const float u = tr + 15.0f;
    const float d = k1 + k2 * u + k3 * 9.0f + k4 * 9.0f * u;
    const float f = d <= 0.0f ? 1.0f : (k1 + k2 * u + k3 * rvp_psi + k4 * rvp_psi * u) / d;
    const float start = high ? 40.0f : 55.0f;
    const float brk = high ? 70.0f : 65.0f;
    const float tl = std::max(start, t);
    if (tl > brk) return f * (c3 * tl * tl * tl + c2 * tl * tl + c1 * tl + b);
    return f * c4 * (tl - start);
}

void Zero_Regime_BER(BasicMode mode) {
    const EvapStepRec& st = EvapStep();
    for (Regime r : kAllRegimes) REG_BER()(st.age, st.pollutant, mode, r) = 0.0f;
}

void Evap_HotSoak_BER() {
    EvapStepRec& st = EvapStep();
    st.mode = evap_mode::HotSoak;
    const int a = st.age;
    RegBerTable& rb = REG_BER();
    for (Regime r : kAllRegimes) rb(a, kEvap, evap_mode::HotSoak, r) = 0.0f;
    const int id = TG_SLOTS().evap.id(st.slot);
    if (id >= 1 && id <= kTechGroupCount) {
        Fuel fuel = Get_TG_Fuel(id, true);
        if (!IsFuel(fuel)) fuel = Fuel::Petrol;
        const float o = AREA1_ODO()(index_from<Age>(a), fuel, st.veh_class);
        for (Regime r : kAllRegimes) {
            st.regime = r;
            const int type = data::EV_HTSK_EQTYPE()(r, group_index(id));
            if (type < 1 || type > 4) continue;  // no equation: rate 0
            const bool expo = type >= 3;
            const bool by_age = type == 1 || type == 3;
            const float x = (by_age ? static_cast<float>(a) : 0.0f) + (by_age ? 0.0f : o);
            float y = x * data::BER_DR(r)(kEvap, evap_mode::HotSoak, group_index(id)) +
                      data::BER_ZM(r)(kEvap, evap_mode::HotSoak, group_index(id));
            const float exponent = y;
            if (expo) y = std::exp(y);
            if (!std::isfinite(y)) fail_not_finite(y, "Evap_HotSoak_BER",
                           "the hot-soak rate of group " + IntToText(id) + ", regime " +
                               IntToText(static_cast<int>(r)) + ", age " + IntToText(a) + " (exponent " +
                               real_text(exponent) + ")");
            rb(a, kEvap, evap_mode::HotSoak, r) = y;
        }
    }
    const float f = EvapClassFactor(st.tg, st.veh_class);
    rb(a, kEvap, evap_mode::HotSoak, Regime::Normal) *= f;
    rb(a, kEvap, evap_mode::HotSoak, Regime::Moderate) *= f;
    RunArrays::EvAgeRateArray& out = RUN_ARRAYS().EV_HTSK;
    for (Regime r : {Regime::Normal, Regime::Moderate, Regime::High})
        out(index_from<Age>(a), r, index_from<TgSlot>(st.slot)) = rb(a, kEvap, evap_mode::HotSoak, r);
    Zero_Regime_BER(evap_mode::HotSoak);
}

void Evap_RunLoss_BER() {
    EvapStepRec& st = EvapStep();
    const int a = st.age;
    const int g = st.tg;
    const float age = static_cast<float>(a);
    const float o = AREA1_ODO()(index_from<Age>(a), st.fuel, st.veh_class);
    RegBerTable& rb = REG_BER();
    st.mode = evap_mode::RunningLoss;
    float base[kRegimes];
    for (Regime r : kAllRegimes) {
        const float v = data::EV_AGE_COEF()(r, group_index(g)) * age +
                        data::BER_ZM(r)(kEvap, evap_mode::RunningLoss, group_index(g)) +
                        data::BER_DR(r)(kEvap, evap_mode::RunningLoss, group_index(g)) * 10000.0f * o;
        if (!std::isfinite(v)) fail_not_finite(v, "Evap_RunLoss_BER",
                       "the running-loss base rate of group " + IntToText(g) + ", regime " +
                           IntToText(static_cast<int>(r)) + ", age " + IntToText(a) + " (odometer " +
                           real_text(o) + ")");
        base[static_cast<int>(r) - 1] = v;
        rb(a, kEvap, evap_mode::RunningLoss, r) = v;
    }
    const data::TripDurBinTable& bins = data::TRIP_DUR_BINS();
    float t[kEvTripBins];
    for (int i = 1; i <= kEvTripBins; ++i) t[i - 1] = static_cast<float>(bins(i));
    EvRunLsTripTable& trip = EV_RUNLS_TRIP();
    const TgSlot slot = index_from<TgSlot>(st.slot);
    for (Regime r : kAllRegimes) {
        st.regime = r;
        const float A = data::EV_RUNLS_TRIP_A()(r, group_index(g));
        const float B = data::EV_RUNLS_TRIP_B()(r, group_index(g));
        const float b = base[static_cast<int>(r) - 1];
        const float slope = A * 25.0f + B * 625.0f;
        float* out = &trip(1, r, index_from<Age>(a), slot);
        // Both forms for every bin and the one of the bin's length taken (by
        // their bits, no branch), so that the loop runs over the bins side by
        // side.
        const float cap = 350.0f - b;
        for (int i = 0; i < kEvTripBins; ++i) {
            const float ti = t[i];
            const float short_trip = (B * ti + A) * ti;
            const float longer = (ti / 25.0f - 1.0f) * b + (slope * ti) / 25.0f;
            const float long_trip = Select(cap < longer, cap, longer);  // std::min(longer, cap)
            const float d = Select(ti <= 25.0f, short_trip, long_trip);
            out[i] = Select(d + b < 0.0f, -b, d);
        }
    }
    note_trip_age(st.slot, a);
    RunArrays::EvAgeRateArray& out = RUN_ARRAYS().EV_RUNLS;
    for (Regime r : kAllRegimes) out(index_from<Age>(a), r, index_from<TgSlot>(st.slot)) = base[index_value(r) - 1];
    Zero_Regime_BER(evap_mode::RunningLoss);
}

void Evap_RestLoss_BER() { parked_worker(evap_mode::PartialDayResting); }
void Evap_Diurnal_BER() { parked_worker(evap_mode::PartialDayDiurnal); }
void Evap_RestLoss_MultiDay() { multiday_worker(evap_mode::MultiDayResting); }
void Evap_Diurnal_MultiDay() { multiday_worker(evap_mode::MultiDayDiurnal); }

void Calc_Evap_TG_BER(scenario::ScenRec& scen, RunPosition& pos) {
    static constexpr const char* kRoutine = "Calc_Evap_TG_BER";
    data::TraceStep("Calc_Evap_TG_BER", pos.tg);
    // Every season a scenario may name: the months, "N/A" (13) and annual;
    // the weather tables hold all fifteen slots.
    if (!IsVehClass(pos.veh_class) || pos.tg_slot < 1 || pos.tg_slot > kTgSlotsUsed ||
        pos.tg < 1 || pos.tg > kTechGroupCount || !scenario::IsValidSeason(pos.season) ||
        pos.cal_year < kFirstModelYear || pos.cal_year > kLastModelYear) {
        ErrorMsg(kRoutine, "Step out of range: class " + IntToText(index_value(pos.veh_class)) + ", slot " +
                               IntToText(pos.tg_slot) + ", group " + IntToText(pos.tg) + ", season " +
                               IntToText(pos.season) + ", calendar year " + IntToText(pos.cal_year));
        return;
    }
    RunArrays& ra = RUN_ARRAYS();
    for (const RunArray* a : std::initializer_list<const RunArray*>{&ra.EV_HTSK, &ra.EV_RUNLS, &ra.EV_REST, &ra.EV_REST_ALL,
                                                                    &ra.EV_DIUR, &ra.EV_DIUR_ALL, &ra.TG_BER_NO_IM})
        if (!a->allocated()) {
            ErrorMsg(kRoutine, "The run work array " + std::string(a->name()) + " is not allocated.");
            return;
        }

    const bool zanto = scenario::IsZantoMode(scen);
    if (!zanto && loss_entries() != kHourCount) {
        ErrorMsg(kRoutine, "The resting and diurnal arrays do not hold 24 hours.");
        return;
    }
    EvapStepRec& st = EvapStep();
    st.scen = &scen;
    st.zanto = zanto;
    st.veh_class = pos.veh_class;
    st.slot = pos.tg_slot;
    st.tg = pos.tg;
    st.fuel = IsFuel(pos.fuel) ? pos.fuel : Fuel::Petrol;  // no fuel letter: petrol
    st.pollutant = kEvap;
    st.cal_year = pos.cal_year;
    st.season = pos.season;
    if (pos.season == 15) {
        st.first_month = 1;
        st.last_month = 12;
        st.month_count = 12;
    } else {
        st.first_month = st.last_month = pos.season;
        st.month_count = 1;
    }

    const int s = st.slot;
    const int last = std::min(AgeRange().last + 1, kAgeCount);
    // The hot-soak and running-loss rates of the ages the type reads: the
    // inventory reads those of the step's age only, the other types those of
    // every age to the one after the step's last. (The regime fractions of
    // every age are worked out in any case: the I/M model reads them.)
    const bool talvek = scenario::IsTalvekMode(scen);
    const int rates_first = talvek ? std::max(AgeRange().first, 1) : 1;
    const int rates_last = talvek ? std::min(AgeRange().last, kAgeCount) : last;
    zero_slot_plane(ra.EV_HTSK, s);
    // The running-loss increments of the ages of the step are all written below.
    zero_ages_from(EV_RUNLS_TRIP(), s, talvek ? 1 : last + 1);
    zero_slot_plane(ra.EV_RUNLS, s);
    for (RunArray* a : {&ra.EV_REST, &ra.EV_DIUR, &ra.EV_REST_ALL, &ra.EV_DIUR_ALL}) zero_slot_plane(*a, s);

    EvRegFracTable& frac = EV_REGFRAC();
    ev_regfrac_slots() = std::max(ev_regfrac_slots(), std::clamp(s, 0, kTgSlotsUsed));
    ev_regfrac_ages() = std::max(ev_regfrac_ages(), last);
    RunArrays::BasicRateArray& ber = ra.TG_BER_NO_IM;
    const TgSlot slot = index_from<TgSlot>(s);
    keep_scope(scen, pos);
    float* const fractions = kept_fractions(st.tg);
    float fresh[kFractionRow];
    for (Age age : index_range<Age>(1, last)) {
        const int a = index_value(age);
        st.age = a;
        if (a >= rates_first && a <= rates_last) {
            Evap_HotSoak_BER();
            Evap_RunLoss_BER();
        } else {
            // What the two leave of their scratch rates.
            Zero_Regime_BER(evap_mode::HotSoak);
            Zero_Regime_BER(evap_mode::RunningLoss);
        }
        if (a == 1) {
            // The resting and diurnal losses do not depend on age: worked
            // out once, the later ages only clear their scratch rates.
            parked_losses();
        } else {
            for (BasicMode m : kParkedModes) Zero_Regime_BER(m);
        }
        // The regime fractions of the age, worked out once for the group.
        float* row = fractions ? fractions + kAgeCount + static_cast<std::size_t>(a - 1) * kFractionRow : fresh;
        const bool known = fractions && fractions[a - 1] != 0.0f;
        int k = 0;
        for (BasicMode bm : index_range<BasicMode>(1, kBasicModes)) {
            if (!MODE_ON(bm, kEvap)) continue;
            float* f = row + static_cast<std::size_t>(k++) * kRegimes;
            if (!known) {
                float sum = 0.0f;
                for (Regime r : kAllRegimes) {
                    const float v = regime_curve(r, a, bm, st.tg);
                    if (!std::isfinite(v)) fail_not_finite(v, kRoutine,
                                   "the regime fraction of group " + IntToText(st.tg) + ", regime " +
                                       IntToText(static_cast<int>(r)) + ", mode " + IntToText(index_value(bm)) + ", age " +
                                       IntToText(a));
                    f[static_cast<int>(r) - 1] = v;
                    sum += v;
                }
                if (sum == 0.0f) sum = 1.0f;
                const bool keep = sum > 0.9999995f && sum < 1.0000005f;
                if (!keep)
                    for (int r = 0; r < kRegimes; ++r) f[r] /= sum;
            }
            float v = 0.0f;
            for (Regime r : kAllRegimes) {
                const float fr = f[static_cast<int>(r) - 1];
                frac(r, age, bm, slot) = fr;
                v += fr * REG_BER()(a, kEvap, bm, r);
            }
            for (RegimeSet set : {RegimeSet::ALL, RegimeSet::NORM, RegimeSet::MODR, RegimeSet::HIGH})
                ber(age, kEvap, bm, slot, set) = v;
        }
        if (fractions) fractions[a - 1] = 1.0f;
    }
}

void Zero_CF_ModelYear_Work(bool whole) noexcept {
    if (whole) {
        NoteRegFracAges(kAgeCount);
        ev_regfrac_slots() = kTgSlotsUsed;
        ev_regfrac_ages() = kAgeCount;
        NoteEvRegFracImWritten(kTgSlotsUsed, kAgeCount);
    }
    ZeroRegFrac();
    // Regime, age, mode, slot: the ages 1..a of a mode and slot are one run.
    int& n = ev_regfrac_slots();
    int& ages = ev_regfrac_ages();
    EvRegFracTable& t = EV_REGFRAC();
    for (TgSlot slot : index_range<TgSlot>(1, n))
        for (BasicMode m : index_range<BasicMode>(1, kBasicModes))
            std::fill_n(&t(Regime::Normal, kFirstAge, m, slot), EvRegFracTable::stride(1) * static_cast<std::size_t>(ages),
                        0.0f);
    n = 0;
    ages = 0;
    Zero_EV_RegFrac_IM();
}

}  // namespace zanto::engine
