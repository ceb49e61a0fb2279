// The arithmetic phases of the technology-group inventory: the age pass with
// its per-age rate set-up, the pollutant, mode and hour loops, the hourly
// emission arithmetic with NO2, hydrocarbon species and speed bins, and then
// the derived fuel, sulfur dioxide and lead (see talvek_arith.hpp).
//
// Single precision throughout; every sum is a plain addition in loop order,
// so the results depend on that order and are the same on every run.
#include "engine/inventory/talvek_arith.hpp"

#include "core/checked_output.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "data/defaults/fuel_content.hpp"
#include "data/hourly_profiles.hpp"
#include "data/pm_size.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/ac_offset.hpp"
#include "engine/factors/array_utils.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/hd_im_benefit.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/no2_ratio.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/speed_cf.hpp"
#include "engine/factors/start_mode_copies.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/inventory/talvek_dumps.hpp"
#include "engine/rates/zanto_calc.hpp"
#include "engine/rates/zanto_profile.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/im_evaluation.hpp"

#include <cmath>
#include <span>
#include <string>

namespace zanto::engine {

namespace {

constexpr std::string_view kRoutine = "Talvek_Calc";
constexpr int kL1 = kLevelTechGroup;
constexpr int kMaxAge = 45;
constexpr int kSpeedBins = 90;
// The slots the hydrocarbon species of THC and evaporative HC are added to.
constexpr InvPolSlot kTogSlot = InvPolSlotOf(Pollutant::TOG), kVocSlot = InvPolSlotOf(Pollutant::VOC),
                     kCh4Slot = InvPolSlotOf(Pollutant::CH4);

TalvekHourObserver g_observer = nullptr;

// What one call fixes for all its pollutants, modes and hours.
struct CallValues {
    const scenario::ScenRec* scen = nullptr;
    const RunPosition* pos = nullptr;
    const TalvekFrame* f = nullptr;
    int group = 0;
    bool heavy_petrol = false;  // heavy-duty class, petrol group
    int pm_choice = 1;
    bool cfno = false;
    bool test = false;
    bool speeds = false;
    float no2_share = 1.0f;
    float month_div = 1.0f;
    int fuel_era = 2;
    scenario::IMStepEntry hdv;
};

// The heavy-duty I/M benefit of a pollutant.
float HeavyDutyBenefit(const CallValues& c, Pollutant pollutant) {
    return HeavyDutyImBenefit(c.hdv, pollutant, c.f->cal_year, c.group, kRoutine,
                              std::string(c.pos->stamp_text()) + "#" + std::to_string(c.scen->scen_no));
}

[[noreturn]] void FailNotFinite(const CallValues& c, const TalvekHour& h, const char* what) {
    FailInputFile(kRoutine, std::string("Non-finite ") + what + " for group " + std::to_string(c.group) +
                                ", pollutant " + std::to_string(index_value(h.pollutant)) + ", mode " +
                                std::to_string(index_value(h.mode)) + ", hour " + std::to_string(h.hour) +
                                "; the inventory cannot be used.");
}

// The dumps of the hour, when TEST is set: heavy-duty I/M, the all-regimes
// values, then regime groups 0..3.
void DumpHour(const CallValues& c, const TalvekHour& h) {
    const TalvekFrame& f = *c.f;
    TalvekDumpKey k;
    k.model_year_index = f.model_year_index;
    k.slot = f.slot;
    k.evap = f.is_evap;
    k.pollutant = h.pollutant;
    k.mode = h.mode;
    k.process = h.process;
    k.veh_class = f.veh;
    k.table = f.table;
    k.hour = h.hour;
    Dump_Talvek_HDV_IM(k, TalvekHdvValues{h.hdv_im, h.use_mdv, h.use_lookup, h.im_ben});
    TalvekDumpValues v;
    v.activity = h.activity;
    v.tech_pop_frac = f.tech_pop_frac;
    v.std_ratio = h.std_ratio;
    v.regime_group = RegimeSet::ALL;
    v.ber_x_cfac = h.ber_x_cfac;
    v.imber_x_cfac = h.imber_x_cfac;
    v.cfac = h.cfac[0];
    v.im_cfac = h.im_cfac[0];
    Dump_Talvek_Calc(kTalvekDumpUnit, k, v);
    for (RegimeSet g : index_range(RegimeSet::ALL, RegimeSet::HIGH)) {
        const auto i = static_cast<std::size_t>(index_value(g));
        v.regime_group = g;
        v.ber_x_cfac = h.reg_ber_x_cfac[i];
        v.imber_x_cfac = h.reg_imber_x_cfac[i];
        v.cfac = h.cfac[i];
        v.im_cfac = h.im_cfac[i];
        Dump_Talvek_Calc(kTalvekRegDumpUnit, k, v);
    }
}

// What a pollutant and mode fix for all their hours: the activity quantity
// and the hydrocarbon species rows (THC and evaporative HC only).
struct ModeValues {
    ActivityQuantity quantity = kActNone;
    bool hc = false;
    HcSpeciesRows species;
};

ModeValues ModeValuesOf(const CallValues& c, Pollutant pollutant, BasicMode mode) {
    const TalvekFrame& f = *c.f;
    ModeValues v;
    v.quantity = ACT_TYPE(pollutant, mode);
    v.hc = pollutant == Pollutant::THC || pollutant == Pollutant::EvapHC;
    if (v.hc) {
        const int source = pollutant == Pollutant::EvapHC ? kSpeciesEvap : kSpeciesExhaust;
        const int cat = TG_CatFlag(pollutant, f.slot);
        v.species = HC_SpeciesRows(source, f.fuel, c.fuel_era, cat, f.veh, mode);
    }
    return v;
}

// The activity of the hour for the mode: level-1 travel, trips or
// population of the group's table; idle exhaust times the idle hours per
// vehicle of the age (0 without vehicles).
float HourActivity(const CallValues& c, const ModeValues& mv, Process process, int hour) {
    const TalvekFrame& f = *c.f;
    if (mv.quantity == kActNone) return 0.0f;
    const Hour hr = index_from<Hour>(hour);
    float a = InvAcc().activity(f.table, hr, mv.quantity, kL1);
    if (process == Process::IdleExhaust) {
        float idle_hours = 0.0f;
        const Age age = index_from<Age>(f.age);
        if (f.age >= 1 && f.age <= kMaxAge && AREA1_POP()(age, f.veh, f.fuel) > 0.0f)
            idle_hours = AREA1_IDLE()(age, hr, f.veh, f.fuel) / 60.0f;
        a = a * idle_hours;
    }
    return a;
}

// The hourly emission arithmetic once the hour's rates, factors and
// activity are set: the rate pair, species, dumps, emissions, NO2, species
// additions and speed bins.
void HourEmissions(const CallValues& c, const ModeValues& mv, TalvekHour& h) {
    const TalvekFrame& f = *c.f;
    h.rate_no_im = c.cfno ? h.ber_x_cfac : h.reg_ber_x_cfac[0];
    h.rate_im = c.cfno ? h.imber_x_cfac : h.reg_imber_x_cfac[0];
    if (!std::isfinite(h.rate_no_im) || !std::isfinite(h.rate_im)) FailNotFinite(c, h, "rate");
    if (!std::isfinite(h.activity)) FailNotFinite(c, h, "activity");

    const bool hc = mv.hc;
    if (hc) {
        // HC_Species of each rate, with the rows of the mode.
        h.species_no_im = h.rate_no_im > 0.0f ? HC_SpeciesOf(mv.species, h.rate_no_im) : HcSpecies{};
        h.species_im = h.rate_im > 0.0f ? HC_SpeciesOf(mv.species, h.rate_im) : HcSpecies{};
    } else {
        h.species_no_im = {};
        h.species_im = {};
    }
    if (c.test) DumpHour(c, h);

    InvAccRec& acc = InvAcc();
    const DetailTable tb = f.table;
    const Pollutant pol = h.pollutant;
    const Process q = h.process;
    const InvPolSlot p = InvPolSlotOf(pol);
    const Hour t = index_from<Hour>(h.hour);
    h.emis_weight = h.activity * f.tech_pop_frac / 1000000.0f;
    const float w = h.emis_weight;
    acc.emissions(1, p, q, tb, t, kL1) += h.rate_no_im * w;
    acc.emissions(2, p, q, tb, t, kL1) += h.rate_im * w;
    if (pol == Pollutant::NOx) {
        acc.no2(1, q, tb, t, kL1) = c.no2_share * acc.emissions(1, p, q, tb, t, kL1);
        acc.no2(2, q, tb, t, kL1) = c.no2_share * acc.emissions(2, p, q, tb, t, kL1);
    }
    if (hc) {
        acc.emissions(1, kTogSlot, q, tb, t, kL1) += h.species_no_im.tog * w;
        acc.emissions(1, kVocSlot, q, tb, t, kL1) += h.species_no_im.voc * w;
        acc.emissions(1, kCh4Slot, q, tb, t, kL1) += h.species_no_im.ch4 * w;
        acc.emissions(2, kTogSlot, q, tb, t, kL1) += h.species_im.tog * w;
        acc.emissions(2, kVocSlot, q, tb, t, kL1) += h.species_im.voc * w;
        acc.emissions(2, kCh4Slot, q, tb, t, kL1) += h.species_im.ch4 * w;
    }
    if (q == Process::RunningExhaust && c.speeds) {
        std::array<float, kSpeedBins> shares{};
        int n = 0;
        Hour_AvgSCF(c.scen->talvek_speed_bin, *c.pos, pol, h.mode, h.hour, n, std::span<float>(shares));
        if (n > kSpeedBins) n = kSpeedBins;
        NoteSpeedBinsWritten(kL1, n);
        for (SpeedBin b : index_range<SpeedBin>(1, n)) {
            const float sw = shares[static_cast<std::size_t>(index_value(b) - 1)] * w;
            acc.speed_emissions(1, p, b, tb, t, kL1) += sw * h.rate_no_im;
            acc.speed_emissions(2, p, b, tb, t, kL1) += sw * h.rate_im;
            if (pol == Pollutant::THC) {
                acc.speed_emissions(1, kTogSlot, b, tb, t, kL1) += sw * h.species_no_im.tog;
                acc.speed_emissions(1, kVocSlot, b, tb, t, kL1) += sw * h.species_no_im.voc;
                acc.speed_emissions(1, kCh4Slot, b, tb, t, kL1) += sw * h.species_no_im.ch4;
                acc.speed_emissions(2, kTogSlot, b, tb, t, kL1) += sw * h.species_im.tog;
                acc.speed_emissions(2, kVocSlot, b, tb, t, kL1) += sw * h.species_im.voc;
                acc.speed_emissions(2, kCh4Slot, b, tb, t, kL1) += sw * h.species_im.ch4;
            }
        }
    }
    if (g_observer) g_observer(h, f);
}

// One exhaust mode of a pollutant: the with-I/M rates of the mode, then 24
// hours of rates, factors, activity and month averages.
// The hour's month sums (all regimes, and regime sets 1..3 with their total
// in slot 0) become month averages; then the hour's emissions.
void FinishHour(const CallValues& c, const ModeValues& mv, TalvekHour& h, float b, float ib, std::array<float, 4>& rb,
                std::array<float, 4>& rib) {
    rb[0] = rb[1] + rb[2] + rb[3];
    rib[0] = rib[1] + rib[2] + rib[3];
    h.ber_x_cfac = b / c.month_div;
    h.imber_x_cfac = ib / c.month_div;
    for (std::size_t g = 0; g < 4; ++g) {
        h.reg_ber_x_cfac[g] = rb[g] / c.month_div;
        h.reg_imber_x_cfac[g] = rib[g] / c.month_div;
    }
    HourEmissions(c, mv, h);
}

void ExhaustMode(const CallValues& c, Pollutant pol, BasicMode bm, Process process) {
    const TalvekFrame& f = *c.f;
    RunArrays& ra = RUN_ARRAYS();
    const int age = f.age;
    const int s = f.slot;
    const Age ag = index_from<Age>(age);
    const TgSlot sl = index_from<TgSlot>(s);
    std::array<float, 4> imber_by_mode{};
    for (RegimeSet g : index_range(RegimeSet::NORM, RegimeSet::HIGH))
        imber_by_mode[static_cast<std::size_t>(index_value(g))] =
            (ra.TG_BER_PRE_IM(ag, pol, bm, sl, g) + ra.TG_BER_POST_IM(ag, pol, bm, sl, g)) * 0.5f;
    imber_by_mode[0] = imber_by_mode[1] + imber_by_mode[2] + imber_by_mode[3];

    const bool use_ac = Use_AC_Offset(pol, bm, s, f.veh);
    const AcOffsetView offsets = use_ac ? AC_Offset_View("Get_AC_Offset", pol, bm, s, f.veh, false) : AcOffsetView{};
    const float pm_share = pol == Pollutant::PM ? data::PM_SIZE_FRAC(c.pm_choice, index_value(f.table), process) : 1.0f;
    const bool wear = process == Process::TyreWear || process == Process::BrakeWear;
    const float im_ben = HeavyDutyBenefit(c, pol);

    // The basic rates of the mode are the same every hour; the factors of
    // hour hr and set g lie at fixed strides from those of hour 1, set 0.
    std::array<float, 4> ber_by_mode{};
    for (RegimeSet g : index_range(RegimeSet::ALL, RegimeSet::HIGH))
        ber_by_mode[static_cast<std::size_t>(index_value(g))] = ra.TG_BER_NO_IM(ag, pol, bm, sl, g);
    const RunArrays::AllCfArray& allcf = ra.ALLCF;
    const float* const cf_first = allcf.cptr(ag, pol, bm, sl, kFirstHour, RegimeSet::ALL);
    const std::size_t hour_stride = allcf.stride(4);
    const std::size_t set_stride = allcf.stride(5);

    const ModeValues mv = ModeValuesOf(c, pol, bm);
    TalvekHour h;
    h.pollutant = pol;
    h.mode = bm;
    h.process = process;
    for (int hr = 1; hr <= 24; ++hr) {
        h.hour = hr;
        h.use_mdv = false;
        h.use_lookup = true;
        h.hdv_im = c.hdv.applies;
        h.im_ben = im_ben;
        for (int g = 0; g <= 3; ++g) {
            const auto i = static_cast<std::size_t>(g);
            h.imber[i] = imber_by_mode[i];
            h.ber[i] = ber_by_mode[i];
        }
        if (c.heavy_petrol)
            for (std::size_t i = 0; i < 4; ++i) h.imber[i] = (1.0f - h.im_ben) * h.ber[i];
        if (pol == Pollutant::PM)
            for (std::size_t i = 0; i < 4; ++i) {
                h.imber[i] *= pm_share;
                h.ber[i] *= pm_share;
            }
        const float* const cf_hour = cf_first + static_cast<std::size_t>(hr - 1) * hour_stride;
        for (int g = 0; g <= 3; ++g) {
            const auto i = static_cast<std::size_t>(g);
            h.cfac[i] = cf_hour[i * set_stride];
            h.im_cfac[i] = h.cfac[i];
        }
        h.std_ratio = wear ? 1.0f : STD_RATIO()(pol, s);
        h.activity = HourActivity(c, mv, process, hr);

        // The month averages: eight sums (all regimes and sets 1..3, without
        // and with I/M), each added to month by month, lane by lane, as
        // sr x (rate + AC offset) x factor. Without an AC offset every
        // month adds the same term (its offset 0).
        const float sr = h.std_ratio;
        const float rate[8] = {h.ber[0],   h.imber[0], h.ber[1],   h.ber[2],
                               h.ber[3],   h.imber[1], h.imber[2], h.imber[3]};
        const float factor[8] = {h.cfac[0],    h.im_cfac[0], h.cfac[1],    h.cfac[2],
                                 h.cfac[3],    h.im_cfac[1], h.im_cfac[2], h.im_cfac[3]};
        float sum[8] = {};
        if (use_ac) {
            for (int m = f.first_month; m <= f.last_month; ++m) {
                const float ac = offsets.get(hr, age, m);
                for (int i = 0; i < 8; ++i) sum[i] += sr * (rate[i] + ac) * factor[i];
            }
        } else {
            constexpr float ac = 0.0f;
            float term[8];
            for (int i = 0; i < 8; ++i) term[i] = sr * (rate[i] + ac) * factor[i];
            for (int m = f.first_month; m <= f.last_month; ++m)
                for (int i = 0; i < 8; ++i) sum[i] += term[i];
        }
        std::array<float, 4> rb = {0.0f, sum[2], sum[3], sum[4]}, rib = {0.0f, sum[5], sum[6], sum[7]};
        FinishHour(c, mv, h, sum[0], sum[1], rb, rib);
    }
}

// The evaporative basic rate of regime r in the hour for the process.
float EvapRate(const CallValues& c, Process process, Regime rg, int hr, float runls_weight_sum) {
    const TalvekFrame& f = *c.f;
    RunArrays& ra = RUN_ARRAYS();
    const Age ag = index_from<Age>(f.age);
    const TgSlot sl = index_from<TgSlot>(f.slot);
    const SoakHourShares& split = f.soak_day_split;
    const Hour hh = index_from<Hour>(hr);
    switch (process) {
    case Process::HotSoak: return ra.EV_HTSK(ag, rg, sl);
    case Process::RunningLoss: {
        float wsum = 0.0f;
        if (runls_weight_sum > 0.0f) {
            const data::TripDurPctTable& wt = data::TRIP_DUR_PCT();
            const EvRunLsTripTable& bins = EV_RUNLS_TRIP();
            float sum = 0.0f;
            for (int k = 1; k <= kEvTripBins; ++k) sum += wt(k, hh, f.veh, f.fuel) * bins(k, rg, ag, sl);
            wsum = sum / runls_weight_sum;
        }
        return wsum + ra.EV_RUNLS(ag, rg, sl);
    }
    case Process::PartialDayResting: return ra.EV_REST(1, hr, rg, sl) * split(1, hh, f.fuel);
    case Process::MultiDayResting:
        return ra.EV_REST(3, hr, rg, sl) * split(3, hh, f.fuel) + ra.EV_REST(2, hr, rg, sl) * split(2, hh, f.fuel);
    case Process::PartialDayDiurnal: return ra.EV_DIUR(1, hr, rg, sl) * split(1, hh, f.fuel);
    case Process::MultiDayDiurnal:
        return ra.EV_DIUR(3, hr, rg, sl) * split(3, hh, f.fuel) + ra.EV_DIUR(2, hr, rg, sl) * split(2, hh, f.fuel);
    default: return 0.0f;
    }
}

// One evaporative mode: the regime fractions with I/M of the mode, then 24
// hours of rates, factors and activity, folded into regime sets.
void EvapMode(const CallValues& c, BasicMode bm, Process process) {
    const TalvekFrame& f = *c.f;
    const int a = f.age;
    const int s = f.slot;
    const Age ag = index_from<Age>(a);
    const TgSlot sl = index_from<TgSlot>(s);
    const ModeValues mv = ModeValuesOf(c, Pollutant::EvapHC, bm);
    TalvekHour h;
    h.pollutant = Pollutant::EvapHC;
    h.mode = bm;
    h.process = process;
    std::array<float, 5> no_im_frac{};
    for (Regime rg : index_range(Regime::Normal, Regime::SuperHigh)) {
        const auto i = static_cast<std::size_t>(index_value(rg) - 1);
        h.ev_imfrac[i] = (EV_REGFRAC_POST_IM()(rg, ag, bm, sl) + EV_REGFRAC_PRE_IM()(rg, ag, bm, sl)) * 0.5f;
        no_im_frac[i] = EV_REGFRAC()(rg, ag, bm, sl);
    }
    const RunArrays::EvapCfArray& cf = RUN_ARRAYS().EVAP_CF;
    const bool running_loss = process == Process::RunningLoss;
    const float sr = STD_RATIO()(Pollutant::EvapHC, s);
    for (int hr = 1; hr <= 24; ++hr) {
        h.hour = hr;
        h.use_mdv = false;
        h.use_lookup = true;
        h.hdv_im = c.hdv.applies;
        h.im_ben = 0.0f;
        float weight_sum = 0.0f;
        if (running_loss) {
            const data::TripDurPctTable& wt = data::TRIP_DUR_PCT();
            for (int k = 1; k <= kEvTripBins; ++k) weight_sum += wt(k, index_from<Hour>(hr), f.veh, f.fuel);
        }
        for (Regime r : kAllRegimes)
            h.ev_ber[static_cast<std::size_t>(index_value(r) - 1)] = EvapRate(c, process, r, hr, weight_sum);
        for (Regime r : kAllRegimes) h.ev_cfac[static_cast<std::size_t>(index_value(r) - 1)] = cf(a, r, bm, sl, hr);
        h.std_ratio = sr;
        h.activity = HourActivity(c, mv, process, hr);

        float b = 0.0f, ib = 0.0f;
        std::array<float, 4> rb{}, rib{};
        for (int m = f.first_month; m <= f.last_month; ++m) {
            // The month's terms, summed by regime set (a set's regimes in
            // regime order) before they join the set's sums.
            std::array<float, 5> e{}, ei{};
            std::array<float, 4> by_set{}, im_by_set{};
            for (Regime rg : kAllRegimes) {
                const auto r = static_cast<std::size_t>(index_value(rg) - 1);
                const auto g = static_cast<std::size_t>(index_value(RegimeSetOf(rg)));
                const float pr = sr * h.ev_ber[r] * h.ev_cfac[r];
                e[r] = no_im_frac[r] * pr;
                ei[r] = h.ev_imfrac[r] * pr;
                by_set[g] += e[r];
                im_by_set[g] += ei[r];
            }
            for (RegimeSet g : index_range(RegimeSet::NORM, RegimeSet::HIGH)) {
                const auto i = static_cast<std::size_t>(index_value(g));
                rb[i] += by_set[i];
                rib[i] += im_by_set[i];
            }
            b += e[0] + e[1] + e[2] + e[3] + e[4];
            ib += ei[0] + ei[1] + ei[2] + ei[3] + ei[4];
        }
        FinishHour(c, mv, h, b, ib, rb, rib);
    }
}

}  // namespace

void SetTalvekHourObserver(TalvekHourObserver observer) noexcept { g_observer = observer; }

int TalvekFuelEra(Fuel fuel, int cal_year) noexcept {
    if (fuel == Fuel::Diesel) return cal_year <= 1993 ? 1 : 2;
    return cal_year <= 1991 ? 1 : 2;
}

void ResetTalvekWarnings() noexcept { ResetHeavyDutyImBenefitWarning(); }

void Talvek_Age_Pass(scenario::ScenRec& scen, RunPosition& pos, const TalvekFrame& f) {
    RunArrays& ra = RUN_ARRAYS();
    if (!ra.TG_BER_NO_IM.allocated() || !ra.ALLCF.allocated() || !ra.EVAP_CF.allocated() ||
        ra.EVAP_CF.extent(4).count < 24)
        return;
    // The factors are read at the model year's age.
    if (!ra.ALLCF.holds(0, f.age, f.age) || !ra.EVAP_CF.holds(0, f.age, f.age)) {
        ErrorMsg(std::string(kRoutine), "The correction-factor work arrays do not hold age " + IntToText(f.age));
        return;
    }
    CallValues c;
    c.scen = &scen;
    c.pos = &pos;
    c.f = &f;
    const TgSlotList& list = f.is_evap ? TG_SLOTS().evap : TG_SLOTS().exh;
    c.group = list.id(f.slot);
    c.heavy_petrol = HeavyDutyClass(f.veh) && f.fuel == Fuel::Petrol;
    c.pm_choice = scen.pm_mode >= 1 && scen.pm_mode <= 3 ? scen.pm_mode : 1;
    c.cfno = OptionIsSet(OptionFlag::CFNO);
    c.test = OptionIsSet(OptionFlag::TEST);
    c.speeds = scen.talvek_rpt(scenario::TalvekReport::Detail_Speeds);
    c.month_div = static_cast<float>(f.month_count >= 1 ? f.month_count : 1);
    c.fuel_era = TalvekFuelEra(f.fuel, f.cal_year);
    if (f.slot >= 1 && f.slot <= scenario::kIMStepSlots && f.age >= 1 && f.age <= scenario::kIMStepAges)
        c.hdv = scenario::IMStepParams()(f.slot, f.age);

    // Per-age set-up: the start rates of the exhaust group, the standard
    // ratios.
    if (!f.is_evap) {
        if (TrimRight(EXH_TG_CAT(c.group)) == "SCR") Put_Zanto_Profile(f.age, Pollutant::NOx, f.slot);
        else CopyPolRates_TG(f.age, f.veh, f.slot);
        // The NO2 share depends on the class, slot and age only.
        c.no2_share = static_cast<float>(NO2_Ratio(f.veh, f.slot, f.age));
    }
    FillOnes10x11(f.veh, f.model_year_index, std::span<float, 110>(STD_RATIO().data(), 110));

    // Marked before the first write, so that the next clearing finds every
    // cell written even when a failure stops the pass half-way.
    MarkWritten(InvMember::Emissions, kL1, f.table);
    if (!f.is_evap) MarkWritten(InvMember::NO2, kL1, f.table);
    if (c.speeds && !f.is_evap) MarkWritten(InvMember::SpeedEmissions, kL1, f.table);

    for (Pollutant pol : index_range<Pollutant>(1, 11)) {
        if (f.is_evap != (pol == Pollutant::EvapHC) || !POL_CALC(pol)) continue;
        for (BasicMode bm : index_range<BasicMode>(1, kBasicModes)) {
            if (!MODE_ON(bm, pol) || bm == COMP_MODE(pol)) continue;
            const Process process = ZantoProcessOf(pol, bm, f.veh);
            if (process == kNoProcess) continue;
            if (f.is_evap) EvapMode(c, bm, process);
            else ExhaustMode(c, pol, bm, process);
        }
    }
}

void Derive_Fuel_SOx_Pb(scenario::ScenRec&, const TalvekFrame& f) {
    const DetailTable tb = f.table;
    if (tb != kTabNonCat && tb != kTabCat && tb != kTabDiesel && tb != kTabLPG) return;
    // A table nothing was written into holds zeros, and so do its derived
    // values.
    if (!InvAccFullClearing() && (WrittenTables(InvMember::Emissions, kL1) & TableBit(tb)) == 0) return;
    const int y = data::ClampFuelYear(f.cal_year);
    auto& e = InvAcc().emissions;
    constexpr InvPolSlot kTHC = InvPolSlotOf(Pollutant::THC), kCO = InvPolSlotOf(Pollutant::CO),
                         kSOx = InvPolSlotOf(Pollutant::SOx), kPb = InvPolSlotOf(Pollutant::Pb),
                         kCO2 = InvPolSlotOf(Pollutant::CO2), kFuel = kInvFuelSlot;
    // The exhaust processes: running, idle and start.
    constexpr auto kExhaust = index_range(Process::RunningExhaust, Process::StartExhaust);

    // Fuel by carbon balance; diesel from CO2 alone.
    for (Hour t : kHourSlots)
        for (Process q : kExhaust)
            for (int s = 1; s <= 2; ++s) {
                if (tb == kTabDiesel)
                    e(s, kFuel, q, tb, t, kL1) = e(s, kCO2, q, tb, t, kL1) * 0.09f;
                else
                    e(s, kFuel, q, tb, t, kL1) = (e(s, kCO2, q, tb, t, kL1) * 0.273f +
                                                  e(s, kCO, q, tb, t, kL1) * 0.429f +
                                                  e(s, kTHC, q, tb, t, kL1) * 0.866f) *
                                                 0.375f;
            }
    // Lead of non-catalyst petrol only.
    const float lead = tb == kTabNonCat ? 0.001101f * data::LEAD_CONTENT(y) : 0.0f;
    for (Hour t : kHourSlots)
        for (Process q : kExhaust)
            for (int s = 1; s <= 2; ++s)
                e(s, kPb, q, tb, t, kL1) = tb == kTabNonCat ? e(s, kFuel, q, tb, t, kL1) * lead : 0.0f;
    // Sulfur dioxide: the column by table, the region weight by fuel.
    const data::SulfurColumn col = tb == kTabNonCat ? data::SulfurColumn::NonCatPetrol
                                   : tb == kTabDiesel ? data::SulfurColumn::Diesel
                                                      : data::SulfurColumn::CatPetrol;
    const float g = tb == kTabDiesel ? 7.07157e-6f : 6.2501254e-6f;
    const float w = SULFUR_MIX_FRAC()(f.fuel);
    const float sulfur = (data::SULFUR_PPM_A(col, y) * w + (1.0f - w) * data::SULFUR_PPM_B(col, y)) * g;
    for (Hour t : kHourSlots)
        for (Process q : kExhaust)
            for (int s = 1; s <= 2; ++s) e(s, kSOx, q, tb, t, kL1) = e(s, kFuel, q, tb, t, kL1) * sulfur;
    MarkWritten(InvMember::Emissions, kL1, tb);
}

}  // namespace zanto::engine
