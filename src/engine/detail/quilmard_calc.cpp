// The per-model-year calculation of a QUILMARD scenario (see the header).
#include "engine/detail/quilmard_calc.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "data/activity.hpp"
#include "data/hourly_profiles.hpp"
#include "data/pm_size.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/detail/quilmard_evap.hpp"
#include "engine/detail/run_array_view.hpp"
#include "engine/detail/quilmard_species.hpp"
#include "engine/factors/ac_offset.hpp"
#include "engine/factors/start_mode_copies.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "engine/rates/zanto_calc.hpp"
#include "reports/detail/my_rows.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/areas.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace zanto::engine {

namespace {

constexpr char kRoutine[] = "Quilmard_Calc";
constexpr int kDaySlot = 25;

std::function<void(const scenario::ScenRec&, const RunPosition&)>& observer() {
    static std::function<void(const scenario::ScenRec&, const RunPosition&)> f;
    return f;
}

// The ages of each model year (index 1..76) whose rates Quilmard_Calc has
// written into MYR_RATE_NOIM and MYR_RATE_IM since they were last cleared.
struct WrittenAges {
    int lo = 1, hi = 0;  // none while hi < lo
};
std::array<WrittenAges, 77>& written_ages() {
    static std::array<WrittenAges, 77> w;  // calculation thread only
    return w;
}

// What the rate loops need of one slot, looked up once per call.
struct SlotInfo {
    int id = 0;
    float frac = 0.0f;
    Fuel fuel = Fuel::Petrol;
    int cat = 1;
    int tg_class = 1;
    int my_class = 2;
};

struct SlotList {
    std::array<SlotInfo, kTgSlotsUsed> slots{};
    int count = 0;
};

void collect_slots(Pollutant selector, int model_year, SlotList& list) {
    list.count = 0;
    for (int j = 1; j <= kTgSlotsUsed; ++j) {
        const int id = Get_TG_Id(selector, j);
        if (id <= 0) break;
        SlotInfo& s = list.slots[static_cast<std::size_t>(j - 1)];
        s.id = id;
        s.frac = Get_TG_Frac(selector, j);
        s.fuel = Get_TG_FuelIdx(selector, j);
        s.cat = TG_CatFlag(selector, j);
        s.tg_class = TG_Class(selector, j);
        s.my_class = SpeciesModelYearClass(s.fuel, model_year);
        list.count = j;
    }
}

// The groups of the model year, their fuels and flex ages, beside the
// results: exhaust slots 1..10, evaporative slots 11..20; 0 past the last.
void record_groups(const SlotList& exh, const SlotList& evap, ModelYearIdx myi, int upper) {
    RunArrays& ra = RUN_ARRAYS();
    for (int k = 0; k < 2; ++k) {
        const SlotList& list = k == 0 ? exh : evap;
        for (int j = 1; j <= kTgSlotsUsed; ++j) {
            const TgSlot slot = index_from<TgSlot>(j + 10 * k);
            const bool used = j <= list.count;
            const SlotInfo& s = list.slots[static_cast<std::size_t>(j - 1)];
            ra.TG_ID_MY(slot, myi) = used ? static_cast<float>(s.id) : 0.0f;
            if (ra.TG_FUEL_MY.allocated())
                ra.TG_FUEL_MY(slot, myi) = used ? static_cast<float>(static_cast<int>(s.fuel)) : 0.0f;
            if (ra.TG_FLEX_AGE_MY.allocated())
                for (Pollutant p : index_range<Pollutant>(1, 11)) {
                    // An evaporative group has the flex age of evaporative HC.
                    const Pollutant q = k == 0 ? p : Pollutant::EvapHC;
                    ra.TG_FLEX_AGE_MY(slot, myi, p) = used ? static_cast<float>(TgFlexAge(j, q, upper)) : 0.0f;
                }
        }
    }
}

void set_months(const RunPosition& pos, QuilmardWork& w) {
    if (pos.season == 15 || pos.season < 1 || pos.season > 15) {
        w.first_month = 1;
        w.last_month = 12;
    } else {
        w.first_month = w.last_month = pos.season;
    }
    w.month_count = w.last_month - w.first_month + 1;
}

void set_sub_area(const scenario::ScenRec& scen, const RunPosition& pos, QuilmardWork& w) {
    int sub = 0;
    if (scen.area_method == 1) {
        sub = pos.sub_area;
    } else {
        const scenario::AreaLoopListRec& list = scenario::AreaLoopList();
        if (list.count == 1) sub = list.at(1);
    }
    w.sub_area = sub >= 1 && sub <= kSubAreaSlots ? index_from<SubArea>(sub) : kNoSubArea;
}

void set_odometers(const RunPosition& pos, QuilmardWork& w) {
    const VehClass v = pos.veh_class;
    const int model_year = ModelYearOfIndex(pos.model_year_index);
    const TgFuelFrac& share = TG_FUEL_FRAC_EXH();
    w.odo_fuel_age.zero();
    w.odo_my_age.zero();
    const bool with_sub = w.sub_area != kNoSubArea;
    for (Fuel f : kFuels) {
        if (!w.fuel_present[static_cast<std::size_t>(index_value(f) - 1)]) continue;
        for (Age a : kVehAges) {
            float x = 0.0f;
            if (w.pop_flag) x = AREA1_ODO()(a, f, v);
            else if (with_sub) x = data::ODO_AGE()(a, f, v, w.sub_area);
            w.odo_fuel_age(a, f) = x;
        }
    }
    for (Age a : kVehAges) {
        if (w.pop_flag) {
            w.odo_my_age(a) = AREA1_ODO_AVG()(a, v);
        } else if (with_sub) {
            float x = 0.0f;
            for (Fuel f : kFuels)
                if (w.fuel_present[static_cast<std::size_t>(index_value(f) - 1)]) x += data::ODO_AGE()(a, f, v, w.sub_area) * share(f, model_year, v);
            w.odo_my_age(a) = x;
        }
    }
}

// Copies the UC bag 1 basic rates over the start mode in the three rate sets
// (evaporative HC has no exhaust modes).
void copy_bag_mode() {
    RunArrays& ra = RUN_ARRAYS();
    for (RunArrays::BasicRateArray* arr : {&ra.TG_BER_NO_IM, &ra.TG_BER_PRE_IM, &ra.TG_BER_POST_IM}) {
        if (!arr->allocated()) continue;
        for (Pollutant p : index_range<Pollutant>(1, 11)) {
            if (!POLFLAG(p) || p == Pollutant::EvapHC) continue;
            for (RegimeSet set : index_range(RegimeSet::ALL, RegimeSet::HIGH))
                for (TgSlot j : index_range<TgSlot>(1, kTgSlotsUsed))
                    for (Age a : kVehAges)
                        (*arr)(a, p, exh_mode::Start, j, set) = (*arr)(a, p, exh_mode::UcBag1, j, set);
        }
    }
}

using HourRates = std::array<float, kHourCount>;

// The fraction-weighted exhaust rates of one age, pollutant and mode.
void exhaust_rates(const scenario::ScenRec& scen, const QuilmardWork& w, const SlotList& exh, VehClass v, Age a,
                   Pollutant p, BasicMode mode, bool speciate, Pollutant hc, HourRates& no_im, HourRates& im) {
    const RunArrays& ra = RUN_ARRAYS();
    const Process process = QuilmardProcess(p, mode);
    const bool corrected = scen.correction_option == 2;
    const float inv_months = 1.0f / static_cast<float>(w.month_count);
    for (TgSlot j : index_range<TgSlot>(1, exh.count)) {
        const SlotInfo& s = exh.slots[static_cast<std::size_t>(index_value(j) - 1)];
        float base_no = ra.TG_BER_NO_IM(a, p, mode, j, RegimeSet::ALL);
        float base_im = 0.5f * (ra.TG_BER_PRE_IM(a, p, mode, j, RegimeSet::ALL) +
                                ra.TG_BER_POST_IM(a, p, mode, j, RegimeSet::ALL));
        if (p == Pollutant::PM) {
            const float size = data::PM_SIZE_FRAC(scen.pm_mode, s.tg_class, process);
            base_no *= size;
            base_im *= size;
        }
        const bool ac = Use_AC_Offset(p, mode, index_value(j), v);
        const AcOffsetView offsets =
            ac ? AC_Offset_View("Get_AC_Offset", p, mode, index_value(j), v, false) : AcOffsetView{};
        // The factors of the 24 hours: a pointer walked along the hour.
        const float* cf_row = nullptr;
        std::size_t cf_step = 0;
        if (corrected) {
            cf_row = ra.ALLCF.cptr(a, p, mode, j, kFirstHour, RegimeSet::ALL);
            cf_step = detail_view::DimStride(ra.ALLCF, 4);
        } else if (mode == exh_mode::Start) {
            cf_row = ra.START_SOAK_CF.cptr(p, j, 1);
            cf_step = detail_view::DimStride(ra.START_SOAK_CF, 2);
        }
        // The species rows of the group, pollutant and mode, taken once for
        // the 24 hours.
        const QuilmardSpeciesRows species =
            speciate && p == Pollutant::THC ? Quilmard_SpeciesRows(hc, p, mode, v, s.fuel, s.my_class, s.cat)
                                            : QuilmardSpeciesRows{};
        for (int h = 1; h <= kHourCount; ++h) {
            float cf = cf_row ? cf_row[static_cast<std::size_t>(h - 1) * cf_step] : 1.0f;
            if (cf == 0.0f) cf = 1.0f;
            float o = 0.0f;
            if (ac) {
                float sum = 0.0f;
                for (int month = w.first_month; month <= w.last_month; ++month)
                    sum += offsets.get(h, index_value(a), month);
                o = sum * inv_months;
            }
            float rn = cf * (base_no + o);
            float ri = (o + base_im) * cf;
            if (speciate && p == Pollutant::THC) {
                rn = Quilmard_SpeciesHC(species, rn);
                ri = Quilmard_SpeciesHC(species, ri);
            }
            no_im[static_cast<std::size_t>(h - 1)] += s.frac * rn;
            im[static_cast<std::size_t>(h - 1)] += s.frac * ri;
        }
    }
}

void evap_rates(const scenario::ScenRec& scen, const EvapRateContext& ctx, const SlotList& evap, VehClass v, Age a,
                BasicMode mode, bool speciate, Pollutant hc, HourRates& no_im, HourRates& im) {
    HourRates slot_no{}, slot_im{};
    for (TgSlot j : index_range<TgSlot>(1, evap.count)) {
        const SlotInfo& s = evap.slots[static_cast<std::size_t>(index_value(j) - 1)];
        Quilmard_EvapDayRates(ctx, mode, j, a, s.fuel, scen.correction_option, slot_no, slot_im);
        const QuilmardSpeciesRows species =
            speciate ? Quilmard_SpeciesRows(hc, Pollutant::EvapHC, mode, v, s.fuel, s.my_class, s.cat)
                     : QuilmardSpeciesRows{};
        for (std::size_t k = 0; k < kHourCount; ++k) {
            float rn = slot_no[k], ri = slot_im[k];
            if (speciate) {
                rn = Quilmard_SpeciesHC(species, rn);
                ri = Quilmard_SpeciesHC(species, ri);
            }
            no_im[k] += s.frac * rn;
            im[k] += s.frac * ri;
        }
    }
}

}  // namespace

int SHARE_KIND(Pollutant p, BasicMode mode) noexcept { return index_value(ACT_TYPE(p, mode)); }

BasicMode BAGMODE(VehClass v, int bag_option) noexcept {
    using namespace exh_mode;
    static constexpr BasicMode kStartClasses[6] = {FtpBag1, FtpBag2, FtpBag3, Start, UcBag2, FtpComposite};
    static constexpr BasicMode kOtherClasses[6] = {FtpBag1, FtpBag2, FtpBag3, FtpBag1, FtpBag3, FtpComposite};
    if (bag_option < 1 || bag_option > 6) return kNoBasicMode;
    const int c = static_cast<int>(v);
    const bool start = c == 1 || c == 2 || c == 3 || c == 16 || c == 17;
    return (start ? kStartClasses : kOtherClasses)[bag_option - 1];
}

Process QuilmardProcess(Pollutant p, BasicMode mode) noexcept {
    // Every exhaust bag mode 1..5 is a running-exhaust mode here.
    return ModeProcess(p, mode, mode >= exh_mode::FtpBag1 && mode <= exh_mode::UcBag2);
}

QuilmardWork& QUILMARD_WORK() {
    static QuilmardWork w;
    return w;
}

int FlexAge(int entry, int model_year_index, Pollutant p, int upper_age) noexcept {
    const int f = NEGNORM_AGE_MY()(entry, model_year_index, p);
    return std::clamp(f, 1, std::max(upper_age, 1));
}

int TgFlexAge(int slot, Pollutant p, int upper_age) noexcept {
    const int f = NEGNORM_AGE_SLOT()(slot, p);
    return std::clamp(f, 1, std::max(upper_age, 1));
}

void SetQuilmardObserver(std::function<void(const scenario::ScenRec&, const RunPosition&)> f) {
    observer() = std::move(f);
}

void Quilmard_HourProfiles(const RunPosition& pos, QuilmardWork& w) {
    const VehClass v = pos.veh_class;
    const int model_year = ModelYearOfIndex(pos.model_year_index);
    HourProfileTable& hp = w.hour_profile;
    const data::HourlyVktPctTable& pct = data::HOURLY_VKT_PCT();
    const TgFuelFrac& share = TG_FUEL_FRAC_EXH();
    // Travel and starts of each hour first, then their shares of the day.
    float st = 0.0f, ss = 0.0f;
    for (Hour h : kDayHours) {
        float t = 0.0f, s = 0.0f;
        if (w.pop_flag) {
            t = AREA1_VKT()(h, w.age, v, Fuel::All);
            s = AREA1_STARTS()(w.age, h, v, Fuel::All);
        } else {
            for (Fuel f : kFuels) {
                const float sh = share(f, model_year, v);
                t += pct(h, v, f, 2) * sh;
                s += pct(h, v, f, 1) * sh;
            }
        }
        hp(h, 1) = t;
        hp(h, 2) = s;
        st += t;
        ss += s;
    }
    for (Hour h : kDayHours) {
        hp(h, 1) = st > 0.0f ? hp(h, 1) / st : 0.0f;
        hp(h, 2) = ss > 0.0f ? hp(h, 2) / ss : 0.0f;
        hp(h, 3) = 1.0f / 24.0f;
    }
}

// With vehicles of the class at the model year's age in the area, the
// area's travel share of each age (kind 1 of the area age shares) is the
// weight. Otherwise, per fuel, the sub-area's age distribution of the class
// normalised to sum 1 times the mileage of each age (the first odometer
// value, then the differences of successive ones); all fuels mix the
// distributions by the model year's fuel shares and take the mileage of the
// all-fuel odometer. A distribution whose sum is not above 0, or no
// sub-area, gives weights of 0.
void Quilmard_AgeWeights(const RunPosition& pos, QuilmardWork& w) {
    const VehClass v = pos.veh_class;
    const int model_year = ModelYearOfIndex(pos.model_year_index);
    w.reg_weight.zero();
    if (w.pop_flag) {
        const AreaAgePop& share = Area1().vkt_agefrac;
        for (Fuel f : kFuelSlots)
            for (Age a : kVehAges) w.reg_weight(a, f) = share(a, v, f);
        return;
    }
    if (w.sub_area == kNoSubArea) return;
    const data::AreaAgePopTable& pop = data::ALL_AREA_AGE_POP();
    const data::OdoAgeTable& odo = data::ODO_AGE();
    const TgFuelFrac& fuel_share = TG_FUEL_FRAC_EXH();
    // The fuels' age distributions mixed by the fuel shares, in slot 4 of
    // the weights until the mileage is put on.
    for (Fuel f : kFuels) {
        float sum = 0.0f;
        for (Age a : kVehAges) sum += pop(a, v, f, w.sub_area);
        if (!(sum > 0.0f)) continue;
        const float sh = fuel_share(f, model_year, v);
        for (Age a : kVehAges) {
            const float dist = pop(a, v, f, w.sub_area) / sum;
            const float now = odo(a, f, v, w.sub_area);
            const float miles = a == kFirstAge ? now : now - odo(prev_index(a), f, v, w.sub_area);
            w.reg_weight(a, f) = dist * miles;
            w.reg_weight(a, Fuel::All) += dist * sh;
        }
    }
    for (Age a : kVehAges) {
        const float now = w.odo_my_age(a);
        const float miles = a == kFirstAge ? now : now - w.odo_my_age(prev_index(a));
        w.reg_weight(a, Fuel::All) *= miles;
    }
}

void Quilmard_Calc(scenario::ScenRec& scen, RunPosition& pos) {
    data::TraceStep("Quilmard_Calc", pos.model_year);
    RunArrays& ra = RUN_ARRAYS();
    if (!IsVehClass(pos.veh_class) || pos.model_year_index < 1 ||
        pos.model_year_index > 76) {
        ErrorMsg(kRoutine, "Vehicle class or model year out of range: " + IntToText(index_value(pos.veh_class)) + ", " +
                               IntToText(ModelYearOfIndex(pos.model_year_index)));
        return;
    }
    if (!ra.MYR_RATE_NOIM.allocated() || !ra.MYR_RATE_IM.allocated() || !ra.TG_ID_MY.allocated()) {
        ErrorMsg(kRoutine, "The per-model-year result arrays are not allocated.");
        return;
    }
    QuilmardWork& w = QUILMARD_WORK();
    const VehClass v = pos.veh_class;
    const int myi = pos.model_year_index;
    const int model_year = ModelYearOfIndex(myi);

    // 1, 2. Months; the soak-day shares of the class, taken afresh every
    // call, so that a data edit of the parked-time table is never missed.
    set_months(pos, w);
    SplitSoakByHour(v, w.soak_day_share);

    // 3. Ages. The upper age is the model year's age in the calendar year
    // (calendar year - model year + 1, at most 45): the technology-fraction
    // check's range reaches one age further (the basic rates have it), an
    // age the model year's vehicles have not reached.
    const AgeRangeRec range = AgeRange();
    w.first_age = std::clamp(range.first, 1, kAgeCount);
    w.upper_age = std::clamp(std::min(pos.cal_year - model_year + 1, range.last), w.first_age, kAgeCount);
    w.age = index_from<Age>(std::clamp(pos.cal_year - model_year + 1, w.first_age, w.upper_age));
    w.pop_flag = AREA1_POP()(w.age, v, Fuel::All) > 0.0f;

    // 4. Fuels present among the exhaust groups.
    SlotList exh, evap;
    collect_slots(Pollutant::THC, model_year, exh);
    collect_slots(Pollutant::EvapHC, model_year, evap);
    for (bool& b : w.fuel_present) b = false;
    for (int j = 1; j <= exh.count; ++j) {
        const SlotInfo& s = exh.slots[static_cast<std::size_t>(j - 1)];
        w.fuel_present[static_cast<int>(s.fuel) - 1] = s.frac > 0.0f;
    }
    w.fuel_present[3] = w.fuel_present[0] || w.fuel_present[1] || w.fuel_present[2];

    // 5-8. Hour profiles, area, odometers, age weights.
    Quilmard_HourProfiles(pos, w);
    set_sub_area(scen, pos, w);
    set_odometers(pos, w);
    Quilmard_AgeWeights(pos, w);

    // 9, 10. Start-mode copies, then the bag option's.
    CopyPolRates_MY(v);
    if (BAGMODE(v, scen.bag_option) == exh_mode::Start) copy_bag_mode();

    const ModelYearIdx my = index_from<ModelYearIdx>(myi);
    record_groups(exh, evap, my, w.upper_age);

    // 11, 12. The rates by age, pollutant, mode and hour, and the day; the
    // species of the HC choice (TOG, VOC or CH4) also under its own index.
    const Pollutant hc = index_from<Pollutant>(scen.hc_mode);
    const bool speciate = hc == Pollutant::TOG || hc == Pollutant::VOC || hc == Pollutant::CH4;
    EvapRateContext ctx;
    PrepareEvapContext(v, w.soak_day_share, ctx);
    RunArrays::MyRateArray& out_no = ra.MYR_RATE_NOIM;
    RunArrays::MyRateArray& out_im = ra.MYR_RATE_IM;
    // Hour slots 1..25 of a mode are contiguous; the modes lie a stride apart.
    const std::size_t mode_step = out_no.stride(1);
    WrittenAges& written = written_ages()[static_cast<std::size_t>(myi)];
    written = written.hi < written.lo ? WrittenAges{w.first_age, w.upper_age}
                                      : WrittenAges{std::min(written.lo, w.first_age), std::max(written.hi, w.upper_age)};
    for (Age a : index_range<Age>(w.first_age, w.upper_age)) {
        for (Pollutant p : index_range<Pollutant>(1, 11)) {
            if (!POLFLAG(p)) continue;
            const bool species_copy = speciate && p == Pollutant::THC;
            for (BasicMode bm : index_range<BasicMode>(1, kBasicModes)) {
                if (!MODE_ON(bm, p)) continue;
                HourRates no_im{}, im{};
                if (bm == COMP_MODE(p)) {
                    // The composite of the three bags, modes 1..3, a mode stride apart.
                    const Pollutant q = species_copy ? hc : p;
                    const BasicMode bag1 = exh_mode::FtpBag1;
                    const float* n1 = out_no.cptr(kFirstHour, bag1, q, a, my);
                    const float* i1 = out_im.cptr(kFirstHour, bag1, q, a, my);
                    for (std::size_t k = 0; k < kHourCount; ++k) {
                        if (UC_CLASS(v)) {
                            no_im[k] = HDComposite(n1[k], n1[k + mode_step], n1[k + 2 * mode_step]);
                            im[k] = HDComposite(i1[k], i1[k + mode_step], i1[k + 2 * mode_step]);
                        } else {
                            no_im[k] = n1[k + mode_step];
                            im[k] = i1[k + mode_step];
                        }
                    }
                } else if (p == Pollutant::EvapHC) {
                    evap_rates(scen, ctx, evap, v, a, bm, speciate, hc, no_im, im);
                } else {
                    exhaust_rates(scen, w, exh, v, a, p, bm, speciate, hc, no_im, im);
                }
                const int kind = SHARE_KIND(p, bm);
                float day_no = 0.0f, day_im = 0.0f;
                for (Hour h : kDayHours) {
                    const auto k = static_cast<std::size_t>(index_value(h) - 1);
                    const float prof = kind > 0 ? w.hour_profile(h, kind) : 0.0f;
                    day_no += prof * no_im[k];
                    day_im += prof * im[k];
                }
                const auto store = [&](Pollutant target) {
                    float* wn = detail_view::WriteAt(out_no, kFirstHour, bm, target, a, my);
                    float* wi = detail_view::WriteAt(out_im, kFirstHour, bm, target, a, my);
                    for (std::size_t k = 0; k < kHourCount; ++k) {
                        wn[k] = no_im[k];
                        wi[k] = im[k];
                    }
                    wn[kDaySlot - 1] = day_no;
                    wi[kDaySlot - 1] = day_im;
                };
                store(p);
                if (species_copy) store(hc);
            }
        }
    }

    // 13. The model-year rows.
    if (scen.quilmard_rpt(scenario::QuilmardReport::MYn_ModelYearEF)) reports::Print_My(scen, pos);

    // 14. The deterioration lines.
    Quilmard_Regressions(scen, pos, w);

    if (observer()) observer()(scen, pos);
}

void ZeroQuilmardRates() {
    RunArrays& ra = RUN_ARRAYS();
    using R = RunArray::Range;
    std::array<WrittenAges, 77>& written = written_ages();
    for (RunArray* a : {&ra.MYR_RATE_NOIM, &ra.MYR_RATE_IM}) {
        if (InvAccFullClearing() || !a->allocated() || a->rank() != 5) {
            a->zero();
            continue;
        }
        for (int myi = 1; myi <= 76; ++myi) {
            const WrittenAges& w = written[static_cast<std::size_t>(myi)];
            if (w.hi < w.lo) continue;
            a->zero_within({R{1, a->extent(0).count}, R{1, a->extent(1).count}, R{1, a->extent(2).count}, R{w.lo, w.hi},
                            R{myi, myi}});
        }
        a->mark_cleared();
    }
    written.fill(WrittenAges{});
}

}  // namespace zanto::engine
