// The item-type table of the data edits, the normalisation of an edit's
// applies-to record for its type, and the matching of edits against run
// positions and editor contexts.
#include "wis_fixture.hpp"

#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_apply.hpp"
#include "scenario/wis_types.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zanto::scenario::test {
namespace {

// The area rule: the sub-area alone under By-Area, else the area.
void KeepArea(const WISAppliesTo& f, WISAppliesTo& e) {
    if (f.area_method == 1) {
        e.sub_area = f.sub_area;
    } else {
        e.area_method = f.area_method;
        e.area_type = f.area_type;
        e.area_number = f.area_number;
    }
}

class WISTypesTest : public WISFixture {
protected:
    // Every field set, as an editor context or a run position gives them.
    static WISAppliesTo FullContext(int area_method) {
        WISAppliesTo c = Context();
        c.base_year = 2010;
        c.area_method = area_method;
        c.area_index = 5;
        c.age = 4;
        c.evap = true;
        c.tg_slot = 2;
        c.tech_group = 12;
        return c;
    }
};

TEST_F(WISTypesTest, TableRowsAndAcceptedTypes) {
    const auto& table = WIS_TYPE_TABLE();
    ASSERT_EQ(table.size(), 42u);
    EXPECT_EQ(WIS_TypeKey(1), "Temperature");
    EXPECT_EQ(WIS_TypeKey(7), "SpeedFractions");
    EXPECT_EQ(WIS_TypeKey(27), "InterimIMConstants");
    EXPECT_EQ(WIS_TypeKey(40), "VKTVehicleFuelHour");
    EXPECT_EQ(WIS_TypeKey(42), "VQUnits");
    EXPECT_EQ(WIS_TypeKey(0), "");
    EXPECT_EQ(WIS_TypeKey(43), "");
    EXPECT_EQ(WIS_TypeRec(36)->description, "Cross-GAI Activity Move");
    EXPECT_EQ(WIS_TypeRec(10)->description, "Evap Technology Group Fractions");

    // Replayed once at the start: profiles, fractions, interim I/M and the
    // types without meaning among 1..10, 35, 36 and 42.
    const std::set<int> start = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 27, 35, 36, 42};
    const std::set<int> not_accepted = {2, 4, 6, 8, 32, 33, 34, 35, 36, 41, 42};
    for (int t = 1; t <= 42; ++t) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(IsValidItemType(t));
        EXPECT_EQ(WIS_TypeRec(t)->per_step, start.count(t) == 0);
        EXPECT_EQ(IsAcceptedItemType(t), not_accepted.count(t) == 0);
        EXPECT_LE(WIS_TypeRec(t)->key.size(), 32u);
        EXPECT_LE(WIS_TypeRec(t)->description.size(), 127u);
    }
    EXPECT_FALSE(IsValidItemType(0));
    EXPECT_FALSE(IsValidItemType(43));
    EXPECT_EQ(WIS_TypeRec(-1), nullptr);
}

// Which fields survive the normalisation, by item type and area method.
TEST_F(WISTypesTest, CleanKeepsTheFieldsOfTheType) {
    // Field numbers: 2 calendar year, 3 base year, 4 season, 10 class, 12
    // model-year index, 14 kind, 17 fuel.
    struct Case {
        int type;
        int area_method;
        bool alt_basis;
        std::vector<int> fields;  // kept besides the area
        bool area;
    };
    const Case cases[] = {
        {1, 1, false, {4}, true},         {3, 2, false, {4}, true},         {5, 3, false, {2}, true},
        {7, 1, false, {2, 10}, true},     {9, 1, false, {10, 12, 14}, false}, {10, 2, false, {10, 12, 14}, false},
        {13, 2, false, {2, 10, 17}, true}, {40, 1, false, {2, 10, 17}, true}, {17, 1, false, {2}, true},
        {31, 3, false, {2}, true},        {21, 1, false, {2}, true},        {22, 2, true, {3}, true},
        {26, 1, false, {}, true},         {23, 3, false, {}, true},         {27, 1, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " method " + std::to_string(c.area_method));
        ResetEditFlags();
        if (c.alt_basis) SetAltBaseYrBasis();
        WISItem edit;
        edit.item_type = c.type;
        edit.applies_to = FullContext(c.area_method);
        WISAppliesTo expected;
        for (int n : c.fields) expected.set_field(n, edit.applies_to.field(n));
        if (c.area) KeepArea(edit.applies_to, expected);
        CleanAppliesTo(scen, edit);
        EXPECT_EQ(edit.applies_to, expected);
    }
    EXPECT_TRUE(console().empty());
}

TEST_F(WISTypesTest, TypesWithoutMeaningAreReportedTwiceAndClearEverything) {
    for (int t : {2, 4, 6, 8, 32, 33, 34, 35, 36, 41, 42, 0, 43}) {
        SCOPED_TRACE(t);
        zanto::test::headless().console.clear();
        WISItem edit;
        edit.item_type = t;
        edit.applies_to = FullContext(1);
        CleanAppliesTo(scen, edit);
        EXPECT_EQ(edit.applies_to, WISAppliesTo{});
        const auto lines = console();
        ASSERT_EQ(lines.size(), 4u);
        for (std::size_t i = 0; i < 4; i += 2) {
            EXPECT_EQ(lines[i], "ERROR from CleanAppliesTo:");
            EXPECT_EQ(lines[i + 1], "  Invalid item type: " + std::to_string(t));
        }
    }
}

// An edit, as recorded for a context, against run positions.
TEST_F(WISTypesTest, EditsMatchRunPositions) {
    auto edit_for = [&](int type, const WISAppliesTo& ctx) { return WIS_MakeProbe(scen, type, ctx); };
    auto matches = [&](const WISItem& node, int type, const WISAppliesTo& pos) {
        return WIS_EditMatches(scen, WIS_MakeProbe(scen, type, pos), node);
    };

    // Season 7 applies at season 7 only.
    const WISItem temp = edit_for(1, FullContext(1));
    WISAppliesTo pos = FullContext(1);
    EXPECT_TRUE(matches(temp, 1, pos));
    pos.season = 8;
    EXPECT_FALSE(matches(temp, 1, pos));
    // Other fields of the position do not matter for a temperature edit...
    pos = FullContext(1);
    pos.veh_class = 9;
    pos.cal_year = 2030;
    pos.area_index = 1;
    EXPECT_TRUE(matches(temp, 1, pos));
    // ...but the sub-area does under By-Area, and the item type always.
    pos.sub_area = 12;
    EXPECT_FALSE(matches(temp, 1, pos));
    EXPECT_FALSE(matches(temp, 3, FullContext(1)));

    // Area method 2 keeps the area, not the sub-area: sub-area 12 matches 43.
    WISAppliesTo avg = FullContext(2);
    avg.sub_area = 12;
    const WISItem by_area = edit_for(17, avg);
    WISAppliesTo step = FullContext(2);
    step.sub_area = 43;
    EXPECT_TRUE(matches(by_area, 17, step));
    step.area_number = 37;
    EXPECT_FALSE(matches(by_area, 17, step));

    // Travel edits: class and fuel are part of the cell.
    const WISItem vmt = edit_for(13, FullContext(1));
    pos = FullContext(1);
    EXPECT_TRUE(matches(vmt, 13, pos));
    pos.fuel = 1;
    EXPECT_FALSE(matches(vmt, 13, pos));

    // Accrual edits keep only the area; the interim constants nothing.
    pos = FullContext(1);
    pos.cal_year = 1999;
    EXPECT_TRUE(matches(edit_for(26, FullContext(1)), 26, pos));
    WISAppliesTo anywhere = FullContext(3);
    anywhere.area_type = 2;
    EXPECT_TRUE(matches(edit_for(27, FullContext(1)), 27, anywhere));

    // The positions of the run driver compare the same way.
    RunPosition run;
    CopyAppliesTo(FullContext(1), run);
    EXPECT_TRUE(WIS_EditMatches(scen, WIS_MakeProbe(scen, 1, AppliesToOf(run)), temp));
}

TEST_F(WISTypesTest, PopulationEditsMatchLooselyOnTheEditorsBasis) {
    // Stored: type 21 for method 2 and base year 2010.
    WISItem stored;
    stored.item_type = 21;
    stored.applies_to = WIS_MakeProbe(scen, 21, FullContext(2)).applies_to;
    stored.applies_to.base_year = 2010;
    // Probe: method 3, base year unset.
    WISItem probe = WIS_MakeProbe(scen, 21, FullContext(3));
    ASSERT_EQ(probe.applies_to.base_year, -1);

    EXPECT_FALSE(WIS_EditMatches(scen, probe, stored));  // a batch run matches exactly
    StoreEditorCtx(true, false);
    EXPECT_TRUE(WIS_EditMatches(scen, probe, stored));
    // The calendar year still counts on the calendar-year basis.
    probe.applies_to.cal_year = 2021;
    EXPECT_FALSE(WIS_EditMatches(scen, probe, stored));
    probe.applies_to.cal_year = 2020;

    // On the base-year basis the calendar year is left out instead.
    StoreEditorCtx(false, true);
    EXPECT_FALSE(WIS_EditMatches(scen, probe, stored));
    probe.applies_to.base_year = 2010;
    probe.applies_to.cal_year = 2030;
    EXPECT_TRUE(WIS_EditMatches(scen, probe, stored));

    // Type 19 never matches loosely; other fields always count.
    StoreEditorCtx(true, true);
    WISItem total = stored;
    total.item_type = 19;
    WISItem total_probe = probe;
    total_probe.item_type = 19;
    EXPECT_FALSE(WIS_EditMatches(scen, total_probe, total));
    probe.applies_to.area_number = 37;
    EXPECT_FALSE(WIS_EditMatches(scen, probe, stored));
}

TEST_F(WISTypesTest, ComparisonsLeaveOutTheirFields) {
    const WISAppliesTo a = FullContext(1);
    // Fields 1, 9 and 15 are never compared.
    for (int n : {1, 9, 15}) {
        WISAppliesTo b = a;
        b.set_field(n, 99);
        EXPECT_TRUE(WIS_SameAppliesTo(a, b)) << n;
    }
    for (int n = 1; n <= 17; ++n) {
        if (n == 1 || n == 9 || n == 15) continue;
        WISAppliesTo b = a;
        b.set_field(n, n == 14 ? 0 : 99);
        SCOPED_TRACE(n);
        EXPECT_FALSE(WIS_SameAppliesTo(a, b));
        EXPECT_EQ(WIS_SameAppliesToCYr(a, b), n == 3 || n == 5);
        EXPECT_EQ(WIS_SameAppliesToBYr(a, b), n == 2 || n == 5);
    }
}

TEST_F(WISTypesTest, EditorFindsItsEdit) {
    EXPECT_FALSE(WIS_FindForEditor(scen, FullContext(1), 1));
    WISItem* node = WIS_AppendNode(scen.wis);
    *node = WIS_MakeProbe(scen, 5, FullContext(2));
    WISAppliesTo other = FullContext(2);
    other.sub_area = 7;  // not kept under method 2
    EXPECT_TRUE(WIS_FindForEditor(scen, other, 5));
    EXPECT_FALSE(WIS_FindForEditor(scen, other, 1));
    other.cal_year = 2021;
    EXPECT_FALSE(WIS_FindForEditor(scen, other, 5));
}

}  // namespace
}  // namespace zanto::scenario::test
