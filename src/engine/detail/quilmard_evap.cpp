// Evaporative slot rates of the per-model-year calculation (see the header).
#include "engine/detail/quilmard_evap.hpp"

#include "core/basic_modes.hpp"
#include "data/hourly_profiles.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/detail/run_array_view.hpp"
#include "engine/work/work_arrays.hpp"

namespace zanto::engine {

void PrepareEvapContext(VehClass veh_class, const SoakHourShares& soak, EvapRateContext& ctx) {
    ctx.veh_class = veh_class;
    ctx.soak = &soak;
    const data::TripDurPctTable& trips = data::TRIP_DUR_PCT();
    for (int h = 1; h <= kHourCount; ++h)
        for (Fuel f : kFuels) {
            const float* row = &trips(1, h, veh_class, f);
            float w = 0.0f;
            for (int b = 0; b < data::kTripDurBins; ++b) w += row[b];
            ctx.trip_sum[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(index_value(f) - 1)] = w;
        }
}

namespace {

using detail_view::DimStride;

// The rates of hours lo..hi into no_im[h - lo] and im[h - lo]; the
// arguments are checked by the callers.
void evap_hours(const EvapRateContext& ctx, BasicMode m, int slot, int lo, int hi, int age, Fuel fuel,
                int correction_option, float* no_im, float* im) {
    const RunArrays& ra = RUN_ARRAYS();
    const int f = static_cast<int>(fuel);
    const SoakHourShares& soak = *ctx.soak;
    const Age a = index_from<Age>(age);
    const int mode = index_value(m);
    const TgSlot j = index_from<TgSlot>(slot);
    // The regime shares and the hour-free inputs, once for all hours.
    float fr0[kRegimes], fr1[kRegimes], fr2[kRegimes], fixed[kRegimes] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (Regime g : kAllRegimes) {
        const int r = index_value(g);
        fr0[r - 1] = EV_REGFRAC()(g, a, m, j);
        fr1[r - 1] = EV_REGFRAC_PRE_IM()(g, a, m, j);
        fr2[r - 1] = EV_REGFRAC_POST_IM()(g, a, m, j);
        if (mode == 1) fixed[r - 1] = ra.EV_HTSK(a, g, j);
        if (mode == 2) fixed[r - 1] = ra.EV_RUNLS(a, g, j);
    }
    const bool corrected = correction_option == 2;
    const float* cf[kRegimes] = {};
    std::size_t cf_step = 0;
    if (corrected) {
        cf_step = DimStride(ra.EVAP_CF, 4);
        for (Regime r : kAllRegimes) cf[index_value(r) - 1] = ra.EVAP_CF.cptr(age, r, m, j, lo);
    }
    const RunArrays::EvParkedLossArray& loss = (mode == 3 || mode == 4) ? ra.EV_REST : ra.EV_DIUR;
    const std::size_t loss_hour = DimStride(loss, 1);
    const EvRunLsTripTable& bins = EV_RUNLS_TRIP();
    for (int h = lo; h <= hi; ++h) {
        const Hour hh = index_from<Hour>(h);
        float v[kRegimes];
        switch (mode) {
        case 1:
            for (int r = 0; r < kRegimes; ++r) v[r] = fixed[r];
            break;
        case 2: {
            const float w = ctx.trip_sum[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(f - 1)];
            const float* trips = &data::TRIP_DUR_PCT()(1, h, ctx.veh_class, fuel);
            for (Regime g : kAllRegimes) {
                float x = 0.0f;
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
        case 3:
        case 6: {
            const float share = soak(1, hh, fuel);
            for (Regime g : kAllRegimes)
                v[index_value(g) - 1] = loss.cptr(1, lo, g, j)[(h - lo) * loss_hour] * share;
            break;
        }
        default: {  // 4, 7
            const float s2 = soak(2, hh, fuel), s3 = soak(3, hh, fuel);
            for (Regime g : kAllRegimes) {
                const float* l2 = loss.cptr(2, lo, g, j);
                const float* l3 = loss.cptr(3, lo, g, j);
                const std::size_t k = static_cast<std::size_t>(h - lo) * loss_hour;
                v[index_value(g) - 1] = l2[k] * s2 + l3[k] * s3;
            }
            break;
        }
        }
        if (corrected)
            for (int r = 0; r < kRegimes; ++r) v[r] *= cf[r][static_cast<std::size_t>(h - lo) * cf_step];
        float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f;
        for (int r = 0; r < kRegimes; ++r) {
            s0 += fr0[r] * v[r];
            s1 += fr1[r] * v[r];
            s2 += fr2[r] * v[r];
        }
        no_im[h - lo] = s0;
        im[h - lo] = 0.5f * (s1 + s2);
    }
}

bool evap_args(const EvapRateContext& ctx, int slot, int age, Fuel fuel) {
    return slot >= 1 && slot <= kTgSlotsUsed && age >= 1 && age <= kAgeCount && IsFuel(fuel) && ctx.soak != nullptr;
}

}  // namespace

SlotRates Quilmard_EvapRates(const EvapRateContext& ctx, BasicMode mode, int slot, int hour, int age, Fuel fuel,
                             int correction_option) {
    SlotRates out;
    if (!IsEvapRateMode(mode) || !evap_args(ctx, slot, age, fuel) || hour < 1 || hour > kHourCount) return out;
    evap_hours(ctx, mode, slot, hour, hour, age, fuel, correction_option, &out.no_im, &out.im);
    return out;
}

void Quilmard_EvapDayRates(const EvapRateContext& ctx, BasicMode mode, int slot, int age, Fuel fuel,
                           int correction_option, std::array<float, kHourCount>& no_im,
                           std::array<float, kHourCount>& im) {
    no_im.fill(0.0f);
    im.fill(0.0f);
    if (!IsEvapRateMode(mode) || !evap_args(ctx, slot, age, fuel)) return;
    evap_hours(ctx, mode, slot, 1, kHourCount, age, fuel, correction_option, no_im.data(), im.data());
}

}  // namespace zanto::engine
