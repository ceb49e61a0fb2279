// Evaporative slot rates of the per-model-year calculation (see the header).
#include "engine/detail/quilmard_evap.hpp"

#include "core/basic_modes.hpp"
#include "data/hourly_profiles.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/detail/run_array_view.hpp"
#include "engine/work/work_arrays.hpp"

namespace zanto::engine {

// Works out the 24 hourly evaporative rates of one technology group, age and mode, without and
// with I/M. The context is prepared once per class and then passed to Quilmard_EvapDayRates for
// each group, which checks its arguments and leaves the work to evap_hours. There each regime's
// loss is formed, optionally corrected, and weighted by the regime shares. The context keeps only
// a pointer to the soak shares, so that table must outlive it, and the trip sums must be rebuilt
// when the class changes.
void PrepareEvapContext(VehClass veh_class, const SoakHourShares& soak, EvapRateContext& ctx) {
    ctx.veh_class = veh_class;
    ctx.soak = &soak;
    const data::TripDurPctTable& trips = data::TRIP_DUR_PCT();
    for (Hour h : kDayHours)
        for (Fuel f : kFuels) {
            const float* row = &trips(1, h, veh_class, f);
            float w = 0.0f;
            for (int b = 0; b < data::kTripDurBins; ++b) w += row[b];
            ctx.trips(h, f) = w;
        }
}

namespace {

using detail_view::DimStride;

// The rates of the 24 hours into no_im[h - 1] and im[h - 1]; the arguments
// are checked by the caller.
void evap_hours(const EvapRateContext& ctx, BasicMode m, TgSlot j, Age a, Fuel fuel, int correction_option,
                float* no_im, float* im) {
    const RunArrays& ra = RUN_ARRAYS();
    const SoakHourShares& soak = *ctx.soak;
    const int age = index_value(a);
    // The regime shares and the hour-free inputs, once for all hours.
    float fr0[kRegimes], fr1[kRegimes], fr2[kRegimes], fixed[kRegimes] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (Regime g : kAllRegimes) {
        const int r = index_value(g);
        fr0[r - 1] = EV_REGFRAC()(g, a, m, j);
        fr1[r - 1] = EV_REGFRAC_PRE_IM()(g, a, m, j);
        fr2[r - 1] = EV_REGFRAC_POST_IM()(g, a, m, j);
        if (m == evap_mode::HotSoak) fixed[r - 1] = ra.EV_HTSK(a, g, j);
        if (m == evap_mode::RunningLoss) fixed[r - 1] = ra.EV_RUNLS(a, g, j);
    }
    const bool corrected = correction_option == 2;
    const float* cf[kRegimes] = {};
    std::size_t cf_step = 0;
    if (corrected) {
        cf_step = DimStride(ra.EVAP_CF, 4);
        // Each pointer starts at hour 1 of its regime; adding k * cf_step reaches hour k + 1.
        for (Regime r : kAllRegimes) cf[index_value(r) - 1] = ra.EVAP_CF.cptr(age, r, m, j, 1);
    }
    // The resting losses of the resting modes, the diurnal ones of the others.
    const bool resting = m == evap_mode::PartialDayResting || m == evap_mode::MultiDayResting;
    const RunArrays::EvParkedLossArray& loss = resting ? ra.EV_REST : ra.EV_DIUR;
    const std::size_t loss_hour = DimStride(loss, 1);
    const EvRunLsTripTable& bins = EV_RUNLS_TRIP();
    for (Hour h : kDayHours) {
        // The hour's place in the 24 results and along the hour of the arrays.
        const auto k = static_cast<std::size_t>(index_value(h) - 1);
        float v[kRegimes];
        switch (m) {
        case evap_mode::HotSoak:
            for (int r = 0; r < kRegimes; ++r) v[r] = fixed[r];
            break;
        case evap_mode::RunningLoss: {
            const float w = ctx.trips(h, fuel);
            const float* trips = &data::TRIP_DUR_PCT()(1, h, ctx.veh_class, fuel);
            for (Regime g : kAllRegimes) {
                float x = 0.0f;
                // The trip-duration shares need not sum to 1, so the weighted sum is divided by
                // their total: shares 60 and 20 with rates 1 and 3 give 120 / 80 = 1.5. An hour
                // without trips skips the division and keeps only the fixed part.
                if (w > 0.0f) {
                    const float* rate = &bins(1, g, a, j);
                    float sum = 0.0f;
                    for (int b = 0; b < kEvTripBins; ++b) sum += trips[b] * rate[b];
                    x = sum / w;
                }
                v[index_value(g) - 1] = x + fixed[index_value(g) - 1];
            }
            break;
        }
        case evap_mode::PartialDayResting:
        case evap_mode::PartialDayDiurnal: {
            const float share = soak(1, h, fuel);
            for (Regime g : kAllRegimes) v[index_value(g) - 1] = loss.cptr(1, 1, g, j)[k * loss_hour] * share;
            break;
        }
        default: {  // the multi-day resting and diurnal losses
            const float s2 = soak(2, h, fuel), s3 = soak(3, h, fuel);
            for (Regime g : kAllRegimes) {
                const float* l2 = loss.cptr(2, 1, g, j);
                const float* l3 = loss.cptr(3, 1, g, j);
                // The two soak-day terms add up without renormalising, since each share already
                // scales its loss: losses 2 and 4 with shares 0.3 and 0.1 give 0.6 + 0.4 = 1.0.
                v[index_value(g) - 1] = l2[k * loss_hour] * s2 + l3[k * loss_hour] * s3;
            }
            break;
        }
        }
        // A factor of 0 makes the loss 0 here, whereas exhaust_rates takes 0 as 1.
        if (corrected)
            for (int r = 0; r < kRegimes; ++r) v[r] *= cf[r][k * cf_step];
        float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f;
        for (int r = 0; r < kRegimes; ++r) {
            s0 += fr0[r] * v[r];
            s1 += fr1[r] * v[r];
            s2 += fr2[r] * v[r];
        }
        no_im[k] = s0;
        // The I/M rate is the mean of the rates under the pre-I/M and post-I/M regime shares: 2
        // and 1 give 1.5.
        im[k] = 0.5f * (s1 + s2);
    }
}

}  // namespace

void Quilmard_EvapDayRates(const EvapRateContext& ctx, BasicMode mode, TgSlot slot, Age age, Fuel fuel,
                           int correction_option, std::array<float, kHourCount>& no_im,
                           std::array<float, kHourCount>& im) {
    // Cleared before the checks, because evap_rates reuses the same two buffers for every slot and
    // adds them up; a rejected call then contributes 0 instead of the previous slot's rates.
    no_im.fill(0.0f);
    im.fill(0.0f);
    const int s = index_value(slot), a = index_value(age);
    if (!IsEvapRateMode(mode) || s < 1 || s > kTgSlotsUsed || a < 1 || a > kAgeCount || !IsFuel(fuel) ||
        ctx.soak == nullptr)
        return;
    evap_hours(ctx, mode, slot, age, fuel, correction_option, no_im.data(), im.data());
}

}  // namespace zanto::engine
