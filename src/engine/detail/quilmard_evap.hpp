// Evaporative slot rates of the per-model-year calculation: for one
// evaporative technology-group slot, basic mode, hour and age, the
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
};
// Fills the context for the class from the trip-duration table; `soak`
// must outlive it.
void PrepareEvapContext(VehClass veh_class, const SoakHourShares& soak, EvapRateContext& ctx);

struct SlotRates {
    float no_im = 0.0f;
    float im = 0.0f;
};

// The rates without and with I/M of evaporative slot 1..10 in basic mode
// 1, 2, 3, 4, 6 or 7 (any other mode gives 0) at hour 1..24 and age 1..45,
// for the group's fuel; correction option 2 applies EVAP_CF, 1 does not. A
// factor of 0 stays 0. Indices outside their ranges give 0.
SlotRates Quilmard_EvapRates(const EvapRateContext& ctx, BasicMode mode, int slot, int hour, int age, Fuel fuel,
                             int correction_option);
// The same for the 24 hours at once (hour h in element h - 1).
void Quilmard_EvapDayRates(const EvapRateContext& ctx, BasicMode mode, int slot, int age, Fuel fuel,
                           int correction_option, std::array<float, kHourCount>& no_im,
                           std::array<float, kHourCount>& im);

}  // namespace zanto::engine
