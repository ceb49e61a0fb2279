// Tests of the population build: base data years, the back-cast, the
// forecast and its diesel commercial vehicle rules, the replacement
// programmes, the independence of a calendar year from the years run before
// it, and the alternate baseline's store.
#include "engine/pop_fixture.hpp"

#include "data/default_tables.hpp"
#include "data/survival.hpp"
#include "data/tg_fractions.hpp"
#include "engine/activity/pop_forecast.hpp"
#include "engine/activity/population.hpp"
#include "scenario/wis_unmet.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

using engine::PopVec;
using engine::SurvCurve;

constexpr VehClass kLGV3 = VehClass::LGV3;

class PopulationTest : public PopFixture {};

double class_total(int v, int d = 43) {
    double s = 0.0;
    for (int f = 1; f <= 3; ++f)
        for (int a = 1; a <= 45; ++a) s += PopFixture::pop(a, v, f, d);
    return s;
}

TEST_F(PopulationTest, BaseDataYearIsTheBuiltInTable) {
    build_year(2010);
    const auto& pb = data::POP_BASE();
    for (int v = 1; v <= 21; ++v)
        for (int a = 1; a <= 45; ++a) {
            float all = 0.0f;
            for (int f = 1; f <= 3; ++f) {
                const VehClass c = index_from<VehClass>(v);
                const float want = engine::IsModelClass(c) ? pb(Age{a}, c, index_from<Fuel>(f), 2010, kTerritorySlot) : 0.0f;
                ASSERT_EQ(pop(a, v, f), want) << a << " " << v << " " << f;
                all += pop(a, v, f);
            }
            ASSERT_FLOAT_EQ(pop(a, v, 4), all);
        }
    EXPECT_GT(class_total(1), 0.0);
    EXPECT_EQ(engine::Pop_State().pop_phase, 0);
    // No other sub-area has vehicles.
    EXPECT_EQ(class_total(1, 42), 0.0);
}

TEST_F(PopulationTest, BackCastStepByHand) {
    // Class LGV3, petrol: 100 vehicles at every age in 2002; survival 1
    // through age 9 and 0.25 from age 10, so that the ratio at age 10 is 4
    // and is capped at 2; growth 5 percent.
    auto& pb = data::POP_BASE();
    auto& lt = data::LT_Survival_Rate();
    for (int a = 1; a <= 45; ++a) pb(Age{a}, kLGV3, Fuel::Petrol, 2002, kTerritorySlot) = 100.0f;
    for (int k = 0; k <= 45; ++k) lt(Age{k}, kLGV3, Fuel::Petrol) = k < 10 ? 1.0f : 0.25f;
    data::Pop_Growth_Rate()(2001, kLGV3, Fuel::Petrol, kTerritorySlot) = 0.05f;

    build_year(2001);
    const double K = 0.00076706;
    const double tail = 100.0 * K / (1.0 - K);
    const double scale = 1.05 * 4500.0 / (4300.0 + 200.0 + tail);
    for (int a = 1; a <= 44; ++a)
        EXPECT_NEAR(pop(a, 3, 1), (a == 10 ? 200.0 : 100.0) * scale, 1e-3) << a;
    EXPECT_NEAR(pop(45, 3, 1), tail * scale, 1e-5);
    EXPECT_EQ(engine::Pop_State().pop_phase, -1);
}

TEST_F(PopulationTest, BackCastWithoutGrowthKeepsEachFuelTotal) {
    for (int y = 1997; y <= 2001; ++y)
        for (int f = 1; f <= 3; ++f) data::Pop_Growth_Rate()(y, kLGV3, index_from<Fuel>(f), kTerritorySlot) = 0.0f;
    double before[4] = {};
    for (int f = 1; f <= 3; ++f)
        for (int a = 1; a <= 45; ++a) before[f] += data::POP_BASE()(Age{a}, kLGV3, index_from<Fuel>(f), 2002, kTerritorySlot);
    build_year(1997);
    for (int f = 1; f <= 3; ++f) {
        double after = 0.0;
        for (int a = 1; a <= 45; ++a) after += pop(a, 3, f);
        EXPECT_NEAR(after, before[f], 1e-4 * std::max(1.0, before[f])) << f;
    }
}

TEST_F(PopulationTest, ForecastStepByHand) {
    PopVec P, Pn;
    SurvCurve S;
    for (int a = 1; a <= 45; ++a) P(Age{a}, Fuel::Petrol) = 10.0f;
    for (int k = 0; k <= 45; ++k)
        for (int f = 1; f <= 3; ++f) S(Age{k}, index_from<Fuel>(f)) = 1.0f - 0.01f * static_cast<float>(k);
    const float ff[3] = {0.5f, 0.3f, 0.2f};
    const float g[3] = {0.1f, 0.0f, 0.0f};
    engine::PopForeCast(ff, S, g, P, Pn, VehClass::FBSD, 2017, 1);
    double carried = 0.0;
    for (int a = 1; a <= 44; ++a) {
        const double want = 10.0 * (1.0 - 0.01 * a) / (1.0 - 0.01 * (a - 1));
        EXPECT_NEAR(Pn(Age{a + 1}, Fuel::Petrol), want, 1e-4) << a;
        carried += want;
    }
    const double sales = 495.0 - carried;
    EXPECT_NEAR(Pn(Age{1}, Fuel::Petrol), 0.5 * sales, 1e-3);
    EXPECT_NEAR(Pn(Age{1}, Fuel::Diesel), 0.3 * sales, 1e-3);
    EXPECT_NEAR(Pn(Age{1}, Fuel::LPG), 0.2 * sales, 1e-3);
}

TEST_F(PopulationTest, ForecastWithoutGrowthKeepsTheFleet) {
    for (int f = 1; f <= 3; ++f) data::Pop_Growth_Rate()(2017, VehClass::PC, index_from<Fuel>(f), kTerritorySlot) = 0.0f;
    double base = 0.0;
    for (int f = 1; f <= 3; ++f)
        for (int a = 1; a <= 45; ++a) base += data::POP_BASE()(Age{a}, VehClass::PC, index_from<Fuel>(f), 2016, kTerritorySlot);
    build_year(2017);
    EXPECT_NEAR(class_total(1), base, 1e-5 * base);
    EXPECT_EQ(engine::Pop_State().pop_phase, 1);
}

TEST_F(PopulationTest, PrivateCarSalesWithoutPetrolOrLpgGroupsAreNotMade) {
    PopVec P, Pn;
    SurvCurve S;
    S.fill(1.0f);
    for (int a = 1; a <= 45; ++a) P(Age{a}, Fuel::Petrol) = 10.0f;
    const float ff[3] = {0.0f, 1.0f, 0.0f};
    const float g[3] = {0.5f, 0.0f, 0.0f};
    engine::PopForeCast(ff, S, g, P, Pn, VehClass::PC, 2017, 1);
    EXPECT_EQ(Pn(Age{1}, Fuel::Petrol), 0.0f);
    EXPECT_EQ(Pn(Age{1}, Fuel::LPG), 0.0f);
    EXPECT_EQ(Pn(Age{1}, Fuel::Diesel), 0.0f);
}

TEST_F(PopulationTest, PhaseOutAndLifeLimitOfDieselCommercialVehicles) {
    PopVec P, Pn;
    SurvCurve S;
    S.fill(1.0f);
    for (int a = 1; a <= 45; ++a) P(Age{a}, Fuel::Diesel) = 100.0f;
    const float ff[3] = {0.0f, 1.0f, 0.0f};
    const float g[3] = {0.0f, 1.0f, 0.0f};  // room for every survivor
    // 2017: model years up to 1995 gone, 1996..1998 keep 20 percent, 1999..2001 two thirds.
    engine::PopForeCast(ff, S, g, P, Pn, kLGV3, 2017, 1);
    for (int a = 2; a <= 45; ++a) {
        const int my = 2017 - a + 1;
        const float want = my <= 1995 ? 0.0f : my <= 1998 ? 20.0f : my <= 2001 ? 66.6667f : 100.0f;
        EXPECT_NEAR(Pn(Age{a}, Fuel::Diesel), want, 1e-3) << my;
    }
    // 2030: model years 2014 and 2015 (ages 17, 16) have left after 15 years.
    Pn.zero();
    engine::PopForeCast(ff, S, g, P, Pn, kLGV3, 2030, 1);
    EXPECT_EQ(Pn(Age{16}, Fuel::Diesel), 0.0f);
    EXPECT_EQ(Pn(Age{17}, Fuel::Diesel), 0.0f);
    EXPECT_NEAR(Pn(Age{18}, Fuel::Diesel), 100.0f, 1e-3);
    // The option DCVS turns both off.
    option_flags().set(OptionFlag::DCVS, true);
    Pn.zero();
    engine::PopForeCast(ff, S, g, P, Pn, kLGV3, 2030, 1);
    EXPECT_NEAR(Pn(Age{16}, Fuel::Diesel), 100.0f, 1e-3);
}

TEST_F(PopulationTest, EuroIVScheduleMatchesItsTable) {
    const data::DcvProgram& iv = data::DCV_PROGRAM()(data::kDcvEuroIV);
    const float table[7][9] = {
        {0.495f, 0.990099f, 1.0f, 0, 0, 0, 0, 0, 0},
        {0.2475f, 0.657807f, 0.980583f, 1.0f, 0, 0, 0, 0, 0},
        {0.165f, 0.39521f, 0.653465f, 0.971429f, 1.0f, 0, 0, 0, 0},
        {0.12375f, 0.282454f, 0.393638f, 0.64918f, 0.962617f, 1.0f, 0, 0, 0},
        {0.099f, 0.219756f, 0.28165f, 0.392079f, 0.644951f, 0.954128f, 1.0f, 0, 0},
        {0.0825f, 0.179837f, 0.219269f, 0.280851f, 0.390533f, 0.640777f, 0.945946f, 1.0f, 0},
        {0.070714f, 0.152191f, 0.17951f, 0.218785f, 0.280057f, 0.388998f, 0.636656f, 0.938053f, 1.0f},
    };
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 9; ++j)
            EXPECT_NEAR(engine::DcvRemovalShare(iv, 2021 + i, 2021 + j), table[i][j], 2e-6) << i << " " << j;
    const data::DcvProgram& iii = data::DCV_PROGRAM()(data::kDcvEuroIII);
    const float iii_want[4] = {0.1f, 0.333333f, 0.8f, 1.0f};
    for (int y = 2018; y <= 2021; ++y) EXPECT_FLOAT_EQ(engine::DcvRemovalShare(iii, 2020, y), iii_want[y - 2018]);
}

TEST_F(PopulationTest, ReplacementProgrammeRetiresItsGroupsShare) {
    // Model year 2002 of LGV3: half in the programme's group 183, half in
    // diesel group 42; in 2018 (age 17) EuroIIIDCV removes 10 percent of
    // the programme's half.
    auto& fr = data::EXH_TG_FRAC();
    for (int t = 1; t <= kTechGroupCount; ++t) fr(t, 2002, kLGV3) = 0.0f;
    fr(183, 2002, kLGV3) = 50.0f;
    fr(42, 2002, kLGV3) = 50.0f;
    PopVec Pn;
    Pn(Age{17}, Fuel::Diesel) = 100.0f;
    Pn(Age{17}, Fuel::Petrol) = 7.0f;
    engine::Apply_DCV_Program(Pn, kLGV3, 2018, data::DCV_PROGRAM()(data::kDcvEuroIII));
    EXPECT_NEAR(Pn(Age{17}, Fuel::Diesel), 95.0f, 1e-4);
    EXPECT_EQ(Pn(Age{17}, Fuel::Petrol), 7.0f);
    EXPECT_NEAR(fr(183, 2002, kLGV3), 100.0f * 45.0f / 95.0f, 1e-3);
    EXPECT_NEAR(fr(42, 2002, kLGV3), 100.0f * 50.0f / 95.0f, 1e-3);
    // Outside the programme's years nothing changes.
    engine::Apply_DCV_Program(Pn, kLGV3, 2022, data::DCV_PROGRAM()(data::kDcvEuroIII));
    EXPECT_NEAR(Pn(Age{17}, Fuel::Diesel), 95.0f, 1e-4);
}

// A calendar year's results do not depend on the years run before it.
class YearIndependenceTest : public PopulationTest, public ::testing::WithParamInterface<int> {};

TEST_P(YearIndependenceTest, SameResultAloneAndAfterEarlierYears) {
    const int base_year = GetParam();
    prepare_scenario();
    for (int y = 2017; y <= 2025; ++y) build_year(y, base_year);
    const data::AreaAgePopTable pop_seq = data::ALL_AREA_AGE_POP();
    const data::TgFracTable frac_seq = data::EXH_TG_FRAC();
    const data::AreaVktTable vkt_seq = data::AREA_VKT();
    const data::AreaHourAgeTable idle_seq = data::AREA_IDLE();

    data::Reset_All_ProgData();
    engine::ResetPopEditFlags();
    prepare_scenario();
    build_year(2025, base_year);
    EXPECT_TRUE(bit_equal(pop_seq, data::ALL_AREA_AGE_POP()));
    EXPECT_TRUE(bit_equal(frac_seq, data::EXH_TG_FRAC()));
    EXPECT_TRUE(bit_equal(vkt_seq, data::AREA_VKT()));
    EXPECT_TRUE(bit_equal(idle_seq, data::AREA_IDLE()));
}
INSTANTIATE_TEST_SUITE_P(BaseYears, YearIndependenceTest, ::testing::Values(-1, 2018));

TEST_F(PopulationTest, AlternateBaselineStoreBelongsToItsScenarioAndBaseYear) {
    prepare_scenario();
    build_year(2020, 2016);
    const double from_2016 = class_total(1);
    // Another scenario with base year 2019 builds its own store.
    scenario::ScenRec other;
    scenario::CopyScenRec(scen, other);
    other.scen_no = 2;
    data::Load_ProgConst_Defaults();
    RunPosition p = step_for(2020, 2019);
    engine::WIS_Read_Pop(other, p);
    double other_total = class_total(1);
    // The 2019 store is the 2016 data carried to 2019, not scenario 1's.
    const auto& store = data::POP_BASE();
    double stored = 0.0;
    for (int f = 1; f <= 3; ++f)
        for (int a = 1; a <= 45; ++a) stored += store(Age{a}, VehClass::PC, index_from<Fuel>(f), 2016, kSpareSlot);
    double base2016 = 0.0;
    for (int f = 1; f <= 3; ++f)
        for (int a = 1; a <= 45; ++a) base2016 += store(Age{a}, VehClass::PC, index_from<Fuel>(f), 2016, kTerritorySlot);
    EXPECT_NE(stored, base2016);
    EXPECT_GT(other_total, 0.0);
    EXPECT_GT(from_2016, 0.0);
    // An alternate base year inside the base data gives the base data.
    data::Load_ProgConst_Defaults();
    RunPosition q = step_for(2017, 2016);
    engine::WIS_Read_Pop(scen, q);
    double again = 0.0;
    for (int f = 1; f <= 3; ++f)
        for (int a = 1; a <= 45; ++a) again += store(Age{a}, VehClass::PC, index_from<Fuel>(f), 2016, kSpareSlot);
    EXPECT_DOUBLE_EQ(again, base2016);
}

TEST_F(PopulationTest, FuelSplitFromTechnologyGroups) {
    auto& fr = data::EXH_TG_FRAC();
    for (int t = 1; t <= kTechGroupCount; ++t) fr(t, 2000, VehClass::PC) = fr(t, 2000, VehClass::P1) = 0.0f;
    fr(1, 2000, VehClass::PC) = 60.0f;   // G
    fr(42, 2000, VehClass::PC) = 30.0f;  // D
    fr(12, 2000, VehClass::PC) = 10.0f;  // L
    fr(1, 2000, VehClass::P1) = 100.0f;  // outside the model's classes
    engine::Fuel_Fracs_From_TG();
    const auto& ex = engine::TG_FUEL_FRAC_EXH();
    EXPECT_FLOAT_EQ(ex(Fuel::Petrol, 2000, VehClass::PC), 0.6f);
    EXPECT_FLOAT_EQ(ex(Fuel::Diesel, 2000, VehClass::PC), 0.3f);
    EXPECT_FLOAT_EQ(ex(Fuel::LPG, 2000, VehClass::PC), 0.1f);
    EXPECT_EQ(ex(Fuel::Petrol, 2000, VehClass::P1), 0.0f);
}

// A technology group's fuel by its letter, kNoFuel for a group without one
// (or outside the groups); such a group enters no fuel's share.
TEST_F(PopulationTest, TechnologyGroupFuelByItsLetter) {
    struct Case {
        data::TgKind kind;
        int group;
        Fuel want;
    };
    const Case cases[] = {
        {data::TgKind::Exhaust, 1, Fuel::Petrol},      {data::TgKind::Exhaust, 42, Fuel::Diesel},
        {data::TgKind::Exhaust, 12, Fuel::LPG},        {data::TgKind::Exhaust, 75, kNoFuel},
        {data::TgKind::Exhaust, 0, kNoFuel},           {data::TgKind::Exhaust, kTechGroupCount + 1, kNoFuel},
        {data::TgKind::Evaporative, 16, Fuel::LPG},    {data::TgKind::Evaporative, 12, Fuel::Petrol},
        {data::TgKind::Evaporative, 42, kNoFuel},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::TgFuel(c.kind, c.group), c.want) << c.group;
        if (c.kind == data::TgKind::Exhaust) {
            EXPECT_EQ(engine::ExhTgFuel(c.group), c.want) << c.group;
        }
    }

    auto& fr = data::EXH_TG_FRAC();
    for (int t = 1; t <= kTechGroupCount; ++t) fr(t, 2000, VehClass::PC) = 0.0f;
    fr(1, 2000, VehClass::PC) = 60.0f;   // G
    fr(75, 2000, VehClass::PC) = 40.0f;  // no fuel
    engine::Fuel_Fracs_From_TG();
    const auto& ex = engine::TG_FUEL_FRAC_EXH();
    EXPECT_FLOAT_EQ(ex(Fuel::Petrol, 2000, VehClass::PC), 0.6f);
    EXPECT_EQ(ex(Fuel::Diesel, 2000, VehClass::PC), 0.0f);
    EXPECT_EQ(ex(Fuel::LPG, 2000, VehClass::PC), 0.0f);
}

// A replacement programme or a programme year whose fuel number is none of
// the three fuels moves no vehicle of any fuel.
TEST_F(PopulationTest, ProgrammeWithoutAFuelMovesNoVehicles) {
    auto& fr = data::EXH_TG_FRAC();
    const data::TgFracTable fractions = fr;
    for (const int number : {0, 4, -1}) {
        fr = fractions;
        for (int t = 1; t <= kTechGroupCount; ++t) fr(t, 2002, kLGV3) = 0.0f;
        fr(183, 2002, kLGV3) = 50.0f;
        fr(42, 2002, kLGV3) = 50.0f;
        data::DcvProgram prog = data::DCV_PROGRAM()(data::kDcvEuroIII);
        prog.fuel = number;
        PopVec Pn;
        Pn(Age{17}, Fuel::Petrol) = 7.0f;
        Pn(Age{17}, Fuel::Diesel) = 100.0f;
        Pn(Age{17}, Fuel::LPG) = 3.0f;
        engine::Apply_DCV_Program(Pn, kLGV3, 2018, prog);
        EXPECT_EQ(Pn(Age{17}, Fuel::Petrol), 7.0f) << number;
        EXPECT_EQ(Pn(Age{17}, Fuel::Diesel), 100.0f) << number;
        EXPECT_EQ(Pn(Age{17}, Fuel::LPG), 3.0f) << number;

        // A programme year: every vehicle ages as it is (no survival loss here).
        fr = fractions;
        data::DcvYearTgRec rec = data::DCV_YEAR_TG()(2020);
        rec.fuel = number;
        PopVec P, next;
        SurvCurve S;
        S.fill(1.0f);
        for (int a = 1; a <= 45; ++a)
            for (Fuel f : index_range(Fuel::Petrol, Fuel::LPG))
                P(Age{a}, f) = static_cast<float>(10 * a + index_value(f));
        engine::ForeCast_Stages(2020, kLGV3, S, next, P, rec);
        for (int a = 2; a <= 45; ++a)
            for (Fuel f : index_range(Fuel::Petrol, Fuel::LPG))
                EXPECT_EQ(next(Age{a}, f), P(Age{a - 1}, f)) << number << " " << a << " " << index_value(f);
    }
    fr = fractions;
}

// The exhaust fractions of a class and model year that the reader tells of
// as read by no calculation of a run whose Vehicles it is not (the
// population forecast of the run's years reads none of them), held against
// the population build itself: moved to another fuel and to a programme's
// group, they leave every vehicle of every class, the fuel split of every
// other class and model year and every other row of the fractions as they
// were. The growth differs by fuel, so the fleets' targets follow each fuel's
// vehicles and fleets above their target are scaled: a fraction the build
// reads moves vehicles, and some of those the reader does not tell of do.
TEST_F(PopulationTest, ExhaustFractionsTheReaderTellsOfLeaveThePopulationAsItWas) {
    auto& growth = data::Pop_Growth_Rate();
    for (int y = 2017; y <= 2041; ++y)
        for (VehClass v : kVehClasses)
            for (Fuel f : kFuels) growth(y, v, f, kTerritorySlot) = f == Fuel::Petrol ? -0.3f : 0.05f;
    scen.mode = scenario::kModeQuilmard;
    scen.veh.fill(false);
    scen.myr.fill(true);
    struct Run {
        int cal_year, base_year;
    };
    const Run runs[] = {{2020, -1}, {2030, 2010}, {2022, 2025}};
    const VehClass classes[] = {VehClass::PC, kLGV3, VehClass::MC};
    // The model years about the bounds of what the forecasts read: their
    // years, the programme stages' model years from 44 years before, the
    // replacement programmes' model years.
    const int model_years[] = {1965, 1966, 1967, 1972, 1973, 1974, 1975, 1976, 1986, 2001, 2002, 2006, 2007, 2012,
                               2013, 2016, 2017, 2018, 2019, 2020, 2021, 2022, 2024, 2025, 2026, 2029, 2030, 2031,
                               2040};
    int told = 0, moved = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE(std::to_string(run.cal_year) + " from " + std::to_string(run.base_year));
        scen.cyr.fill(false);
        scen.cyr(run.cal_year) = true;
        scen.byr.fill(false);
        if (run.base_year != -1) scen.byr(run.base_year) = true;
        auto build = [&](const scenario::WISItem* edit) {
            scen.wis.clear();
            if (edit) scen.wis.push_back(*edit);
            prepare_scenario();
            engine::ResetPopEditFlags();
            RunPosition p = step_for(run.cal_year, run.base_year);
            engine::WIS_Read_Pop(scen, p);
        };
        build(nullptr);
        const data::AreaAgePopTable pop0 = data::ALL_AREA_AGE_POP();
        const data::TgFracTable frac0 = data::EXH_TG_FRAC();
        const engine::TgFuelFrac split0 = engine::TG_FUEL_FRAC_EXH();
        for (VehClass v : classes)
            for (const int m : model_years) {
                scenario::WISItem e;
                e.item_type = 9;
                e.applies_to.veh_class = index_value(v);
                e.applies_to.myr_index = m - kFirstModelYear + 1;
                scenario::WISArray a({10, 2, 1, 1});
                for (int i = 1; i <= 10; ++i) a.at(i, 1) = a.at(i, 2) = -1.0f;
                a.at(1, 1) = 50.0f;  // petrol
                a.at(1, 2) = 39.0f;
                a.at(2, 1) = 50.0f;  // diesel, a group of the programmes of LGV3
                a.at(2, 2) = 184.0f;
                e.array = std::move(a);
                const std::string reason = scenario::WIS_UnmetReason(scen, e);
                build(&e);
                const bool same_pop = bit_equal(pop0, data::ALL_AREA_AGE_POP());
                if (reason.empty()) {
                    moved += !same_pop;
                    continue;
                }
                ++told;
                ASSERT_TRUE(same_pop) << index_value(v) << " " << m << ": " << reason;
                // The edited row itself apart.
                data::TgFracTable frac = data::EXH_TG_FRAC();
                engine::TgFuelFrac split = engine::TG_FUEL_FRAC_EXH();
                for (int g = 1; g <= kTechGroupCount; ++g) frac(g, m, v) = frac0(g, m, v);
                for (Fuel f : kFuels) split(f, m, v) = split0(f, m, v);
                ASSERT_TRUE(bit_equal(frac, frac0)) << index_value(v) << " " << m << ": " << reason;
                ASSERT_TRUE(bit_equal(split, split0)) << index_value(v) << " " << m << ": " << reason;
            }
    }
    // Both kinds are met, and the fractions the forecast reads do act.
    EXPECT_GT(told, 0);
    EXPECT_GT(moved, 0);
}

// The exhaust rows the forecast writes anew from the vehicles of each group
// (engine::ForecastRewritesExhFracs, which the reader asks of a detailed
// run's edits), held against the population build: the private cars of a
// model year moved from the built-in 96.681 % petrol, 3.319 % diesel to 70 %
// and 30 % leave a row written so with the fuels' shares of the row without
// the edit, and every other row as given.
TEST_F(PopulationTest, TheRowsTheForecastWritesAnewHoldTheVehiclesSharesBetweenFuels) {
    scen.mode = scenario::kModeQuilmard;
    scen.veh.fill(false);
    scen.myr.fill(true);
    auto fuel_shares = [](int m) {
        std::vector<double> shares(3, 0.0);
        for (int g = 1; g <= kTechGroupCount; ++g) {
            const Fuel f = engine::ExhTgFuel(g);
            if (IsFuel(f))
                shares[static_cast<std::size_t>(index_value(f) - 1)] += data::EXH_TG_FRAC()(g, m, VehClass::PC);
        }
        return shares;
    };
    int written = 0, as_given = 0;
    for (const int cal_year : {2018, 2020, 2030}) {
        scen.cyr.fill(false);
        scen.cyr(cal_year) = true;
        scen.byr.fill(false);
        auto build = [&](const scenario::WISItem* edit) {
            scen.wis.clear();
            if (edit) scen.wis.push_back(*edit);
            prepare_scenario();
            engine::ResetPopEditFlags();
            RunPosition p = step_for(cal_year, -1);
            engine::WIS_Read_Pop(scen, p);
        };
        for (const int m : {2017, 2018, 2019, 2020, 2026, 2027, 2028, 2029, 2030}) {
            if (m > cal_year) continue;
            SCOPED_TRACE(std::to_string(m) + " in " + std::to_string(cal_year));
            build(nullptr);
            const std::vector<double> before = fuel_shares(m);
            scenario::WISItem e;
            e.item_type = 9;
            e.applies_to.veh_class = index_value(VehClass::PC);
            e.applies_to.myr_index = m - kFirstModelYear + 1;
            scenario::WISArray a({10, 2, 1, 1});
            for (int i = 1; i <= 10; ++i) a.at(i, 1) = a.at(i, 2) = -1.0f;
            a.at(1, 1) = 70.0f;
            a.at(1, 2) = 39.0f;
            a.at(2, 1) = 30.0f;
            a.at(2, 2) = 177.0f;
            e.array = std::move(a);
            build(&e);
            bool rewritten = false;
            for (int y = 2017; y <= cal_year; ++y)
                rewritten = rewritten || engine::ForecastRewritesExhFracs(VehClass::PC, m, y);
            const std::vector<double> after = fuel_shares(m);
            if (rewritten) {
                ++written;
                for (std::size_t f = 0; f < 3; ++f) EXPECT_NEAR(after[f], before[f], 1e-3) << "fuel " << f + 1;
            } else {
                ++as_given;
                EXPECT_EQ(data::EXH_TG_FRAC()(39, m, VehClass::PC), 70.0f);
                EXPECT_EQ(data::EXH_TG_FRAC()(177, m, VehClass::PC), 30.0f);
            }
        }
    }
    EXPECT_GT(written, 0);
    EXPECT_GT(as_given, 0);
}

TEST_F(PopulationTest, OdometerIsTheRunningAccrual) {
    auto& acc = data::ACCRUAL_AGE();
    for (int a = 1; a <= 45; ++a) acc(Age{a}, Fuel::Diesel, VehClass::P2, SubArea{12}) = 10000.0f;
    build_year(2010);
    for (int a = 1; a <= 45; ++a)
        EXPECT_FLOAT_EQ(data::ODO_AGE()(Age{a}, Fuel::Diesel, VehClass::P2, SubArea{12}), static_cast<float>(a));
}

TEST_F(PopulationTest, OneAreaOptionBuildsOnlyTheSelectedSubAreas) {
    option_flags().set(OptionFlag::ONEA, true);
    RunPosition p = step_for(2010);
    p.sub_area = 12;
    engine::WIS_Read_Pop(scen, p);
    for (int v = 1; v <= 16; ++v) EXPECT_EQ(class_total(v), 0.0) << v;
    EXPECT_GT(data::ODO_AGE()(Age{5}, Fuel::Petrol, VehClass::PC, SubArea{12}), 0.0f);
    EXPECT_EQ(data::ODO_AGE()(Age{5}, Fuel::Petrol, VehClass::PC, kTerritorySlot), 0.0f);
}

TEST_F(PopulationTest, CalendarYearBasisNotices) {
    scenario::ClearAltBaseYr();
    scen.use_file(1) = true;
    scen.use_file(3) = true;
    build_year(2010);
    const auto& lines = headless().console.lines();
    int growth = -1, survival = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (lines[i].find("Population Growth File Ignored!") != std::string::npos) growth = i;
        if (lines[i].find("Survival File Ignored!") != std::string::npos) survival = i;
    }
    EXPECT_GE(growth, 0);
    EXPECT_GT(survival, growth);
    scenario::ResetEditFlags();
    headless().console.clear();
    build_year(2010);
    EXPECT_FALSE(console_has("Ignored!"));
}

}  // namespace
}  // namespace zanto::test
