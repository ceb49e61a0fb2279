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

// One member of InvAcc as seen by the roll-up: its level 1 and the layout of
// a level (InvLayout, from the member's table).
struct Member {
    InvMember id;
    float* data;  // level 1
    const InvLayout* layout;
    float* level(int l) const noexcept { return data + layout->level_step * static_cast<std::size_t>(l - 1); }
    std::size_t at(DetailTable tb, Hour t, std::size_t r) const noexcept { return layout->at(tb, t, r); }
};

Member emissions() { return {InvMember::Emissions, InvAcc().emissions.data(), &kInvEmissionsLayout}; }
Member no2() { return {InvMember::NO2, InvAcc().no2.data(), &kInvNO2Layout}; }
Member speed_emissions() {
    return {InvMember::SpeedEmissions, InvAcc().speed_emissions.data(), &kInvSpeedEmissionsLayout};
}
// Table x time x quantity (travel, trips, population).
Member activity() { return {InvMember::Activity, InvAcc().activity.data(), &kInvActivityLayout}; }
// Table x time x speed bin.
Member speed_travel() { return {InvMember::SpeedTravel, InvAcc().speed_travel.data(), &kInvSpeedTravelLayout}; }

constexpr auto kTables = index_range(kTabNonCat, kTabTotal);

std::uint8_t tables_of(InvMember m, int level) noexcept {
    return InvAccFullClearing() ? kAllTables : WrittenTables(m, level);
}

// Steps 1 and 2: hours 1..24 of every written table of the source added into
// the destination, within the source's written extent (the values outside
// it are 0 and add nothing).
void add_hours(const Member& m, int level) {
    const std::uint8_t mask = tables_of(m.id, level);
    if (mask == 0) return;
    const float* src = m.level(level);
    float* dst = m.level(level + 1);
    const InvExtent x = WrittenExtent(m.id, level);
    NoteSpeedBinsWritten(level + 1, SpeedBinsWritten(level));
    WrittenTables(m.id, level + 1) |= mask;
    for (DetailTable tb : kTables) {
        if ((mask & TableBit(tb)) == 0) continue;
        for (std::size_t r = 0; r < x.outer; ++r)
            for (Hour t : kDayHours) {
                const std::size_t o = m.at(tb, t, r);
                for (std::size_t i = 0; i < x.block; ++i) dst[o + i] += src[o + i];
            }
    }
}

// Step 3: time index 25 as 0 plus hours 1, 2, ..., 24; the population
// (`copy_run`, a run of the outer index) takes hour 1.
void whole_day(const Member& m, const InvExtent& x, float* v, std::uint8_t mask, std::size_t copy_run) {
    for (DetailTable tb : kTables) {
        if ((mask & TableBit(tb)) == 0) continue;
        for (std::size_t r = 0; r < x.outer; ++r) {
            float* day = v + m.at(tb, kDayHour, r);
            const float* first = v + m.at(tb, Hour{1}, r);
            if (r == copy_run) {
                for (std::size_t i = 0; i < x.block; ++i) day[i] = first[i];
                continue;
            }
            for (std::size_t i = 0; i < x.block; ++i) day[i] = 0.0f;
            for (Hour t : kDayHours) {
                const float* h = v + m.at(tb, t, r);
                for (std::size_t i = 0; i < x.block; ++i) day[i] += h[i];
            }
        }
    }
}

// Emissions element (I/M slot s, pollutant slot p, process q) and NO2 element
// (I/M slot s, process q) of a block, at the tables' own offsets; the
// pollutant slots are the pollutants and, after them, the fuel.
constexpr std::size_t E(int s, InvPolSlot p, Process q) noexcept {
    return InvAccRec::EmissionsTable::offset(s, p, q, kTabNonCat, Hour{1}, 1);
}
constexpr std::size_t N(int s, Process q) noexcept { return InvAccRec::NO2Table::offset(s, q, kTabNonCat, Hour{1}, 1); }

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
void derived_tables(const Member& m, const InvExtent& x, float* v, std::uint8_t& mask) {
    const bool gas = (mask & kGasFrom) != 0;
    const bool tot = (mask & kTotFrom) != 0;
    if (!gas && !tot) return;
    for (std::size_t r = 0; r < x.outer; ++r)
        for (Hour t : kHourSlots) {
            const float* nc = v + m.at(kTabNonCat, t, r);
            const float* ca = v + m.at(kTabCat, t, r);
            const float* ds = v + m.at(kTabDiesel, t, r);
            const float* lp = v + m.at(kTabLPG, t, r);
            float* g = v + m.at(kTabGas, t, r);
            float* to = v + m.at(kTabTotal, t, r);
            if (gas)
                for (std::size_t i = 0; i < x.block; ++i) g[i] = nc[i] + ca[i];
            if (tot)
                for (std::size_t i = 0; i < x.block; ++i) to[i] = nc[i] + ca[i] + ds[i] + lp[i];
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
    InvExtent extents[5];
    for (int k = 0; k < 5; ++k) {
        const Member& m = members[k];
        masks[k] = full ? kAllTables : WrittenTables(m.id, level);
        extents[k] = WrittenExtent(m.id, level);
        whole_day(m, extents[k], m.level(level), masks[k],
                  m.id == InvMember::Activity ? static_cast<std::size_t>(index_value(kActPop) - 1) : m.layout->outer());
    }
    // Step 4: the NO2 tables follow those of the emissions (both are written
    // together; a table written in only one of them holds 0 in the other,
    // which the derivation keeps at 0).
    const std::uint8_t derive = masks[0] | masks[1];
    float* e = members[0].level(level);
    float* n = members[1].level(level);
    for (DetailTable tb : kTables) {
        if ((derive & TableBit(tb)) == 0) continue;
        for (Hour t : kHourSlots)
            derive_processes(e + members[0].at(tb, t, 0), n + members[1].at(tb, t, 0), hc, hc_ok);
    }
    masks[0] |= derive;
    masks[1] |= derive;
    for (int k = 0; k < 5; ++k) {
        derived_tables(members[k], extents[k], members[k].level(level), masks[k]);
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
