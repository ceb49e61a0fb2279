// Evaporative slot rates of the per-model-year calculation: for the hours of
// one evaporative technology-group slot, basic mode and age, the
// regime-share-weighted combination of the group's per-regime evaporative
// rates (hot soak per trip end, running loss by trip duration, partial- and
// multi-day resting and diurnal losses by soak length), each times its
// temperature and volatility factor when the scenario asks for corrected
// rates. Units are those of the inputs: grams per trip (hot soak), grams per
// minute (running loss), grams per hour (resting, diurnal).
#pragma once

#include "core/index_types.hpp"
#include "engine/factors/soak_time.hpp"

#include <array>

namespace zanto::engine {

// What the hours of a class share: the trip-duration percent of each hour
// and fuel summed over the bins, and the soak-length shares of the class.
struct EvapRateContext {
    VehClass veh_class = VehClass::PC;
    std::array<std::array<float, 3>, kHourCount> trip_sum{};  // [hour - 1][fuel - 1]
    const SoakHourShares* soak = nullptr;
    float& trips(Hour h, Fuel f) noexcept {
        return trip_sum[static_cast<std::size_t>(index_value(h) - 1)][static_cast<std::size_t>(index_value(f) - 1)];
    }
    float trips(Hour h, Fuel f) const noexcept {
        return trip_sum[static_cast<std::size_t>(index_value(h) - 1)][static_cast<std::size_t>(index_value(f) - 1)];
    }
};
// Fills the context for the class from the trip-duration table; `soak`
// must outlive it.
void PrepareEvapContext(VehClass veh_class, const SoakHourShares& soak, EvapRateContext& ctx);

// The rates without and with I/M of the 24 hours (hour h in element h - 1)
// of evaporative slot 1..10 in one of the modes that carry rates
// (IsEvapRateMode; any other mode gives 0) at age 1..45, for the group's
// fuel; correction option 2 applies EVAP_CF, 1 does not. A factor of 0 stays
// 0. A slot, age or fuel outside its range gives 0.
void Quilmard_EvapDayRates(const EvapRateContext& ctx, BasicMode mode, TgSlot slot, Age age, Fuel fuel,
                           int correction_option, std::array<float, kHourCount>& no_im,
                           std::array<float, kHourCount>& im);

}  // namespace zanto::engine
