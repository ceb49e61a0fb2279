// The population forecast and the replacement programmes (see the header).
#include "engine/activity/pop_forecast.hpp"

#include "core/messages.hpp"
#include "core/options.hpp"
#include "data/tg_fractions.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace zanto::engine {

namespace {

constexpr int kGroups = kTechGroupCount;

// Last model year of groups 1..3 of classes 2..13.
constexpr int kMyBound[12][3] = {
    {1995, 1996, 1996},  // 2 TAXI
    {1995, 1998, 2001},  // 3 LGV3
    {1995, 1998, 2001},  // 4 LGV4
    {1995, 1997, 2001},  // 5 LGV6
    {1995, 1997, 2001},  // 6 HGV7
    {1995, 1997, 2001},  // 7 HGV8
    {1995, 1998, 2003},  // 8 PLB
    {1995, 1998, 2001},  // 9 PV4
    {1995, 1998, 2003},  // 10 PV5
    {1995, 1997, 2001},  // 11 NFB6
    {1995, 1997, 2001},  // 12 NFB7
    {1995, 1997, 2001},  // 13 NFB8
};

// The fuels of a class's population.

// The fuel of a replacement programme's record (its number 1..3); kNoFuel
// for any other number.
Fuel programme_fuel(int number) {
    const Fuel f = index_from<Fuel>(number);
    return IsFuel(f) ? f : kNoFuel;
}

// The fuel of each exhaust group (kNoFuel: none), looked up once.
const std::array<Fuel, kGroups + 1>& group_fuels() {
    static const std::array<Fuel, kGroups + 1> f = [] {
        std::array<Fuel, kGroups + 1> x{};
        x.fill(kNoFuel);
        for (int t = 1; t <= kGroups; ++t) x[static_cast<std::size_t>(t)] = ExhTgFuel(t);
        return x;
    }();
    return f;
}

// The groups of a model year and class with a share above 0, by fuel, in
// ascending group number. Room for every group.
struct FuelLists {
    std::array<std::array<int, kGroups>, 3> id;
    std::array<int, 3> n{};

    // The place of a fuel's list.
    static std::size_t place(Fuel f) { return static_cast<std::size_t>(index_value(f) - 1); }

    void build(const data::TgFracTable& fr, int m, VehClass v) {
        n = {0, 0, 0};
        const auto& fuel = group_fuels();
        const float* row = &fr(1, m, v);
        for (int t = 1; t <= kGroups; ++t) {
            if (!(row[t - 1] > 0.0f)) continue;
            const Fuel f = fuel[static_cast<std::size_t>(t)];
            if (!IsFuel(f)) continue;
            id[place(f)][static_cast<std::size_t>(n[place(f)]++)] = t;
        }
    }
    int count(Fuel f) const { return n[place(f)]; }
    int at(Fuel f, int i) const { return id[place(f)][static_cast<std::size_t>(i)]; }
};

// The programme's group slots of the class (numbers below 1 skipped).
template <class Fn>
void for_listed(const data::DcvTgList& list, int slots, VehClass v, Fn fn) {
    for (int j = 1; j <= std::min(slots, data::kDcvSlots); ++j) {
        const int t = list(v, j);
        if (t >= 1 && t <= kGroups) fn(t);
    }
}

bool is_euro_iv(const data::DcvProgram& prog) {
    return prog.trimmed_name() == "EuroIVDCV";
}

// One record per age 1..45.
template <class T>
struct ByAge {
    std::array<T, kAgeCount> by_age{};
    T& operator[](Age a) noexcept { return by_age[static_cast<std::size_t>(index_value(a) - 1)]; }
};

// The composition of the vehicles of one age: vehicles by group, with the
// groups entered (cleared entry by entry, so that a call clears little).
struct AgeMix {
    std::array<float, kGroups + 1> veh{};
    std::array<bool, kGroups + 1> entered{};
    std::array<int, kGroups> ids{};
    int n = 0;
    void clear() {
        for (int i = 0; i < n; ++i) {
            const auto t = static_cast<std::size_t>(ids[static_cast<std::size_t>(i)]);
            veh[t] = 0.0f;
            entered[t] = false;
        }
        n = 0;
    }
    void add(int t, float x) {
        if (t < 1 || t > kGroups) return;
        const auto k = static_cast<std::size_t>(t);
        if (!entered[k]) {
            entered[k] = true;
            ids[static_cast<std::size_t>(n++)] = t;
        }
        veh[k] += x;
    }
};

}  // namespace

int DCV_MY_BOUND(VehClass v, int k) noexcept {
    if (!IsDcvClass(v) || k < 1 || k > 3) return 0;
    return kMyBound[index_value(v) - 2][k - 1];
}

float DCV_PHASE_OUT(int d) noexcept {
    switch (d) {
        case 2: return 0.1f;
        case 1: return 0.333333f;
        case 0: return 0.8f;
        case -1: return 1.0f;
        default: return 0.0f;
    }
}

void ForeCast_Stages(int Y, VehClass v, const SurvCurve& S, PopVec& Pn, const PopVec& P,
                     const data::DcvYearTgRec& rec) {
    data::TgFracTable& fr = data::EXH_TG_FRAC();
    const Fuel pf = programme_fuel(rec.fuel);
    static PopVec G, O, A;
    // The new mix of the vehicles of each age, and the fuel lists of each
    // age's model year; the fractions do not change before the rewrite of
    // step 5, so steps 2 and 3 share them.
    static ByAge<AgeMix> mix;
    static ByAge<FuelLists> age_lists;
    G.zero();
    O.zero();
    A.zero();
    for (AgeMix& m : mix.by_age) m.clear();

    // The programme's first four listed slots (for the test of the kept groups).
    int first4[4] = {0, 0, 0, 0};
    {
        int k = 0;
        for (int j = 1; j <= std::min(rec.slot_count, data::kDcvSlots) && k < 4; ++j) {
            first4[k++] = rec.groups(v, j);
        }
    }
    auto in_first4 = [&](int t) { return t == first4[0] || t == first4[1] || t == first4[2] || t == first4[3]; };

    // 2. Split of the programme vehicles.
    for (Age a : kAgedAges) {
        const Age before = prev_index(a);
        const int m = ModelYearAtAge(Y, a);
        if (m < 1965 || m > 2040) {
            for (Fuel f : kFuels) O(before, f) = P(before, f);
            continue;
        }
        const float* row = &fr(1, m, v);
        float sp = 0.0f;
        for_listed(rec.groups, rec.slot_count, v, [&](int t) { sp += row[t - 1]; });
        FuelLists& lists = age_lists[a];
        lists.build(fr, m, v);
        // Without a fuel the programme splits none of the vehicles (w and r
        // are 0).
        float w = 0.0f;
        if (IsFuel(pf))
            for (int i = 0; i < lists.count(pf); ++i) w += row[lists.at(pf, i) - 1];
        const float prev = IsFuel(pf) ? P(before, pf) : 0.0f;
        const float r = w >= 1.0e-6f ? sp * prev / w : 0.0f;
        for (Fuel f : kFuels) O(before, f) = P(before, f);
        if (IsFuel(pf)) {
            O(before, pf) = prev - r;
            G(a, pf) = r;
        }
        for (int j = 1; j <= std::min(rec.slot_count, data::kDcvSlots); ++j) {
            const int t = rec.groups(v, j);
            if (t < 0) break;
            if (t >= 1 && t <= kGroups) mix[a].add(t, w >= 1.0e-6f ? prev * row[t - 1] / w : 0.0f);
        }
    }

    // 3. The other vehicles, aged with the survival curve.
    for (Age a : kAgedAges) {
        const int m = ModelYearAtAge(Y, a);
        for (Fuel f : kFuels) A(a, f) = O(prev_index(a), f) * SurvivalRatio(S(prev_index(a), f), S(prev_index(a, 2), f));
        if (m < 1965 || m > 2040) continue;
        const float* row = &fr(1, m, v);
        const FuelLists& lists = age_lists[a];
        for (Fuel f : kFuels) {
            float ws = 0.0f;
            for (int i = 0; i < lists.count(f); ++i)
                if (!in_first4(lists.at(f, i))) ws += row[lists.at(f, i) - 1];
            for (int i = 0; i < lists.count(f); ++i) {
                const int t = lists.at(f, i);
                if (in_first4(t)) continue;
                const float share = row[t - 1];
                mix[a].add(t, share < 1.0e-5f ? 0.0f : A(a, f) * share / ws);
            }
        }
    }

    // 4. New population of ages 2..45.
    for (Fuel f : kFuels)
        for (Age a : kAgedAges) Pn(a, f) = A(a, f) + G(a, f);

    // 5. Fractions of the aged model years from their new mix.
    for (Age a : kAgedAges) {
        const int m = ModelYearAtAge(Y, a);
        if (m < 1965 || m > 2040) continue;
        const AgeMix& am = mix[a];
        float n = 0.0f;
        for (int i = 0; i < am.n; ++i) n += am.veh[static_cast<std::size_t>(am.ids[static_cast<std::size_t>(i)])];
        float* row = &fr(1, m, v);
        for (int i = 0; i < am.n; ++i) {
            const int t = am.ids[static_cast<std::size_t>(i)];
            row[t - 1] = n < 0.001f ? 0.0f : 100.0f * am.veh[static_cast<std::size_t>(t)] / n;
        }
    }
}

float DcvRemovalShare(const data::DcvProgram& prog, int D, int Y) noexcept {
    if (!is_euro_iv(prog)) {
        int k = D - Y + 1;
        if (k < 0) k = 0;
        return k <= 15 ? prog.factors[k] : 0.0f;
    }
    if (Y > D + 2) return 0.0f;
    const int n = D - prog.first_year + 1;
    const int j = Y - prog.first_year;
    if (n < 1 || j < 0 || j > n + 1) return 0.0f;
    auto H = [n](int i) { return i >= n ? 0.0f : 1.0f - 0.99f * static_cast<float>(i + 1) / static_cast<float>(n); };
    auto Gf = [&](int i) { return i == 0 ? 1.0f : H(i - 1); };
    auto M = [&](int i) { return i > n ? 0.0f : (Gf(i) + H(i)) / 2.0f; };
    if (j == 0) return 1.0f - M(0);
    const float prev = M(j - 1);
    return prev > 0.0f ? 1.0f - M(j) / prev : 1.0f;
}

void Apply_DCV_Program(PopVec& Pn, VehClass v, int Y, const data::DcvProgram& prog) {
    if (Y < prog.first_year || Y > prog.last_year || prog.list_length < 1) return;
    data::TgFracTable& fr = data::EXH_TG_FRAC();
    const Fuel pf = programme_fuel(prog.fuel);
    static FuelLists lists;
    for (int i = 1; i <= std::min(prog.list_length, data::kDcvSlots); ++i) {
        const int m = prog.model_years[i - 1];
        if (m < 0) break;
        const int D = prog.calendar_years[i - 1];
        const int a = AgeInYear(Y, m);
        if (m < 1965 || m > 2040) continue;
        const float r = DcvRemovalShare(prog, D, Y);
        float* row = &fr(1, m, v);
        float sp = 0.0f;
        for_listed(prog.groups, prog.slot_count, v, [&](int t) { sp += row[t - 1]; });
        lists.build(fr, m, v);
        float sd = 0.0f;
        if (IsFuel(pf))
            for (int k = 0; k < lists.count(pf); ++k) sd += row[lists.at(pf, k) - 1];
        if (sd > 1.0e-6f && a >= 1 && a <= kAgeCount && IsFuel(pf)) {
            // The part of the fuel's vehicles that leaves: all of them when
            // the programme's groups are all of the fuel's groups and r is 1,
            // without a rounding rest (and never below none).
            float& x = Pn(index_from<Age>(a), pf);
            x = std::max(0.0f, x * (1.0f - r * (sp / sd)));
        }
        for_listed(prog.groups, prog.slot_count, v, [&](int t) { row[t - 1] *= 1.0f - r; });
        float total = 0.0f;
        for (int t = 0; t < kGroups; ++t) total += row[t];
        for (int t = 0; t < kGroups; ++t) {
            if (total < 1.0e-7f) row[t] = 0.0f;
            else if (row[t] > 0.0f) row[t] = 100.0f * row[t] / total;
        }
    }
}

bool ForecastReadsExhFracs(VehClass v, int m, int Y) noexcept {
    if (!IsModelClass(v)) return false;
    if (m == std::clamp(Y, 1965, 2040)) return true;
    if (Y >= 2017 && Y <= 2040) {
        const data::DcvYearTgRec& rec = data::DCV_YEAR_TG()(Y);
        bool listed = false;
        for_listed(rec.groups, rec.slot_count, v, [&](int) { listed = true; });
        if (rec.active && listed && m >= Y - 44 && m <= Y - 1) return true;
    }
    if (!IsDcvClass(v)) return false;
    for (const int i : {data::kDcvEuroIII, data::kDcvEuroIV}) {
        if (i == data::kDcvEuroIV && OptionIsSet(OptionFlag::XE4D)) continue;
        const data::DcvProgram& prog = data::DCV_PROGRAM()(i);
        if (Y < prog.first_year || Y > prog.last_year) continue;
        for (int k = 1; k <= std::min(prog.list_length, data::kDcvSlots); ++k) {
            const int listed = prog.model_years[k - 1];
            if (listed < 0) break;
            if (listed == m) return true;
        }
    }
    return false;
}

bool ForecastRewritesExhFracs(VehClass v, int m, int Y) noexcept {
    if (!IsModelClass(v) || Y < 2017 || Y > 2040 || !data::DCV_YEAR_TG()(Y).active) return false;
    return m >= std::max(1965, Y - 44) && m <= std::min(2040, Y - 1);
}

void PopForeCast(const float ff[3], const SurvCurve& S, const float g[3], const PopVec& P, PopVec& Pn,
                 VehClass v, int Y, int /*phase*/) {
    // 1. Target fleet.
    float tf[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (Fuel f : kFuels) {
        const int i = index_value(f);
        float s = 0.0f;
        for (Age a : kVehAges) s += P(a, f);
        tf[i] = (1.0f + g[i - 1]) * s;
    }
    const float T = tf[1] + tf[2] + tf[3];

    // 2. Ageing.
    const bool stages = Y >= 2017 && Y <= 2040 && data::DCV_YEAR_TG()(Y).active;
    if (stages) {
        ForeCast_Stages(Y, v, S, Pn, P, data::DCV_YEAR_TG()(Y));
    } else {
        for (Fuel fu : kFuels)
            for (Age a : kAgeingAges) Pn(next_index(a), fu) = P(a, fu) * SurvivalRatio(S(a, fu), S(prev_index(a), fu));
    }

    const bool dcvs = OptionIsSet(OptionFlag::DCVS);
    // 3. Phase-out of old diesel commercial vehicles.
    if (!dcvs && IsDcvClass(v)) {
        for (int k = 1; k <= 3; ++k) {
            const int d = kDcvDeadline[k - 1] - Y;
            if (d < -1 || d > 2) continue;
            const float r = DCV_PHASE_OUT(d);
            const int lo = std::max(1, Y - DCV_MY_BOUND(v, k) + 1);
            const int hi = std::min(kAgeCount, k == 1 ? kAgeCount : Y - DCV_MY_BOUND(v, k - 1));
            for (Age a : index_range<Age>(lo, hi)) Pn(a, Fuel::Diesel) *= 1.0f - r;
        }
    }
    // 4. Life limit: diesel commercial vehicles of model year 2014 on leave
    // the fleet after 15 years.
    if (!dcvs && Y >= 2029 && IsDcvClass(v))
        for (Age a : index_range<Age>(16, std::min(kAgeCount, Y - 2013))) Pn(a, Fuel::Diesel) = 0.0f;

    // 5. Replacement programmes.
    if (IsDcvClass(v)) {
        Apply_DCV_Program(Pn, v, Y, data::DCV_PROGRAM()(data::kDcvEuroIII));
        if (!OptionIsSet(OptionFlag::XE4D)) Apply_DCV_Program(Pn, v, Y, data::DCV_PROGRAM()(data::kDcvEuroIV));
    }

    // 6. Sales.
    float E = 0.0f;
    for (Fuel f : kFuels)
        for (Age a : kAgedAges) E += Pn(a, f);
    const float K = std::min(E, T);
    const float s = T - K;
    if (s > T) FatalErrorMsg("PopForeCast", "negative sales");
    if (E != K && E != 0.0f) {
        const float scale = K / E;
        for (Fuel f : kFuels)
            for (Age a : kAgedAges) Pn(a, f) *= scale;
    }

    // 7. New vehicles.
    if (v == VehClass::PC) {
        float D = 0.0f;
        for (Age a : kAgedAges) D += Pn(a, Fuel::Diesel);
        const float sd = std::max(0.0f, tf[2] - D);
        Pn(kFirstAge, Fuel::Diesel) = std::min(sd, s);
        const float q = std::max(0.0f, s - sd);
        const float pl = ff[0] + ff[2];
        Pn(kFirstAge, Fuel::Petrol) = pl > 0.0f ? q * ff[0] / pl : kShareNotComputed;
        Pn(kFirstAge, Fuel::LPG) = pl > 0.0f ? q * ff[2] / pl : kShareNotComputed;
    } else {
        for (Fuel f : kFuels) Pn(kFirstAge, f) = s * ff[index_value(f) - 1];
    }
}

}  // namespace zanto::engine
