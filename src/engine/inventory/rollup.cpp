// The roll-up of the inventory accumulators (see the header).
#include "engine/inventory/rollup.hpp"

#include "core/index_types.hpp"
#include "core/messages.hpp"
#include "data/step_trace.hpp"
#include "engine/work/inv_acc.hpp"

#include <cstddef>
#include <string>

namespace zanto::engine {

using scenario::ScenRec;

namespace {

constexpr std::size_t kTimes = kDaySlot;  // 25
constexpr std::size_t kHours = 24;

// One member of InvAcc as seen by the roll-up: per level, `outer` runs of
// (table 1..6, time 1..25) blocks of `block` contiguous values, the table
// varying fastest among the blocks.
struct Member {
    InvMember id;
    float* data;          // level 1
    std::size_t block;
    std::size_t outer;
    std::size_t per_level() const noexcept { return block * 6 * kTimes * outer; }
    float* level(int l) const noexcept { return data + per_level() * static_cast<std::size_t>(l - 1); }
    static std::size_t at(std::size_t block, int tb, std::size_t t, std::size_t r) noexcept {
        return block * (static_cast<std::size_t>(tb - 1) + 6 * (t + kTimes * r));
    }
};

// Emissions block: I/M slot 1..2, pollutant slot 1..12, process 1..15.
constexpr std::size_t kEmisBlock = 2 * 12 * 15;
constexpr std::size_t kNO2Block = 2 * 15;
constexpr std::size_t kSpeedEmisBlock = 2 * 12 * 90;

Member emissions() { return {InvMember::Emissions, InvAcc().emissions.data(), kEmisBlock, 1}; }
Member no2() { return {InvMember::NO2, InvAcc().no2.data(), kNO2Block, 1}; }
Member speed_emissions() { return {InvMember::SpeedEmissions, InvAcc().speed_emissions.data(), kSpeedEmisBlock, 1}; }
// Table x time x quantity (travel, trips, population).
Member activity() { return {InvMember::Activity, InvAcc().activity.data(), 1, 3}; }
// Table x time x speed bin.
Member speed_travel() { return {InvMember::SpeedTravel, InvAcc().speed_travel.data(), 1, 90}; }

std::uint8_t tables_of(InvMember m, int level) noexcept {
    return InvAccFullClearing() ? kAllTables : WrittenTables(m, level);
}

// Steps 1 and 2: hours 1..24 of every written table of the source added into
// the destination.
void add_hours(const Member& m, int level) {
    const std::uint8_t mask = tables_of(m.id, level);
    if (mask == 0) return;
    const float* src = m.level(level);
    float* dst = m.level(level + 1);
    for (int tb = 1; tb <= 6; ++tb) {
        if ((mask & TableBit(tb)) == 0) continue;
        for (std::size_t r = 0; r < m.outer; ++r)
            for (std::size_t t = 0; t < kHours; ++t) {
                const std::size_t o = Member::at(m.block, tb, t, r);
                for (std::size_t i = 0; i < m.block; ++i) dst[o + i] += src[o + i];
            }
    }
    WrittenTables(m.id, level + 1) |= mask;
}

// Step 3: time index 25 as 0 plus hours 1, 2, ..., 24; the population
// (`copy_run`, a run of the outer index) takes hour 1.
void whole_day(const Member& m, float* v, std::uint8_t mask, std::size_t copy_run) {
    for (int tb = 1; tb <= 6; ++tb) {
        if ((mask & TableBit(tb)) == 0) continue;
        for (std::size_t r = 0; r < m.outer; ++r) {
            float* day = v + Member::at(m.block, tb, kTimes - 1, r);
            const float* first = v + Member::at(m.block, tb, 0, r);
            if (r == copy_run) {
                for (std::size_t i = 0; i < m.block; ++i) day[i] = first[i];
                continue;
            }
            for (std::size_t i = 0; i < m.block; ++i) day[i] = 0.0f;
            for (std::size_t t = 0; t < kHours; ++t) {
                const float* h = v + Member::at(m.block, tb, t, r);
                for (std::size_t i = 0; i < m.block; ++i) day[i] += h[i];
            }
        }
    }
}

// Emissions element (I/M slot s, pollutant slot p, process q) of a block;
// the pollutant slots are the pollutants and, after them, the fuel.
constexpr std::size_t E(int s, InvPolSlot p, Process q) noexcept {
    return static_cast<std::size_t>((s - 1) + 2 * (index_value(p) - 1) + 24 * (index_value(q) - 1));
}
constexpr std::size_t N(int s, Process q) noexcept {
    return static_cast<std::size_t>((s - 1) + 2 * (index_value(q) - 1));
}

// Pollutant slots and processes of the derived cells.
constexpr InvPolSlot kTHC = InvPolSlotOf(Pollutant::THC), kEvap = InvPolSlotOf(Pollutant::EvapHC),
                     kPM = InvPolSlotOf(Pollutant::PM);
constexpr Process kRUNEX = Process::RunningExhaust, kIDLEX = Process::IdleExhaust, kSTREX = Process::StartExhaust,
                  kTOTEX = Process::TotalExhaust, kHTSK = Process::HotSoak, kRUNLS = Process::RunningLoss,
                  kPDRST = Process::PartialDayResting, kMDRST = Process::MultiDayResting,
                  kRESTL = Process::TotalResting, kPDDRN = Process::PartialDayDiurnal,
                  kMDDRN = Process::MultiDayDiurnal, kDIURN = Process::TotalDiurnal, kTOTAL = Process::Total,
                  kPMTW = Process::TyreWear, kPMBW = Process::BrakeWear;
constexpr Process kEvapFromList[] = {kHTSK, kRUNLS, kPDRST, kMDRST, kPDDRN, kMDDRN};

// Step 4 on the emissions and NO2 of one (table, time) block; `hc_ok` false
// leaves out the cells of the HC slot (an HC choice outside 1..12, which the
// scenario reader never lets through, would address cells outside the block).
void derive_processes(float* e, float* n, InvPolSlot hc, bool hc_ok) {
    for (int s = 1; s <= 2; ++s) {
        for (Process q : kEvapFromList) e[E(s, kTHC, q)] = e[E(s, kEvap, q)];
        if (hc_ok) {
            e[E(s, hc, kRESTL)] = e[E(s, hc, kPDRST)] + e[E(s, hc, kMDRST)];
            e[E(s, hc, kDIURN)] = e[E(s, hc, kPDDRN)] + e[E(s, hc, kMDDRN)];
        }
        for (InvPolSlot p : index_range<InvPolSlot>(1, kInvPolSlots)) {
            if (p == kEvap) continue;
            e[E(s, p, kTOTEX)] = e[E(s, p, kRUNEX)] + e[E(s, p, kIDLEX)] + e[E(s, p, kSTREX)];
        }
        n[N(s, kTOTEX)] = n[N(s, kRUNEX)] + n[N(s, kIDLEX)] + n[N(s, kSTREX)];
        if (hc_ok)
            e[E(s, hc, kTOTAL)] = e[E(s, hc, kTOTEX)] + e[E(s, hc, kDIURN)] + e[E(s, hc, kHTSK)] +
                                  e[E(s, hc, kRUNLS)] + e[E(s, hc, kRESTL)];
        e[E(s, kPM, kTOTAL)] = e[E(s, kPM, kTOTEX)] + e[E(s, kPM, kPMTW)] + e[E(s, kPM, kPMBW)];
    }
}

constexpr std::uint8_t kGasFrom = TableBit(kTabNonCat) | TableBit(kTabCat) | TableBit(kTabGas);
constexpr std::uint8_t kTotFrom =
    TableBit(kTabNonCat) | TableBit(kTabCat) | TableBit(kTabDiesel) | TableBit(kTabLPG) | TableBit(kTabTotal);

// Step 5: GAS := NCAT + CAT, then TOT := NCAT + CAT + DSL + LPG, for every
// time index 1..25; a derived table is formed whenever one of its terms or
// the table itself holds a value.
void derived_tables(const Member& m, float* v, std::uint8_t& mask) {
    const bool gas = (mask & kGasFrom) != 0;
    const bool tot = (mask & kTotFrom) != 0;
    if (!gas && !tot) return;
    for (std::size_t r = 0; r < m.outer; ++r)
        for (std::size_t t = 0; t < kTimes; ++t) {
            const float* nc = v + Member::at(m.block, kTabNonCat, t, r);
            const float* ca = v + Member::at(m.block, kTabCat, t, r);
            const float* ds = v + Member::at(m.block, kTabDiesel, t, r);
            const float* lp = v + Member::at(m.block, kTabLPG, t, r);
            float* g = v + Member::at(m.block, kTabGas, t, r);
            float* to = v + Member::at(m.block, kTabTotal, t, r);
            if (gas)
                for (std::size_t i = 0; i < m.block; ++i) g[i] = nc[i] + ca[i];
            if (tot)
                for (std::size_t i = 0; i < m.block; ++i) to[i] = nc[i] + ca[i] + ds[i] + lp[i];
        }
    if (gas) mask |= TableBit(kTabGas);
    if (tot) mask |= TableBit(kTabTotal);
}

}  // namespace

void CompleteInvLevel(int level, InvPolSlot hc) {
    const bool hc_ok = IsInvPolSlot(hc);
    const bool full = InvAccFullClearing();
    const Member members[] = {emissions(), no2(), speed_emissions(), activity(), speed_travel()};
    std::uint8_t masks[5];
    for (int k = 0; k < 5; ++k) {
        const Member& m = members[k];
        masks[k] = full ? kAllTables : WrittenTables(m.id, level);
        whole_day(m, m.level(level), masks[k], m.id == InvMember::Activity ? kActPop - 1 : m.outer);
    }
    // Step 4: the NO2 tables follow those of the emissions (both are written
    // together; a table written in only one of them holds 0 in the other,
    // which the derivation keeps at 0).
    const std::uint8_t derive = masks[0] | masks[1];
    float* e = members[0].level(level);
    float* n = members[1].level(level);
    for (int tb = 1; tb <= 6; ++tb) {
        if ((derive & TableBit(tb)) == 0) continue;
        for (std::size_t t = 0; t < kTimes; ++t)
            derive_processes(e + Member::at(kEmisBlock, tb, t, 0), n + Member::at(kNO2Block, tb, t, 0), hc, hc_ok);
    }
    masks[0] |= derive;
    masks[1] |= derive;
    for (int k = 0; k < 5; ++k) {
        derived_tables(members[k], members[k].level(level), masks[k]);
        if (!full) WrittenTables(members[k].id, level) = masks[k];
    }
}

namespace {

// The pollutant slot of the scenario's HC choice: its pollutant's number,
// taken as it stands (CompleteInvLevel leaves out a slot outside 1..12).
InvPolSlot HcSlot(const ScenRec& scen) noexcept { return index_from<InvPolSlot>(scen.hc_mode); }

void rollup(int level, ScenRec& scen, bool add_activity, bool complete) {
    data::TraceStep("Rollup_Level", level);
    if (level < kLevelTechGroup || level > kLevelArea) {
        ErrorMsg("Rollup_Level", "Level " + std::to_string(level) + " has no level above it to roll into.");
        return;
    }
    add_hours(emissions(), level);
    add_hours(no2(), level);
    if (add_activity) {
        add_hours(speed_emissions(), level);
        add_hours(activity(), level);
        add_hours(speed_travel(), level);
    }
    if (complete) CompleteInvLevel(level, HcSlot(scen));
}

}  // namespace

void Rollup_Level(int level, ScenRec& scen, bool add_activity) { rollup(level, scen, add_activity, true); }

void Rollup_TechGroupLevel(ScenRec& scen, bool add_activity, bool complete) {
    rollup(kLevelTechGroup, scen, add_activity, complete);
}

void Rollup_CY(int level, ScenRec& scen) {
    data::TraceStep("Rollup_CY", level);
    if (level < kLevelTechGroup || level > kLevelCalYear) {
        ErrorMsg("Rollup_CY", "Level " + std::to_string(level) + " is not an inventory level.");
        return;
    }
    CompleteInvLevel(level, HcSlot(scen));
}

}  // namespace zanto::engine
