// The values the data edits may hold: the model's and the editors' ranges of
// each item type under both unit switches with their ends, the built-in
// weather tables inside the model's ranges in the units of either switch,
// and the check of an edit's values: the first value refused, the values a
// data editor would not take, each named by its place in its table.
#include "scen_fixture.hpp"

#include "core/units.hpp"
#include "data/climate_tables.hpp"
#include "data/reset.hpp"
#include "scenario/wis_check.hpp"
#include "scenario/wis_limits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zanto::scenario::test {
namespace {

struct Range {
    int type;
    bool metric;
    std::string model;
    std::string editor;  // "" when the editor takes what the model computes
};

TEST(WISLimitsTest, EachTypeHasTheRangeOfItsUnits) {
    const Range ranges[] = {
        {1, true, "-40 to 43.33 C", "0 to 40 C"},
        {1, false, "-40 to 110 F", "32 to 104 F"},
        {3, true, "0 to 100 %", ""},
        {3, false, "0 to 100 %", ""},
        {5, true, "0 to 700 kPa", "44 to 96 kPa"},
        {5, false, "0 to 100 psi", "6.39 to 13.92 psi"},
        {7, true, "0 or more", ""},
        {9, true, "1e+12 % or less", "0 to 100 %"},
        {10, false, "1e+12 % or less", "0 to 100 %"},
        {13, true, "0 to 1e+12 miles", ""},
        {14, false, "0 to 1e+12 miles", ""},
        {17, true, "0 to 1e+12", ""},
        {22, false, "0 to 1e+12", ""},
        {26, true, "0 to 1e+09 km", ""},
        {26, false, "0 to 1e+09 miles", ""},
        {27, true, "any number", ""},
        {31, true, "0 to 1e+12", ""},
        {39, false, "0 to 1e+12 km", ""},
        {40, true, "0 to 1e+12 km", ""},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(std::to_string(r.type) + (r.metric ? " Y" : " N"));
        const auto l = WIS_ValueLimits(r.type, r.metric);
        ASSERT_TRUE(l.has_value());
        EXPECT_EQ(WIS_ModelRangeText(*l), r.model);
        EXPECT_EQ(l->has_editor, !r.editor.empty());
        if (l->has_editor) {
            EXPECT_EQ(WIS_EditorRangeText(*l), r.editor);
        }
    }
    for (int t : {2, 4, 6, 8, 32, 36, 41, 42, 43}) EXPECT_FALSE(WIS_ValueLimits(t, true).has_value()) << t;
}

// The ends are taken, a step beyond them is not, and no type takes a value
// that is not a number.
TEST(WISLimitsTest, TheEndsAreTakenAndNothingBeyondThem) {
    struct End {
        int type;
        bool metric;
        float taken, refused;
    };
    const End ends[] = {
        {1, true, 43.33f, 43.34f},  {1, true, -40.0f, -40.01f}, {1, false, 110.0f, 110.01f},
        {1, false, -40.0f, -40.01f}, {3, true, 100.0f, 100.01f}, {3, true, 0.0f, -0.01f},
        {5, true, 0.0f, -0.01f},    {5, false, 100.0f, 100.01f},  {5, true, 700.0f, 700.1f},
        {21, true, 0.0f, -1.0e-6f}, {21, true, 1.0e12f, 1.001e12f}, {40, true, 1.0e12f, 1.001e12f},
        {13, false, 1.0e12f, 1.001e12f}, {17, true, 1.0e12f, 1.001e12f}, {30, false, 1.0e12f, 1.001e12f},
        {26, true, 1.0e9f, 1.001e9f}, {23, false, 1.0e9f, 1.001e9f},
        {7, true, 1.0f, -1.0e-6f},  {9, true, -5.0f, std::numeric_limits<float>::infinity()},
        {10, true, 1.0e12f, 1.001e12f}, {27, true, 3.0e38f, std::numeric_limits<float>::infinity()},
    };
    for (const End& e : ends) {
        SCOPED_TRACE(std::to_string(e.type) + " " + std::to_string(e.taken));
        const auto l = WIS_ValueLimits(e.type, e.metric);
        ASSERT_TRUE(l.has_value());
        EXPECT_TRUE(WIS_InModelRange(*l, e.taken));
        EXPECT_FALSE(WIS_InModelRange(*l, e.refused));
    }
    for (int t : {1, 3, 5, 7, 9, 13, 21, 27, 39}) {
        const auto l = WIS_ValueLimits(t, true);
        EXPECT_FALSE(WIS_InModelRange(*l, std::numeric_limits<float>::quiet_NaN())) << t;
        EXPECT_FALSE(WIS_InModelRange(*l, -std::numeric_limits<float>::infinity())) << t;
    }
    // What the profile editor takes lies inside what the model computes.
    for (bool metric : {true, false})
        for (int t : {1, 5}) {
            const auto l = *WIS_ValueLimits(t, metric);
            EXPECT_TRUE(WIS_InModelRange(l, static_cast<float>(l.editor_min)));
            EXPECT_TRUE(WIS_InModelRange(l, static_cast<float>(l.editor_max)));
        }
}

class WISBuiltInWeather : public ScenarioFixture {};

// Every cell of the built-in temperature, humidity and vapour-pressure
// tables, of every sub-area, season and year, lies inside what the reader
// takes, in the units a file of either switch holds it in (as an edit of the
// cell writes it back).
TEST_F(WISBuiltInWeather, EveryCellLiesInsideTheLimitsInTheUnitsOfEitherSwitch) {
    data::Reset_All_ProgData();
    data::Load_ProgConst_Defaults();
    const auto f = *WIS_ValueLimits(1, false);
    const auto c = *WIS_ValueLimits(1, true);
    for (float v : data::TEMP_PROFILE().raw()) {
        ASSERT_TRUE(WIS_InModelRange(f, v)) << v << " F";
        ASSERT_TRUE(WIS_InModelRange(c, units::FahrenheitToCelsius(v))) << v << " F";
    }
    const auto rh = *WIS_ValueLimits(3, true);
    for (float v : data::RH_PROFILE().raw()) ASSERT_TRUE(WIS_InModelRange(rh, v)) << v << " %";
    const auto psi = *WIS_ValueLimits(5, false);
    const auto kpa = *WIS_ValueLimits(5, true);
    for (float v : data::RVP_TABLE().raw()) {
        ASSERT_TRUE(WIS_InModelRange(psi, v)) << v << " psi";
        ASSERT_TRUE(WIS_InModelRange(kpa, v * units::kKPaPerPsi)) << v << " psi";
    }
}

WISItem Edit(int type, std::array<std::int32_t, 4> dims, float value) {
    WISItem e;
    e.item_type = type;
    e.array.emplace(dims);
    e.array->values.assign(e.array->values.size(), value);
    return e;
}

// The refusal names the item, its type, the value with its unit and its
// place in the table, and what the value may be.
TEST(WISValueCheckTest, TheFirstValueRefusedIsNamedByItsPlace) {
    struct Case {
        WISItem item;
        bool metric;
        std::size_t bad;  // the element made bad
        float value;
        std::string refused;
        std::string allowed;
    };
    WISItem travel;
    travel.item_type = 13;
    travel.real_value = -2.0f;
    const Case cases[] = {
        {Edit(1, {24, 1, 1, 1}, 20.0f), true, 5, -100.0f, "Data item 1 (Temperature): temperature -100 C at hour 6 out of range",
         "allowed: -40 to 43.33 C"},
        {Edit(1, {24, 1, 1, 1}, 70.0f), false, 23, 111.0f,
         "Data item 1 (Temperature): temperature 111 F at hour 24 out of range", "allowed: -40 to 110 F"},
        {Edit(5, {15, 1, 1, 1}, 60.0f), true, 14, -3.0f,
         "Data item 5 (RVP): vapour pressure -3 kPa at season slot 15 (Annual) out of range",
         "allowed: 0 to 700 kPa"},
        {Edit(7, {18, 24, 2, 1}, 0.025f), true, 18 * 24 + 18 + 1, -0.5f,
         "Data item 7 (SpeedFractions): speed fraction -0.5 at bin 2, hour 2, set 2 out of range", "allowed: 0 or more"},
        {Edit(18, {24, 21, 3, 1}, 1.0f), true, 3 + 24 * 21, -1.0f,
         "Data item 18 (TripsVehicleFuelHour): trips -1 at hour 4, class PC, Diesel out of range",
         "allowed: 0 to 1e+12"},
        {Edit(22, {45, 21, 3, 1}, 1.0f), true, 2 + 45 * (1 + 21 * 2), -7.0f,
         "Data item 22 (PopVehicleFuelAge): population -7 at age 3, class TAXI, LPG out of range",
         "allowed: 0 to 1e+12"},
        {Edit(22, {45, 21, 3, 1}, 1.0f), true, 44, 3.0e38f,
         "Data item 22 (PopVehicleFuelAge): population 3e+38 at age 45, class PC, Gasoline out of range",
         "allowed: 0 to 1e+12"},
        {Edit(26, {45, 21, 3, 1}, 1.0f), false, 0, -1.0f,
         "Data item 26 (AccrualVehicleFuelAge): accrual -1 miles at age 1, class PC, Gasoline out of range",
         "allowed: 0 to 1e+09 miles"},
        {Edit(27, {40, 3, 1, 1}, 0.5f), true, 4 + 40, std::numeric_limits<float>::quiet_NaN(),
         "Data item 27 (InterimIMConstants): interim I/M constant nan at year 2005, CO out of range",
         "allowed: any number"},
        {travel, true, 0, 0.0f, "Data item 13 (VMTVehicleFuel): travel -2 miles at Real-Value out of range",
         "allowed: 0 to 1e+12 miles"},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.refused);
        if (c.item.array) c.item.array->values[c.bad] = c.value;
        const WISValueCheck found = WIS_CheckAllValues(c.item, c.metric);
        EXPECT_EQ(found.refused, c.refused);
        EXPECT_EQ(found.allowed, c.allowed);
        EXPECT_EQ(found.warning, "");
    }
}

// The values a data editor would not take: listed in one warning, the first
// five by name; a technology-group fraction is checked with its group's row,
// and a row without a group stands for nothing.
TEST(WISValueCheckTest, ValuesTheEditorWouldNotTakeAreWarnedOfAndTaken) {
    WISItem temp = Edit(1, {24, 1, 1, 1}, 20.0f);
    temp.array->values[0] = -5.0f;
    temp.array->values[9] = 41.0f;
    WISValueCheck found = WIS_CheckAllValues(temp, true);
    EXPECT_EQ(found.refused, "");
    EXPECT_EQ(found.warning,
              "Data item 1 (Temperature): temperatures -5 C (hour 1), 41 C (hour 10) are outside 0 to 40 C, the "
              "range the diurnal profile editor takes; computed as given");
    // Without warnings asked for, none is made.
    EXPECT_EQ(WIS_CheckAllValues(temp, true, false).warning, "");
    // 20 (meant in C) under VQUNITS N is 20 F: below what the editor takes.
    EXPECT_NE(WIS_CheckAllValues(Edit(1, {24, 1, 1, 1}, 20.0f), false).warning.find("and 19 more are outside 32 to 104 F"),
              std::string::npos);

    WISItem tg = Edit(9, {10, 2, 1, 1}, -1.0f);
    tg.array->at(1, 1) = 150.0f;
    tg.array->at(1, 2) = 29.0f;
    tg.array->at(2, 1) = -20.0f;
    tg.array->at(2, 2) = 24.0f;
    tg.array->at(3, 1) = 500.0f;  // a row without a group
    tg.array->at(3, 2) = -1.0f;
    // The fractions' row alone is checked when the groups' row comes.
    EXPECT_EQ(WIS_CheckValues(tg, true, 0, 10, false).warning, "");
    found = WIS_CheckValues(tg, true, 10, 20, false);
    EXPECT_EQ(found.refused, "");
    EXPECT_EQ(found.warning,
              "Data item 9 (ExhaustTechFrac): technology-group fractions 150 % (row 1 (group 29)), -20 % (row 2 "
              "(group 24)) are outside 0 to 100 %, the range the technology-group fraction editor takes; computed as "
              "given");
    EXPECT_EQ(WIS_CheckAllValues(tg, true).warning, found.warning);
}

}  // namespace
}  // namespace zanto::scenario::test
