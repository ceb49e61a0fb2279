// Evaporative slot rates of the per-model-year calculation (see the header).
#include "engine/detail/quilmard_evap.hpp"

#include "data/hourly_profiles.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/run/work_arrays.hpp"

namespace zanto::engine {

void PrepareEvapContext(VehClass veh_class, const SoakHourShares& soak, EvapRateContext& ctx) {
    ctx.veh_class = veh_class;
    ctx.soak = &soak;
    const data::TripDurPctTable& trips = data::TRIP_DUR_PCT();
    for (int h = 1; h <= kHourCount; ++h)
        for (int f = 1; f <= 3; ++f) {
            const float* row = &trips(1, h, veh_class, index_from<Fuel>(f));
            float w = 0.0f;
            for (int b = 0; b < data::kTripDurBins; ++b) w += row[b];
            ctx.trip_sum[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(f - 1)] = w;
        }
}

SlotRates Quilmard_EvapRates(const EvapRateContext& ctx, int mode, int slot, int hour, int age, Fuel fuel,
                             int correction_option) {
    SlotRates out;
    const int f = static_cast<int>(fuel);
    if (slot < 1 || slot > kTgSlotsUsed || hour < 1 || hour > kHourCount || age < 1 || age > kAgeCount || f < 1 ||
        f > 3 || ctx.soak == nullptr)
        return out;
    const RunArrays& ra = RUN_ARRAYS();
    const Hour h = index_from<Hour>(hour);
    const SoakHourShares& soak = *ctx.soak;
    float v[kRegimes] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    switch (mode) {
    case 1:
        for (int r = 1; r <= kRegimes; ++r) v[r - 1] = ra.EV_HTSK(age, r, slot);
        break;
    case 2: {
        const float w = ctx.trip_sum[static_cast<std::size_t>(hour - 1)][static_cast<std::size_t>(f - 1)];
        const float* trips = &data::TRIP_DUR_PCT()(1, hour, ctx.veh_class, fuel);
        const EvRunLsTripTable& bins = EV_RUNLS_TRIP();
        for (int r = 1; r <= kRegimes; ++r) {
            float x = 0.0f;
            if (w > 0.0f) {
                const float* rate = &bins(1, index_from<Regime>(r), index_from<Age>(age), index_from<TgSlot>(slot));
                float s = 0.0f;
                for (int b = 0; b < kEvTripBins; ++b) s += trips[b] * rate[b];
                x = s / w;
            }
            v[r - 1] = x + ra.EV_RUNLS(age, r, slot);
        }
        break;
    }
    case 3:
    case 6: {
        const RunArray& loss = mode == 3 ? ra.EV_REST : ra.EV_DIUR;
        const float share = soak(1, h, fuel);
        for (int r = 1; r <= kRegimes; ++r) v[r - 1] = loss(1, hour, r, slot) * share;
        break;
    }
    case 4:
    case 7: {
        const RunArray& loss = mode == 4 ? ra.EV_REST : ra.EV_DIUR;
        const float s2 = soak(2, h, fuel), s3 = soak(3, h, fuel);
        for (int r = 1; r <= kRegimes; ++r) v[r - 1] = loss(2, hour, r, slot) * s2 + loss(3, hour, r, slot) * s3;
        break;
    }
    default:
        return out;
    }
    if (correction_option == 2)
        for (int r = 1; r <= kRegimes; ++r) v[r - 1] *= ra.EVAP_CF(age, r, mode, slot, hour);

    const Age a = index_from<Age>(age);
    const BasicMode m = index_from<BasicMode>(mode);
    const TgSlot j = index_from<TgSlot>(slot);
    const EvRegFracTable& no_im = EV_REGFRAC();
    const EvRegFracImTable& pre = EV_REGFRAC_PRE_IM();
    const EvRegFracImTable& post = EV_REGFRAC_POST_IM();
    float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f;
    for (int r = 1; r <= kRegimes; ++r) {
        const Regime g = index_from<Regime>(r);
        s0 += no_im(g, a, m, j) * v[r - 1];
        s1 += pre(g, a, m, j) * v[r - 1];
        s2 += post(g, a, m, j) * v[r - 1];
    }
    out.no_im = s0;
    out.im = 0.5f * (s1 + s2);
    return out;
}

}  // namespace zanto::engine
