// Tests of the daily activity, the hourly idle time, the speed-fraction
// lookup and the area averages of the territory.
#include "engine/pop_fixture.hpp"

#include "data/activity.hpp"
#include "data/climate_tables.hpp"
#include "data/default_tables.hpp"
#include "data/hourly_profiles.hpp"
#include "engine/activity/activity_sums.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/activity/pop_common.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/activity/speed_fractions.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/wis_records.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zanto::test {
namespace {

class AreaActivityTest : public PopFixture {};

TEST_F(AreaActivityTest, StartsTravelAndIdleOfTheTerritorySumAsStated) {
    build_year(2010);
    const auto& st = data::AREA_STARTS();
    const auto& vkt = data::AREA_VKT();
    const auto& idle = data::AREA_IDLE();
    const auto& odo = data::ODO_AGE();
    const auto& trips = data::STARTS_PER_DAY();
    const auto& pct = data::HOURLY_VKT_PCT();
    int checked = 0;
    for (int v = 1; v <= 16; ++v)
        for (int f = 1; f <= 3; ++f)
            for (int a = 1; a <= 45; a += 11) {
                const float p = pop(a, v, f);
                float hs = 0.0f, hv = 0.0f, hi = 0.0f, ps = 0.0f, pv = 0.0f;
                for (int h = 1; h <= 24; ++h) {
                    hs += st(Age{a}, Hour{h}, VehClass{v}, Fuel{f}, kTerritorySlot);
                    hv += vkt(Hour{h}, Age{a}, VehClass{v}, Fuel{f}, kTerritorySlot);
                    hi += idle(Age{a}, Hour{h}, VehClass{v}, Fuel{f}, kTerritorySlot);
                    ps += pct(Hour{h}, VehClass{v}, Fuel{f}, 1);
                    pv += pct(Hour{h}, VehClass{v}, Fuel{f}, 2);
                }
                const float tol = 1e-4f * std::max(1.0f, st(Age{a}, Hour{25}, VehClass{v}, Fuel{f}, kTerritorySlot));
                EXPECT_NEAR(hs, st(Age{a}, Hour{25}, VehClass{v}, Fuel{f}, kTerritorySlot), tol);
                EXPECT_NEAR(st(Age{a}, Hour{25}, VehClass{v}, Fuel{f}, kTerritorySlot), trips(Age{a}, Fuel{f}, VehClass{v}, kTerritorySlot) * p * ps / 100.0f, tol);
                const float driven = a == 1 ? odo(Age{1}, Fuel{f}, VehClass{v}, kTerritorySlot) : odo(Age{a}, Fuel{f}, VehClass{v}, kTerritorySlot) - odo(Age{a - 1}, Fuel{f}, VehClass{v}, kTerritorySlot);
                const float day = driven * 10000.0f / 365.0f * p * pv / 100.0f;
                EXPECT_NEAR(vkt(Hour{25}, Age{a}, VehClass{v}, Fuel{f}, kTerritorySlot), day, 1e-4f * std::max(1.0f, day));
                EXPECT_NEAR(hv, vkt(Hour{25}, Age{a}, VehClass{v}, Fuel{f}, kTerritorySlot), 1e-4f * std::max(1.0f, day));
                EXPECT_NEAR(hi, idle(Age{a}, Hour{25}, VehClass{v}, Fuel{f}, kTerritorySlot), 1e-4f * std::max(1.0f, hi));
                // Idle is a rate per vehicle: every age alike.
                EXPECT_EQ(idle(Age{a}, Hour{25}, VehClass{v}, Fuel{f}, kTerritorySlot), idle(Age{1}, Hour{25}, VehClass{v}, Fuel{f}, kTerritorySlot));
                ++checked;
            }
    EXPECT_GT(checked, 0);
    // Territory totals carry vehicles, travel and idle.
    float total_vkt = 0.0f, total_idle = 0.0f;
    for (int v = 1; v <= 16; ++v)
        for (int a = 1; a <= 45; ++a) {
            total_vkt += vkt(Hour{25}, Age{a}, VehClass{v}, Fuel::All, kTerritorySlot);
            total_idle += idle(Age{a}, Hour{25}, VehClass{v}, Fuel::Petrol, kTerritorySlot);
        }
    EXPECT_GT(total_vkt, 0.0f);
    EXPECT_GT(total_idle, 0.0f);
    // The all-fuel idle slot and the spare sub-area stay 0.
    EXPECT_EQ(idle(Age{1}, Hour{25}, VehClass::PC, Fuel::All, kTerritorySlot), 0.0f);
    EXPECT_EQ(st(Age{1}, Hour{25}, VehClass::PC, Fuel::Petrol, kSpareSlot), 0.0f);
}

// A sub-area whose travel, starts and idle time one build writes, and the
// next build leaves out, reads zero in the next; built again, it comes back
// bit for bit.
TEST_F(AreaActivityTest, ASubAreaLeftOutOfTheNextBuildReadsZero) {
    build_year(2010);
    const data::AreaVktTable vkt = data::AREA_VKT();
    const data::AreaHourAgeTable starts = data::AREA_STARTS();
    const data::AreaHourAgeTable idle = data::AREA_IDLE();
    const auto nonzero = [](const auto& t) {
        return std::any_of(t.raw().begin(), t.raw().end(), [](float x) { return x != 0.0f; });
    };
    ASSERT_TRUE(nonzero(vkt) && nonzero(starts) && nonzero(idle));

    // Only sub-area 12, which has no vehicles: every array is zero.
    option_flags().set(OptionFlag::ONEA, true);
    RunPosition p = step_for(2010);
    p.sub_area = 12;
    engine::WIS_Read_Pop(scen, p);
    engine::Area_Activity(scen, p);
    engine::Area_Hourly_Activity(scen, p);
    EXPECT_FALSE(nonzero(data::AREA_VKT()));
    EXPECT_FALSE(nonzero(data::AREA_STARTS()));
    EXPECT_FALSE(nonzero(data::AREA_IDLE()));
    EXPECT_FALSE(nonzero(data::ALL_AREA_AGE_POP()));

    option_flags().set(OptionFlag::ONEA, false);
    build_year(2010);
    EXPECT_TRUE(bit_equal(vkt, data::AREA_VKT()));
    EXPECT_TRUE(bit_equal(starts, data::AREA_STARTS()));
    EXPECT_TRUE(bit_equal(idle, data::AREA_IDLE()));
}

TEST_F(AreaActivityTest, IdleFollowsStartsPerVehicle) {
    // Doubling the trips of one class and fuel doubles its idle time.
    build_year(2010);
    int cls = 0, fuel = 0;
    for (int v = 1; v <= 16 && cls == 0; ++v)
        for (int f = 1; f <= 3 && cls == 0; ++f)
            if (data::AREA_IDLE()(Age{3}, Hour{25}, VehClass{v}, Fuel{f}, kTerritorySlot) > 0.0f) cls = v, fuel = f;
    ASSERT_GT(cls, 0);
    const float before = data::AREA_IDLE()(Age{3}, Hour{25}, VehClass{cls}, Fuel{fuel}, kTerritorySlot);
    auto& trips = data::STARTS_PER_DAY();
    for (int a = 1; a <= 45; ++a) trips(Age{a}, Fuel{fuel}, VehClass{cls}, kTerritorySlot) *= 2.0f;
    build_year(2010);
    EXPECT_NEAR(data::AREA_IDLE()(Age{3}, Hour{25}, VehClass{cls}, Fuel{fuel}, kTerritorySlot), 2.0f * before, 1e-5f * before);
}

// Every hour and class: bins 1..18 over the three grades sum to 1, or all 0.
void expect_normalised(int sub_area) {
    const auto& sf = engine::SPDFRAC_SUB();
    for (int v = 1; v <= 21; ++v)
        for (int h = 1; h <= 24; ++h) {
            double s = 0.0;
            for (int g = 1; g <= 3; ++g) {
                for (int b = 1; b <= 18; ++b) s += sf(b, Hour{h}, VehClass{v}, g, SubArea{sub_area});
                EXPECT_EQ(sf(91, Hour{h}, VehClass{v}, g, SubArea{sub_area}), 5.0f);
            }
            EXPECT_TRUE(std::fabs(s - 1.0) < 1e-5 || s == 0.0) << sub_area << " " << v << " " << h << " " << s;
        }
}

TEST_F(AreaActivityTest, SpeedFractionsOfEveryHourSumToOneOrZero) {
    for (int year : {1997, 2010, 2011, 2014, 2016, 2017, 2040}) {
        RunPosition p = step_for(year);
        engine::Get_SFrac(scen, p, kTerritorySlot);
        expect_normalised(43);
    }
    // A sub-area without records takes the fallback table.
    RunPosition p = step_for(2010);
    engine::Get_SFrac(scen, p, SubArea{12});
    expect_normalised(12);
    EXPECT_GT(engine::SPDFRAC_SUB()(5, Hour{8}, VehClass::PC, 1, SubArea{12}), 0.0f);
}

TEST_F(AreaActivityTest, EarlyYearsTakeThe2010Records) {
    RunPosition p = step_for(1997);
    engine::Get_SFrac(scen, p, kTerritorySlot);
    // Record 19 is the first of 2010 (period ending at clock hour 6, grade 1).
    const auto& r = data::SPEED_DIST()(19);
    ASSERT_EQ(std::lround(r.calendar_year), 2010);
    const int col = engine::SPEED_CLASS_COLUMN(VehClass::PC);
    float sum = 0.0f;
    for (int b = 1; b <= 18; ++b) sum += r.value(b + 1, col);
    ASSERT_GT(sum, 0.0f);
    for (int b = 1; b <= 18; ++b)
        EXPECT_NEAR(engine::SPDFRAC_SUB()(b, Hour{1}, VehClass::PC, 1, kTerritorySlot), r.value(b + 1, col) / sum, 1e-6f) << b;
    EXPECT_EQ(engine::SPDFRAC_SUB()(1, Hour{1}, VehClass::PC, 2, kTerritorySlot), 0.0f);
}

TEST_F(AreaActivityTest, ByAreaAverageEqualsItsSubArea) {
    scen.area_method = scenario::kAreaMethodByArea;
    build_year(2010);
    RunPosition p = step_for(2010);
    p.area_method = scen.area_method;
    const auto& list = scenario::AreaLoopList();
    ASSERT_EQ(list.count, 1);
    p.area_index = 1;
    p.sub_area = list.at(1);
    scenario::IMAreaSched sched;
    sched.item_count = 1;
    sched.item(1).start_year = 2000;
    engine::Area_Average(scen, p, sched);
    EXPECT_TRUE(bit_equal(engine::AREA1_POP(), [] {
        engine::AreaAgePop t;
        std::copy_n(&data::ALL_AREA_AGE_POP()(Age{1}, VehClass::PC, Fuel::Petrol, kTerritorySlot), t.size(), t.data());
        return t;
    }()));
    EXPECT_EQ(engine::AREA1_VKT()(Hour{25}, Age{5}, VehClass::PC, Fuel::All), data::AREA_VKT()(Hour{25}, Age{5}, VehClass::PC, Fuel::All, kTerritorySlot));
    EXPECT_EQ(engine::AREA1_IDLE()(Age{5}, Hour{9}, VehClass::PC, Fuel::Diesel), data::AREA_IDLE()(Age{5}, Hour{9}, VehClass::PC, Fuel::Diesel, kTerritorySlot));
    // The By-Area method never sets the I/M flag.
    EXPECT_EQ(engine::Area1().im_flag, 0.0f);
    // Speed fractions: the sub-area's, normalised again, codes copied.
    const auto& avg = engine::SPDFRAC_AVG();
    const auto& sf = engine::SPDFRAC_SUB();
    for (int b = 1; b <= 18; ++b) EXPECT_NEAR(avg(b, Hour{8}, VehClass::PC, 1), sf(b, Hour{8}, VehClass::PC, 1, kTerritorySlot), 1e-6f);
    EXPECT_EQ(avg(91, Hour{8}, VehClass::PC, 1), 5.0f);
    // Travel-weighted temperature of one sub-area is its profile.
    EXPECT_NEAR(engine::AREA1_TEMP()(Hour{14}, Season::Jul), data::TEMP_PROFILE()(Hour{14}, Season::Jul, kTerritorySlot), 1e-3f);
}

TEST_F(AreaActivityTest, AverageMethodSeasonsAndImFlag) {
    build_year(2010);
    RunPosition p = step_for(2010);
    p.season = 13;
    scenario::IMAreaSched sched;
    sched.item_count = 1;
    sched.item(1).start_year = 2005;
    engine::Area_Average(scen, p, sched);
    EXPECT_EQ(engine::AREA1_FUEL_SEASON()(Season::NA13), 1.0f);
    EXPECT_EQ(engine::Area1().im_flag, 1.0f);
    sched.item(1).start_year = 2011;
    p.season = 15;
    engine::Area_Average(scen, p, sched);
    EXPECT_EQ(engine::Area1().im_flag, 0.0f);
    // The territory has summer fuel (class 1) in every month; slot 15 stays 0.
    EXPECT_NEAR(engine::AREA1_FUEL_SEASON()(Season::Jan), 1.0f, 1e-5f);
    EXPECT_EQ(engine::AREA1_FUEL_SEASON()(Season::Annual), 0.0f);
    // Odometer averages use population weights.
    float w = 0.0f, s = 0.0f;
    for (int a = 1; a <= 45; ++a) w += pop(a, 1, 4);
    s = w * data::ODO_AGE()(Age{7}, Fuel::Petrol, VehClass::PC, kTerritorySlot);
    EXPECT_NEAR(engine::AREA1_ODO()(Age{7}, Fuel::Petrol, VehClass::PC), s / std::max(1.0f, w), 1e-4f);
}

// A step of the area as a whole holds a July temperature edit's values and a
// vapour-pressure edit's of its year, to the bit, whatever the edit names
// besides its season (year): the area's own key, none, fields its type does
// not take, another area method or the territory's sub-area, as its write at
// the start is the area's either way. The values are none that the
// travel-weighted average of the row gives back whole in every hour. An
// edit of a sub-area outside the area, or of another month, leaves the
// area's July as it is without edits.
TEST_F(AreaActivityTest, AWholeAreaStepHoldsTheWeatherEditsOfItsSeasonWhateverTheirOtherLines) {
    const bool metric = scenario::VQUnitsFlag();
    scenario::VQUnitsFlag() = false;
    std::vector<float> temps, rvps;
    for (int h = 0; h < 24; ++h) temps.push_back(58.13f + 1.37f * static_cast<float>(h));
    for (int s = 0; s < 15; ++s) rvps.push_back(6.91f + 0.23f * static_cast<float>(s));
    // The area's July temperatures and vapour pressures of 2020 in a July
    // step of the scenario with the edits given.
    auto july = [this](std::vector<scenario::WISItem> edits) {
        scen.wis.assign(edits.begin(), edits.end());
        prepare_scenario();
        build_year(2020);
        RunPosition p = step_for(2020);
        p.season = 7;
        scenario::IMAreaSched sched;
        engine::Area_Average(scen, p, sched);
        std::vector<float> out;
        for (Hour h : kDayHours) out.push_back(engine::AREA1_TEMP()(h, Season::Jul));
        for (int s = 1; s <= 15; ++s) out.push_back(engine::AREA1_RVP()(index_from<Season>(s), 2020));
        scen.wis.clear();
        return out;
    };
    using At = void (*)(scenario::WISAppliesTo&);
    auto edits = [&](At at) {
        scenario::WISItem temp, rvp;
        temp.item_type = 1;
        temp.array.emplace(std::array<std::int32_t, 4>{24, 1, 1, 1});
        temp.array->values = temps;
        rvp.item_type = 5;
        rvp.array.emplace(std::array<std::int32_t, 4>{15, 1, 1, 1});
        rvp.array->values = rvps;
        at(temp.applies_to);
        at(rvp.applies_to);
        temp.applies_to.season = 7;
        rvp.applies_to.cal_year = 2020;
        return std::vector<scenario::WISItem>{temp, rvp};
    };
    std::vector<float> edited = temps;
    edited.insert(edited.end(), rvps.begin(), rvps.end());
    const std::vector<float> unedited = july({});
    ASSERT_NE(unedited, edited);
    const std::pair<const char*, At> held[] = {
        {"the area's own", [](scenario::WISAppliesTo& a) { a.area_method = 3, a.area_type = 4, a.area_number = 38; }},
        {"no area", [](scenario::WISAppliesTo&) {}},
        {"the area's, a calendar year, a season, a class, a fuel and a model year",
         [](scenario::WISAppliesTo& a) {
             a.area_method = 3, a.area_type = 4, a.area_number = 38;
             a.cal_year = 2025, a.season = 7, a.veh_class = 1, a.fuel = 2, a.model_year = 2015;
         }},
        {"the area method Average",
         [](scenario::WISAppliesTo& a) { a.area_method = 2, a.area_type = 4, a.area_number = 38; }},
        {"the territory's sub-area", [](scenario::WISAppliesTo& a) { a.sub_area = 43; }},
    };
    for (const auto& [what, at] : held) {
        SCOPED_TRACE(what);
        EXPECT_EQ(july(edits(at)), edited);
    }
    EXPECT_EQ(july(edits([](scenario::WISAppliesTo& a) { a.sub_area = 44; })), unedited);
    std::vector<scenario::WISItem> august = edits([](scenario::WISAppliesTo&) {});
    august.resize(1);
    august[0].applies_to.season = 8;
    EXPECT_EQ(july(august), unedited);
    scenario::VQUnitsFlag() = metric;
}

TEST_F(AreaActivityTest, FuelSeasonClassByRule) {
    EXPECT_EQ(engine::FUEL_SEASON_CLASS(1, 43), 1);
    EXPECT_EQ(engine::FUEL_SEASON_CLASS(10, 2), 2);
    EXPECT_EQ(engine::FUEL_SEASON_CLASS(10, 5), 1);
    EXPECT_EQ(engine::FUEL_SEASON_CLASS(5, 20), 2);
    EXPECT_EQ(engine::FUEL_SEASON_CLASS(4, 38), 1);
    EXPECT_EQ(engine::FUEL_SEASON_CLASS(3, 60), 2);
    EXPECT_EQ(engine::FUEL_SEASON_CLASS(7, 1), 1);
}

// Callable with the given index types?
template <class T, class... I>
concept Indexable = requires(T t, I... i) { t(i...); };

TEST(ActivityTables, SwappedAgeHourOrSubAreaDoesNotCompile) {
    // Travel keeps the hour first, starts and idle time the age first.
    using Vkt = data::AreaVktTable;
    static_assert(Indexable<Vkt, Hour, Age, VehClass, Fuel, SubArea>);
    static_assert(!Indexable<Vkt, Age, Hour, VehClass, Fuel, SubArea>);
    static_assert(!Indexable<Vkt, int, int, VehClass, Fuel, int>);
    using Starts = data::AreaHourAgeTable;
    static_assert(Indexable<Starts, Age, Hour, VehClass, Fuel, SubArea>);
    static_assert(!Indexable<Starts, Hour, Age, VehClass, Fuel, SubArea>);
    static_assert(!Indexable<data::AreaAgePopTable, SubArea, VehClass, Fuel, Age>);
    static_assert(!Indexable<data::AreaAgePopTable, int, VehClass, Fuel, int>);
    static_assert(!Indexable<data::OdoAgeTable, int, Fuel, VehClass, SubArea>);
    // The area averages.
    static_assert(Indexable<engine::Area1VktTable, Hour, Age, VehClass, Fuel>);
    static_assert(!Indexable<engine::Area1VktTable, Age, Hour, VehClass, Fuel>);
    static_assert(Indexable<engine::Area1HourAgeTable, Age, Hour, VehClass, Fuel>);
    static_assert(!Indexable<engine::Area1HourAgeTable, Hour, Age, VehClass, Fuel>);
    static_assert(!Indexable<engine::AreaAgePop, int, VehClass, Fuel>);
    static_assert(!Indexable<engine::AreaOdoAge, Hour, Fuel, VehClass>);
    static_assert(!Indexable<engine::Area1DiurnalTable, int, Season>);
    static_assert(!Indexable<engine::SpdFracAvgTable, int, Age, VehClass, int>);
    // The population build, the activity sums and the speed fractions of a
    // sub-area.
    static_assert(!Indexable<engine::PopVec, int, Fuel>);
    static_assert(Indexable<engine::SurvCurve, Age, Fuel>);
    static_assert(!Indexable<engine::AgeDetailSums, Hour, VehClass, Fuel>);
    static_assert(!Indexable<engine::HourDetailSums, Age, VehClass, Fuel>);
    static_assert(Indexable<engine::SpdFracSubTable, int, Hour, VehClass, int, SubArea>);
    static_assert(!Indexable<engine::SpdFracSubTable, int, int, VehClass, int, int>);
    static_assert(!Indexable<data::TripDurPctTable, int, int, VehClass, Fuel>);
    SUCCEED();
}

}  // namespace
}  // namespace zanto::test
