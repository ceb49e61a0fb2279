// Tests of the step iterators: scenarios in list order, selected calendar
// years with the alternate base year, and the model-year window of a
// calendar year (46 years from 2010 on, the two oldest at age 45).
#include "run/step_iterators.hpp"

#include "engine/factors/tg_slots.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/scen_file_reader.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zanto::test {
namespace {

using run::NextCalYear;
using run::NextModelYear;
using run::NextRunScenario;
using scenario::ScenRec;

// Clears every year selection after the standard initialisation, so that the years a test then
// sets are the only ones the iterators can find, whatever defaults InitScenRec gives.
ScenRec blank_scen() {
    ScenRec s;
    scenario::InitScenRec(s);
    s.cyr.fill(false);
    s.myr.fill(false);
    s.byr.fill(false);
    return s;
}

TEST(StepIterators, ScenariosComeInListOrderThenNone) {
    // The scenario list is shared by the whole test program: scenarios left by another test would
    // show up in `seen`, so the list is emptied here and again at the end.
    scenario::ResetScenSet();
    for (int i = 1; i <= 3; ++i) {
        ScenRec* s = scenario::ScenListAppend(scenario::ScenList());
        ASSERT_NE(s, nullptr);
        s->scen_no = i;
        s->area_method = 3;
        s->area_type = 4;
        s->area_number = 38;
    }
    RunPosition pos;
    // A null pointer asks for the first scenario, and the call that finds no more sets it back to
    // null. The position is not cleared then: it still names scenario 3.
    ScenRec* scen = nullptr;
    std::vector<int> seen;
    while (NextRunScenario(scen, pos)) {
        seen.push_back(pos.scenario);
        EXPECT_EQ(pos.area_number, 38);
        EXPECT_EQ(pos.cal_year, -1);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(scen, nullptr);
    EXPECT_EQ(pos.scenario, 3);
    scenario::ResetScenSet();
}

TEST(StepIterators, CalendarYearsAndBaseYear) {
    ScenRec s = blank_scen();
    s.scen_no = 4;
    s.cyr(2000) = true;
    s.cyr(2015) = true;
    RunPosition pos;
    ASSERT_TRUE(NextCalYear(s, pos));
    EXPECT_EQ(pos.cal_year, 2000);
    EXPECT_EQ(pos.scenario, 4);
    EXPECT_EQ(pos.base_year, -1);
    EXPECT_EQ(pos.season, scenario::Get_Season(s));
    ASSERT_TRUE(NextCalYear(s, pos));
    EXPECT_EQ(pos.cal_year, 2015);
    EXPECT_FALSE(NextCalYear(s, pos));

    // With no calendar year selected the call returns false but still writes to the position, so a
    // false result does not mean the position is unchanged here.
    ScenRec none = blank_scen();
    none.byr(2010) = true;
    RunPosition p2;
    EXPECT_FALSE(NextCalYear(none, p2));
    EXPECT_EQ(p2.cal_year, 1996);
    EXPECT_EQ(p2.base_year, 2010);
}

struct WindowCase {
    int cal_year;
    int first, last;     // model years selected (inclusive)
    int want_first, want_last, want_count;
    int first_age;       // age of the oldest model year yielded
    int second_age;
};

TEST(StepIterators, ModelYearWindow) {
    // Age is calendar year - model year + 1, held to 45. For 2020 the window opens at 1975, whose
    // 46 becomes 45, the same as 1976. For 2009 the first year, 1965, is exactly 45 and the next
    // 44. Selected years after the calendar year are not yielded.
    const WindowCase cases[] = {
        {2000, 1965, 2040, 1965, 2000, 36, 36, 35},
        {2020, 1965, 2040, 1975, 2020, 46, 45, 45},
        {2010, 1965, 2040, 1965, 2010, 46, 45, 45},
        {2009, 1965, 2040, 1965, 2009, 45, 45, 44},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.cal_year);
        ScenRec s = blank_scen();
        for (int y = c.first; y <= c.last; ++y) s.myr(y) = true;
        RunPosition pos;
        pos.cal_year = c.cal_year;
        // The iteration's progress is kept in `state`, so each case has to start again from -1.
        int state = -1;
        std::vector<int> years, ages;
        while (NextModelYear(s, pos, state)) {
            years.push_back(pos.model_year);
            ages.push_back(pos.age);
            EXPECT_EQ(pos.model_year_index, pos.model_year - 1964);
            EXPECT_FALSE(pos.evap_tg);
            EXPECT_EQ(pos.tg, -1);
        }
        // An assertion, because front(), back() and ages[1] below must not be reached with too few
        // years.
        ASSERT_EQ(static_cast<int>(years.size()), c.want_count);
        EXPECT_EQ(years.front(), c.want_first);
        EXPECT_EQ(years.back(), c.want_last);
        EXPECT_EQ(ages[0], c.first_age);
        EXPECT_EQ(ages[1], c.second_age);
        EXPECT_EQ(ages.back(), 1);
    }
}

TEST(StepIterators, OneSelectedModelYear) {
    ScenRec s = blank_scen();
    s.myr(2005) = true;
    RunPosition pos;
    pos.cal_year = 2020;
    int state = -1;
    ASSERT_TRUE(NextModelYear(s, pos, state));
    EXPECT_EQ(pos.model_year, 2005);
    EXPECT_EQ(pos.age, 16);
    EXPECT_EQ(pos.model_year_index, 41);
    // Unlike NextCalYear without a selected year, the call that ends the model years must leave
    // every field of the position as it was.
    const RunPosition kept = pos;
    EXPECT_FALSE(NextModelYear(s, pos, state));
    EXPECT_EQ(pos, kept);
}

TEST(StepIterators, FuelOfATechnologyGroup) {
    EXPECT_EQ(engine::Get_TG_Fuel(1, false), Fuel::Petrol);
    EXPECT_EQ(engine::Get_TG_Fuel(42, false), Fuel::Diesel);
    EXPECT_EQ(engine::Get_TG_Fuel(12, false), Fuel::LPG);
    EXPECT_EQ(engine::Get_TG_Fuel(16, true), Fuel::LPG);
    EXPECT_EQ(engine::Get_TG_Fuel(75, false), kNoFuel);  // no fuel letter
}

}  // namespace
}  // namespace zanto::test
