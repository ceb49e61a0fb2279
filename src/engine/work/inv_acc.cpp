// The inventory accumulators and their zeroing.
#include "engine/work/inv_acc.hpp"

#include <algorithm>

namespace zanto::engine {

namespace {

bool g_full_clearing = false;

// Zeroes the written tables of the last-index slice `level` of a member whose
// level holds, per table and time index, `block` contiguous values, the table
// varying next and `outer` runs of (table, time) blocks the slowest.
template <class T>
void zero_level(T& table, InvMember m, int level, std::size_t block, std::size_t outer) {
    constexpr std::size_t per_level = T::count / 5;
    float* base = table.data() + per_level * static_cast<std::size_t>(level - 1);
    std::uint8_t& mask = WrittenTables(m, level);
    if (g_full_clearing || mask == kAllTables) {
        std::fill_n(base, per_level, 0.0f);
    } else if (mask != 0) {
        for (int tb = 1; tb <= 6; ++tb) {
            if ((mask & TableBit(tb)) == 0) continue;
            for (std::size_t r = 0; r < outer; ++r)
                for (std::size_t t = 0; t < static_cast<std::size_t>(kDaySlot); ++t)
                    std::fill_n(base + block * (static_cast<std::size_t>(tb - 1) + 6 * (t + kDaySlot * r)), block, 0.0f);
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
}

void SetInvAccFullClearing(bool full) noexcept { g_full_clearing = full; }
bool InvAccFullClearing() noexcept { return g_full_clearing; }

void ZeroAreaResults(int level) {
    InvAccRec& acc = InvAcc();
    zero_level(acc.emissions, InvMember::Emissions, level, 2 * 12 * 15, 1);
    zero_level(acc.speed_emissions, InvMember::SpeedEmissions, level, 2 * 12 * 90, 1);
    zero_level(acc.activity, InvMember::Activity, level, 1, 3);
    zero_level(acc.speed_travel, InvMember::SpeedTravel, level, 1, 90);
    zero_level(acc.no2, InvMember::NO2, level, 2 * 15, 1);
}

}  // namespace zanto::engine
