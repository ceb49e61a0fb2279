// Tests of the roll-up of the inventory levels: hours into the level above,
// the whole day, the derived processes under each HC choice, the derived
// tables, the activity switch, the untouched whole day of the destination,
// the refused levels, and the calendar-year completion.
#include "engine/inventory/rollup.hpp"

#include "engine/work/inv_acc.hpp"
#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

namespace zanto::test {
namespace {

using engine::DetailTable;
using engine::InvAcc;
using engine::InvMember;
using engine::InvPolSlot;

// The emission arrays of the accumulator are indexed by inventory slot, not by Pollutant, so each
// pollutant used here is converted once at compile time. The scenario's HC choice is the number of
// such a slot, as hc_choice passes it.
constexpr InvPolSlot kTHC = engine::InvPolSlotOf(Pollutant::THC), kCO = engine::InvPolSlotOf(Pollutant::CO),
                     kNOx = engine::InvPolSlotOf(Pollutant::NOx), kEvap = engine::InvPolSlotOf(Pollutant::EvapHC),
                     kVOC = engine::InvPolSlotOf(Pollutant::VOC);
constexpr Process kRUNEX = Process::RunningExhaust, kTOTEX = Process::TotalExhaust, kHTSK = Process::HotSoak,
                  kTOTAL = Process::Total;
// Non-catalyst and catalyst values are summed into the gasoline table and the total; diesel
// reaches the total only. The expected cells below rest on this split, and nonzero scans the
// tables from kNCAT to kTOT.
constexpr DetailTable kNCAT = engine::kTabNonCat, kCAT = engine::kTabCat, kGAS = engine::kTabGas,
                      kDSL = engine::kTabDiesel, kTOT = engine::kTabTotal;
constexpr SpeedBin kBin17{17};
// The HC choice of a scenario, by its slot.
int hc_choice(InvPolSlot hc) { return index_value(hc); }

// The tests share one process-wide accumulator, so each starts from five zeroed levels and leaves
// the clearing switch as it found it. A test writes cells of a level, marks what it wrote, runs a
// roll-up and reads the cells back.
class RollupTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        for (int l = 1; l <= 5; ++l) {
            // The clearing can be narrowed to what is marked as written. Marking the whole level
            // first makes the zeroing reach cells that an earlier test set without a mark.
            engine::MarkLevelWritten(l);
            engine::ZeroAreaResults(l);
        }
        scen = scen_of_mode(scenario::kModeTalvek);
    }
    void TearDown() override {
        // The switch is global and the bit-for-bit test ends with it on; without this reset the
        // tests after it would run with full clearing.
        engine::SetInvAccFullClearing(false);
        RunFixture::TearDown();
    }

    // Sets one emission cell of a level and marks its table.
    static void put(int level, int s, InvPolSlot p, Process q, DetailTable tb, int t, float v) {
        // Assigns rather than adds, so a second put to the same cell replaces the first. The mark
        // carries level and table but no hour: one mark covers all the hours of that table.
        InvAcc().emissions(s, p, q, tb, Hour{t}, level) = v;
        engine::MarkWritten(InvMember::Emissions, level, tb);
    }
    // Every emission cell of a level that is not 0, as (p, q, tb, t, value)
    // with I/M slot 1 (slot 2 is checked to stay 0).
    struct Cell {
        InvPolSlot p;
        Process q;
        DetailTable tb;
        int t;
        float v;
        // Values are compared exactly, with no tolerance. This suits single values that are copied
        // or added to zeros, which rounding cannot alter.
        bool operator==(const Cell&) const = default;
    };
    // Cells come out ordered by time index, then table, process and pollutant. Call it only where
    // I/M slot 2 was left empty, since a value there fails the calling test.
    static std::vector<Cell> nonzero(int level) {
        std::vector<Cell> out;
        for (int t = 1; t <= 25; ++t)
            for (DetailTable tb : index_range(kNCAT, kTOT))
                for (Process q : index_range<Process>(1, 15))
                    for (InvPolSlot p : index_range<InvPolSlot>(1, engine::kInvPolSlots)) {
                        EXPECT_EQ(InvAcc().emissions(2, p, q, tb, Hour{t}, level), 0.0f);
                        const float v = InvAcc().emissions(1, p, q, tb, Hour{t}, level);
                        if (v != 0.0f) out.push_back({p, q, tb, t, v});
                    }
        return out;
    }

    scenario::ScenRec scen;
};

// One value in level 1; which cells of level 1 and level 2 hold it afterwards.
TEST_F(RollupTest, OneValueReachesItsDerivedCellsAndOnlyItsHourAbove) {
    const float x = 0.375f, y = 1.25f;
    struct Case {
        const char* name;
        InvPolSlot hc, p;
        Process q;
        DetailTable tb;
        int hour;
        float v;
        std::vector<std::pair<InvPolSlot, Process>> derived;  // (pollutant slot, process) holding v in level 1
    };
    // The HC choice decides who gets a Total. THC running exhaust forms Total exhaust under either
    // choice, but the Total process only when THC is the chosen slot. Evaporative hot soak is also
    // added to THC hot soak, and from there to the THC Total; it is no exhaust, so no Total
    // exhaust appears.
    const std::vector<Case> cases = {
        {"THC RUNEX with VOC", kVOC, kTHC, kRUNEX, kNCAT, 7, x, {{kTHC, kRUNEX}, {kTHC, kTOTEX}}},
        {"THC RUNEX with THC", kTHC, kTHC, kRUNEX, kNCAT, 7, x, {{kTHC, kRUNEX}, {kTHC, kTOTEX}, {kTHC, kTOTAL}}},
        {"Evap HTSK with THC", kTHC, kEvap, kHTSK, kCAT, 14, y, {{kTHC, kHTSK}, {kTHC, kTOTAL}, {kEvap, kHTSK}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same two levels, so the derived cells of one case would otherwise show
        // up in the next.
        engine::ZeroAreaResults(1);
        engine::ZeroAreaResults(2);
        scen.hc_mode = hc_choice(c.hc);
        put(1, 1, c.p, c.q, c.tb, c.hour, c.v);
        engine::Rollup_Level(1, scen);

        // Only the cell as written climbs. Had the derived tables, processes or whole day climbed
        // too, level 2 would count them again when its own roll-up forms them.
        EXPECT_EQ(nonzero(2), (std::vector<Cell>{{c.p, c.q, c.tb, c.hour, c.v}}));
        std::vector<Cell> want;
        // Each derived process appears at the hour and at time index 25, in its own table,
        // gasoline and total. The first case has two derived entries, so it expects 2 x 3 x 2 = 12
        // cells.
        for (int t : {c.hour, 25})
            for (DetailTable tb : {c.tb, kGAS, kTOT})
                for (const auto& [p, q] : c.derived) want.push_back({p, q, tb, t, c.v});
        std::vector<Cell> got = nonzero(1);
        // The two lists are built in different orders and need a common one. The value is left out
        // of the key because time, table, process and pollutant already identify a cell.
        auto key = [](const Cell& a, const Cell& b) {
            return std::tie(a.t, a.tb, a.q, a.p) < std::tie(b.t, b.tb, b.q, b.p);
        };
        std::sort(want.begin(), want.end(), key);
        std::sort(got.begin(), got.end(), key);
        EXPECT_EQ(got, want);
    }
}

TEST_F(RollupTest, PopulationStaysTheSameForTheDayAndHoursClimb) {
    scen.hc_mode = hc_choice(kVOC);
    const float p = 12.5f;
    // Population is a stock, not a flow: the whole day must stay 12.5 and not become 24 x 12.5 =
    // 300.
    for (int t = 1; t <= 25; ++t) InvAcc().activity(kDSL, Hour{t}, engine::kActPop, 1) = p;
    for (int h = 1; h <= 24; ++h) InvAcc().activity(kDSL, Hour{h}, engine::kActTravel, 1) = static_cast<float>(h);
    engine::MarkWritten(InvMember::Activity, 1, kDSL);
    engine::Rollup_Level(1, scen);
    for (int t = 1; t <= 25; ++t) {
        EXPECT_EQ(InvAcc().activity(kDSL, Hour{t}, engine::kActPop, 1), p);
        EXPECT_EQ(InvAcc().activity(kTOT, Hour{t}, engine::kActPop, 1), p);
        EXPECT_EQ(InvAcc().activity(kGAS, Hour{t}, engine::kActPop, 1), 0.0f);
        EXPECT_EQ(InvAcc().activity(kDSL, Hour{t}, engine::kActPop, 2), t == 25 ? 0.0f : p);
    }
    // Travel is summed over the day: 1 + 2 + ... + 24 = 300.
    EXPECT_EQ(InvAcc().activity(kDSL, Hour{25}, engine::kActTravel, 1), 300.0f);
    EXPECT_EQ(InvAcc().activity(kTOT, Hour{25}, engine::kActTravel, 1), 300.0f);
    EXPECT_EQ(InvAcc().activity(kDSL, Hour{25}, engine::kActTravel, 2), 0.0f);
}

// Without the activity only emissions and NO2 climb; the source is completed
// all the same; what the destination held at time index 25 stays.
TEST_F(RollupTest, WithoutActivityAndTheDestinationsWholeDay) {
    scen.hc_mode = hc_choice(kVOC);
    InvAcc().activity(kCAT, Hour{3}, engine::kActTravel, 1) = 2.0f;
    InvAcc().speed_travel(kCAT, Hour{3}, kBin17, 1) = 2.0f;
    InvAcc().speed_emissions(1, kCO, kBin17, kCAT, Hour{3}, 1) = 0.5f;
    InvAcc().no2(2, kRUNEX, kCAT, Hour{3}, 1) = 0.25f;
    put(1, 2, kNOx, kRUNEX, kCAT, 3, 4.0f);
    // put marks the emissions only, so the members set directly need marks of their own, or the
    // narrowed roll-up could pass them by.
    for (InvMember m : {InvMember::Activity, InvMember::SpeedTravel, InvMember::SpeedEmissions, InvMember::NO2})
        engine::MarkWritten(m, 1, kCAT);
    // Speed bins are noted per level apart from the table marks. The number given is the highest
    // bin written: 17 here, 15 in the fill of the last test.
    engine::NoteSpeedBinsWritten(1, index_value(kBin17));
    // These 9.0 values act as sentinels. Level 2 has no CO in any hour, so adding the source's day
    // or re-forming the day from the hours could not pass unnoticed in both checks below.
    InvAcc().emissions(1, kCO, kRUNEX, kCAT, Hour{25}, 2) = 9.0f;
    InvAcc().activity(kCAT, Hour{25}, engine::kActTravel, 2) = 9.0f;
    engine::MarkWritten(InvMember::Emissions, 2, kCAT);
    engine::MarkWritten(InvMember::Activity, 2, kCAT);

    engine::Rollup_Level(1, scen, false);
    EXPECT_EQ(InvAcc().activity(kCAT, Hour{3}, engine::kActTravel, 2), 0.0f);
    EXPECT_EQ(InvAcc().speed_travel(kCAT, Hour{3}, kBin17, 2), 0.0f);
    EXPECT_EQ(InvAcc().speed_emissions(1, kCO, kBin17, kCAT, Hour{3}, 2), 0.0f);
    EXPECT_EQ(InvAcc().emissions(2, kNOx, kRUNEX, kCAT, Hour{3}, 2), 4.0f);
    EXPECT_EQ(InvAcc().no2(2, kRUNEX, kCAT, Hour{3}, 2), 0.25f);
    EXPECT_EQ(InvAcc().emissions(1, kCO, kRUNEX, kCAT, Hour{25}, 2), 9.0f);
    EXPECT_EQ(InvAcc().activity(kCAT, Hour{25}, engine::kActTravel, 2), 9.0f);
    // The source: whole day, derived processes and tables.
    EXPECT_EQ(InvAcc().activity(kTOT, Hour{25}, engine::kActTravel, 1), 2.0f);
    EXPECT_EQ(InvAcc().speed_travel(kGAS, Hour{25}, kBin17, 1), 2.0f);
    EXPECT_EQ(InvAcc().speed_emissions(1, kCO, kBin17, kTOT, Hour{25}, 1), 0.5f);
    EXPECT_EQ(InvAcc().no2(2, kTOTEX, kGAS, Hour{25}, 1), 0.25f);
    EXPECT_EQ(InvAcc().emissions(2, kNOx, kTOTEX, kTOT, Hour{25}, 1), 4.0f);

    // With the activity the destination's hours gain it.
    engine::ZeroAreaResults(1);
    InvAcc().activity(kCAT, Hour{3}, engine::kActTravel, 1) = 2.0f;
    engine::MarkWritten(InvMember::Activity, 1, kCAT);
    engine::Rollup_Level(1, scen);
    // Level 2 was not zeroed and its hour 3 was still 0 after the first roll-up, so 2.0 shows that
    // the activity was added exactly once.
    EXPECT_EQ(InvAcc().activity(kCAT, Hour{3}, engine::kActTravel, 2), 2.0f);
    EXPECT_EQ(InvAcc().activity(kCAT, Hour{25}, engine::kActTravel, 2), 9.0f);
}

// A stale whole day of the source is replaced; the calendar-year level is
// completed in place, not carried anywhere.
TEST_F(RollupTest, WholeDayIsTheSumOfTheHoursAndTheYearLevelIsCompletedInPlace) {
    scen.hc_mode = hc_choice(kVOC);
    // The stale 100 must vanish: the day is 1 + 2 = 3, not 103. Hours 1 and 24 are the ends of the
    // range, so a loop that misses either one fails.
    put(5, 1, kCO, kRUNEX, kDSL, 25, 100.0f);
    put(5, 1, kCO, kRUNEX, kDSL, 1, 1.0f);
    put(5, 1, kCO, kRUNEX, kDSL, 24, 2.0f);
    engine::Rollup_CY(5, scen);
    EXPECT_EQ(InvAcc().emissions(1, kCO, kRUNEX, kDSL, Hour{25}, 5), 3.0f);
    EXPECT_EQ(InvAcc().emissions(1, kCO, kTOTEX, kTOT, Hour{25}, 5), 3.0f);
    EXPECT_EQ(InvAcc().emissions(1, kCO, kTOTEX, kGAS, Hour{25}, 5), 0.0f);
}

// An HC choice the reader would refuse (0 in a blank scenario) forms the
// other derived cells and writes nothing outside the level.
TEST_F(RollupTest, HcChoiceOutsideTheSlotsFormsNoTotalOfItsOwn) {
    scen.hc_mode = 0;
    put(1, 1, kCO, kRUNEX, kNCAT, 1, 1.0f);
    put(1, 1, kEvap, kHTSK, kNCAT, 1, 2.0f);
    engine::Rollup_Level(1, scen);
    // Total exhaust and the carry of evaporative hot soak into THC do not depend on the HC choice;
    // only the Total process does, and with choice 0 no slot receives one.
    EXPECT_EQ(InvAcc().emissions(1, kCO, kTOTEX, kTOT, Hour{25}, 1), 1.0f);
    EXPECT_EQ(InvAcc().emissions(1, kTHC, kHTSK, kNCAT, Hour{1}, 1), 2.0f);
    for (InvPolSlot p : index_range<InvPolSlot>(1, engine::kInvPolSlots))
        EXPECT_EQ(InvAcc().emissions(1, p, kTOTAL, kNCAT, Hour{1}, 1), 0.0f) << index_value(p);
}

TEST_F(RollupTest, LevelsOutsideOneToFourAreRefused) {
    scen.hc_mode = hc_choice(kVOC);
    put(5, 1, kCO, kRUNEX, kDSL, 1, 1.0f);
    // Level 5 is a real level but has none above it, so only Rollup_CY completes it; 0 and -1 are
    // no levels at all.
    for (int level : {0, 5, -1}) {
        SCOPED_TRACE(level);
        engine::Rollup_Level(level, scen);
        EXPECT_TRUE(console_has("Rollup_Level"));
    }
    // The refusal comes before any completion: level 5 has a value at hour 1, yet neither its
    // whole day nor its Total exhaust is formed.
    EXPECT_EQ(InvAcc().emissions(1, kCO, kRUNEX, kDSL, Hour{25}, 5), 0.0f);
    EXPECT_EQ(InvAcc().emissions(1, kCO, kTOTEX, kDSL, Hour{1}, 5), 0.0f);
}

// The narrowed roll-up gives exactly what the full one gives, on a level that
// mixes tables, members and stale values.
TEST_F(RollupTest, NarrowedAndFullRollUpAgreeBitForBit) {
    // Starts from the same v on every call, so both passes get identical input. The recurrence
    // gives 0.01437 first, and the subtraction keeps values positive and at most 50.
    auto fill = [] {
        for (int l = 1; l <= 5; ++l) {
            engine::MarkLevelWritten(l);
            engine::ZeroAreaResults(l);
        }
        float v = 0.001f;
        for (int h = 1; h <= 24; ++h)
            for (int q = 1; q <= 15; ++q) {
                v = v * 1.37f + 0.013f;
                if (v > 50.0f) v -= 49.0f;
                const Process process = index_from<Process>(q);
                // Spreads the values over both I/M slots, twelve pollutant slots and two tables.
                // For h = 1, q = 1 this is I/M slot 1, pollutant slot 1 + 6 % 12 = 7, catalyst
                // table.
                put(1, 1 + (h + q) % 2, index_from<InvPolSlot>(1 + (q * 5 + h) % 12), process,
                    (h % 3 == 0) ? kDSL : kCAT, h, v);
                InvAcc().no2(1, process, kCAT, Hour{h}, 1) = v * 0.1f;
                InvAcc().activity(kCAT, Hour{h}, engine::kActTravel, 1) = v;
                InvAcc().speed_travel(kCAT, Hour{h}, index_from<SpeedBin>(q), 1) = v * 0.5f;
            }
        for (InvMember m : {InvMember::NO2, InvMember::Activity, InvMember::SpeedTravel})
            engine::MarkWritten(m, 1, kCAT);
        engine::NoteSpeedBinsWritten(1, 15);
    };
    // Copies the arrays whole, with all levels and unmarked tables, so a stray or missed write
    // anywhere in them shows up in the comparison.
    auto snapshot = [] {
        const engine::InvAccRec& a = InvAcc();
        std::vector<float> out(a.emissions.raw().begin(), a.emissions.raw().end());
        out.insert(out.end(), a.no2.raw().begin(), a.no2.raw().end());
        out.insert(out.end(), a.activity.raw().begin(), a.activity.raw().end());
        out.insert(out.end(), a.speed_emissions.raw().begin(), a.speed_emissions.raw().end());
        out.insert(out.end(), a.speed_travel.raw().begin(), a.speed_travel.raw().end());
        return out;
    };
    std::vector<float> got[2];
    for (int full = 0; full <= 1; ++full) {
        engine::SetInvAccFullClearing(full == 1);
        for (InvPolSlot hc : {kTHC, kVOC}) {
            scen.hc_mode = hc_choice(hc);
            fill();
            // The order is bottom up: a level must have received the hours from below before it is
            // completed and carried on. The call for level 3 leaves the activity out, so levels 4
            // and 5 get emissions and NO2 only.
            engine::Rollup_Level(1, scen);
            engine::Rollup_Level(2, scen);
            engine::Rollup_Level(3, scen, false);
            engine::Rollup_Level(4, scen);
            engine::Rollup_CY(5, scen);
            const std::vector<float> s = snapshot();
            got[full].insert(got[full].end(), s.begin(), s.end());
        }
    }
    ASSERT_EQ(got[0].size(), got[1].size());
    // Comparing bytes is stricter than comparing floats, as it also tells -0.0 from 0.0. The size
    // check before it must stop the test, since the length is taken from the first array alone.
    EXPECT_EQ(std::memcmp(got[0].data(), got[1].data(), got[0].size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace zanto::test
