// The inventory accumulators and the zeroing routines of the run's steps.
#include "engine/run/inv_acc.hpp"

#include "engine/factors/tg_slots.hpp"
#include "engine/inventory/inv_results.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "engine/run/step_entries.hpp"
#include "engine/run/work_arrays.hpp"

#include <algorithm>

namespace zanto::engine {

namespace {

bool g_full_clearing = false;

// The slot dimension (0 the first) of the basic-rate arrays (age, pollutant,
// mode, slot, set) and of EVAP_CF (age, regime, mode, slot, entry).
constexpr int kSlotDim = 3;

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

void ZeroRunArrays(const scenario::ScenRec& scen) {
    RunArrays& r = RUN_ARRAYS();
    const auto arrays = r.all();
    for (int i = 0; i < 3; ++i) arrays[static_cast<std::size_t>(i)]->zero();
    Zero_AC_Offset();
    for (std::size_t i = 3; i < arrays.size(); ++i)
        if (arrays[i] != &r.EV_RUNLS) arrays[i]->zero();
    if (scenario::IsTalvekMode(scen)) ZeroTotalStage();
}

void ZeroAreaAccum(const scenario::ScenRec& scen) {
    if (scenario::IsTalvekMode(scen)) ZeroAreaStage();
}

void ZeroMYWork(const scenario::ScenRec& scen) {
    RunArrays& r = RUN_ARRAYS();
    RunArray& cf = scenario::IsZantoMode(scen) ? r.E_ALLCF : r.ALLCF;
    const std::initializer_list<RunArray*> per_slot = {&r.EVAP_CF, &r.TG_BER_NO_IM, &r.TG_BER_PRE_IM,
                                                       &r.TG_BER_POST_IM};
    if (g_full_clearing) {
        cf.zero_whole();
        r.START_SOAK_CF.zero_whole();
        for (RunArray* a : per_slot) a->zero_whole();
        Zero_CF_ModelYear_Work();
        return;
    }
    cf.zero();
    r.START_SOAK_CF.zero();
    // A TALVEK model year writes the basic rates, I/M rates and evaporative
    // factors of its groups' slots only: the slots in use until the next
    // model year's slots are set.
    if (scenario::IsTalvekMode(scen)) {
        const TgSlots& slots = TG_SLOTS();
        int used = 0;
        for (int slot = 1; slot <= kRunTgSlots; ++slot)
            if (slots.exh.id(slot) != 0 || slots.evap.id(slot) != 0) used = slot;
        for (RunArray* a : per_slot) a->note_written_up_to(kSlotDim, used);
    }
    for (RunArray* a : per_slot) a->zero();
    Zero_CF_ModelYear_Work();
}

}  // namespace zanto::engine
