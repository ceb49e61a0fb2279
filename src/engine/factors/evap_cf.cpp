// Evaporative correction factors of a technology group (see the header).
#include "engine/factors/evap_cf.hpp"

#include "core/basic_modes.hpp"
#include "core/checked_output.hpp"
#include "core/messages.hpp"
#include "core/name_tables.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "data/evap_rate_tables.hpp"
#include "data/hourly_profiles.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/soak_time.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/selections.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace zanto::engine {

namespace {

constexpr const char* kRoutine = "EvapTempRVPCF";
constexpr int kZantoSoakBins = kZantoEvapBins;
constexpr int kFirstEthanolYear = 2004;

TechGroup group_index(int g) { return static_cast<TechGroup>(g); }

using evap_mode::HotSoak;
using evap_mode::MultiDayDiurnal;
using evap_mode::MultiDayResting;
using evap_mode::PartialDayDiurnal;
using evap_mode::PartialDayResting;
using evap_mode::RunningLoss;

// The two modes whose ethanol factor follows the temperature, hot soak and
// running loss, in the order of their share tables and kept factors.
constexpr std::array<BasicMode, 2> kEthanolTempModes = {HotSoak, RunningLoss};

std::string real_text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

// Called for a value found not finite: fails the input file, naming the value
// and where it came from.
[[noreturn]] void fail_not_finite(float v, const std::string& what) {
    FailInputFile(kRoutine, "Non-finite value " + real_text(v) + " of " + what + "; the factors cannot be used.");
}

std::string at_text(float t, float r) { return real_text(t) + " F and " + real_text(r) + " psi"; }

// The context of one call.
struct CfStep {
    RunArrays::EvapCfArray* cf = nullptr;
    float* p = nullptr;  // its storage, marked written once for the call
    TgSlot slot{1};
    int g = 1;
    VehClass veh_class = VehClass::PC;
    int first_month = 1;
    int last_month = 1;
    float divisor = 1.0f;
    // First extent: the ages (all 45, or the one age of an inventory model
    // year) or the temperature entries, from index `first`.
    int first = 1;
    int entries = 0;
    int bins = 0;     // fifth extent: 26 time slots or the ZANTO bins

    int last() const noexcept { return first + entries - 1; }
    // EVAP_CF(i, r, mode, slot, k) of the step's slot, at the array's offset
    // of the indices (checked in the checked builds).
    float& at(int i, Regime r, BasicMode mode, int k) const noexcept { return p[cf->offset_of(i, r, mode, slot, k)]; }
};

// The area's tables live for the program run.
// The area's temperature at an hour (the EVAP_CF array's time slot of an
// hourly type) of a month.
float temp_at(int hour, int month) {
    static const Area1DiurnalTable& t = AREA1_TEMP();
    return t(index_from<Hour>(hour), index_from<Season>(month));
}
float rvp_at(int season, int year) {
    static const Area1RvpTable& r = AREA1_RVP();
    return r(index_from<Season>(season), year);
}

// Sets mode m of the slot to v over the full first, regime and fifth ranges.
void fill_mode(const CfStep& c, BasicMode mode, float v) {
    for (int k = 1; k <= c.bins; ++k)
        for (Regime r : kAllRegimes)
            for (int i = c.first; i <= c.last(); ++i) c.at(i, r, mode, k) = v;
}

void fill_regime(const CfStep& c, BasicMode mode, Regime r, float v) {
    for (int k = 1; k <= c.bins; ++k)
        for (int i = c.first; i <= c.last(); ++i) c.at(i, r, mode, k) = v;
}

bool running_loss_data(Regime r, int g) {
    const data::EvTgCoefTable& k = data::EV_TG_COEF();
    const int rec = data::EvTgRecord(RunningLoss, r);
    return k(5, rec, group_index(g)) + k(6, rec, group_index(g)) != 0.0f;
}

// The first earlier regime (1..r-1) whose first n coefficients of the
// mode's record equal those of regime r, or 0.
int same_coefficients(BasicMode mode, int n, Regime r, int g) {
    const data::EvTgCoefTable& k = data::EV_TG_COEF();
    const int rec = data::EvTgRecord(mode, r);
    for (int q = 1; q < static_cast<int>(r); ++q) {
        const int other = data::EvTgRecord(mode, static_cast<Regime>(q));
        bool same = true;
        for (int i = 1; i <= n && same; ++i) same = k(i, rec, group_index(g)) == k(i, other, group_index(g));
        if (same) return q;
    }
    return 0;
}

void zanto_factors(const CfStep& c, const scenario::ScenRec& scen, const RunPosition& pos) {
    const float rvp = rvp_at(pos.season, pos.cal_year);
    const int n = c.entries;
    static HotSoakBinFactors soak;  // calculation thread only
    HotSoakTimeCF_Bins(c.veh_class, kZantoSoakBins, soak);
    const data::TripDurBinTable& trip_min = data::TRIP_DUR_BINS();
    for (Regime r : kAllRegimes) {
        for (int i = 1; i <= n; ++i) {
            const float t = scen.temps(i);
            const float hs = EvapHotSoakTRF(r, c.g, t, rvp);
            if (!std::isfinite(hs)) fail_not_finite(hs, "the hot-soak factor at " + at_text(t, rvp));
            for (int k = 1; k <= kZantoSoakBins; ++k) c.at(i, r, HotSoak, k) = soak(r, k) * hs;
        }
        if (!running_loss_data(r, c.g)) {
            fill_regime(c, RunningLoss, r, 0.0f);
            continue;
        }
        for (int i = 1; i <= n; ++i) {
            const float t = scen.temps(i);
            for (int k = 1; k <= std::min(data::kTripDurBins, c.bins); ++k) {
                const float d = std::min(static_cast<float>(trip_min(k)), 60.0f);
                const float rl = EvapRunLossTRF(r, c.g, t, rvp, d);
                if (!std::isfinite(rl)) fail_not_finite(rl, "the running-loss factor at " + at_text(t, rvp));
                c.at(i, r, RunningLoss, k) = rl;
            }
        }
    }
}

// The month means of hot soak and running loss and the hours' ethanol
// factors of a group do not depend on the model year: they are kept by group
// with the inputs they were worked out from, and worked out again only when
// one of those differs (compared bit for bit).
template <class T>
bool same_bits(const T& kept, const T& now) noexcept {
    return std::memcmp(&kept, &now, sizeof(T)) == 0;
}

// The hourly temperatures of the months of a call: a new generation each
// time they, the months or the divisor change.
std::uint64_t months_generation(const CfStep& c) {
    struct Months {
        std::uint64_t generation = 0;
        int first_month = 0;
        int last_month = 0;
        float divisor = 0.0f;
        float temps[12 * kHourCount] = {};
    };
    static Months kept;  // calculation thread only
    const auto n = static_cast<std::size_t>(c.last_month - c.first_month + 1) * kHourCount;
    // The hours of one month, then those of the next.
    const float* t = &AREA1_TEMP()(kFirstHour, index_from<Season>(c.first_month));
    if (kept.generation == 0 || kept.first_month != c.first_month || kept.last_month != c.last_month ||
        !same_bits(kept.divisor, c.divisor) || std::memcmp(kept.temps, t, n * sizeof(float)) != 0) {
        ++kept.generation;
        kept.first_month = c.first_month;
        kept.last_month = c.last_month;
        kept.divisor = c.divisor;
        std::copy_n(t, n, kept.temps);
    }
    return kept.generation;
}

// Month means of a group by regime and hour, with the group's coefficients
// of hot soak and running loss, the months' vapour pressures and the hours'
// trip durations they were worked out from.
struct KeptMeans {
    std::uint64_t generation = 0;
    float coef[6 * 2 * kRegimes] = {};
    float rvp[12] = {};
    float duration[kHourCount] = {};
    float hs[kRegimes][kHourCount] = {};
    float rl[kRegimes][kHourCount] = {};
};

// The hours' ethanol factors of hot soak and running loss by regime, with the
// group's share records and the regime multipliers they were worked out from.
struct KeptEthanol {
    std::uint64_t generation = 0;
    data::EVAP_POLY_REC share[2][kRegimes] = {};
    float mult[kRegimes] = {};
    float f[2][kRegimes][kHourCount] = {};
};

template <class Kept>
Kept& kept_of_group(int g) {
    static std::array<Kept, kTechGroupCount> kept;  // calculation thread only
    return kept[static_cast<std::size_t>(g - 1)];
}

void hourly_factors(const CfStep& c, const RunPosition& pos) {
    // The step's ages and the one after its last, as far as the array holds
    // them (an inventory model year's array holds its age only).
    const int first = std::max(AgeRange().first, c.first);
    const int last = std::min(AgeRange().last + 1, c.last());
    const HotSoakHourFactors& soak = HotSoakTimeCF_HoursKept(c.veh_class);
    // Running loss at the mean trip duration of each hour, at most 60 minutes.
    const data::TripDurBinTable& trip_min = data::TRIP_DUR_BINS();
    const data::TripDurPctTable& dist = data::TRIP_DUR_PCT();
    const Fuel fuel = IsFuel(pos.fuel) ? pos.fuel : Fuel::Petrol;
    float duration[kHourCount];
    for (Hour h : kDayHours) {
        float num = 0.0f;
        float den = 0.0f;
        for (int k = 1; k <= data::kTripDurBins; ++k) {
            const float v = dist(k, h, c.veh_class, fuel);
            num += static_cast<float>(trip_min(k)) * v;
            den += v;
        }
        const float mean = den > 0.0f ? num / den : 0.0f;
        duration[index_value(h) - 1] = std::min(mean, 60.0f);
    }
    bool rl_data[kRegimes];
    for (Regime r : kAllRegimes) {
        const int ri = static_cast<int>(r);
        rl_data[ri - 1] = running_loss_data(r, c.g);
        if (!rl_data[ri - 1])
            for (int h = 1; h <= kHourCount; ++h)
                for (int a = c.first; a <= c.last(); ++a) c.at(a, r, RunningLoss, h) = 0.0f;
    }
    const std::uint64_t generation = months_generation(c);
    // Ages whose years have the same vapour pressures in every month of the
    // season get the same factors: those are copied from the age worked out.
    int source = 0;
    float key[kSeasonCount] = {};  // by season slot
    for (int a = first; a <= last; ++a) {
        const int year = std::min(pos.model_year + a - 1, kLastModelYear);
        float rvp[kSeasonCount] = {};
        bool same = source > 0;
        for (int m = c.first_month; m <= c.last_month; ++m) {
            rvp[m - 1] = rvp_at(m, year);
            same = same && rvp[m - 1] == key[m - 1];
        }
        if (same) {
            for (Regime r : kAllRegimes)
                for (int h = 1; h <= kHourCount; ++h) {
                    c.at(a, r, HotSoak, h) = c.at(source, r, HotSoak, h);
                    if (rl_data[index_value(r) - 1]) c.at(a, r, RunningLoss, h) = c.at(source, r, RunningLoss, h);
                }
            continue;
        }
        // Month means by regime and hour; a regime with the same coefficients
        // as an earlier one has the same means.
        KeptMeans now;
        now.generation = generation;
        std::copy_n(&data::EV_TG_COEF()(1, 1, group_index(c.g)), std::size(now.coef), now.coef);
        std::copy(std::begin(rvp), std::end(rvp), std::begin(now.rvp));
        std::copy(std::begin(duration), std::end(duration), std::begin(now.duration));
        KeptMeans& kept = kept_of_group<KeptMeans>(c.g);
        const bool held = kept.generation == generation && same_bits(kept.coef, now.coef) &&
                          same_bits(kept.rvp, now.rvp) && same_bits(kept.duration, now.duration);
        if (!held) {
            // The mean over the months of a factor of the hour's temperature
            // and the month's vapour pressure, each checked.
            const auto month_mean = [&](int h, std::string_view what, auto factor) {
                float sum = 0.0f;
                for (int m = c.first_month; m <= c.last_month; ++m) {
                    const float t = temp_at(h, m);
                    const float v = factor(t, rvp[m - 1]);
                    if (!std::isfinite(v)) fail_not_finite(v, std::string(what) + at_text(t, rvp[m - 1]));
                    sum += v;
                }
                return sum / c.divisor;
            };
            for (Regime r : kAllRegimes) {
                const int ri = static_cast<int>(r);
                const int hs_same = same_coefficients(HotSoak, 3, r, c.g);
                const int rl_same = same_coefficients(RunningLoss, 6, r, c.g);
                for (int h = 1; h <= kHourCount; ++h) {
                    now.hs[ri - 1][h - 1] =
                        hs_same ? now.hs[hs_same - 1][h - 1]
                                : month_mean(h, "the hot-soak factor at ",
                                             [&](float t, float p) { return EvapHotSoakTRF(r, c.g, t, p); });
                    if (!rl_data[ri - 1]) continue;
                    const float minutes = duration[h - 1];
                    now.rl[ri - 1][h - 1] =
                        rl_same ? now.rl[rl_same - 1][h - 1]
                                : month_mean(h, "the running-loss factor at ",
                                             [&](float t, float p) { return EvapRunLossTRF(r, c.g, t, p, minutes); });
                }
            }
            kept = now;
        }
        for (Regime r : kAllRegimes) {
            const int ri = static_cast<int>(r);
            for (int h = 1; h <= kHourCount; ++h) {
                c.at(a, r, HotSoak, h) = kept.hs[ri - 1][h - 1] * soak(r, index_from<Hour>(h));
                if (rl_data[ri - 1]) c.at(a, r, RunningLoss, h) = kept.rl[ri - 1][h - 1];
            }
        }
        source = a;
        std::copy(std::begin(rvp), std::end(rvp), std::begin(key));
    }
}

// The hours' ethanol factors of hot soak and running loss (the month means
// of 1 - w + w * multiplier), by mode and regime.
const float (*hourly_ethanol(const CfStep& c, const data::EvapPolyTable* const shares[2],
                             const data::EvapWeightTable& e))[kRegimes][kHourCount] {
    const bool in_range = c.g >= 1 && c.g <= kTechGroupCount;
    KeptEthanol now;
    now.generation = months_generation(c);
    for (std::size_t k = 0; k < kEthanolTempModes.size(); ++k)
        for (Regime r : kAllRegimes) {
            const int ri = static_cast<int>(r);
            if (in_range) now.share[k][ri - 1] = (*shares[k])(ri, c.g);
            now.mult[ri - 1] = e(ri);
        }
    static KeptEthanol outside;  // a group outside 1..330: worked out each call
    KeptEthanol& kept = in_range ? kept_of_group<KeptEthanol>(c.g) : outside;
    if (in_range && kept.generation == now.generation && same_bits(kept.share, now.share) &&
        same_bits(kept.mult, now.mult))
        return kept.f;
    for (std::size_t k = 0; k < kEthanolTempModes.size(); ++k) {
        const data::EvapPolyTable& share = *shares[k];
        for (Regime r : kAllRegimes) {
            const int ri = static_cast<int>(r);
            const float er = e(ri);
            for (int h = 1; h <= kHourCount; ++h) {
                float sum = 0.0f;
                for (int m = c.first_month; m <= c.last_month; ++m) {
                    const float w = ClampQuartic(share, c.g, r, temp_at(h, m));
                    sum += 1.0f - w + w * er;
                }
                const float f = sum / c.divisor;
                if (!std::isfinite(f)) fail_not_finite(f, "the ethanol factor of hour " + IntToText(h));
                now.f[k][ri - 1][h - 1] = f;
            }
        }
    }
    kept = now;
    return kept.f;
}

// The ethanol stage of a petrol group.
void ethanol_stage(const CfStep& c, const scenario::ScenRec& scen, bool zanto) {
    const data::EvapWeightTable& e = ETOH_MULT();
    const data::EvapWeightTable& g_rest = ETOH_MULT_REST();
    const data::EvapPolyTable* shares[2] = {&ETOH_SHARE_HS(), &ETOH_SHARE_RL()};
    const float (*hour_factors)[kRegimes][kHourCount] = zanto ? nullptr : hourly_ethanol(c, shares, e);
    for (std::size_t mi = 0; mi < kEthanolTempModes.size(); ++mi) {
        const BasicMode mode = kEthanolTempModes[mi];
        const data::EvapPolyTable& share = *shares[mi];
        for (Regime r : kAllRegimes) {
            const int ri = static_cast<int>(r);
            const float er = e(ri);
            if (zanto) {
                for (int i = 1; i <= c.entries; ++i) {
                    const float w = ClampQuartic(share, c.g, r, scen.temps(i));
                    const float f = 1.0f - w + w * er;
                    if (!std::isfinite(f)) fail_not_finite(f, "the ethanol factor at " + real_text(scen.temps(i)) + " F");
                    for (int k = 1; k <= c.bins; ++k) c.at(i, r, mode, k) *= f;
                }
            } else {
                const float* f = hour_factors[mi][ri - 1];
                for (int h = 1; h <= kHourCount; ++h)
                    for (int a = c.first; a <= c.last(); ++a) c.at(a, r, mode, h) *= f[h - 1];
            }
        }
    }
    for (BasicMode mode : {PartialDayResting, MultiDayResting})
        for (Regime r : kAllRegimes) {
            const float f = g_rest(static_cast<int>(r));
            for (int k = 1; k <= c.bins; ++k)
                for (int i = c.first; i <= c.last(); ++i) c.at(i, r, mode, k) *= f;
        }
    // Diurnal: the ethanol-sensitive share from the ratio of resting to
    // diurnal loss, day 1 for the partial-day diurnal loss and days 2 and 3
    // for the multi-day one.
    RunArrays& ra = RUN_ARRAYS();
    const RunArrays::EvParkedLossArray& rest = ra.EV_REST_ALL;
    const RunArrays::EvParkedLossArray& diur = ra.EV_DIUR_ALL;
    const int j_count = rest.allocated() && rest.rank() == 4 ? rest.extent(1).count : 0;
    const int jn = zanto ? std::min(j_count, c.entries) : std::min(j_count, kHourCount);
    for (BasicMode mode : {PartialDayDiurnal, MultiDayDiurnal})
        for (int j = 1; j <= jn; ++j)
            for (Regime r : kAllRegimes) {
                const int ri = static_cast<int>(r);
                const bool day1 = mode == PartialDayDiurnal;
                const float d = day1 ? diur(1, j, r, c.slot) : diur(2, j, r, c.slot) + diur(3, j, r, c.slot);
                if (!(d > 0.0f)) continue;
                const float rs = day1 ? rest(1, j, r, c.slot) : rest(2, j, r, c.slot) + rest(3, j, r, c.slot);
                const float f = 0.9f * rs / d;
                const float factor = e(ri) * f + 1.0f - f;
                if (!std::isfinite(factor)) fail_not_finite(factor, "the diurnal ethanol factor of entry " + IntToText(j));
                if (zanto) {
                    for (int k = 1; k <= c.bins; ++k) c.at(j, r, mode, k) *= factor;
                } else {
                    for (int a = c.first; a <= c.last(); ++a) c.at(a, r, mode, j) *= factor;
                }
            }
}

}  // namespace

float ClampQuartic(const data::EvapPolyTable& table, int group, Regime r, float temp_f) {
    if (group < 1 || group > kTechGroupCount) return 0.0f;
    return table(static_cast<int>(r), group).value_at(temp_f);
}

float EvapHotSoakTRF(Regime r, int g, float temp_f, float rvp_psi) {
    const data::EvTgCoefTable& k = data::EV_TG_COEF();
    const int rec = data::EvTgRecord(HotSoak, r);
    const float k0 = k(1, rec, group_index(g));
    const float kt = k(2, rec, group_index(g));
    const float kr = k(3, rec, group_index(g));
    // Without coefficients the factor is exactly 1 (exp(0) / exp(0)).
    if (k0 == 0.0f && kt == 0.0f && kr == 0.0f && std::isfinite(temp_f) && std::isfinite(rvp_psi)) return 1.0f;
    const float base = std::exp(k0);
    return std::exp(k0 + kt * (temp_f - 75.0f) + kr * (rvp_psi - 9.0f)) / base;
}

float EvapRunLossTRF(Regime r, int g, float temp_f, float rvp_psi, float minutes) {
    const data::EvTgCoefTable& k = data::EV_TG_COEF();
    const int rec = data::EvTgRecord(RunningLoss, r);
    const TechGroup tg = group_index(g);
    const float p0 = k(1, rec, tg), p1 = k(2, rec, tg), p2 = k(3, rec, tg);
    const float p3 = k(4, rec, tg), p4 = k(5, rec, tg), p5 = k(6, rec, tg);
    if (p4 + p5 == 0.0f) return 0.0f;
    const float t = std::clamp(temp_f, 80.0f, 110.0f);
    const float rv = std::clamp(rvp_psi, 6.5f, 13.0f);
    return (((p1 * rv + p3) * t + p2 * rv) * minutes + p0) / (p5 * minutes + p4);
}

void EvapTempRVPCF(scenario::ScenRec& scen, RunPosition& pos) {
    data::TraceStep("EvapTempRVPCF", pos.tg);
    // Every season a scenario may name: the months, "N/A" (13) and annual.
    if (!IsVehClass(pos.veh_class) || pos.tg_slot < 1 || pos.tg_slot > kTgSlotsUsed ||
        pos.tg < 1 || pos.tg > kTechGroupCount || !scenario::IsValidSeason(pos.season) ||
        pos.cal_year < kFirstModelYear || pos.cal_year > kLastModelYear || pos.model_year < kFirstModelYear ||
        pos.model_year > kLastModelYear) {
        ErrorMsg(kRoutine, "Step out of range: class " + IntToText(index_value(pos.veh_class)) + ", slot " +
                               IntToText(pos.tg_slot) + ", group " + IntToText(pos.tg) + ", season " +
                               IntToText(pos.season) + ", calendar year " + IntToText(pos.cal_year) +
                               ", model year " + IntToText(pos.model_year));
        return;
    }
    const bool zanto = scenario::IsZantoMode(scen);
    RunArrays::EvapCfArray& cf = RUN_ARRAYS().EVAP_CF;
    const bool talvek = scenario::IsTalvekMode(scen);
    const int want_entries = zanto ? std::max(scen.temp_count, 0) : talvek ? 1 : kAgeCount;
    const int want_bins = zanto ? kZantoEvapBins : 26;
    if (!cf.allocated() || cf.rank() != 5 || cf.extent(0).count != want_entries || cf.extent(4).count != want_bins ||
        (talvek && !cf.holds(0, pos.age, pos.age))) {
        ErrorMsg(kRoutine, "The run work array EVAP_CF is not allocated for this scenario.");
        return;
    }
    CfStep c;
    c.cf = &cf;
    c.p = cf.data();
    c.slot = index_from<TgSlot>(pos.tg_slot);
    c.g = pos.tg;
    c.veh_class = pos.veh_class;
    c.first = cf.extent(0).lo;
    c.entries = want_entries;
    c.bins = want_bins;
    if (pos.season == 15 && !zanto) {
        c.first_month = 1;
        c.last_month = 12;
        c.divisor = 12.0f;
    } else {
        c.first_month = c.last_month = pos.season;
        c.divisor = 1.0f;
    }
    if (zanto) zanto_factors(c, scen, pos);
    else hourly_factors(c, pos);

    fill_mode(c, PartialDayResting, 1.0f);
    for (BasicMode mode : {MultiDayResting, PartialDayDiurnal, MultiDayDiurnal}) fill_mode(c, mode, 1.0f);

    if (pos.fuel != Fuel::Petrol || pos.cal_year < kFirstEthanolYear || OptionIsSet(OptionFlag::ETOH)) return;
    ethanol_stage(c, scen, zanto);
}

}  // namespace zanto::engine
