// Hot-soak time factors and the soak-time split of a vehicle class, from the
// built-in trip-duration and parked-time distributions (TRIP_DUR_PCT,
// TRIP_DUR_BINS; PARK_PCT, PARK_BINS of data/hourly_profiles.hpp).
//
// The hot-soak time factor is the share of the hot-soak emission a regime
// reaches: the share of trips long enough to warm the vehicle (5 minutes or
// more) times the regime's soak curve averaged over how long the vehicles
// then stand (hourly form), or at one parked-time bin (whole-day form).
// SplitSoakByDay and SplitSoakByHour split the parked time into soaks of up
// to one day (group 1), of the second day (group 2) and longer (group 3).
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "engine/factors/regimes.hpp"

#include <array>

namespace zanto::engine {

// The soak curves of the regimes (Normal .. Super High): scale S,
// coefficients H1..H4 of t, t^2, t^3, t^4 (minutes), divisor Q.
inline constexpr std::array<std::array<float, 6>, 5> HS_TIME_COEF = {{
    {1.0f, 2.857f, 0.0f, 0.0f, 0.0f, 1.0f},
    {100.0f, 1.244697f, -0.020457f, 0.000159f, -0.000000437f, 24.666f},
    {100.0f, 1.244697f, -0.020457f, 0.000159f, -0.000000437f, 24.666f},
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
}};

// Day shares of the soak groups: group 1..3, fuel 1..3.
using SoakDayShares = Table<float, Dim<int, 1, 3>, Dim<Fuel, 1, 3>>;
// Hourly shares: group 1..3, hour 1..24, fuel 1..3.
using SoakHourShares = Table<float, Dim<int, 1, 3>, Dim<Hour, 1, 24>, Dim<Fuel, 1, 3>>;

// The hot-soak time factors of the class (1..21) by regime: every hour's
// (hourly form), and the whole day's at parked-time bins 1..n (n at most
// 180). Regimes whose curve is empty (Very High, Super High) give exactly 1.
// A class or bin count outside its range is an error under "HotSoakTimeCF"
// and gives 0.
using HotSoakHourFactors = Table<float, Dim<Regime, 1, 5>, Dim<Hour, 1, 24>>;
using HotSoakBinFactors = Table<float, Dim<Regime, 1, 5>, Dim<int, 1, 180>>;
void HotSoakTimeCF_Hours(VehClass veh_class, HotSoakHourFactors& out);
void HotSoakTimeCF_Bins(VehClass veh_class, int bins, HotSoakBinFactors& out);
// The hourly factors of the class as HotSoakTimeCF_Hours gives them, kept
// from the last call while the class and what they depend on (its petrol
// trip-duration and parked-time percents, the parked-time bins) are the
// same. Valid until the next call (calculation thread only).
const HotSoakHourFactors& HotSoakTimeCF_HoursKept(VehClass veh_class);

// The regime's soak curve at t minutes: min(1, S (H1 t + H2 t^2 + H3 t^3 +
// H4 t^4) / Q / 100).
float HotSoakCurve(Regime regime, float minutes);

// Fills the shares of the class: the parked-time percent of each group's
// bins summed over the hours, as a fraction of the day (ByDay), or by hour
// (ByHour). Group 1 ends at the first bin of 1440 minutes or more, group 2 at
// the next bin of 2880 minutes or more. A class outside 1..21 is an error
// under the routine's name and leaves all shares 0.
void SplitSoakByDay(VehClass veh_class, SoakDayShares& shares);
void SplitSoakByHour(VehClass veh_class, SoakHourShares& shares);
// The shares of SplitSoakByHour, kept from the last call while the class and
// what they depend on (its parked-time percents, the parked-time bins) are
// the same. Valid until the next call (calculation thread only).
const SoakHourShares& SplitSoakByHourKept(VehClass veh_class);

// The last bin (1..180) of soak groups 1 and 2 in the built-in bin table: the
// first bin of 1440 minutes or more and the first after it of 2880 minutes or
// more (180 when there is none).
struct SoakGroupEnds {
    int day1 = 0;
    int day2 = 0;
};
SoakGroupEnds SoakSplitBins();

}  // namespace zanto::engine
