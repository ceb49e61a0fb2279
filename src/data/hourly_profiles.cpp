// The hourly activity profiles and duration distributions and their loaders.
// No loader clears its table: a block that no loader writes stays zero
// because nothing writes it.
#include "data/hourly_profiles.hpp"

#include "data/defaults/gen_hourly.hpp"
#include "data/profile_gen_load.hpp"
#include "data/profile_tables.hpp"

#include <algorithm>

namespace zanto::data {

ZANTO_PROGRAM_TABLE(HourlyVktPctTable, HOURLY_VKT_PCT)
ZANTO_PROGRAM_TABLE(TripDurBinTable, TRIP_DUR_BINS)
ZANTO_PROGRAM_TABLE(TripDurPctTable, TRIP_DUR_PCT)
ZANTO_PROGRAM_TABLE(SoakBinTable, SOAK_BINS)
ZANTO_PROGRAM_TABLE(SoakPctTable, SOAK_PCT)
ZANTO_PROGRAM_TABLE(ParkBinTable, PARK_BINS)
ZANTO_PROGRAM_TABLE(ParkPctTable, PARK_PCT)
ZANTO_PROGRAM_TABLE(IdleDurBinTable, IDLE_DUR_BINS)
ZANTO_PROGRAM_TABLE(IdleDurPctTable, IDLE_DUR_PCT)

namespace {

// Copies the whole bin-by-hour block of one class and fuel onto another.
void copy_idle_block(VehClass from_class, Fuel from_fuel, VehClass to_class, Fuel to_fuel) noexcept {
    IdleDurPctTable& t = IDLE_DUR_PCT();
    constexpr std::size_t block = static_cast<std::size_t>(kIdleDurBins) * 24;
    const float* src = &t(1, kFirstHour, from_class, from_fuel);
    std::copy_n(src, block, &t(1, kFirstHour, to_class, to_fuel));
}

// A duration table: its bin values, then its blocks.
template <int Bins>
void load_duration_table(const gen::GenTable<int>& bins, DurationBinTable<Bins>& bin_table,
                         const gen::GenTable<float>& pct, DurationPctTable<Bins>& pct_table) noexcept {
    detail::load_generated(bins, bin_table);
    detail::load_generated(pct, pct_table);
}

}  // namespace

void Load_Hourly_VKT_Pct() { detail::load_generated(gen::HOURLY_VKT_PCT_DEFAULTS, HOURLY_VKT_PCT()); }

void Load_Trip_Duration_Defaults() {
    load_duration_table(gen::TRIP_DUR_BINS_DEFAULTS, TRIP_DUR_BINS(), gen::TRIP_DUR_PCT_DEFAULTS, TRIP_DUR_PCT());
}

void Load_Soak_Defaults() {
    load_duration_table(gen::SOAK_BINS_DEFAULTS, SOAK_BINS(), gen::SOAK_PCT_DEFAULTS, SOAK_PCT());
}

void Load_Parked_Defaults() {
    load_duration_table(gen::PARK_BINS_DEFAULTS, PARK_BINS(), gen::PARK_PCT_DEFAULTS, PARK_PCT());
}

void Load_Idle_Duration_Defaults() {
    load_duration_table(gen::IDLE_DUR_BINS_DEFAULTS, IDLE_DUR_BINS(), gen::IDLE_DUR_PCT_DEFAULTS, IDLE_DUR_PCT());
    // LPG blocks that repeat a built-in block, once their sources are in place.
    copy_idle_block(VehClass::TAXI, Fuel::Diesel, VehClass::TAXI, Fuel::LPG);
    copy_idle_block(VehClass::PLB, Fuel::Petrol, VehClass::PLB, Fuel::LPG);
    // Classes 9 and then 10 repeat class 8, class 15 repeats class 14.
    for (Fuel f : kFuels) copy_idle_block(VehClass::PLB, f, VehClass::PV4, f);
    for (Fuel f : kFuels) copy_idle_block(VehClass::PLB, f, VehClass::PV5, f);
    for (Fuel f : {Fuel::Petrol, Fuel::Diesel}) copy_idle_block(VehClass::FBSD, f, VehClass::FBDD, f);
}

}  // namespace zanto::data
