// The inventory accumulators of a TALVEK run (InvAcc): emissions, NO2
// emissions, activity and speed-bin sums at the levels technology group,
// model year, vehicle class, area and calendar year, the level always the last
// index so that one level is one contiguous slice; and their clearing (the
// run's zeroing of the work arrays and period results is in
// run/step_zeroing.hpp). The levels above the technology group's are read by
// the detailed file's records alone: a scenario without a detailed-file
// option sums nothing into them.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_rec.hpp"

#include <array>
#include <cstdint>

namespace zanto::engine {

// Levels of InvAcc.
enum InvLevel : int {
    kLevelTechGroup = 1,
    kLevelModelYear = 2,
    kLevelVehClass = 3,
    kLevelArea = 4,
    kLevelCalYear = 5,
};

// Tables of the records: non-catalyst, catalyst, petrol, diesel, LPG, total.
enum DetailTable : int { kTabNonCat = 1, kTabCat, kTabGas, kTabDiesel, kTabLPG, kTabTotal };

// Activity quantities: travel in vehicle-miles, trips (starts), population.
enum ActivityQuantity : int { kActTravel = 1, kActTrips = 2, kActPop = 3 };

// The pollutant slot 1..12 of the emissions and speed-bin emissions below
// (their second index, still taken by its number): the slot of each pollutant
// 1..11 is the pollutant's number, and slot 12 holds the fuel.
enum class InvPolSlot : int {};
inline constexpr InvPolSlot kInvFuelSlot = static_cast<InvPolSlot>(12);
inline constexpr int kInvPolSlots = index_value(kInvFuelSlot);  // the fuel's slot is the last
constexpr InvPolSlot InvPolSlotOf(Pollutant p) noexcept { return static_cast<InvPolSlot>(index_value(p)); }
// True when the slot is one of the 12.
constexpr bool IsInvPolSlot(InvPolSlot s) noexcept { return index_value(s) >= 1 && index_value(s) <= kInvPolSlots; }

struct InvAccRec {
    // I/M case (1 without, 2 with) x pollutant slot 12 x process 15 x table 6
    // x time 25 (hours, 25 the day) x level 5.
    Table<float, Dim<int, 1, 2>, Dim<int, 1, 12>, Dim<int, 1, 15>, Dim<int, 1, 6>, Dim<int, 1, kDaySlot>,
          Dim<int, 1, 5>>
        emissions;
    Table<float, Dim<int, 1, 2>, Dim<int, 1, 15>, Dim<int, 1, 6>, Dim<int, 1, kDaySlot>, Dim<int, 1, 5>> no2;
    // Table x time x quantity x level.
    Table<float, Dim<int, 1, 6>, Dim<int, 1, kDaySlot>, Dim<int, 1, 3>, Dim<int, 1, 5>> activity;
    // I/M case x pollutant slot x speed bin 90 x table x time x level.
    Table<float, Dim<int, 1, 2>, Dim<int, 1, 12>, Dim<int, 1, 90>, Dim<int, 1, 6>, Dim<int, 1, kDaySlot>,
          Dim<int, 1, 5>>
        speed_emissions;
    // Table x time x speed bin x level: vehicle-miles by speed bin.
    Table<float, Dim<int, 1, 6>, Dim<int, 1, kDaySlot>, Dim<int, 1, 90>, Dim<int, 1, 5>> speed_travel;
    // Tables written since the last clearing, one bit per table (bit tb - 1),
    // by member and level (see InvMember). A table whose bit is clear holds 0
    // in every element of that member and level. None at program start: the
    // tables come zeroed from the system, and a member a run never writes
    // (the speed bins without their report) is never cleared, so its pages
    // take no memory.
    std::array<std::uint8_t, 25> written{};
};
InvAccRec& InvAcc();

// The members of a level, for the written-table marks.
enum class InvMember : int { Emissions = 0, NO2 = 1, SpeedEmissions = 2, Activity = 3, SpeedTravel = 4 };
inline constexpr std::uint8_t kAllTables = 0x3F;
constexpr std::uint8_t TableBit(int table) noexcept { return static_cast<std::uint8_t>(1u << (table - 1)); }

// The written-table mask of a member and level (1..5); every writer of InvAcc
// marks the tables it writes so that the clearing and the roll-up can pass
// over the rest.
inline std::uint8_t& WrittenTables(InvMember m, int level) noexcept {
    return InvAcc().written[static_cast<std::size_t>(static_cast<int>(m) * 5 + level - 1)];
}
inline void MarkWritten(InvMember m, int level, int table) noexcept { WrittenTables(m, level) |= TableBit(table); }
// Marks every table of every member of a level as written (for writers that
// fill a level wholesale).
void MarkLevelWritten(int level) noexcept;

// With full clearing on, the clearing and the roll-up work on every element
// whatever the marks say (the results are the same; for comparisons).
void SetInvAccFullClearing(bool full) noexcept;
bool InvAccFullClearing() noexcept;

// Sets the written tables of one level (1..5) of all five members to 0 (every
// element with full clearing) and clears the level's marks.
void ZeroAreaResults(int level);
}  // namespace zanto::engine

namespace zanto {
template <> struct is_index_enum<engine::InvPolSlot> : std::true_type {};
}  // namespace zanto
