// Recording data edits: the stored level of each type, the splitting of wide
// edits, the merge with an existing edit, the move of a population edit to
// the calendar-year basis, the snapshot values and their units, the edit
// limit, and refused contexts.
#include "wis_fixture.hpp"

#include "scenario/scen_list.hpp"
#include "scenario/wis_store.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace zanto::scenario::test {
namespace {

// Holds what recording a data edit leaves in a scenario against the program data it was taken
// from. Apart from the plain type conversions, the tests build an applies-to context, call
// WIS_AddEdit, and read scen.wis back, often beside sums the engine computes from the same tables.
// The outcome also depends on state outside the scenario: the activity and weather tables, the
// file version, the units flag and the base-year basis. That state must be set before the
// recording, since the edit holds the values of that moment. Tests that record several rounds
// clear the list between them, because a leftover edit could merge with the next one.
class WISStoreTest : public WISFixture {
protected:
    // Activity edits are snapshots of sums over this sub-area, so it is given data at scale 1;
    // tests that record twice refill it at 2 or 3 to tell a fresh snapshot from a stale one.
    void SetUp() override {
        WISFixture::SetUp();
        FillActivity(kSub, 1.0f);
    }
    // (type, season, class, fuel, sub-area) of each edit in list order.
    using Row = std::tuple<int, int, int, int, int>;
    // A field the stored type does not keep reads -1. Comparing the whole vector checks the number
    // and order of the edits as well as their cells.
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        for (const WISItem& e : scen.wis)
            rows.emplace_back(e.item_type, e.applies_to.season, e.applies_to.veh_class, e.applies_to.fuel,
                              e.applies_to.sub_area);
        return rows;
    }
};

TEST_F(WISStoreTest, StoredLevels) {
    // Pairs of recorded type and stored type. Totals and by-class records go to the class-and-fuel
    // type of their family, as 11 and 12 go to 13, while types already at a stored level, and
    // those with no levels, stay as they are.
    const int promoted[][2] = {{11, 13}, {12, 13}, {15, 17}, {16, 17}, {19, 21}, {20, 21}, {23, 26}, {24, 26},
                               {25, 26}, {28, 30}, {29, 30}, {37, 39}, {38, 39}, {13, 13}, {14, 14},
                               {22, 22}, {26, 26}, {1, 1}, {42, 42}};
    for (const auto& p : promoted) EXPECT_EQ(WIS_PromoteType(p[0]), p[1]) << p[0];
    // With a version 2 file the kilometre types 37 and 38 are stored as the mile type 13 instead
    // of 39.
    ScenFileVersion() = Version{2, 1, 1, 120510};
    EXPECT_EQ(WIS_PromoteType(37), 13);
    EXPECT_EQ(WIS_PromoteType(38), 13);
    EXPECT_EQ(WIS_PromoteType(11), 13);
    // Pairs of detail type and class-and-fuel type. Both conversions must also leave a type alone
    // that is already on the wanted side, so a caller need not test the level first.
    const int siblings[][2] = {{14, 13}, {18, 17}, {22, 21}, {31, 30}, {40, 39}};
    for (const auto& s : siblings) {
        EXPECT_EQ(WIS_DetailToClassFuel(s[0]), s[1]);
        EXPECT_EQ(WIS_ClassFuelToDetail(s[1]), s[0]);
        EXPECT_EQ(WIS_DetailToClassFuel(s[1]), s[1]);
        EXPECT_EQ(WIS_ClassFuelToDetail(s[0]), s[0]);
    }
    // Types without such a sibling come back unchanged.
    EXPECT_EQ(WIS_DetailToClassFuel(26), 26);
    EXPECT_EQ(WIS_ClassFuelToDetail(7), 7);
}

// A sequence of recordings and the edits it leaves.
TEST_F(WISStoreTest, SplitPromoteAndMerge) {
    // The defaults are July and the filled sub-area, so a case writes out only what it varies.
    struct Call {
        int type;
        int season = 7;
        int sub_area = kSub;
    };
    struct Case {
        std::string name;
        std::vector<Call> calls;
        std::vector<Row> expected;
        int file_major = 3;
    };
    // A record for season 15 is stored as twelve edits, seasons 1 to 12; no edit of season 15
    // itself remains.
    auto months = [] {
        std::vector<Row> r;
        for (int s = 1; s <= 12; ++s) r.emplace_back(1, s, -1, -1, kSub);
        return r;
    };
    // Classes 1, 2 and 16 are selected below.
    auto cells = [](int type) {
        // Three classes by three fuels give nine rows. The loops nest as the split does, class
        // outermost, because the order is compared too.
        std::vector<Row> r;
        for (int v : {1, 2, 16})
            for (int f = 1; f <= 3; ++f) r.emplace_back(type, -1, v, f, kSub);
        return r;
    };
    // A by-class record splits over the fuels of the context's own class, here 3, even though
    // class 3 is not among the selected ones.
    auto fuels = [](int type) {
        std::vector<Row> r;
        for (int f = 1; f <= 3; ++f) r.emplace_back(type, -1, 3, f, kSub);
        return r;
    };
    // Where two levels of one family meet, a single edit is left at the more detailed level,
    // whichever came first: 13 then 14 and 40 then 39 both keep the hours. A different month or
    // sub-area is a different edit and is added.
    const std::vector<Case> cases = {
        {"annual temperature", {{1, 15}}, months()},
        {"annual humidity then one month", {{3, 15}, {3, 4}}, [] {
             std::vector<Row> r;
             for (int s = 1; s <= 12; ++s) r.emplace_back(3, s, -1, -1, kSub);
             return r;
         }()},
        {"two months", {{1, 7}, {1, 8}}, {{1, 7, -1, -1, kSub}, {1, 8, -1, -1, kSub}}},
        {"two sub-areas", {{5, 7, kSub}, {5, 7, 12}}, {{5, -1, -1, -1, kSub}, {5, -1, -1, -1, 12}}},
        {"travel total", {{11}}, cells(13)},
        {"kilometre total", {{37}}, cells(39)},
        {"kilometre total from a version 2 file", {{37}}, cells(13), 2},
        {"travel by class", {{12}}, fuels(13)},
        {"kilometres by class", {{38}}, fuels(39)},
        {"travel cell then its hours", {{13}, {14}}, {{14, -1, 3, 2, kSub}}},
        {"kilometre hours then the cell", {{40}, {39}}, {{40, -1, 3, 2, kSub}}},
        {"trips total", {{15}}, {{17, -1, -1, -1, kSub}}},
        {"trips twice", {{16}, {17}}, {{17, -1, -1, -1, kSub}}},
        {"trips then hours", {{17}, {18}}, {{18, -1, -1, -1, kSub}}},
        {"population total", {{19}}, {{21, -1, -1, -1, kSub}}},
        {"population then ages", {{20}, {22}}, {{22, -1, -1, -1, kSub}}},
        {"population ages then class and fuel", {{22}, {21}}, {{22, -1, -1, -1, kSub}}},
        {"accrual total, class, class and fuel", {{23}, {24}, {25}}, {{26, -1, -1, -1, kSub}}},
        {"idle total then hours", {{28}, {31}}, {{31, -1, -1, -1, kSub}}},
        {"idle by class then class and fuel", {{29}, {30}}, {{30, -1, -1, -1, kSub}}},
        {"interim constants", {{27}, {27}}, {{27, -1, -1, -1, -1}}},
    };
    scen.veh.fill(false);
    // A total is split over the selected classes, so this choice decides the rows of the two total
    // cases.
    for (int v : {1, 2, 16}) scen.veh(VehClass{v}) = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scen.wis.clear();
        // Set anew for each case, so the version 2 case does not change how the later ones are
        // stored.
        ScenFileVersion() = Version{c.file_major, 1, 1, 120510};
        for (const Call& call : c.calls) {
            // A fresh context for each call, since WIS_AddEdit may alter the one it is given.
            WISAppliesTo ctx = Context();
            ctx.season = call.season;
            ctx.sub_area = call.sub_area;
            WIS_AddEdit(scen, ctx, call.type);
        }
        EXPECT_EQ(Rows(), c.expected);
        // The count is not reset when the list is cleared above, so this fails from the second
        // case on if recording adds to the old count instead of taking the list's size.
        EXPECT_EQ(scen.wis_count, static_cast<int>(scen.wis.size()));
    }
    EXPECT_TRUE(ProgEditState().ScenEdited);
    EXPECT_TRUE(console().empty());
}

// Guards against a split that takes the values once and copies them to all its cells.
TEST_F(WISStoreTest, EachCellHoldsItsOwnValue) {
    // Each month keeps its own profile; each travel cell its own value.
    for (int s = 1; s <= 12; ++s)
        for (int h = 1; h <= 24; ++h) data::TEMP_PROFILE()(Hour{h}, index_from<Season>(s), SubArea{kSub}) = 50.0f + s;
    WISAppliesTo ctx = Context();
    ctx.season = 15;
    WIS_AddEdit(scen, ctx, 1);
    ASSERT_EQ(scen.wis.size(), 12u);
    for (int s = 1; s <= 12; ++s) EXPECT_EQ(scen.wis[static_cast<std::size_t>(s - 1)].array->at(24), 50.0f + s);

    scen.wis.clear();
    scen.veh.fill(false);
    // One selected class leaves three edits, one for each fuel, in fuel order.
    scen.veh(VehClass{2}) = true;
    WIS_AddEdit(scen, ctx, 11);
    engine::ClassFuelSums vmt;
    engine::Get_Vmt_Sum(scen, Context(), nullptr, nullptr, &vmt);
    ASSERT_EQ(scen.wis.size(), 3u);
    for (int f = 1; f <= 3; ++f) {
        const WISItem& e = scen.wis[static_cast<std::size_t>(f - 1)];
        EXPECT_EQ(e.real_value, vmt(VehClass{2}, Fuel{f}));
        EXPECT_FALSE(e.array.has_value());
    }
    // Without a difference between the first two fuels, the equalities above would also hold for
    // one value shared by both cells.
    EXPECT_NE(scen.wis[static_cast<std::size_t>(1 - 1)].real_value, scen.wis[static_cast<std::size_t>(2 - 1)].real_value);
}

TEST_F(WISStoreTest, RecordingAgainTakesTheLatestValues) {
    WISAppliesTo ctx = Context();
    WIS_AddEdit(scen, ctx, 17);
    FillActivity(kSub, 2.0f);
    WIS_AddEdit(scen, ctx, 17);
    ASSERT_EQ(scen.wis.size(), 1u);
    // Summed after the refill, so the comparison fits the second recording and not the first.
    engine::ClassFuelSums starts;
    engine::Get_Starts_Sum(scen, Context(), nullptr, nullptr, &starts);
    EXPECT_EQ(scen.wis.front().array->values, std::vector<float>(starts.raw().begin(), starts.raw().end()));
    // Twenty-one classes by three fuels; the values lie in the same order as the engine's raw
    // sums.
    EXPECT_EQ(scen.wis.front().array->extent, (std::array<std::int32_t, 4>{21, 3, 1, 1}));

    // A class-and-fuel record after the detail refreshes the detail level.
    scen.wis.clear();
    WIS_AddEdit(scen, ctx, 22);
    FillActivity(kSub, 3.0f);
    // The coarser record does not lower the stored type: the edit stays 22 and its age detail is
    // read again from the data at scale 3.
    WIS_AddEdit(scen, ctx, 21);
    ASSERT_EQ(scen.wis.size(), 1u);
    engine::AgeDetailSums pop;
    engine::Get_Pop_Sum(scen, Context(), nullptr, nullptr, nullptr, &pop);
    EXPECT_EQ(scen.wis.front().item_type, 22);
    EXPECT_EQ(scen.wis.front().array->values, std::vector<float>(pop.raw().begin(), pop.raw().end()));
}

TEST_F(WISStoreTest, PopulationEditMovesToTheCalendarYearBasis) {
    WISAppliesTo ctx = Context();
    ctx.base_year = 2010;
    // On the alternate basis a population edit is keyed by its base year, and its calendar year is
    // left unset.
    SetAltBaseYrBasis();
    WIS_AddEdit(scen, ctx, 21);
    ASSERT_EQ(scen.wis.size(), 1u);
    EXPECT_EQ(scen.wis.front().applies_to.base_year, 2010);
    EXPECT_EQ(scen.wis.front().applies_to.cal_year, -1);

    // The basis is now the calendar year, but the context still names 2010, which leads to the
    // edit stored above. That edit is rekeyed from base year 2010 to calendar year 2020 and raised
    // to type 22, and no second one is added.
    ClearAltBaseYr();
    FillActivity(kSub, 2.0f);
    WIS_AddEdit(scen, ctx, 22);
    ASSERT_EQ(scen.wis.size(), 1u);
    const WISItem& e = scen.wis.front();
    EXPECT_EQ(e.item_type, 22);
    EXPECT_EQ(e.applies_to.cal_year, 2020);
    EXPECT_EQ(e.applies_to.base_year, -1);
    EXPECT_EQ(ctx.base_year, -1);  // the caller's context follows
    EXPECT_EQ(e.array->extent[0], 45);

    // On the calendar-year basis without such an edit, a new one is added.
    ctx.base_year = 2012;
    ctx.cal_year = 2025;
    WIS_AddEdit(scen, ctx, 21);
    ASSERT_EQ(scen.wis.size(), 2u);
    EXPECT_EQ(scen.wis.back().applies_to.cal_year, 2025);
    EXPECT_EQ(scen.wis.back().applies_to.base_year, -1);
    EXPECT_EQ(ctx.base_year, 2012);
}

TEST_F(WISStoreTest, SnapshotUnits) {
    for (int h = 1; h <= 24; ++h) data::TEMP_PROFILE()(Hour{h}, Season::Jul, SubArea{kSub}) = 68.0f;
    for (int s = 1; s <= 15; ++s) data::RVP_TABLE()(index_from<Season>(s), 2020, SubArea{kSub}) = 9.0f;
    WISAppliesTo ctx = Context();
    for (const bool metric : {true, false}) {
        SCOPED_TRACE(metric);
        // Set before recording, as the values are converted when the snapshot is taken.
        VQUnitsFlag() = metric;
        scen.wis.clear();
        WIS_AddEdit(scen, ctx, 1);
        WIS_AddEdit(scen, ctx, 5);
        WIS_AddEdit(scen, ctx, 26);
        WIS_AddEdit(scen, ctx, 39);
        // With the context's own fuel 2 this would merge with the type 39 edit just recorded,
        // leaving five edits instead of six.
        WISAppliesTo petrol = ctx;  // another cell: hours of fuel 1
        petrol.fuel = 1;
        WIS_AddEdit(scen, petrol, 40);
        WIS_AddEdit(scen, ctx, 13);
        ASSERT_EQ(scen.wis.size(), 6u);
        // The flag decides the unit: 68 °F is (68 - 32) / 1.8 = 20 °C, and in the next check 9 psi
        // is about 62.05 kPa.
        EXPECT_FLOAT_EQ(scen.wis[static_cast<std::size_t>(1 - 1)].array->at(3), metric ? 20.0f : 68.0f);
        EXPECT_NEAR(scen.wis[static_cast<std::size_t>(2 - 1)].array->at(15), metric ? 62.05f : 9.0f, 0.005f);
        engine::AgeDetailSums odo;
        engine::Get_Odo_Sum(scen, Context(), nullptr, nullptr, nullptr, &odo);
        // The engine's sums stay in miles whatever the flag says, so the factor 1.609344 applies
        // to the metric round only.
        EXPECT_FLOAT_EQ(scen.wis[static_cast<std::size_t>(3 - 1)].array->at(2, 3, 1), odo(Age{2}, VehClass{3}, Fuel{1}) * (metric ? 1.609344f : 1.0f));
        engine::HourDetailSums hours;
        engine::Get_Vmt_Sum(scen, Context(), nullptr, nullptr, nullptr, &hours);
        engine::ClassFuelSums cf;
        engine::Get_Vmt_Sum(scen, Context(), nullptr, nullptr, &cf);
        // Kilometre travel always in km, mile travel always in miles.
        EXPECT_FLOAT_EQ(scen.wis[static_cast<std::size_t>(4 - 1)].real_value, cf(VehClass{3}, Fuel{2}) * 1.609344f);
        EXPECT_FLOAT_EQ(scen.wis[static_cast<std::size_t>(5 - 1)].array->at(9), hours(Hour{9}, VehClass{3}, Fuel{1}) * 1.609344f);
        EXPECT_FLOAT_EQ(scen.wis[static_cast<std::size_t>(6 - 1)].real_value, cf(VehClass{3}, Fuel{2}));
    }
    // The interim constants as stored.
    scen.wis.clear();
    // Row 30 is the year 2030, so row 1 is 2001 and the 40 rows end at 2040; CO is column 2. The
    // last check reads an entry this test leaves untouched.
    IM_INTERIM_CONST()(2030, Pollutant::CO) = 0.25f;
    WIS_AddEdit(scen, ctx, 27);
    EXPECT_EQ(scen.wis.front().array->extent, (std::array<std::int32_t, 4>{40, 3, 1, 1}));
    EXPECT_FLOAT_EQ(scen.wis.front().array->at(30, 2), 0.25f);
    EXPECT_FLOAT_EQ(scen.wis.front().array->at(1, 1), 0.357f);
}

TEST_F(WISStoreTest, AreaAverageProfilesAreReadForTheAreaAsAWhole) {
    // Twenty-four hours to a season: season 7 starts at 6 * 24 = 144, and hour 5 holds 75.
    for (int h = 1; h <= 24; ++h) temp_avg[static_cast<std::size_t>(6 * 24 + h - 1)] = 70.0f + h;
    WISAppliesTo ctx = Context();
    ctx.area_method = 2;
    scen.area_method = 2;
    WIS_AddEdit(scen, ctx, 1);
    ASSERT_EQ(scen.wis.size(), 1u);
    EXPECT_EQ(scen.wis.front().applies_to.sub_area, -1);
    EXPECT_FLOAT_EQ(scen.wis.front().array->at(5), 75.0f);
    // Without the average tables the edit holds no value.
    area_avg_weather_hook() = nullptr;
    // Another season, so that this record is added and does not refresh the first edit.
    ctx.season = 8;
    WIS_AddEdit(scen, ctx, 1);
    ASSERT_EQ(scen.wis.size(), 2u);
    EXPECT_FALSE(scen.wis.back().array.has_value());
}

TEST_F(WISStoreTest, TechGroupSlotsGiveTheRows) {
    engine::TgSlots& slots = engine::TG_SLOTS();
    slots.exh = engine::TgSlotList{};
    slots.exh.id(1) = 12;
    slots.exh.id(2) = 15;
    slots.exh.id(3) = 0;   // no group
    slots.exh.id(4) = 20;
    slots.exh.id(5) = 21;  // no share in the table
    auto& t = data::EXH_TG_FRAC();
    // Clears the row of the context's class and model year, so that the three shares set next are
    // its only ones and add up to 100.
    for (int g = 1; g <= 330; ++g) t(g, 2005, VehClass{3}) = 0.0f;
    t(12, 2005, VehClass{3}) = 50.0f;
    t(15, 2005, VehClass{3}) = 30.0f;
    t(20, 2005, VehClass{3}) = 20.0f;
    WISAppliesTo ctx = Context();
    WIS_AddEdit(scen, ctx, 9);
    ASSERT_EQ(scen.wis.size(), 1u);
    const WISArray& a = *scen.wis.front().array;
    // Pairs of share and group, row i taken from slot i. A slot without a group or without a share
    // leaves -1 in its row; later slots do not move up, so group 20 stays in row 4.
    const float expected[10][2] = {{50, 12}, {30, 15}, {-1, -1}, {20, 20}, {-1, -1},
                                   {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(a.at(i, 1), expected[i - 1][0]) << i;
        EXPECT_EQ(a.at(i, 2), expected[i - 1][1]) << i;
    }
    // Replayed, the row holds the three groups again.
    for (int g = 1; g <= 330; ++g) t(g, 2005, VehClass{3}) = 0.0f;
    // A share the edit does not name; it must be gone after the replay, which shows that the row
    // is replaced and not added to.
    t(7, 2005, VehClass{3}) = 100.0f;
    ASSERT_TRUE(PutWISDataToProg(scen, scen.wis.front()));
    EXPECT_EQ(t(7, 2005, VehClass{3}), 0.0f);
    EXPECT_EQ(t(12, 2005, VehClass{3}), 50.0f);
    EXPECT_EQ(t(15, 2005, VehClass{3}), 30.0f);
    EXPECT_EQ(t(20, 2005, VehClass{3}), 20.0f);
}

TEST_F(WISStoreTest, EditLimit) {
    // Leaves room for two edits. The by-class record below needs three, so fuels 1 and 2 are
    // stored and fuel 3 is refused.
    for (int i = 0; i < kWISListMax - 2; ++i) ASSERT_TRUE(WIS_LinkAtTail(scen.wis, WISItem{}));
    // A split that crosses the limit stores the cells before it.
    WISAppliesTo ctx = Context();
    WIS_AddEdit(scen, ctx, 12);
    EXPECT_EQ(static_cast<int>(scen.wis.size()), kWISListMax);
    EXPECT_EQ(scen.wis.back().applies_to.fuel, 2);
    EXPECT_TRUE(reported("ERROR", "Adding data edit", "Too many data edits. Max: 32768"));
    EXPECT_EQ(console().size(), 2u);  // once, for the refused cell
    // Cleared so that the first message cannot satisfy the check after the next recording, which
    // needs one cell and finds no room.
    zanto::test::headless().console.clear();
    WIS_AddEdit(scen, ctx, 1);
    EXPECT_EQ(static_cast<int>(scen.wis.size()), kWISListMax);
    EXPECT_TRUE(reported("ERROR", "Adding data edit", "Too many data edits. Max: 32768"));
}

TEST_F(WISStoreTest, TypesWithoutStoredLevelAreReportedAndKeptEmpty) {
    WISAppliesTo ctx = Context();
    WIS_AddEdit(scen, ctx, 8);
    ASSERT_EQ(scen.wis.size(), 1u);
    EXPECT_EQ(scen.wis.front().item_type, 8);
    EXPECT_EQ(scen.wis.front().applies_to, WISAppliesTo{});
    EXPECT_FALSE(scen.wis.front().array.has_value());
    const auto lines = console();
    // Three messages of two lines each: two from CleanAppliesTo, then one from SetWISData.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "ERROR from CleanAppliesTo:");
    EXPECT_EQ(lines[2], "ERROR from CleanAppliesTo:");
    EXPECT_EQ(lines[4], "ERROR from SetWISData:");
    EXPECT_EQ(lines[5], "  Invalid item type: 8");
    // Recorded again it is found, not added.
    WIS_AddEdit(scen, ctx, 8);
    EXPECT_EQ(scen.wis.size(), 1u);
}

TEST_F(WISStoreTest, ContextsOutsideTheTablesAreRefused) {
    struct Case {
        int type;
        void (*change)(WISAppliesTo&);
        std::string message;
    };
    // Each case spoils one field of a valid context. The ranges belong to the type's table:
    // sub-areas end at 69 for the humidity profiles but at 70 for the trips. An unset field is
    // reported as "not set" rather than as -1.
    const Case cases[] = {
        {1, [](WISAppliesTo& c) { c.season = -1; }, "Data item 1 (Temperature): season not set, needs 1 to 15"},
        {3, [](WISAppliesTo& c) { c.sub_area = 70; }, "Data item 3 (RelativeHumidity): sub-area 70, needs 1 to 69"},
        {5, [](WISAppliesTo& c) { c.cal_year = 1964; }, "Data item 5 (RVP): calendar year 1964, needs 1965 to 2040"},
        {9, [](WISAppliesTo& c) { c.myr_index = -1; },
         "Data item 9 (ExhaustTechFrac): model-year index not set, needs 1 to 76"},
        {13, [](WISAppliesTo& c) { c.fuel = 4; }, "Data item 13 (VMTVehicleFuel): fuel 4, needs 1 to 3"},
        {40, [](WISAppliesTo& c) { c.veh_class = -1; },
         "Data item 40 (VKTVehicleFuelHour): vehicle class not set, needs 1 to 21"},
        {17, [](WISAppliesTo& c) { c.sub_area = 80; }, "Data item 17 (TripsVehicleFuel): sub-area 80, needs 1 to 70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Otherwise a message of an earlier case would still be on the console when this one is
        // checked.
        zanto::test::headless().console.clear();
        WISAppliesTo ctx = Context();
        c.change(ctx);
        WIS_AddEdit(scen, ctx, c.type);
        EXPECT_TRUE(scen.wis.empty());
        EXPECT_TRUE(reported("ERROR", "Adding data edit", c.message));
    }
    // A refused record must not mark the scenario as edited, unlike the successful ones above.
    EXPECT_FALSE(ProgEditState().ScenEdited);
}

}  // namespace
}  // namespace zanto::scenario::test
