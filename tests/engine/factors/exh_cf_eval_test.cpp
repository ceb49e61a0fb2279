// Component factors of the exhaust correction factors: temperature forms
// and floor, NOx humidity, altitude, load, the fuel-effect year groups and
// the high-idle factor.
#include "engine/factors/exh_cf_eval.hpp"

#include "data/exh_cf_tables.hpp"
#include "data/reset.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/engine_fixture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <cmath>

namespace zanto::engine {
namespace {

constexpr int kNonePetrol = 1, kTwcc = 10, kDiesel = 42;

// The tests write straight into process-wide tables and the area averages, so the fixture copies
// the ones they change before each test and puts them back afterwards. The built-in rates are
// loaded once for the suite, not per test: a test that writes another shared table must add it to
// the members, SetUp and TearDown, or its values reach the tests that run later.
class ExhCfEval : public test::EngineFixture {
protected:
    static void SetUpTestSuite() { data::Load_Rate_Defaults(); }
    // The base fixture goes first, so the copies hold the state it leaves; TearDown undoes this in
    // reverse order.
    void SetUp() override {
        EngineFixture::SetUp();
        area_ = Area1();
        tmpr_ = data::TMPR_COEF();
        g_ = data::FUEL_EFFECT_G();
        d_ = data::FUEL_EFFECT_D();
        base_ = data::NOX_HUM_BASE();
        coef_ = data::NOX_HUM_COEF();
    }
    void TearDown() override {
        Area1() = area_;
        data::TMPR_COEF() = tmpr_;
        data::FUEL_EFFECT_G() = g_;
        data::FUEL_EFFECT_D() = d_;
        data::NOX_HUM_BASE() = base_;
        data::NOX_HUM_COEF() = coef_;
        EngineFixture::TearDown();
    }
    // Gives the three regime sets the same coefficients, so the set passed to the evaluator does
    // not affect the expected value. The first table index is the coefficient number, 1 to 3.
    static void set_tmpr(int m, Pollutant p, int g, float c1, float c2, float c3) {
        for (RegimeSet r : {RegimeSet::NORM, RegimeSet::MODR, RegimeSet::HIGH}) {
            data::TMPR_COEF()(1, BasicMode{m}, p, TechGroup{g}, r) = c1;
            data::TMPR_COEF()(2, BasicMode{m}, p, TechGroup{g}, r) = c2;
            data::TMPR_COEF()(3, BasicMode{m}, p, TechGroup{g}, r) = c3;
        }
    }
    // These are copies by value; references would follow the tests' changes and restore nothing.
    AreaAverages area_;
    data::TmprCoefTable tmpr_;
    data::FuelEffectTable g_, d_;
    data::NoxHumTable base_, coef_;
};

// Three forms are told apart: a cubic in the distance from 75 F, an exponential in the same
// distance, and for PM a polynomial in the temperature itself. The first two give 1 at 75 F
// whatever the coefficients.
TEST_F(ExhCfEval, TemperatureFormsByClassCatalystAndFuel) {
    set_tmpr(2, Pollutant::THC, kTwcc, 0.002f, 1.0E-4f, 1.0E-6f);
    set_tmpr(2, Pollutant::CO, kTwcc, -0.02f, 0.01f, 0.0f);
    set_tmpr(2, Pollutant::PM, kTwcc, 1.9f, -0.012f, 0.0f);
    const float d = 40.0f - 75.0f;
    // With d = -35 this is 1.009625, while the exponential of the same c1 gives exp(-0.07), about
    // 0.932, so a wrongly chosen form cannot pass unnoticed.
    const float cubic = ((1.0E-6f * d + 1.0E-4f) * d + 0.002f) * d + 1.0f;
    struct Case {
        float t;
        Pollutant p;
        VehClass v;
        int k;
        Fuel f;
        float want;
    };
    // The first six rows keep temperature and pollutant and vary class, catalyst flag k (2 with, 1
    // without) or fuel, so each shows what selects the form. PM gives 1.42 at 40 F and 1.54 at 30
    // F, which a distance from 75 F would not.
    const Case cases[] = {
        {40.0f, Pollutant::THC, VehClass::PC, 2, Fuel::Petrol, cubic},                   // catalyst petrol
        {40.0f, Pollutant::THC, VehClass::P1, 2, Fuel::LPG, cubic},                      // LPG, class 17
        {40.0f, Pollutant::THC, VehClass::MC, 2, Fuel::Petrol, std::exp(0.002f * d)},    // motorcycles
        {40.0f, Pollutant::THC, VehClass::HGV7, 2, Fuel::Petrol, std::exp(0.002f * d)},  // heavy class
        {40.0f, Pollutant::THC, VehClass::PC, 2, Fuel::Diesel, std::exp(0.002f * d)},    // diesel
        {40.0f, Pollutant::THC, VehClass::PC, 1, Fuel::Petrol, std::exp(0.002f * d)},    // no catalyst
        {90.0f, Pollutant::CO, VehClass::PC, 1, Fuel::Petrol, std::exp(0.01f * 15.0f)},  // c2 from 75 F
        {40.0f, Pollutant::PM, VehClass::PC, 2, Fuel::Petrol, (0.0f * 40.0f - 0.012f) * 40.0f + 1.9f},
        {75.0f, Pollutant::CO, VehClass::PC, 1, Fuel::Petrol, 1.0f},
        {75.0f, Pollutant::THC, VehClass::PC, 2, Fuel::Petrol, 1.0f},
        {75.0f, Pollutant::SOx, VehClass::PC, 2, Fuel::Petrol, 1.0f},                    // zero coefficients
        {30.0f, Pollutant::PM, VehClass::PC, 2, Fuel::Petrol, (0.0f * 30.0f - 0.012f) * 30.0f + 1.9f},
    };
    // The group is the same in every row, even the diesel one: the form follows the fuel argument,
    // not the group number.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(TmprCF_Eval(c.t, c.p, BasicMode{2}, kTwcc, RegimeSet::NORM, c.v, c.k, c.f), c.want)
            << c.t << " " << static_cast<int>(c.p) << " " << static_cast<int>(c.v);
    // Zero coefficients of PM give 0, below the floor; a vanishing exponential too.
    EXPECT_EQ(TmprCF_Eval(50.0f, Pollutant::PM, BasicMode{3}, kTwcc, RegimeSet::NORM, VehClass::PC, 2, Fuel::Petrol),
              1.0f);
    set_tmpr(1, Pollutant::CO, kNonePetrol, -1.0f, 0.0f, 0.0f);
    const BasicMode m1{1};
    EXPECT_EQ(TmprCF_Eval(90.0f, Pollutant::CO, m1, kNonePetrol, RegimeSet::NORM, VehClass::PC, 1, Fuel::Petrol), 1.0f);
    // Below 75 F the exponent takes c1: -1 times -5 gives exp(5), about 148, so a large factor is
    // passed through uncapped here.
    EXPECT_EQ(TmprCF_Eval(70.0f, Pollutant::CO, m1, kNonePetrol, RegimeSet::NORM, VehClass::PC, 1, Fuel::Petrol),
              std::exp(-1.0f * -5.0f));
}

TEST_F(ExhCfEval, NoxHumidity) {
    data::NOX_HUM_BASE()(BasicMode{2}, TechGroup{kTwcc}, RegimeSet::NORM) = 75.0f;
    data::NOX_HUM_COEF()(BasicMode{2}, TechGroup{kTwcc}, RegimeSet::NORM) = -0.0047f;
    // Dry air has H = 0 grains, so the factor is (0 - 75) * -0.0047 + 1 = 1.3525.
    EXPECT_FLOAT_EQ(NOxHumCF_Eval(75.0f, 0.0f, BasicMode{2}, kTwcc, RegimeSet::NORM), 1.3525f);
    EXPECT_FLOAT_EQ(NOxHumCF_Eval(75.0f, 0.0f, BasicMode{10}, kTwcc, RegimeSet::NORM), 1.3525f);  // A = b = 0
    // With b = 0 the humidity drops out, and only the conversion from base 0 to 75 grains remains,
    // which is again 1.3525. Humid air therefore gives the same value as dry air.
    EXPECT_FLOAT_EQ(NOxHumCF_Eval(95.0f, 60.0f, BasicMode{10}, kTwcc, RegimeSet::NORM), 1.3525f);
    // Below 40 F the humidity is taken at 40 F.
    EXPECT_EQ(NOxHumCF_Eval(10.0f, 70.0f, BasicMode{2}, kTwcc, RegimeSet::NORM),
              NOxHumCF_Eval(40.0f, 70.0f, BasicMode{2}, kTwcc, RegimeSet::NORM));
    // The specific humidity is capped at 200 grains.
    const float capped = (200.0f - 75.0f) * -0.0047f + 1.0f;
    // Saturated air at 110 F holds well over 200 grains, so the cap decides: 125 * -0.0047 + 1 =
    // 0.4125.
    EXPECT_FLOAT_EQ(NOxHumCF_Eval(110.0f, 100.0f, BasicMode{2}, kTwcc, RegimeSet::NORM), capped);
    // A group whose rates hold at 58 grains.
    data::NOX_HUM_BASE()(BasicMode{2}, TechGroup{kDiesel}, RegimeSet::NORM) = 58.0f;
    data::NOX_HUM_COEF()(BasicMode{2}, TechGroup{kDiesel}, RegimeSet::NORM) = -0.0026f;
    // The group's own slope gives 1.195 at H = 0. The quotient 1.0799 / 1.0442 then moves the base
    // from 58 to 75 grains, for about 1.236. For a base of 75 the quotient is 1, which is why the
    // first case needs no such term.
    const float want = ((0.0f - 75.0f) * -0.0026f + 1.0f) * ((58.0f - 75.0f) * -0.0047f + 1.0f) /
                       (-0.0026f * (58.0f - 75.0f) + 1.0f);
    EXPECT_FLOAT_EQ(NOxHumCF_Eval(60.0f, 0.0f, BasicMode{2}, kDiesel, RegimeSet::NORM), want);
}

TEST_F(ExhCfEval, AltitudeAndLoad) {
    // The share is already 1 while the switch is off, so the factor of 1 comes from the switch
    // alone.
    Area1().sub56 = false;
    Area1().sub56_share = 1.0f;
    EXPECT_EQ(AltCF_Eval(Pollutant::NOx, BasicMode{2}, 1), 1.0f);
    Area1().sub56 = true;
    EXPECT_FLOAT_EQ(AltCF_Eval(Pollutant::NOx, BasicMode{2}, 1), 0.6f);
    EXPECT_FLOAT_EQ(AltCF_Eval(Pollutant::CO, BasicMode{6}, 230), 1.9f);
    EXPECT_EQ(AltCF_Eval(Pollutant::NOx, BasicMode{3}, 1), 1.0f);   // mode without altitude effect
    EXPECT_EQ(AltCF_Eval(Pollutant::NOx, BasicMode{2}, 8), 1.0f);   // group without it
    Area1().sub56_share = 0.5f;
    EXPECT_FLOAT_EQ(AltCF_Eval(Pollutant::THC, BasicMode{5}, 40), 1.15f);
    Area1().factor = 0.0f;
    EXPECT_EQ(LoadCF_Eval(Pollutant::THC, BasicMode{2}, 10), 1.0f);
}

TEST_F(ExhCfEval, FuelEffectYearGroups) {
    // Variant k holds k (seasonal) and 10 k (diesel programme).
    for (int k = 1; k <= 8; ++k) {
        // Distinct values per variant, with the second part ten times larger, let the sum show
        // which variants were read.
        data::FUEL_EFFECT_G()(BasicMode{2}, Pollutant::NOx, k, TechGroup{kDiesel}) = static_cast<float>(k);
        data::FUEL_EFFECT_D()(BasicMode{2}, Pollutant::NOx, k, TechGroup{kDiesel}) = static_cast<float>(10 * k);
    }
    // The evaluator is called with month 3 below, so it reads this entry; w weights the odd
    // seasonal variants and 1 - w the even ones.
    Area1().fuel_season(Season::Mar) = 1.25f;  // w = 0.75
    Area1().region_share(Fuel::Diesel) = 0.2f;
    const float w = 0.75f, s = 0.2f;
    struct Case {
        int y, age;
        float a, b;
    };
    // The calendar year is model year + age - 1, so the rows fall in 1990, 1993, 1997, 2003 and
    // 2009. The first gives 1.25 + 42 = 43.25. In 2003 the seasonal part is the mean of two pairs,
    // (5.25 + 7.25) / 2 = 6.25, and the total is 68.25.
    const Case cases[] = {
        {1990 - 1964, 1, w * 1 + (1 - w) * 2, 10 * s + 50 * (1 - s)},
        {1990 - 1964, 4, w * 3 + (1 - w) * 4, 10 * s + 50 * (1 - s)},
        {1995 - 1964, 3, w * 5 + (1 - w) * 6, 20 * s + 60 * (1 - s)},
        {2000 - 1964, 4, ((5 + 7) * w + (6 + 8) * (1 - w)) * 0.5f, 30 * s + 70 * (1 - s)},
        {2005 - 1964, 5, w * 7 + (1 - w) * 8, 40 * s + 80 * (1 - s)},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FuelCF_Eval(BasicMode{2}, Pollutant::NOx, kDiesel, c.y, c.age, 3), c.a + c.b)
            << c.y << " " << c.age;
    // Every pair of the parts' groups gives its own factor here: the year
    // classes are exactly the calendar years the factor tells apart.
    std::map<int, float> by_class;
    std::set<float> factors;
    // Model years 1965 to 2040 at ages 1 to 45 cover the calendar years 1965 to 2084.
    for (int y = 1; y <= 76; ++y)
        for (int age = 1; age <= 45; ++age) {
            const float f = FuelCF_Eval(BasicMode{2}, Pollutant::NOx, kDiesel, y, age, 3);
            const auto [it, fresh] = by_class.emplace(FuelYearClass(y + 1963 + age), f);
            if (fresh) {
                // A new class must bring a factor not seen before, so no two classes could be
                // merged. The comparison below checks the other direction: years of one class
                // agree exactly.
                EXPECT_TRUE(factors.insert(f).second) << "year " << y + 1963 + age;
            }
            EXPECT_EQ(it->second, f) << "year " << y + 1963 + age;
        }
    EXPECT_EQ(by_class.size(), 8U);  // the pairs the years 1965 to 2084 meet
    for (const auto& [k, f] : by_class) EXPECT_LT(k, kFuelYearClasses);
    // The built-in data: petrol PM and CO2 have neither part.
    EXPECT_EQ(FuelCF_Eval(BasicMode{2}, Pollutant::PM, kTwcc, 40, 3, 3), 1.0f);
    EXPECT_EQ(FuelCF_Eval(BasicMode{5}, Pollutant::CO2, kTwcc, 40, 3, 3), 1.0f);
    EXPECT_EQ(FuelCF_Eval(BasicMode{5}, Pollutant::THC, kTwcc, 40, 3, 3), 1.0f);
}

TEST_F(ExhCfEval, HighIdle) {
    Area1().fuel_season(Season::Jan) = 1.0f;
    Area1().fuel_season(Season::Feb) = 2.0f;
    // Both THC values fit the blend 0.39 r + 0.61, with r = 1.7 at a fuel season of 1 and r = 2.2
    // at 2.
    EXPECT_FLOAT_EQ(HiIdleCF_Eval(Pollutant::THC, BasicMode{7}, MonthsOfSeason(1)), 1.273f);
    EXPECT_FLOAT_EQ(HiIdleCF_Eval(Pollutant::THC, BasicMode{7}, MonthsOfSeason(2)), 1.468f);
    EXPECT_FLOAT_EQ(HiIdleCF_Eval(Pollutant::SOx, BasicMode{7}, MonthsOfSeason(2)), 1.0f);
    EXPECT_EQ(HiIdleCF_Eval(Pollutant::THC, BasicMode{2}, MonthsOfSeason(1)), 1.0f);
    // Set after the other factor cases, because from here on even mode 7 gives 1.
    option_flags().set(OptionFlag::HIID, true);
    EXPECT_EQ(HiIdleCF_Eval(Pollutant::THC, BasicMode{7}, MonthsOfSeason(1)), 1.0f);
    // Season 15 is the whole year, whereas a plain month is its own first month.
    EXPECT_EQ(MonthsOfSeason(15).count, 12);
    EXPECT_EQ(MonthsOfSeason(7).first, 7);
}

}  // namespace
}  // namespace zanto::engine
