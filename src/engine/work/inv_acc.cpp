// The inventory accumulators and their zeroing.
#include "engine/work/inv_acc.hpp"

#include <algorithm>

namespace zanto::engine {

namespace {

bool g_full_clearing = false;

// What the clearing and the roll-up take for granted: a level is the last
// index, and within it the blocks lie table by table, then time by time,
// then run by run.
template <class T>
constexpr bool LevelOfBlocks(const InvLayout& l) noexcept {
    return l.level_step * 5 == T::count && l.run == l.block * 6 * kDaySlot && l.time_step == l.block * 6 &&
           l.run * l.outer() == l.level_step;
}
static_assert(LevelOfBlocks<InvAccRec::EmissionsTable>(kInvEmissionsLayout));
static_assert(LevelOfBlocks<InvAccRec::NO2Table>(kInvNO2Layout));
static_assert(LevelOfBlocks<InvAccRec::SpeedEmissionsTable>(kInvSpeedEmissionsLayout));
static_assert(LevelOfBlocks<InvAccRec::ActivityTable>(kInvActivityLayout) && kInvActivityLayout.outer() == 3);
static_assert(LevelOfBlocks<InvAccRec::SpeedTravelTable>(kInvSpeedTravelLayout) && kInvSpeedTravelLayout.outer() == 90);

// The values of one speed bin in a block of the speed-bin emissions (the
// I/M cases and pollutant slots before the bin).
constexpr std::size_t kSpeedEmissionsPerBin =
    InvAccRec::SpeedEmissionsTable::offset(1, InvPolSlot{1}, SpeedBin{2}, kTabNonCat, Hour{1}, 1) -
    InvAccRec::SpeedEmissionsTable::offset(1, InvPolSlot{1}, SpeedBin{1}, kTabNonCat, Hour{1}, 1);
static_assert(kSpeedEmissionsPerBin * 90 == kInvSpeedEmissionsLayout.block && kInvSpeedTravelLayout.outer() == 90);

// Zeroes the written tables of the last-index slice `level` of a member laid
// out as `l` says (a constant, so that the block of one value of the activity
// and the speed-bin travel is one store, not a call), within its written
// extent.
template <InvLayout l, class T>
void zero_level(T& table, InvMember m, int level) {
    float* base = table.data() + l.level_step * static_cast<std::size_t>(level - 1);
    std::uint8_t& mask = WrittenTables(m, level);
    const InvExtent x = WrittenExtent(m, level);
    if (g_full_clearing || (mask == kAllTables && x.block == l.block && x.outer == l.outer())) {
        std::fill_n(base, l.level_step, 0.0f);
    } else if (mask != 0) {
        for (DetailTable tb : index_range(kTabNonCat, kTabTotal)) {
            if ((mask & TableBit(tb)) == 0) continue;
            for (std::size_t r = 0; r < x.outer; ++r)
                for (Hour t : kHourSlots) std::fill_n(base + l.at(tb, t, r), x.block, 0.0f);
        }
    }
    mask = 0;
}

}  // namespace

InvAccRec& InvAcc() {
    static InvAccRec acc;
    return acc;
}

void MarkLevelWritten(int level) noexcept {
    for (int m = 0; m < 5; ++m) WrittenTables(static_cast<InvMember>(m), level) = kAllTables;
    NoteSpeedBinsWritten(level, 90);
}

InvExtent WrittenExtent(InvMember m, int level) noexcept {
    const auto bins = static_cast<std::size_t>(g_full_clearing ? 90 : SpeedBinsWritten(level));
    switch (m) {
        case InvMember::SpeedEmissions: return {bins * kSpeedEmissionsPerBin, 1};
        case InvMember::SpeedTravel: return {1, bins};
        case InvMember::Emissions: return {kInvEmissionsLayout.block, 1};
        case InvMember::NO2: return {kInvNO2Layout.block, 1};
        case InvMember::Activity: return {1, kInvActivityLayout.outer()};
    }
    return {0, 0};
}

void SetInvAccFullClearing(bool full) noexcept { g_full_clearing = full; }
bool InvAccFullClearing() noexcept { return g_full_clearing; }

void ZeroAreaResults(int level) {
    InvAccRec& acc = InvAcc();
    zero_level<kInvEmissionsLayout>(acc.emissions, InvMember::Emissions, level);
    zero_level<kInvSpeedEmissionsLayout>(acc.speed_emissions, InvMember::SpeedEmissions, level);
    zero_level<kInvActivityLayout>(acc.activity, InvMember::Activity, level);
    zero_level<kInvSpeedTravelLayout>(acc.speed_travel, InvMember::SpeedTravel, level);
    zero_level<kInvNO2Layout>(acc.no2, InvMember::NO2, level);
    acc.speed_bins[static_cast<std::size_t>(level - 1)] = 0;
}

}  // namespace zanto::engine
