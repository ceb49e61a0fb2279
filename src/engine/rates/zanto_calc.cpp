// The fleet-rate routine of a ZANTO scenario (see the header).
#include "engine/rates/zanto_calc.hpp"

#include "core/basic_modes.hpp"
#include "core/checked_output.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"
#include "data/pm_size.hpp"
#include "data/tg_fractions.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/activity/population_steps.hpp"
#include "engine/factors/array_utils.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/hd_im_benefit.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/start_mode_copies.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/rates/zanto_profile.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/im_evaluation.hpp"
#include "scenario/model_dims.hpp"

#include <cmath>
#include <cstdio>
#include <string>

namespace zanto::engine {

namespace {

constexpr const char* kRoutine = "Zanto_Calc";
constexpr int kLastMyIndex = 76;

std::string real_text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

[[noreturn]] void fail_not_finite(float v, const char* what) {
    FailInputFile(kRoutine, "Non-finite value " + real_text(v) + " of " + what + "; the rates cannot be used.");
}

template <std::size_t N>
void check_finite(const std::array<float, N>& values, const char* what) {
    for (float v : values)
        if (!std::isfinite(v)) fail_not_finite(v, what);
}

void check_finite(float v, const char* what) {
    if (!std::isfinite(v)) fail_not_finite(v, what);
}

// The fuel of a fuel letter; any letter without one is the fatal error of
// the routine.
Fuel fuel_of_letter(char letter) {
    const Fuel fuel = data::FuelOfLetter(letter);
    if (!IsFuel(fuel)) FatalErrorMsg(kRoutine, "Unknown fuel type");
    return fuel;
}

int etech_of(Fuel fuel, int cat_flag) noexcept {
    return fuel == Fuel::Petrol ? cat_flag : (fuel == Fuel::Diesel ? 3 : 4);
}

// The step's fuel share and TechPopFrac: fraction / 100 / fuel share, 0
// when the share is 0 or below.
float tech_pop_frac(float frac_pct, float fuel_share) noexcept {
    return fuel_share > 0.0f ? frac_pct / 100.0f / fuel_share : 0.0f;
}

float fuel_share_of(bool evap, Fuel fuel, int model_year, VehClass c) {
    const TgFuelFrac& t = evap ? TG_FUEL_FRAC_EVAP() : TG_FUEL_FRAC_EXH();
    if (model_year < 1965 || model_year > 2040) return 0.0f;
    return t(fuel, model_year, c);
}

// Population, daily travel and daily starts at an age, or summed over the
// ages from it to 45 for the first model year.
struct AgeActivity {
    float pop = 0.0f;
    float vmt = 0.0f;
    float starts = 0.0f;
};
AgeActivity activity_of(Age age, VehClass c, Fuel f, bool all_older) {
    AgeActivity a;
    for (Age g : index_range(age, all_older ? kLastAge : age)) {
        a.pop += AREA1_POP()(g, c, f);
        a.vmt += AREA1_VKT()(kDayHour, g, c, f);
        a.starts += AREA1_STARTS()(g, kDayHour, c, f);
    }
    return a;
}

// The step's Activity by ACT_TYPE; idle exhaust takes the idle hours per
// vehicle of the step's own age.
float step_activity(const ZantoStep& st) {
    const Age age = index_from<Age>(st.age);
    const AgeActivity a = activity_of(age, st.veh_class, st.fuel, st.model_year_index == 1);
    float v = 0.0f;
    switch (ACT_TYPE(st.pollutant, st.mode)) {
    case kActTravel: v = a.vmt; break;
    case kActTrips: v = a.starts; break;
    case kActPop: v = a.pop; break;
    default: return 0.0f;
    }
    if (st.process == Process::IdleExhaust) {
        const Fuel f = st.fuel;
        const float idle = AREA1_POP()(age, st.veh_class, f) > 0.0f
                               ? AREA1_IDLE()(age, kDayHour, st.veh_class, f) / 60.0f
                               : 0.0f;
        v = v * idle / 24.0f;
    }
    return v;
}

// The heavy-duty petrol I/M benefit of the step's slot and age.
float im_benefit(const scenario::ScenRec& scen, const RunPosition& pos, const ZantoStep& st) {
    return HeavyDutyImBenefit(scenario::IMStepParams()(st.slot, st.age), st.pollutant, st.cal_year, st.tg, kRoutine,
                              std::string(pos.stamp_text()) + "#" + std::to_string(scen.scen_no));
}

// Exhaust step set-up: the basic rates without and with I/M.
void exhaust_setup(const scenario::ScenRec& scen, const RunPosition& pos, ZantoStep& st) {
    RunArrays& ra = RUN_ARRAYS();
    const BasicMode m = st.mode;
    const Age a = index_from<Age>(st.age);
    const TgSlot s = index_from<TgSlot>(st.slot);
    float sum = 0.0f;
    for (RegimeSet k : index_range(RegimeSet::ALL, RegimeSet::HIGH)) {
        const std::size_t i = static_cast<std::size_t>(index_value(k));
        st.ber_no_im[i] = ra.TG_BER_NO_IM(a, st.pollutant, m, s, k);
        if (k == RegimeSet::ALL) continue;
        st.ber_im[i] = 0.5f * (ra.TG_BER_PRE_IM(a, st.pollutant, m, s, k) +
                               ra.TG_BER_POST_IM(a, st.pollutant, m, s, k));
        sum += st.ber_im[i];
    }
    st.ber_im[0] = sum;
    if (HeavyDutyClass(st.veh_class) && st.fuel == Fuel::Petrol) {
        const float b = im_benefit(scen, pos, st);
        for (std::size_t k = 0; k < 4; ++k) st.ber_im[k] = (1.0f - b) * st.ber_no_im[k];
    }
    st.pm_size_frac = 1.0f;
    if (st.pollutant == Pollutant::PM) {
        const int choice = scen.pm_mode >= 1 && scen.pm_mode <= 3 ? scen.pm_mode : 1;
        st.pm_size_frac = data::PM_SIZE_FRAC(choice, PmSizeColumn(st.etech), st.process);
        for (std::size_t k = 0; k < 4; ++k) {
            st.ber_no_im[k] *= st.pm_size_frac;
            st.ber_im[k] *= st.pm_size_frac;
        }
    }
    check_finite(st.ber_no_im, "the basic rates without I/M");
    check_finite(st.ber_im, "the basic rates with I/M");
}

// Evaporative step set-up: the regime fractions with I/M.
void evap_setup(ZantoStep& st) {
    const Age a = index_from<Age>(st.age);
    const BasicMode m = st.mode;
    const TgSlot s = index_from<TgSlot>(st.slot);
    for (Regime r : kAllRegimes)
        st.evap_im_regfrac[static_cast<std::size_t>(index_value(r) - 1)] =
            0.5f * (EV_REGFRAC_PRE_IM()(r, a, m, s) + EV_REGFRAC_POST_IM()(r, a, m, s));
    check_finite(st.evap_im_regfrac, "the evaporative regime fractions with I/M");
}

// The evaporative basic rates of regimes 1..5 of one entry: for hot soak
// the same at every entry, for running loss by speed-or-time entry s, for
// the resting and partial-day diurnal losses by temperature entry t.
std::array<float, 5> evap_entry_rates(const ZantoStep& st, int t, int s) {
    RunArrays& ra = RUN_ARRAYS();
    const Fuel f = st.fuel;
    const float share2 = SOAK_DAY_SHARE()(2, f);
    const float share3 = SOAK_DAY_SHARE()(3, f);
    const Age a = index_from<Age>(st.age);
    const TgSlot sl = index_from<TgSlot>(st.slot);
    std::array<float, 5> ber{};
    for (Regime rg : kAllRegimes) {
        float v = 0.0f;
        switch (st.process) {
        case Process::HotSoak: v = ra.EV_HTSK(a, rg, sl); break;
        case Process::RunningLoss: v = ra.EV_RUNLS(a, rg, sl) + EV_RUNLS_TRIP()(s, rg, a, sl); break;
        case Process::PartialDayResting: v = ra.EV_REST(1, t, rg, sl); break;
        case Process::MultiDayResting: v = ra.EV_REST(2, t, rg, sl) * share2 + ra.EV_REST(3, t, rg, sl) * share3; break;
        case Process::PartialDayDiurnal: v = ra.EV_DIUR(1, t, rg, sl); break;
        default: v = 0.0f; break;
        }
        ber[static_cast<std::size_t>(index_value(rg) - 1)] = v;
    }
    check_finite(ber, "the evaporative basic rates");
    return ber;
}

// The entry loop of a step. An evaporative step's basic rates are taken
// once for each entry value they depend on (s for running loss, t for the
// resting and diurnal losses, neither for hot soak), in the order the
// entries first meet them.
void run_entries(ZantoStep& st) {
    if (!st.evap) {
        Zanto_RateEntries(st);
        return;
    }
    const bool by_s = st.process == Process::RunningLoss;
    const bool by_t = st.process == Process::PartialDayResting || st.process == Process::MultiDayResting ||
                      st.process == Process::PartialDayDiurnal;
    constexpr int kKept = 64;
    std::array<std::array<float, 5>, kKept> kept;
    int n_kept = 0;
    const int n = by_s ? st.s_count : by_t ? st.t_count : 1;
    const auto take_rates = [&] {
        const int i = by_s ? st.s : by_t ? st.t : 1;
        if (n > kKept) {
            st.evap_ber = evap_entry_rates(st, st.t, st.s);
        } else {
            if (i > n_kept) {
                kept[static_cast<std::size_t>(i - 1)] = evap_entry_rates(st, st.t, st.s);
                n_kept = i;
            }
            st.evap_ber = kept[static_cast<std::size_t>(i - 1)];
        }
    };
    if (ZantoEntriesGoOneByOne(st) || st.ac) {
        for (st.h = 1; st.h <= st.h_count; ++st.h)
            for (st.t = 1; st.t <= st.t_count; ++st.t)
                for (st.s = 1; st.s <= st.s_count; ++st.s) {
                    take_rates();
                    Zanto_RateEntry(st);
                }
        return;
    }
    // Nothing of an evaporative entry but its cells depends on the humidity
    // entry: each temperature and speed-or-time entry's rates are formed
    // once and added at every humidity entry (the basic rates met in the
    // order the first humidity entry meets them).
    for (st.t = 1; st.t <= st.t_count; ++st.t)
        for (st.s = 1; st.s <= st.s_count; ++st.s) {
            take_rates();
            Zanto_EvapEntryAtEveryHumidity(st);
        }
}

// Adds the slot's population, travel and starts x TechPopFrac into the
// class rows of VEH_CLS, VKT_CLS and TRIP_CLS.
void add_class_activity(ZantoStep& st, int group, float frac_pct, int model_year) {
    const Fuel fuel = fuel_of_letter(EXH_TG_FUEL(group));
    const int etech = etech_of(fuel, TG_CatFlagById(Pollutant::THC, group));
    const float tpf = tech_pop_frac(frac_pct, fuel_share_of(false, fuel, model_year, st.veh_class));
    const AgeActivity a = activity_of(index_from<Age>(st.age), st.veh_class, fuel, st.model_year_index == 1);
    RunArrays& ra = RUN_ARRAYS();
    const ClassRow row = ClassRowOf(st.veh_class);
    ra.VEH_CLS(row, etech) += a.pop * tpf;
    ra.VKT_CLS(row, etech) += a.vmt * tpf;
    ra.TRIP_CLS(row, etech) += a.starts * tpf;
}

// Set when a model year of class LGV3 gave rates that the totals do not sum
// yet.
bool g_totals_due = false;

// Grams_NO_IM_TOT and Grams_IM_TOT: every process, pollutant and column
// summed over all entries.
void rebuild_totals() {
    RunArrays& ra = RUN_ARRAYS();
    if (!ra.Grams_NO_IM.allocated() || !ra.Grams_NO_IM_TOT.allocated()) return;
    const std::size_t block = ra.Grams_NO_IM.stride(3);
    const std::size_t cells = ra.Grams_NO_IM_TOT.size();
    const RunArray* src[2] = {&ra.Grams_NO_IM, &ra.Grams_IM};
    RunArray* dst[2] = {&ra.Grams_NO_IM_TOT, &ra.Grams_IM_TOT};
    for (int k = 0; k < 2; ++k) {
        const float* in = src[k]->data();
        float* out = dst[k]->data();
        for (std::size_t c = 0; c < cells; ++c) out[c] = SumInOrder(in + c * block, block);
    }
}

}  // namespace

ActivityQuantity ACT_TYPE(Pollutant p, BasicMode bm) noexcept {
    if (bm < exh_mode::FtpBag1 || bm > exh_mode::FtpComposite) return kActNone;
    if (p == Pollutant::EvapHC) {
        // The trip-end and trip losses by trips, the parked losses (and their
        // totals) by vehicles; modes 9 and 10 are no evaporative mode.
        if (bm == evap_mode::HotSoak || bm == evap_mode::RunningLoss) return kActTrips;
        return bm <= evap_mode::DiurnalTotal ? kActPop : kActNone;
    }
    if (bm <= exh_mode::UcBag2 || bm == exh_mode::FtpComposite) return kActTravel;
    if (bm == exh_mode::Start) return kActTrips;
    if (bm == exh_mode::Idle) return kActPop;
    return p == Pollutant::PM ? kActTravel : kActNone;
}

Process ZantoProcessOf(Pollutant p, BasicMode bm, VehClass veh_class) noexcept {
    return ModeProcess(p, bm, bm == RunningExhaustMode(veh_class));
}

ZantoExtents ZantoLoopExtents(Process process, const scenario::ScenRec& scen) noexcept {
    const int nh = scen.rh_count, nt = scen.temp_count, ns = scen.speed_count;
    switch (process) {
    case Process::RunningExhaust: case Process::IdleExhaust: case Process::TyreWear: case Process::BrakeWear:
        return {nh, nt, ns};
    case Process::StartExhaust: return {1, nt, 30};
    case Process::HotSoak: return {1, nt, 35};
    case Process::RunningLoss: return {nh, nt, 30};
    case Process::PartialDayResting: case Process::MultiDayResting: case Process::PartialDayDiurnal:
    case Process::MultiDayDiurnal:
        return {1, nt, 1};
    default: return {0, 0, 0};
    }
}

int PmSizeColumn(int etech) noexcept {
    switch (etech) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    default: return 5;
    }
}

SoakDayShares& SOAK_DAY_SHARE() {
    static SoakDayShares shares;
    return shares;
}

StdRatioTable& STD_RATIO() {
    static StdRatioTable table;
    return table;
}

ZantoStep& ZANTO_STEP() {
    static ZantoStep step;
    return step;
}

void Zanto_Calc(scenario::ScenRec& scen, RunPosition& pos) {
    if (!IsVehClass(pos.veh_class) || pos.model_year_index < 1 ||
        pos.model_year_index > kLastMyIndex)
        return;
    RunArrays& ra = RUN_ARRAYS();
    if (!ra.TG_BER_NO_IM.allocated() || !ra.VKT_CLS.allocated()) return;
    const VehClass vc = pos.veh_class;
    const int myi = pos.model_year_index;
    const int model_year = ModelYearOfIndex(myi);
    const int first_age = AgeInYear(pos.cal_year, model_year);
    if (first_age < 1 || first_age > kAgeCount) return;

    ZantoStep& st = ZANTO_STEP();
    st.veh_class = vc;
    st.model_year_index = myi;
    st.cal_year = pos.cal_year;
    SplitSoakByDay(vc, SOAK_DAY_SHARE());

    const int last_age = myi == kLastMyIndex ? 1 : first_age;
    const TgSlots& slots = TG_SLOTS();
    for (int age = first_age; age >= last_age; --age) {
        st.age = age;
        FillOnes10x11(vc, myi, std::span<float, 110>(STD_RATIO().data(), 110));
        for (int slot = 1; slot <= kTgSlotsUsed; ++slot) {
            const int exh_id = slots.exh.id(slot);
            const int evap_id = slots.evap.id(slot);
            if (exh_id == 0 && evap_id == 0) break;
            st.slot = slot;
            const bool scr = exh_id > 0 && EXH_TG_CAT(exh_id) == "SCR ";
            // Start rates of the slot's own group, whatever the slots before it.
            if (exh_id > 0 && !scr) CopyPolRates_Slot(vc, slot);
            for (Pollutant pol : index_range<Pollutant>(1, 11)) {
                if (!POL_CALC(pol)) continue;
                if (scr) Put_Zanto_Profile(age, Pollutant::NOx, slot);
                const bool evap = pol == Pollutant::EvapHC;
                const int group = evap ? evap_id : exh_id;
                for (BasicMode bm : index_range<BasicMode>(1, kBasicModes)) {
                    if (!MODE_ON(bm, pol) || bm == COMP_MODE(pol)) continue;
                    const Process process = ZantoProcessOf(pol, bm, vc);
                    if (process == kNoProcess || group <= 0) continue;
                    st.pollutant = pol;
                    st.mode = bm;
                    st.process = process;
                    st.evap = evap;
                    st.tg = group;
                    st.fuel = fuel_of_letter(evap ? EVAP_TG_FUEL(group) : EXH_TG_FUEL(group));
                    const float frac = evap ? slots.evap.frac(slot) : slots.exh.frac(slot);
                    st.tech_pop_frac = tech_pop_frac(frac, fuel_share_of(evap, st.fuel, model_year, vc));
                    st.fuel_era = ((st.fuel == Fuel::Petrol && pos.cal_year <= 1991) ||
                                   (st.fuel == Fuel::Diesel && pos.cal_year <= 1993))
                                      ? 1
                                      : 2;
                    st.cat_flag = TG_CatFlagById(pol, group);
                    st.etech = etech_of(st.fuel, st.cat_flag);
                    st.ber_no_im.fill(0.0f);
                    st.ber_im.fill(0.0f);
                    st.evap_im_regfrac.fill(0.0f);
                    st.evap_ber.fill(0.0f);
                    st.pm_size_frac = 1.0f;
                    if (evap) evap_setup(st);
                    else exhaust_setup(scen, pos, st);
                    st.activity = step_activity(st);
                    check_finite(st.activity, "the step's activity");
                    check_finite(st.tech_pop_frac, "the group's share of its fuel");
                    const ZantoExtents ext = ZantoLoopExtents(st.process, scen);
                    st.h_count = ext.h;
                    st.t_count = ext.t;
                    st.s_count = ext.s;
                    PrepareRateEntryStep(st);
                    run_entries(st);
                }
            }
            if (exh_id > 0) add_class_activity(st, exh_id, slots.exh.frac(slot), model_year);
        }
    }
    if (vc == VehClass::LGV3) g_totals_due = true;
}

void Zanto_EndClass(const RunPosition& pos) {
    if (pos.veh_class != VehClass::LGV3 || !g_totals_due) return;
    g_totals_due = false;
    rebuild_totals();
}

}  // namespace zanto::engine
