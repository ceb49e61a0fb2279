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

// Tables of the records, 1..6: non-catalyst, catalyst, petrol, diesel, LPG,
// total (the codes of DetailTableCode, core/name_tables.hpp, take the number).
enum class DetailTable : int {};
inline constexpr DetailTable kTabNonCat{1}, kTabCat{2}, kTabGas{3}, kTabDiesel{4}, kTabLPG{5}, kTabTotal{6};

// Activity quantities: travel in vehicle-miles, trips (starts), population;
// kActNone for a pollutant's mode that is weighted by none.
enum class ActivityQuantity : int {};
inline constexpr ActivityQuantity kActTravel{1}, kActTrips{2}, kActPop{3};
inline constexpr ActivityQuantity kActNone{0};

// The pollutant slot 1..12 of the emissions and speed-bin emissions below:
// the slot of each pollutant 1..11 is the pollutant's number, and slot 12
// holds the fuel.
enum class InvPolSlot : int {};
inline constexpr InvPolSlot kInvFuelSlot = static_cast<InvPolSlot>(12);
inline constexpr int kInvPolSlots = index_value(kInvFuelSlot);  // the fuel's slot is the last
constexpr InvPolSlot InvPolSlotOf(Pollutant p) noexcept { return static_cast<InvPolSlot>(index_value(p)); }
// True when the slot is one of the 12.
constexpr bool IsInvPolSlot(InvPolSlot s) noexcept { return index_value(s) >= 1 && index_value(s) <= kInvPolSlots; }

// The dimensions of the accumulators. The pollutant slot, process, speed bin,
// table, time index (the hour 1..24, 25 the day: kHourSlots) and activity
// quantity take their types, so indices given in the wrong order do not
// compile; the I/M case (1 without, 2 with) and the level (InvLevel) are
// plain numbers.
using InvImDim = Dim<int, 1, 2>;
using InvSlotDim = Dim<InvPolSlot, 1, kInvPolSlots>;
using InvProcessDim = Dim<Process, 1, 15>;
using InvSpeedBinDim = Dim<SpeedBin, 1, 90>;
using InvTableDim = Dim<DetailTable, 1, 6>;
using InvTimeDim = Dim<Hour, 1, kDaySlot>;
using InvQuantityDim = Dim<ActivityQuantity, 1, 3>;
using InvLevelDim = Dim<int, 1, 5>;

struct InvAccRec {
    // I/M case x pollutant slot x process x table x time x level.
    using EmissionsTable = Table<float, InvImDim, InvSlotDim, InvProcessDim, InvTableDim, InvTimeDim, InvLevelDim>;
    // I/M case x process x table x time x level: the NO2 part of the NOx.
    using NO2Table = Table<float, InvImDim, InvProcessDim, InvTableDim, InvTimeDim, InvLevelDim>;
    // Table x time x quantity x level.
    using ActivityTable = Table<float, InvTableDim, InvTimeDim, InvQuantityDim, InvLevelDim>;
    // I/M case x pollutant slot x speed bin x table x time x level.
    using SpeedEmissionsTable =
        Table<float, InvImDim, InvSlotDim, InvSpeedBinDim, InvTableDim, InvTimeDim, InvLevelDim>;
    // Table x time x speed bin x level: vehicle-miles by speed bin.
    using SpeedTravelTable = Table<float, InvTableDim, InvTimeDim, InvSpeedBinDim, InvLevelDim>;

    EmissionsTable emissions;
    NO2Table no2;
    ActivityTable activity;
    SpeedEmissionsTable speed_emissions;
    SpeedTravelTable speed_travel;
    // Tables written since the last clearing, one bit per table (bit tb - 1),
    // by member and level (see InvMember). A table whose bit is clear holds 0
    // in every element of that member and level. None at program start: the
    // tables come zeroed from the system, and a member a run never writes
    // (the speed bins without their report) is never cleared, so its pages
    // take no memory.
    std::array<std::uint8_t, 25> written{};
    // The speed bins 1..n of each level (1..5) that the speed-bin members
    // may hold anything but 0 in; the bins above hold 0 (see
    // NoteSpeedBinsWritten).
    std::array<std::uint8_t, 5> speed_bins{};
};
InvAccRec& InvAcc();

// The members of a level, for the written-table marks.
enum class InvMember : int { Emissions = 0, NO2 = 1, SpeedEmissions = 2, Activity = 3, SpeedTravel = 4 };
inline constexpr std::uint8_t kAllTables = 0x3F;
constexpr std::uint8_t TableBit(DetailTable table) noexcept {
    return static_cast<std::uint8_t>(1u << (index_value(table) - 1));
}

// How one level of a member lies in its table, for the loops that walk it
// by pointer (the clearing, the roll-up): per table and time index a block of
// `block` contiguous values (the table the next index, so `block` is also
// the step from one table to the next), `time_step` from one time index to
// the next, `outer` runs of such blocks `run` apart (the quantities of the
// activity, the speed bins of the speed-bin travel; one run for the others)
// and `level_step` from one level to the next. Worked out from the table's
// own offsets, indices named by their types.
struct InvLayout {
    std::size_t block;
    std::size_t time_step;
    std::size_t run;
    std::size_t level_step;
    constexpr std::size_t outer() const noexcept { return level_step / run; }
    // The first value of the block of table tb, time index t (1..25) and run
    // r (0 the first) within a level.
    constexpr std::size_t at(DetailTable tb, Hour t, std::size_t r) const noexcept {
        return block * static_cast<std::size_t>(index_value(tb) - 1) +
               time_step * static_cast<std::size_t>(index_value(t) - 1) + run * r;
    }
};

// The layout of a member from the offsets `at(table, time, outer, level)` of
// the first value of a block, the outer index taken by its number 1..; a
// member without an outer index (one that `at` ignores) is one run a level
// long.
template <class At>
constexpr InvLayout InvLayoutFromOffsets(At at) noexcept {
    constexpr Hour first_hour{1}, second_hour{2};
    const std::size_t first = at(kTabNonCat, first_hour, 1, 1);
    const std::size_t run = at(kTabNonCat, first_hour, 2, 1) - first;
    const std::size_t level = at(kTabNonCat, first_hour, 1, 2) - first;
    return {at(kTabCat, first_hour, 1, 1) - first, at(kTabNonCat, second_hour, 1, 1) - first, run == 0 ? level : run,
            level};
}

inline constexpr InvLayout kInvEmissionsLayout = InvLayoutFromOffsets([](DetailTable tb, Hour t, int, int l) {
    return InvAccRec::EmissionsTable::offset(1, InvPolSlot{1}, Process::RunningExhaust, tb, t, l);
});
inline constexpr InvLayout kInvNO2Layout = InvLayoutFromOffsets([](DetailTable tb, Hour t, int, int l) {
    return InvAccRec::NO2Table::offset(1, Process::RunningExhaust, tb, t, l);
});
inline constexpr InvLayout kInvSpeedEmissionsLayout = InvLayoutFromOffsets([](DetailTable tb, Hour t, int, int l) {
    return InvAccRec::SpeedEmissionsTable::offset(1, InvPolSlot{1}, SpeedBin{1}, tb, t, l);
});
inline constexpr InvLayout kInvActivityLayout = InvLayoutFromOffsets([](DetailTable tb, Hour t, int k, int l) {
    return InvAccRec::ActivityTable::offset(tb, t, index_from<ActivityQuantity>(k), l);
});
inline constexpr InvLayout kInvSpeedTravelLayout = InvLayoutFromOffsets([](DetailTable tb, Hour t, int b, int l) {
    return InvAccRec::SpeedTravelTable::offset(tb, t, index_from<SpeedBin>(b), l);
});

// The written-table mask of a member and level (1..5); every writer of InvAcc
// marks the tables it writes so that the clearing and the roll-up can pass
// over the rest.
inline std::uint8_t& WrittenTables(InvMember m, int level) noexcept {
    return InvAcc().written[static_cast<std::size_t>(static_cast<int>(m) * 5 + level - 1)];
}
inline void MarkWritten(InvMember m, int level, DetailTable table) noexcept {
    WrittenTables(m, level) |= TableBit(table);
}
// Marks every table of every member of a level as written (for writers that
// fill a level wholesale), every speed bin with it.
void MarkLevelWritten(int level) noexcept;

// A scenario asks for a few speed bins of the 90 the speed-bin members hold:
// every writer of the speed-bin emissions or travel of a level notes the
// bins 1..n it wrote (bins above 90 count as 90), and the clearing, the
// roll-up and the records pass over the bins above the highest noted, which
// hold 0. The clearing of a level forgets its bins.
inline int SpeedBinsWritten(int level) noexcept {
    return InvAcc().speed_bins[static_cast<std::size_t>(level - 1)];
}
inline void NoteSpeedBinsWritten(int level, int bins) noexcept {
    std::uint8_t& n = InvAcc().speed_bins[static_cast<std::size_t>(level - 1)];
    const int b = bins < 0 ? 0 : bins > 90 ? 90 : bins;
    if (b > n) n = static_cast<std::uint8_t>(b);
}

// The part of a level of a member that may hold anything but 0: the first
// `block` values of every block and the first `outer` runs (InvLayout). The
// speed-bin emissions hold their bins within a block, the speed-bin travel
// as runs; the other members are whole. Every value with full clearing.
struct InvExtent {
    std::size_t block;
    std::size_t outer;
};
InvExtent WrittenExtent(InvMember m, int level) noexcept;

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
template <> struct is_index_enum<engine::DetailTable> : std::true_type {};
template <> struct is_index_enum<engine::ActivityQuantity> : std::true_type {};
}  // namespace zanto
