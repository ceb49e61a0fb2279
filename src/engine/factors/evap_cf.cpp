// Evaporative correction factors of a technology group (see the header).
#include "engine/factors/evap_cf.hpp"

#include "core/checked_output.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "data/evap_rate_tables.hpp"
#include "data/hourly_profiles.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/soak_time.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "engine/run/work_arrays.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace zanto::engine {

namespace {

constexpr const char* kRoutine = "EvapTempRVPCF";
constexpr int kZantoSoakBins = 37;
constexpr int kFirstEthanolYear = 2004;

TechGroup group_index(int g) { return static_cast<TechGroup>(g); }

std::string real_text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

void require_finite(float v, const std::string& what) {
    if (std::isfinite(v)) return;
    FailInputFile(kRoutine, "Non-finite value " + real_text(v) + " of " + what + "; the factors cannot be used.");
}

std::string at_text(float t, float r) { return real_text(t) + " F and " + real_text(r) + " psi"; }

// The context of one call.
struct CfStep {
    RunArray* cf = nullptr;
    int slot = 1;
    int g = 1;
    VehClass veh_class = VehClass::PC;
    int first_month = 1;
    int last_month = 1;
    float divisor = 1.0f;
    int entries = 0;  // first extent: 45 ages or the temperature entries
    int bins = 0;     // fifth extent: 26 time slots or 180 bins
};

float temp_at(int hour, int month) { return AREA1_TEMP()(hour, index_from<Season>(month)); }
float rvp_at(int season, int year) { return AREA1_RVP()(index_from<Season>(season), year); }

// Sets mode m of the slot to v over the full first, regime and fifth ranges.
void fill_mode(const CfStep& c, int mode, float v) {
    for (int k = 1; k <= c.bins; ++k)
        for (int r = 1; r <= kRegimes; ++r)
            for (int i = 1; i <= c.entries; ++i) (*c.cf)(i, r, mode, c.slot, k) = v;
}

void fill_regime(const CfStep& c, int mode, int r, float v) {
    for (int k = 1; k <= c.bins; ++k)
        for (int i = 1; i <= c.entries; ++i) (*c.cf)(i, r, mode, c.slot, k) = v;
}

bool running_loss_data(Regime r, int g) {
    const data::EvTgCoefTable& k = data::EV_TG_COEF();
    const int rec = data::EvTgRecord(2, r);
    return k(5, rec, group_index(g)) + k(6, rec, group_index(g)) != 0.0f;
}

void zanto_factors(const CfStep& c, const scenario::ScenRec& scen, const RunPosition& pos) {
    const float rvp = rvp_at(pos.season, pos.cal_year);
    const int n = c.entries;
    HotSoakBinFactors soak;
    HotSoakTimeCF_Bins(c.veh_class, kZantoSoakBins, soak);
    const data::TripDurBinTable& trip_min = data::TRIP_DUR_BINS();
    for (Regime r : kAllRegimes) {
        const int ri = static_cast<int>(r);
        for (int i = 1; i <= n; ++i) {
            const float t = scen.temps(i);
            const float hs = EvapHotSoakTRF(r, c.g, t, rvp);
            require_finite(hs, "the hot-soak factor at " + at_text(t, rvp));
            for (int k = 1; k <= kZantoSoakBins; ++k) (*c.cf)(i, ri, 1, c.slot, k) = soak(r, k) * hs;
        }
        if (!running_loss_data(r, c.g)) {
            fill_regime(c, 2, ri, 0.0f);
            continue;
        }
        for (int i = 1; i <= n; ++i) {
            const float t = scen.temps(i);
            for (int k = 1; k <= data::kTripDurBins; ++k) {
                const float d = std::min(static_cast<float>(trip_min(k)), 60.0f);
                const float rl = EvapRunLossTRF(r, c.g, t, rvp, d);
                require_finite(rl, "the running-loss factor at " + at_text(t, rvp));
                (*c.cf)(i, ri, 2, c.slot, k) = rl;
            }
        }
    }
}

void hourly_factors(const CfStep& c, const RunPosition& pos) {
    const int first = std::max(AgeRange().first, 1);
    const int last = std::min(AgeRange().last + 1, kAgeCount);
    HotSoakHourFactors soak;
    HotSoakTimeCF_Hours(c.veh_class, soak);
    for (Regime r : kAllRegimes) {
        const int ri = static_cast<int>(r);
        for (int h = 1; h <= kHourCount; ++h) {
            const float tcf = soak(r, index_from<Hour>(h));
            for (int a = first; a <= last; ++a) {
                const int year = std::min(pos.model_year + a - 1, kLastModelYear);
                float sum = 0.0f;
                for (int m = c.first_month; m <= c.last_month; ++m) {
                    const float t = temp_at(h, m);
                    const float p = rvp_at(m, year);
                    const float hs = EvapHotSoakTRF(r, c.g, t, p);
                    require_finite(hs, "the hot-soak factor at " + at_text(t, p));
                    sum += hs;
                }
                (*c.cf)(a, ri, 1, c.slot, h) = sum / c.divisor * tcf;
            }
        }
    }
    // Running loss at the mean trip duration of each hour, at most 60 minutes.
    const data::TripDurBinTable& trip_min = data::TRIP_DUR_BINS();
    const data::TripDurPctTable& dist = data::TRIP_DUR_PCT();
    const Fuel fuel = index_from<Fuel>(pos.fuel >= 1 && pos.fuel <= kFuelCount ? pos.fuel : 1);
    for (int h = 1; h <= kHourCount; ++h) {
        float num = 0.0f;
        float den = 0.0f;
        for (int k = 1; k <= data::kTripDurBins; ++k) {
            const float v = dist(k, h, c.veh_class, fuel);
            num += static_cast<float>(trip_min(k)) * v;
            den += v;
        }
        const float mean = den > 0.0f ? num / den : 0.0f;
        const float d = std::min(mean, 60.0f);
        for (Regime r : kAllRegimes) {
            const int ri = static_cast<int>(r);
            if (!running_loss_data(r, c.g)) {
                for (int a = 1; a <= kAgeCount; ++a) (*c.cf)(a, ri, 2, c.slot, h) = 0.0f;
                continue;
            }
            for (int a = first; a <= last; ++a) {
                const int year = std::min(pos.model_year + a - 1, kLastModelYear);
                float sum = 0.0f;
                for (int m = c.first_month; m <= c.last_month; ++m) {
                    const float t = temp_at(h, m);
                    const float p = rvp_at(m, year);
                    const float rl = EvapRunLossTRF(r, c.g, t, p, d);
                    require_finite(rl, "the running-loss factor at " + at_text(t, p));
                    sum += rl;
                }
                (*c.cf)(a, ri, 2, c.slot, h) = sum / c.divisor;
            }
        }
    }
}

// The ethanol stage of a petrol group.
void ethanol_stage(const CfStep& c, const scenario::ScenRec& scen, bool zanto) {
    const data::EvapWeightTable& e = ETOH_MULT();
    const data::EvapWeightTable& g_rest = ETOH_MULT_REST();
    const data::EvapPolyTable* shares[2] = {&ETOH_SHARE_HS(), &ETOH_SHARE_RL()};
    for (int mode = 1; mode <= 2; ++mode) {
        const data::EvapPolyTable& share = *shares[mode - 1];
        for (Regime r : kAllRegimes) {
            const int ri = static_cast<int>(r);
            const float er = e(ri);
            if (zanto) {
                for (int i = 1; i <= c.entries; ++i) {
                    const float w = ClampQuartic(share, c.g, r, scen.temps(i));
                    const float f = 1.0f - w + w * er;
                    require_finite(f, "the ethanol factor at " + real_text(scen.temps(i)) + " F");
                    for (int k = 1; k <= c.bins; ++k) (*c.cf)(i, ri, mode, c.slot, k) *= f;
                }
            } else {
                for (int h = 1; h <= kHourCount; ++h) {
                    float sum = 0.0f;
                    for (int m = c.first_month; m <= c.last_month; ++m) {
                        const float w = ClampQuartic(share, c.g, r, temp_at(h, m));
                        sum += 1.0f - w + w * er;
                    }
                    const float f = sum / c.divisor;
                    require_finite(f, "the ethanol factor of hour " + IntToText(h));
                    for (int a = 1; a <= kAgeCount; ++a) (*c.cf)(a, ri, mode, c.slot, h) *= f;
                }
            }
        }
    }
    for (int mode : {3, 4})
        for (Regime r : kAllRegimes) {
            const float f = g_rest(static_cast<int>(r));
            for (int k = 1; k <= c.bins; ++k)
                for (int i = 1; i <= c.entries; ++i) (*c.cf)(i, static_cast<int>(r), mode, c.slot, k) *= f;
        }
    // Diurnal: the ethanol-sensitive share from the ratio of resting to
    // diurnal loss, day 1 for mode 6 and days 2 and 3 for mode 7.
    RunArrays& ra = RUN_ARRAYS();
    const RunArray& rest = ra.EV_REST_ALL;
    const RunArray& diur = ra.EV_DIUR_ALL;
    const int j_count = rest.allocated() && rest.rank() == 4 ? rest.extent(1).count : 0;
    const int jn = zanto ? std::min(j_count, c.entries) : std::min(j_count, kHourCount);
    for (int mode : {6, 7})
        for (int j = 1; j <= jn; ++j)
            for (Regime r : kAllRegimes) {
                const int ri = static_cast<int>(r);
                const float d = mode == 6 ? diur(1, j, ri, c.slot) : diur(2, j, ri, c.slot) + diur(3, j, ri, c.slot);
                if (!(d > 0.0f)) continue;
                const float rs = mode == 6 ? rest(1, j, ri, c.slot) : rest(2, j, ri, c.slot) + rest(3, j, ri, c.slot);
                const float f = 0.9f * rs / d;
                const float factor = e(ri) * f + 1.0f - f;
                require_finite(factor, "the diurnal ethanol factor of entry " + IntToText(j));
                if (zanto) {
                    for (int k = 1; k <= c.bins; ++k) (*c.cf)(j, ri, mode, c.slot, k) *= factor;
                } else {
                    for (int a = 1; a <= kAgeCount; ++a) (*c.cf)(a, ri, mode, c.slot, j) *= factor;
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
    const int rec = data::EvTgRecord(1, r);
    const float k0 = k(1, rec, group_index(g));
    const float kt = k(2, rec, group_index(g));
    const float kr = k(3, rec, group_index(g));
    const float base = std::exp(k0);
    return std::exp(k0 + kt * (temp_f - 75.0f) + kr * (rvp_psi - 9.0f)) / base;
}

float EvapRunLossTRF(Regime r, int g, float temp_f, float rvp_psi, float minutes) {
    const data::EvTgCoefTable& k = data::EV_TG_COEF();
    const int rec = data::EvTgRecord(2, r);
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
    const bool season_ok = (pos.season >= 1 && pos.season <= 12) || pos.season == 15;
    if (pos.veh_class < 1 || pos.veh_class > kVehClassCount || pos.tg_slot < 1 || pos.tg_slot > kTgSlotsUsed ||
        pos.tg < 1 || pos.tg > kTechGroupCount || !season_ok || pos.cal_year < kFirstModelYear ||
        pos.cal_year > kLastModelYear || pos.model_year < kFirstModelYear || pos.model_year > kLastModelYear) {
        ErrorMsg(kRoutine, "Step out of range: class " + IntToText(pos.veh_class) + ", slot " +
                               IntToText(pos.tg_slot) + ", group " + IntToText(pos.tg) + ", season " +
                               IntToText(pos.season) + ", calendar year " + IntToText(pos.cal_year) +
                               ", model year " + IntToText(pos.model_year));
        return;
    }
    const bool zanto = scenario::IsZantoMode(scen);
    RunArray& cf = RUN_ARRAYS().EVAP_CF;
    const int want_entries = zanto ? std::max(scen.temp_count, 0) : kAgeCount;
    const int want_bins = zanto ? 180 : 26;
    if (!cf.allocated() || cf.rank() != 5 || cf.extent(0).count != want_entries || cf.extent(4).count != want_bins) {
        ErrorMsg(kRoutine, "The run work array EVAP_CF is not allocated for this scenario.");
        return;
    }
    CfStep c;
    c.cf = &cf;
    c.slot = pos.tg_slot;
    c.g = pos.tg;
    c.veh_class = index_from<VehClass>(pos.veh_class);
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

    fill_mode(c, 3, 1.0f);
    for (int mode : {4, 6, 7}) fill_mode(c, mode, 1.0f);

    if (pos.fuel != 1 || pos.cal_year < kFirstEthanolYear || OptionIsSet(OptionFlag::ETOH)) return;
    ethanol_stage(c, scen, zanto);
}

}  // namespace zanto::engine
