// The population build of a calendar year (see population.hpp), with the
// alternate baseline and the snapshot of the scenario's technology-group
// fractions.
#include "engine/activity/population.hpp"

#include "core/checked_output.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "data/activity.hpp"
#include "data/dcv_tables.hpp"
#include "data/default_tables.hpp"
#include "data/survival.hpp"
#include "data/tg_fractions.hpp"
#include "engine/activity/pop_dumps.hpp"
#include "engine/activity/pop_forecast.hpp"
#include "engine/activity/population_steps.hpp"
#include "scenario/areas.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/wis_apply.hpp"
#include "scenario/wis_types.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace zanto::engine {

namespace {

constexpr SubArea kAltStoreSubArea = kSpareSlot;
constexpr int kTraceUnit = 2255;

// Ratios K (petrol and LPG, diesel) of classes 1..21.
constexpr float kTail[21][2] = {
    {0.000405792f, 1.62006e-05f}, {0.00090275f, 7.88634e-07f}, {0.00076706f, 0.000129688f},
    {0.000117062f, 2.72323e-06f}, {0.000140209f, 7.17663e-06f}, {4.5527e-05f, 1.43615e-07f},
    {0.000792484f, 3.60747e-07f}, {0.000792484f, 3.60747e-07f}, {0.000792484f, 3.60747e-07f},
    {0.000971106f, 1.46257e-05f}, {0.000971106f, 1.46257e-05f}, {0.000971106f, 1.46257e-05f},
    {0.000971106f, 1.46257e-05f}, {0.000971106f, 1.46257e-05f}, {0.000971106f, 1.46257e-05f},
    {0.000971106f, 1.46257e-05f}, {0.000177852f, 7.02641e-05f}, {0.007180026f, 0.00567576f},
    {6.26467e-05f, 0.022222223f}, {0.025653675f, 0.00034188f}, {7.19956e-06f, 5.25333e-05f},
};

// ---- Snapshot of the scenario's fractions ----------------------------------
struct TgSnapshot {
    data::TgFracTable scen;        // after the scenario's once-per-scenario edits
    data::TgFracTable after_build; // as the last build left them
    bool taken = false;
    bool built = false;
    unsigned generation = 0;
    // The scenario the snapshot belongs to.
    const scenario::ScenRec* owner = nullptr;
    int owner_no = 0;
};
TgSnapshot& snapshot() {
    static TgSnapshot s;
    return s;
}

// At the start of a build: back to the scenario's fractions, or a new
// snapshot when something other than a build changed them (a new scenario).
void start_from_scen_fracs(const scenario::ScenRec& scen) {
    TgSnapshot& s = snapshot();
    data::TgFracTable& fr = data::EXH_TG_FRAC();
    const bool same_owner = s.owner == &scen && s.owner_no == scen.scen_no;
    if (s.taken && same_owner && s.built && bit_equal(fr, s.after_build)) {
        fr = s.scen;
    } else if (!s.taken || !same_owner || !bit_equal(fr, s.scen)) {
        Save_Scen_TG_Fracs(scen);
    }
}

void end_of_build() {
    TgSnapshot& s = snapshot();
    s.after_build = data::EXH_TG_FRAC();
    s.built = true;
}

// ---- The alternate-baseline store's owner ----------------------------------
struct AltStoreKey {
    bool valid = false;
    unsigned generation = 0;
    int base_year = -1;
    // The store as written, so that a data reset in between is noticed.
    Table<float, Dim<Age, 1, 45>, Dim<VehClass, 1, 21>, Dim<Fuel, 1, 3>> copy;
};
using StoreSlice = decltype(AltStoreKey::copy);
void read_store(StoreSlice& out) {
    const auto& pb = data::POP_BASE();
    for (Fuel f : kFuels)
        for (VehClass c : kVehClasses)
            for (Age a : kVehAges) out(a, c, f) = pb(a, c, f, 2016, kAltStoreSubArea);
}
AltStoreKey& alt_store_key() {
    static AltStoreKey k;
    return k;
}

// ---- The forecast of the last build -----------------------------------------
// The forecast from the last base-data year (no alternate base year, no
// model-year dump) reads only the tables and options gathered below and the
// technology fractions, and writes the territory's population and auxiliary
// population of classes 1..16, the fractions and the stage reached. A build
// whose inputs are, bit for bit, those of the one before leaves what that
// one left, so its results are put back instead of worked out again (the
// scenarios of one file each build the same calendar year from the same
// data, as a rule). The forecast of a class reads and rewrites that class's
// fractions only: the rows of classes 1..16 are kept, and of the rewrite
// the cells it changed.
constexpr int kForecastClasses = 16;
constexpr IndexRange<VehClass> kForecastClassRange = index_range<VehClass>(1, kForecastClasses);
constexpr std::size_t kForecastCells = std::size_t{kForecastClasses} * 3 * kAgeCount;
// Classes are the slowest index of the fractions: classes 1..16 come first.
constexpr std::size_t kForecastFracCells = std::size_t{kTechGroupCount} * 76 * kForecastClasses;
static_assert(kForecastFracCells <= data::TgFracTable::size());

struct ForecastMemo {
    bool valid = false;
    std::vector<unsigned char> key, next_key;  // every input but the fractions
    std::vector<float> fr_in;                  // the fractions of classes 1..16 before
    std::vector<std::uint32_t> fr_cells;       // the cells the build changed
    std::vector<float> fr_values;              // and their values after
    std::vector<float> pop, pop_aux;           // class, fuel, age
    int phase = 0;
};
ForecastMemo& forecast_memo() {
    static ForecastMemo m;
    return m;
}

void put_raw(std::vector<unsigned char>& k, const void* p, std::size_t n) {
    const std::size_t at = k.size();
    k.resize(at + n);
    std::memcpy(k.data() + at, p, n);
}
template <class T>
void put_bytes(std::vector<unsigned char>& k, const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    put_raw(k, &v, sizeof(T));
}
// The bytes of a run of plain values (a table's storage, an array field).
template <class R>
void put_span(std::vector<unsigned char>& k, const R& run) {
    const auto bytes = std::as_bytes(std::span(run));
    put_raw(k, bytes.data(), bytes.size());
}
void put_dcv_list(std::vector<unsigned char>& k, const data::DcvTgList& l) {
    for (const auto& row : l.tg) put_span(k, row);
}

// The inputs of the forecast of calendar year Y from base year B at sub-area
// d, field by field (never the padding of a record).
void forecast_key(std::vector<unsigned char>& k, int Y, int B, SubArea d) {
    k.clear();
    put_bytes(k, Y);
    put_bytes(k, B);
    put_bytes(k, d);
    for (const OptionFlag o : {OptionFlag::VQ25, OptionFlag::DCVS, OptionFlag::XE4D})
        put_bytes(k, OptionIsSet(o));
    const auto& pb = data::POP_BASE();
    const auto& aux = data::POP_BASE_AUX();
    for (VehClass v : kForecastClassRange)
        for (Fuel f : kFuels)
            for (Age a : kVehAges) {
                put_bytes(k, pb(a, v, f, B, d));
                put_bytes(k, aux(a, v, f, B, d));
            }
    put_span(k, data::ST_Survival_Rate().raw());
    put_span(k, data::LT_Survival_Rate().raw());
    put_span(k, data::VQ25_Survival_Rate().raw());
    put_span(k, TG_FUEL_FRAC_EXH().raw());
    const auto& growth = data::Pop_Growth_Rate();
    for (int t = B + 1; t <= Y; ++t) {
        const int gy = std::clamp(t, 1969, 2041);
        for (VehClass v : kForecastClassRange)
            for (Fuel f : kFuels) put_bytes(k, growth(gy, v, f, d));
        if (t >= 2017 && t <= 2040) {
            const data::DcvYearTgRec& r = data::DCV_YEAR_TG()(t);
            put_bytes(k, r.active);
            put_dcv_list(k, r.groups);
            put_bytes(k, r.slot_count);
            put_bytes(k, r.fuel);
        }
    }
    for (const int i : {data::kDcvEuroIII, data::kDcvEuroIV}) {
        const data::DcvProgram& p = data::DCV_PROGRAM()(i);
        put_span(k, p.name);
        put_bytes(k, p.first_year);
        put_bytes(k, p.last_year);
        put_span(k, p.model_years);
        put_span(k, p.calendar_years);
        put_bytes(k, p.list_length);
        put_bytes(k, p.fuel);
        put_dcv_list(k, p.groups);
        put_bytes(k, p.slot_count);
        put_span(k, p.factors);
    }
}

// ---- Helpers ---------------------------------------------------------------
void base_slice(PopVec& t, VehClass v, int year, SubArea area) {
    const auto& pb = data::POP_BASE();
    const auto& aux = data::POP_BASE_AUX();
    const float factor = POP_BASE_FACTOR(v);
    for (Fuel f : kFuels)
        for (Age a : kVehAges) t(a, f) = pb(a, v, f, year, area) * factor + aux(a, v, f, year, area);
}

// The survival curve of a forecast year: short-term through 2021, long-term
// later, the VQ25 set throughout when that option is on. Survival is
// cumulative: from the first age where a row is 0 (or not a number) on, no
// vehicle is left, so the curve reads 0 there and at every later age.
void survival_for(SurvCurve& S, VehClass v, int year, bool back_cast) {
    const data::SurvivalTable& t = OptionIsSet(OptionFlag::VQ25) ? data::VQ25_Survival_Rate()
                                   : (back_cast || year > 2021)  ? data::LT_Survival_Rate()
                                                                 : data::ST_Survival_Rate();
    for (Fuel f : kFuels) {
        bool ended = false;
        for (Age k : kSurvivalAges) {
            const float s = t(k, v, f);
            ended = ended || !(s > 0.0f);
            S(k, f) = ended ? 0.0f : s;
        }
    }
}

// The vehicles of age a of a back-cast year, from those of the year after
// (prev) and the curve S of the fuel at ages a - 1 (the survival they have
// reached) and a:
//  - restored from age a + 1 of the year after, S(a - 1) / S(a) of them, at
//    most twice as many;
//  - none where the curve is 0 at age a - 1 past the vehicles sold: no
//    vehicle reaches that age;
//  - where it is 0 first at age a, none of them is left the year after to
//    restore from: the last age the vehicles reach keeps the vehicles it
//    holds the year after (a row of zeros keeps the fleet at age 1, that of
//    the vehicles sold, as the forecast does).
float back_cast_age(const PopVec& prev, const SurvCurve& S, Age a, Fuel f) {
    const float reached = S(prev_index(a), f);
    const float next = S(a, f);
    if (!(reached > 0.0f) && a != kFirstAge) return 0.0f;
    if (!(next > 0.0f)) return prev(a, f);
    return prev(next_index(a), f) * std::min(2.0f, reached / next);
}

void forecast_inputs(VehClass v, int year, SubArea area, float ff[3], float g[3]) {
    const int m = std::clamp(year, 1965, 2040);
    const int gy = std::clamp(year, 1969, 2041);
    for (Fuel f : kFuels) {
        const int i = index_value(f) - 1;
        ff[i] = TG_FUEL_FRAC_EXH()(f, m, v);
        g[i] = data::Pop_Growth_Rate()(gy, v, f, area);
    }
}

void copy_class_slice(data::TgFracTable& to, const data::TgFracTable& from, VehClass v) {
    std::copy_n(&from(1, 1965, v), kTechGroupCount * 76, &to(1, 1965, v));
}

void put_pop(const PopVec& t, VehClass v, SubArea area) {
    auto& pop = data::ALL_AREA_AGE_POP();
    for (Fuel f : kFuels)
        for (Age a : kVehAges) pop(a, v, f, area) = t(a, f);
}
void get_pop(PopVec& t, VehClass v, SubArea area) {
    const auto& pop = data::ALL_AREA_AGE_POP();
    for (Fuel f : kFuels)
        for (Age a : kVehAges) t(a, f) = pop(a, v, f, area);
}

// Trace lines of the alternate baseline under the "TEST" option.
std::string tf(bool b) { return b ? "T" : "F"; }
std::string num(int v) { return std::string(Trim(IntToText(v))); }
void trace(const std::string& line) {
    if (OptionIsSet(OptionFlag::TEST)) CheckedWriteLine(kTraceUnit, line, "PopBaseline_Alt");
}
// Set by every reset of the editing state (the reading of an input file
// among them) until the first all-class pass has applied the stored edits.
bool& scen_init() { return scenario::ProgEditState().Scen_Init; }
void trace_flags(const PopBuildState& st, bool base_yr, VehClass v) {
    trace("Scen_Init, Scen_BaseYr, Base_Edited, IVeh:  " + tf(scen_init()) + " " + tf(base_yr) + " " +
          tf(st.base_edited) + " " + num(index_value(v)));
}
void trace_fuel(const char* label, const PopVec& t, Fuel f) {
    if (!OptionIsSet(OptionFlag::TEST)) return;
    std::string line = label;
    for (Age a : kVehAges) line += " " + std::string(Trim(RealToTextFree(t(a, f))));
    trace(line);
}

// The editors' base-year basis: the year to build is the alternate base year.
bool scen_base_yr() { return scenario::ProgEditState().Scen_BaseYr; }

}  // namespace

// ---- Shared state ----------------------------------------------------------
PopBuildState& Pop_State() {
    static PopBuildState s;
    return s;
}

void ResetPopEditFlags() {
    scen_init() = true;
    Pop_State().base_edited = false;
}

void Save_Scen_TG_Fracs(const scenario::ScenRec& scen) {
    TgSnapshot& s = snapshot();
    s.scen = data::EXH_TG_FRAC();
    s.taken = true;
    s.built = false;
    s.owner = &scen;
    s.owner_no = scen.scen_no;
    ++s.generation;
}

unsigned Scen_TG_Generation() noexcept { return snapshot().generation; }

Fuel TgFuel(data::TgKind kind, int group) noexcept { return data::FuelOfLetter(data::TG_FUEL_LETTER(kind, group)); }

Fuel ExhTgFuel(int group) noexcept { return TgFuel(data::TgKind::Exhaust, group); }

float POP_BASE_FACTOR(VehClass) noexcept { return 1.0f; }

float AGE45_TAIL_RATIO(VehClass v, Fuel f) noexcept {
    const int i = index_value(v);
    if (i < 1 || i > 21) return 0.0f;
    return kTail[i - 1][f == Fuel::Diesel ? 1 : 0];
}

// ---- Fuel split ------------------------------------------------------------
TgFuelFrac& TG_FUEL_FRAC_EXH() {
    static TgFuelFrac t;
    return t;
}
TgFuelFrac& TG_FUEL_FRAC_EVAP() {
    static TgFuelFrac t;
    return t;
}

void Fuel_Fracs_From_TG() {
    TgFuelFrac& exh = TG_FUEL_FRAC_EXH();
    TgFuelFrac& evap = TG_FUEL_FRAC_EVAP();
    exh.zero();
    evap.zero();
    const auto split = [](const data::TgFracTable& fr, data::TgKind kind, TgFuelFrac& out) {
        for (VehClass vc : kVehClasses) {
            if (!IsModelClass(vc)) continue;
            for (int g = 1; g <= kTechGroupCount; ++g) {
                const Fuel f = TgFuel(kind, g);
                if (!IsFuel(f)) continue;
                for (int y = 1965; y <= 2040; ++y) out(f, y, vc) += fr(g, y, vc) / 100.0f;
            }
        }
    };
    split(data::EXH_TG_FRAC(), data::TgKind::Exhaust, exh);
    split(data::EVAP_TG_FRAC(), data::TgKind::Evaporative, evap);
}

// ---- Alternate baseline ----------------------------------------------------
void PopBaseline_Alt(scenario::ScenRec& scen, RunPosition& step, SubArea area, VehClass v, int YB, PopVec& tpop,
                     PopVec& tpop_alt, const data::TgFracTable& saved) {
    PopBuildState& st = Pop_State();
    AltStoreKey& key = alt_store_key();
    const bool base_yr = scen_base_yr();
    const int iv = index_value(v);
    trace("Entering PopBaseline_Alt: lWIS_Ret " + tf(st.wis_ret));
    trace_flags(st, base_yr, v);

    // The store belongs to one scenario and base year: any other rebuilds it.
    static StoreSlice current;
    bool foreign_store = !key.valid || key.generation != Scen_TG_Generation() || key.base_year != YB;
    if (!foreign_store) {
        read_store(current);
        foreign_store = !bit_equal(current, key.copy);
    }
    const bool all_class = scen_init() || ((base_yr || st.base_edited) && v == VehClass::PC) || foreign_store;
    const VehClass lo = all_class ? VehClass::PC : v;
    const VehClass hi = all_class ? VehClass::P5 : v;
    static PopVec t, prev;
    static SurvCurve S;
    data::TgFracTable& fr = data::EXH_TG_FRAC();
    for (VehClass vc : index_range(lo, hi)) {
        t.zero();
        if (YB >= 2002 && YB <= 2016) {
            base_slice(t, vc, YB, area);
        } else if (YB >= 2017 && YB <= 2040) {
            base_slice(t, vc, 2016, area);
            for (int yf = 2017; yf <= YB; ++yf) {
                prev = t;
                t.zero();
                survival_for(S, vc, yf, false);
                float ff[3], g[3];
                forecast_inputs(vc, yf, area, ff, g);
                PopForeCast(ff, S, g, prev, t, vc, yf, 5);
                if (vc == v && OptionIsSet(OptionFlag::MYCY)) Mycy_Record(t, vc, yf, area);
            }
        }
        put_pop(t, vc, area);
        // Each class's fractions are carried to the base year by its own
        // call only, never twice in one build.
        if (all_class && vc != v) copy_class_slice(fr, saved, vc);
    }
    get_pop(tpop, v, area);
    trace("PopBaseline_Alt: Before WIS_READ_POP If Branch");
    trace("If ( Scen_Init .or. ((Scen_BaseYr .or. Base_Edited) .and. IVEH==1)) Then");
    trace_flags(st, base_yr, v);

    auto& store = data::POP_BASE();
    if (all_class) {
        RunPosition probe = step;
        st.wis_ret = scenario::WIS_ApplyForStep(scen, probe, 19, 20, 21, 22);
        const auto& pop = data::ALL_AREA_AGE_POP();
        for (VehClass c : kVehClasses)
            for (Fuel f : kFuels)
                for (Age a : kVehAges) store(a, c, f, 2016, kAltStoreSubArea) = pop(a, c, f, area);
        scen_init() = false;
        key.valid = true;
        key.generation = Scen_TG_Generation();
        key.base_year = YB;
        read_store(key.copy);
        trace("IVEH:  " + num(iv) + " AREA:  " + num(index_value(area)));
        trace("lWIS_Ret:  " + tf(st.wis_ret));
        trace("PopBaseline_Alt: Get Users Alternate Baseline Data From WIS Edits.  Returns with updated "
              "ALL_AREA_AGE_POP array.");
    }
    for (Fuel f : kFuels)
        for (Age a : kVehAges) tpop_alt(a, f) = store(a, v, f, 2016, kAltStoreSubArea);
    if (!st.wis_ret) tpop = tpop_alt;
    put_pop(tpop_alt, v, area);
    trace("IVEH:  " + num(iv) + " AREA:  " + num(index_value(area)));
    trace("lWIS_Ret:  " + tf(st.wis_ret));
    trace(st.wis_ret ? "PopBaseline_Alt: Storing Alternate Baseline Data Found in INP File."
                     : "PopBaseline_Alt: No Alternate Baseline Data Found.  Using Default from Program Data");
    trace_fuel("TPOP_ALT(:,GAS) ", tpop_alt, Fuel::Petrol);
    trace_fuel("TPOP_ALT(:,DSL) ", tpop_alt, Fuel::Diesel);
    trace_fuel("TPOP_ALT(:,LPG) ", tpop_alt, Fuel::LPG);
    if (st.wis_ret) copy_class_slice(fr, saved, v);
    trace("Exiting PopBaseline_Alt: lWIS_Ret " + tf(st.wis_ret));
}

// ---- Baseline --------------------------------------------------------------
void PopBaseline(scenario::ScenRec& scen, RunPosition& step) {
    PopBuildState& st = Pop_State();
    const int YB = step.base_year;
    const bool has_alt = YB != -1;
    scenario::ProgEditState().AltBase_InUse = has_alt;
    const int B = has_alt ? YB : kLastBaseDataYear;
    // The editors' base-year basis builds the alternate base year itself; it
    // needs one, else the step year is built.
    const bool base_basis = scen_base_yr() && has_alt;
    const int Y = base_basis ? YB : step.cal_year;
    const bool mycy = OptionIsSet(OptionFlag::MYCY);
    if (mycy) Mycy_Prepare();

    const SubArea d = kTerritorySlot;
    const bool build = !OptionIsSet(OptionFlag::ONEA) || scenario::AreaInStepSel(step, kTerritorySubArea);
    auto& pop = data::ALL_AREA_AGE_POP();
    auto& pop_aux = data::AREA_AGE_POP_B();
    auto& pop_extra = data::AREA_AGE_POP_C();
    const auto& base_aux = data::POP_BASE_AUX();
    static PopVec tpop, prev, tpop_alt, prev_alt, share;
    static SurvCurve S;
    static data::TgFracTable work;

    if (build && Y >= kFirstBaseDataYear && Y <= kLastBaseDataYear) {
        for (VehClass vc : kModelClasses) {
            st.pop_phase = 0;
            base_slice(tpop, vc, Y, d);
            if (mycy) Mycy_Record(tpop, vc, Y, d);
            for (Fuel f : kFuels)
                for (Age a : kVehAges) {
                    pop(a, vc, f, d) = tpop(a, f);
                    pop_aux(a, vc, f, d) = base_aux(a, vc, f, Y, d);
                }
        }
    } else if (build && Y < kFirstBaseDataYear) {
        for (VehClass vc : kModelClasses) {
            st.pop_phase = -1;
            base_slice(tpop, vc, kFirstBaseDataYear, d);
            for (Fuel f : kFuels) {
                for (Age a : kVehAges) {
                    const float p = tpop(a, f);
                    share(a, f) = p != 0.0f ? base_aux(a, vc, f, kFirstBaseDataYear, d) / p : 0.0f;
                }
            }
            for (Age a : kVehAges) share(a, Fuel::LPG) = share(a, Fuel::Petrol);
            if (mycy) Mycy_Record(tpop, vc, kFirstBaseDataYear, d);
            survival_for(S, vc, 0, true);
            for (int b = kFirstBaseDataYear - 1; b >= std::max(Y, 1969); --b) {
                prev = tpop;
                tpop.zero();
                for (Fuel fu : kFuels) {
                    for (Age a : kAgeingAges) tpop(a, fu) = back_cast_age(prev, S, a, fu);
                    float before = 0.0f;
                    for (Age a : kVehAges) before += prev(a, fu);
                    const float target = (1.0f + data::Pop_Growth_Rate()(b, vc, fu, d)) * before;
                    const float k = AGE45_TAIL_RATIO(vc, fu);
                    tpop(kLastAge, fu) =
                        S(prev_index(kLastAge), fu) > 0.0f ? tpop(prev_index(kLastAge), fu) * k / (1.0f - k) : 0.0f;
                    float total = 0.0f;
                    for (Age a : kVehAges) total += tpop(a, fu);
                    if (total > 0.0f)
                        for (Age a : kVehAges) tpop(a, fu) *= target / total;
                }
            }
            if (mycy) Mycy_Record(tpop, vc, Y, d);
            for (Fuel f : kFuels)
                for (Age a : kVehAges) {
                    pop(a, vc, f, d) = tpop(a, f);
                    pop_aux(a, vc, f, d) = tpop(a, f) * share(a, f);
                }
        }
    } else if (build) {
        data::TgFracTable& fr = data::EXH_TG_FRAC();
        ForecastMemo& memo = forecast_memo();
        const bool memo_use = !has_alt && !mycy;
        if (memo_use) forecast_key(memo.next_key, Y, B, d);
        const bool same = memo_use && memo.valid && memo.key == memo.next_key &&
                          std::memcmp(fr.data(), memo.fr_in.data(), kForecastFracCells * sizeof(float)) == 0;
        if (same) {
            for (std::size_t c = 0; c < memo.fr_cells.size(); ++c) fr.data()[memo.fr_cells[c]] = memo.fr_values[c];
            std::size_t i = 0;
            for (VehClass v : kForecastClassRange)
                for (Fuel f : kFuels)
                    for (Age a : kVehAges) {
                        pop(a, v, f, d) = memo.pop[i];
                        pop_aux(a, v, f, d) = memo.pop_aux[i];
                        ++i;
                    }
            st.pop_phase = memo.phase;
        } else if (memo_use) {
            memo.valid = false;
            memo.fr_in.assign(fr.data(), fr.data() + kForecastFracCells);
        }
        // The copy of the fractions a year begins with serves the alternate
        // baseline only (its own forecast and the classes it carries).
        if (has_alt) work = fr;
        for (VehClass vc : index_range<VehClass>(1, same ? 0 : 16)) {
            if (has_alt) {
                st.pop_phase = 2;
                PopBaseline_Alt(scen, step, d, vc, YB, tpop, tpop_alt, work);
                if (mycy) Mycy_Record(tpop_alt, vc, YB, d);
            } else {
                st.pop_phase = 0;
                base_slice(tpop, vc, kLastBaseDataYear, d);
                if (mycy) Mycy_Record(tpop, vc, kLastBaseDataYear, d);
            }
            if (!base_basis) {
                for (int t = B + 1; t <= Y; ++t) {
                    if (has_alt) copy_class_slice(work, fr, vc);
                    prev = tpop;
                    tpop.zero();
                    if (has_alt) {
                        prev_alt = tpop_alt;
                        tpop_alt.zero();
                    }
                    survival_for(S, vc, t, false);
                    float ff[3], g[3];
                    forecast_inputs(vc, t, d, ff, g);
                    st.pop_phase = 1;
                    PopForeCast(ff, S, g, prev, tpop, vc, t, 1);
                    if (has_alt) {
                        // The stored population is the alternate one: its
                        // forecast starts from the fractions the year began
                        // with, so that they are rewritten once a year.
                        copy_class_slice(fr, work, vc);
                        PopForeCast(ff, S, g, prev_alt, tpop_alt, vc, t, 2);
                    }
                    if (mycy) Mycy_Record(has_alt ? tpop_alt : tpop, vc, t, d);
                }
            }
            const PopVec& result = has_alt ? tpop_alt : tpop;
            for (Fuel f : kFuels)
                for (Age a : kVehAges) {
                    pop(a, vc, f, d) = result(a, f);
                    pop_aux(a, vc, f, d) = result(a, f) * kShareNotComputed;
                }
        }
        if (memo_use && !same) {
            memo.fr_cells.clear();
            memo.fr_values.clear();
            const float* after = fr.data();
            for (std::size_t c = 0; c < kForecastFracCells; ++c)
                if (std::memcmp(&after[c], &memo.fr_in[c], sizeof(float)) != 0) {
                    memo.fr_cells.push_back(static_cast<std::uint32_t>(c));
                    memo.fr_values.push_back(after[c]);
                }
            memo.pop.resize(kForecastCells);
            memo.pop_aux.resize(kForecastCells);
            std::size_t i = 0;
            for (VehClass v : kForecastClassRange)
                for (Fuel f : kFuels)
                    for (Age a : kVehAges) {
                        memo.pop[i] = pop(a, v, f, d);
                        memo.pop_aux[i] = pop_aux(a, v, f, d);
                        ++i;
                    }
            memo.phase = st.pop_phase;
            memo.key.swap(memo.next_key);
            memo.valid = true;
        }
    }

    // Close of the sub-area: the all-fuels slot, and nothing for the classes
    // outside the model.
    if (build) {
        for (VehClass vc : kVehClasses) {
            for (auto* arr : {&pop, &pop_aux, &pop_extra})
                for (Age a : kVehAges) {
                    auto& x = *arr;
                    if (IsModelClass(vc)) {
                        x(a, vc, Fuel::All, d) =
                            x(a, vc, Fuel::Petrol, d) + x(a, vc, Fuel::Diesel, d) + x(a, vc, Fuel::LPG, d);
                    } else {
                        for (Fuel f : index_range(Fuel::Petrol, Fuel::All)) x(a, vc, f, d) = 0.0f;
                    }
                }
        }
    }
    if (mycy) Dump_MYrCYr();
    Mycy_Release();
}

// ---- The build of a calendar year ------------------------------------------
void WIS_Read_Pop(scenario::ScenRec& scen, RunPosition& step) {
    scenario::Area_LoopList(step);
    data::Zero_All_Area_Activity();
    Activity_Cleared();
    start_from_scen_fracs(scen);
    Fuel_Fracs_From_TG();
    PopBaseline(scen, step);
    const auto& es = scenario::ProgEditState();
    if (!(es.AltBase_InUse && !es.CalYr_Edited)) {
        RunPosition probe = step;
        scenario::WIS_ApplyForStep(scen, probe, 19, 20, 21, 22);
    }
    if (es.CalYr_Edited) {
        if (scen.use_file(1))
            InfoMsg("WIS_Read_Pop: ",
                    "Population Edits and Population Growth File Found in Input File. "
                    "Population Edits Kept. Population Growth File Ignored!");
        if (scen.use_file(3))
            InfoMsg("WIS_Read_Pop: ",
                    "Population Edits and Survival File Found in Input File. "
                    "Population Edits Kept. Survival File Ignored!");
    }
    {
        RunPosition probe = step;
        scenario::WIS_ApplyForStep(scen, probe, 23, 24, 25, 26);
    }
    const auto& acc = data::ACCRUAL_AGE();
    auto& odo = data::ODO_AGE();
    const bool onea = OptionIsSet(OptionFlag::ONEA);
    for (SubArea sa : kSubAreas) {
        const bool in_sel = scenario::AreaInStepSel(step, index_value(sa));
        if (onea && !in_sel) continue;
        for (VehClass v : kVehClasses)
            for (Fuel f : kFuels) {
                float sum = 0.0f;
                for (Age a : kVehAges) {
                    sum += acc(a, f, v, sa);
                    odo(a, f, v, sa) = sum / 10000.0f;
                }
            }
    }
    end_of_build();
}

}  // namespace zanto::engine
