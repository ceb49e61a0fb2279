// The hourly activity profiles and duration distributions by vehicle class and
// fuel: the shares of a day's starts and travel in each hour, and the
// distributions of trips, soaks, parked time and idle events over the hours
// and over duration bins, with the bin values in minutes beside them.
// Hour 1 is the hour after midnight.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "scenario/model_dims.hpp"

#include <cstdint>

namespace zanto::data {

using DurationBin = int;  // 1..bin count of the table
using ProfileSet = int;   // 1 starts, 2 travel

inline constexpr int kTripDurBins = 124;
inline constexpr int kSoakBins = 37;
inline constexpr int kParkBins = 180;
inline constexpr int kIdleDurBins = 124;
// The open last bin of the soak and parked-time scales, minutes.
inline constexpr std::int32_t kOpenBinMinutes = 99999;

// Percent of the day's starts (set 1) or travel (set 2) in each hour.
using HourlyVktPctTable = Table<float, Dim<Hour, 1, kHourCount>, Dim<VehClass, 1, kVehClassCount>,
                                Dim<Fuel, 1, kFuelCount>, Dim<ProfileSet, 1, 2>>;

// Bin values, minutes.
template <int Bins>
using DurationBinTable = Table<std::int32_t, Dim<DurationBin, 1, Bins>>;
// Percent by bin and hour, one block per class and fuel.
template <int Bins>
using DurationPctTable = Table<float, Dim<DurationBin, 1, Bins>, Dim<Hour, 1, kHourCount>,
                               Dim<VehClass, 1, kVehClassCount>, Dim<Fuel, 1, kFuelCount>>;

using TripDurBinTable = DurationBinTable<kTripDurBins>;
using TripDurPctTable = DurationPctTable<kTripDurBins>;
using SoakBinTable = DurationBinTable<kSoakBins>;
using SoakPctTable = DurationPctTable<kSoakBins>;
using ParkBinTable = DurationBinTable<kParkBins>;
using ParkPctTable = DurationPctTable<kParkBins>;
using IdleDurBinTable = DurationBinTable<kIdleDurBins>;
using IdleDurPctTable = DurationPctTable<kIdleDurBins>;

// The program-wide tables (zero until the first reset).
HourlyVktPctTable& HOURLY_VKT_PCT();
TripDurBinTable& TRIP_DUR_BINS();
TripDurPctTable& TRIP_DUR_PCT();
SoakBinTable& SOAK_BINS();
SoakPctTable& SOAK_PCT();
ParkBinTable& PARK_BINS();
ParkPctTable& PARK_PCT();
IdleDurBinTable& IDLE_DUR_BINS();
IdleDurPctTable& IDLE_DUR_PCT();

}  // namespace zanto::data
