// Evaporative basic rates of a technology group: the regime fractions and
// their rescaling, the cleared evaporative basic-rate entries, the age range,
// the hot-soak equations and class factor, the running-loss trip increments,
// the resting and diurnal losses of both layouts with their multi-day days,
// and the refusal of bad steps and non-finite rates.
#include "engine/factors/evap_rates.hpp"

#include "core/checked_output.hpp"
#include "engine/factors/evap_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zanto::test {
namespace {

using engine::EV_REGFRAC;
using engine::Regime;
using engine::RUN_ARRAYS;

// The running-loss increments of one slot, every bin, regime and age.
std::vector<float> trip_slot(int slot) {
    const float* first = &engine::EV_RUNLS_TRIP()(1, Regime::Normal, Age{1}, static_cast<TgSlot>(slot));
    return {first, first + engine::kEvTripBins * 5 * 45};
}

float frac(int r, int age, int mode, int slot) {
    return EV_REGFRAC()(static_cast<Regime>(r), static_cast<Age>(age), static_cast<BasicMode>(mode),
                        static_cast<TgSlot>(slot));
}

class EvapRates : public EvapFixture {
protected:
    void SetUp() override {
        EvapFixture::SetUp();
        use_talvek();
    }
    void calc() { engine::Calc_Evap_TG_BER(scen, pos); }
    // Sets the fraction curves of a group and mode: Normal and Moderate
    // constants, the rest empty.
    static void set_fracs(int g, int mode, float normal, float moderate) {
        data::EvRegFracCoefTable& t = data::EV_REGFRAC_COEF();
        for (int grp = 1; grp <= 5; ++grp)
            for (int i = 1; i <= 4; ++i) t(i, grp, static_cast<BasicMode>(mode), static_cast<TechGroup>(g)) = 0.0f;
        t(1, 5, static_cast<BasicMode>(mode), static_cast<TechGroup>(g)) = normal;
        t(4, 5, static_cast<BasicMode>(mode), static_cast<TechGroup>(g)) = 1.0f;
        t(1, 4, static_cast<BasicMode>(mode), static_cast<TechGroup>(g)) = moderate;
        t(4, 4, static_cast<BasicMode>(mode), static_cast<TechGroup>(g)) = 1.0f;
    }
};

TEST_F(EvapRates, RegimeFractionsFollowTheCurvesAndSumToOne) {
    engine::AgeRange() = {1, 44};
    calc();
    // Group 1, hot soak, age 1: 0.616255, 0.40618, 0.000737 sum to 1.023172 and are rescaled.
    const float want[5] = {0.602299f, 0.396981f, 0.000720f, 0.0f, 0.0f};
    for (int r = 1; r <= 5; ++r) EXPECT_NEAR(frac(r, 1, 1, 1), want[r - 1], 1.5e-6) << r;
    for (int a : {1, 10, 45})
        for (int m : {1, 2, 3, 4, 6, 7}) {
            float sum = 0.0f;
            for (int r = 1; r <= 5; ++r) sum += frac(r, a, m, 1);
            EXPECT_NEAR(sum, 1.0f, 1e-6) << "age " << a << " mode " << m;
        }
    for (int m : {5, 8, 9, 10}) EXPECT_EQ(frac(1, 1, m, 1), 0.0f) << m;  // no such modes
}

TEST_F(EvapRates, SumsWithinTheToleranceAreKeptOthersRescaled) {
    struct Case {
        float normal, moderate, want_normal, want_moderate;
    };
    const Case cases[] = {
        {0.9999996f, 0.0f, 0.9999996f, 0.0f},                            // kept
        {0.5f, 0.500001f, 0.5f / 1.000001f, 0.500001f / 1.000001f},      // rescaled
        {0.0f, 0.0f, 0.0f, 0.0f},                                        // all zero kept
        {-0.2f, 0.5f, 0.0f, 1.0f},                                       // negative held at 0
    };
    set_group(1, 50);
    for (const Case& c : cases) {
        set_fracs(50, 3, c.normal, c.moderate);
        calc();
        EXPECT_FLOAT_EQ(frac(1, 2, 3, 1), c.want_normal) << c.normal;
        EXPECT_FLOAT_EQ(frac(2, 2, 3, 1), c.want_moderate) << c.normal;
        EXPECT_EQ(frac(3, 2, 3, 1), 0.0f);
    }
}

TEST_F(EvapRates, EvaporativeBasicRateEntriesAreClearedForTheAgesOfTheStep) {
    engine::RunArray& ber = RUN_ARRAYS().TG_BER_NO_IM;
    for (int a = 1; a <= 45; ++a)
        for (int m = 1; m <= 10; ++m)
            for (int set = 0; set <= 3; ++set) ber(a, 4, m, 1, set) = 7.0f;
    engine::AgeRange() = {1, 3};
    calc();
    for (int a = 1; a <= 4; ++a)
        for (int m : {1, 2, 3, 4, 6, 7})
            for (int set = 0; set <= 3; ++set) EXPECT_EQ(ber(a, 4, m, 1, set), 0.0f) << a << " " << m << " " << set;
    EXPECT_EQ(ber(5, 4, 1, 1, 0), 7.0f);  // past the step's ages
    for (int r = 1; r <= 5; ++r)
        for (BasicMode m : index_range<BasicMode>(1, 7))
            EXPECT_EQ(engine::REG_BER()(2, Pollutant::EvapHC, m, static_cast<Regime>(r)), 0.0f);
}

// The regime fractions reach the age after the step's last in every type
// (the I/M model reads them), and so do the hot-soak rates of the rate type;
// the inventory, which reads its model year's age only, gets the rates of
// the step's ages.
TEST_F(EvapRates, TheAgeRangeEndsOneAfterTheLastAgeOfTheStep) {
    struct Case {
        int first, last, ages;
    };
    for (bool talvek : {true, false}) {
        if (talvek) use_talvek();
        else use_zanto({75.0f});
        for (const Case& c : {Case{1, 3, 4}, Case{1, 44, 45}, Case{1, 45, 45}, Case{1, 0, 1}, Case{7, 7, 8}}) {
            engine::Zero_CF_ModelYear_Work();
            engine::AgeRange() = {c.first, c.last};
            calc();
            for (int a = 1; a <= 45; ++a) {
                const bool rate = talvek ? a >= c.first && a <= c.last : a <= c.ages;
                EXPECT_EQ(frac(2, a, 1, 1) > 0.0f, a <= c.ages) << talvek << " " << c.last << " age " << a;
                EXPECT_EQ(RUN_ARRAYS().EV_HTSK(Age{a}, Regime{1}, TgSlot{1}) > 0.0f, rate) << talvek << " " << c.last << " age " << a;
                // (Group 1's Normal base is below 0.)
                EXPECT_EQ(RUN_ARRAYS().EV_RUNLS(Age{a}, Regime{1}, TgSlot{1}) != 0.0f, rate) << talvek << " " << c.last << " age " << a;
            }
            // The running-loss increments after the steps before are those
            // of this step on an empty table: no age an earlier, wider step
            // wrote is left over.
            const std::vector<float> after = trip_slot(1);
            engine::EV_RUNLS_TRIP().zero();
            calc();
            EXPECT_EQ(after, trip_slot(1)) << talvek << " " << c.first << ".." << c.last;
            const bool any = std::any_of(after.begin(), after.end(), [](float v) { return v != 0.0f; });
            EXPECT_EQ(any, c.last >= c.first || !talvek) << talvek << " " << c.first << ".." << c.last;
        }
    }
}

// The model-year clearing of the regime fractions clears the slots written
// since the clearing before (their writers note them), also when a model
// year uses fewer or lower slots than the one before it, and when two
// clearings follow each other; nothing of any slot is left over.
TEST_F(EvapRates, TheModelYearClearingLeavesNoRegimeFractionOfAnySlot) {
    engine::AgeRange() = {1, 44};
    const auto all_zero = [] {
        const float* p = EV_REGFRAC().data();
        return std::all_of(p, p + engine::EvRegFracTable::size(), [](float v) { return v == 0.0f; });
    };
    const std::vector<std::vector<int>> model_years = {{1, 2, 3}, {7}, {2}, {}, {10, 1}, {4, 9}};
    for (const std::vector<int>& slots : model_years) {
        for (int s : slots) {
            pos.tg_slot = s;
            calc();
            ASSERT_GT(frac(1, 1, 1, s), 0.0f) << "slot " << s;
        }
        engine::Zero_CF_ModelYear_Work();
        EXPECT_TRUE(all_zero()) << "after slots " << ::testing::PrintToString(slots);
    }
    pos.tg_slot = 1;
}

TEST_F(EvapRates, HotSoakEquationsByType) {
    set_group(1, 50);
    for (int r = 1; r <= 5; ++r) {
        zm(r, 1, 50) = 0.1f * static_cast<float>(r);
        dr(r, 1, 50) = 0.01f;
    }
    set_area(75.0f, 9.0f, 2.0f);  // odometer 2 per year of age
    struct Case {
        int type;
        float want_age3;  // regime 1 at age 3
    };
    const Case cases[] = {
        {1, 0.1f + 3 * 0.01f},            // linear in age
        {2, 0.1f + 6 * 0.01f},            // linear in odometer (10,000 miles)
        {3, std::exp(0.1f + 3 * 0.01f)},  // exponential in age
        {4, std::exp(0.1f + 6 * 0.01f)},  // exponential in odometer
        {0, 0.0f},                        // no equation: rate 0
        {5, 0.0f},
    };
    for (const Case& c : cases) {
        // An exponential group first: nothing of it is kept for the next group.
        for (int r = 1; r <= 5; ++r) data::EV_HTSK_EQTYPE()(static_cast<Regime>(r), static_cast<TechGroup>(50)) = 3;
        calc();
        for (int r = 1; r <= 5; ++r)
            data::EV_HTSK_EQTYPE()(static_cast<Regime>(r), static_cast<TechGroup>(50)) = c.type;
        calc();
        EXPECT_FLOAT_EQ(RUN_ARRAYS().EV_HTSK(Age{3}, Regime{1}, TgSlot{1}), c.want_age3) << c.type;
        // Very High and Super High stay 0 whatever their equations give.
        EXPECT_EQ(RUN_ARRAYS().EV_HTSK(Age{3}, Regime{4}, TgSlot{1}), 0.0f);
        EXPECT_EQ(RUN_ARRAYS().EV_HTSK(Age{3}, Regime{5}, TgSlot{1}), 0.0f);
    }
}

TEST_F(EvapRates, HotSoakClassFactorScalesNormalAndModerateOfGroups15_17_35_37) {
    struct Case {
        int group, veh_class;
        float factor;
    };
    const Case cases[] = {{15, 3, 1.3f}, {14, 3, 1.0f}, {17, 4, 1.8f}, {35, 9, 2.0f}, {37, 16, 1.0f}, {15, 1, 1.0f}};
    for (const Case& c : cases) {
        set_group(1, c.group);
        pos.veh_class = index_from<VehClass>(1);
        calc();
        float base[4];
        for (int r = 1; r <= 3; ++r) base[r] = RUN_ARRAYS().EV_HTSK(Age{2}, Regime{r}, TgSlot{1});
        pos.veh_class = index_from<VehClass>(c.veh_class);
        calc();
        EXPECT_FLOAT_EQ(RUN_ARRAYS().EV_HTSK(Age{2}, Regime{1}, TgSlot{1}), base[1] * c.factor) << c.group << " " << c.veh_class;
        EXPECT_FLOAT_EQ(RUN_ARRAYS().EV_HTSK(Age{2}, Regime{2}, TgSlot{1}), base[2] * c.factor) << c.group << " " << c.veh_class;
        EXPECT_FLOAT_EQ(RUN_ARRAYS().EV_HTSK(Age{2}, Regime{3}, TgSlot{1}), base[3]) << c.group << " " << c.veh_class;
        EXPECT_GT(base[1], 0.0f);
    }
}

TEST_F(EvapRates, RunningLossIncrementsByTripDuration) {
    // Trip bins: 1, 2, 3, 4, 5, 10, 15, 20, 25, 30 ... minutes.
    set_group(1, 50);
    struct Case {
        float base, a, b;
        int bin;
        float want;  // increment
    };
    const Case cases[] = {
        {2.0f, 0.5f, 0.01f, 9, 25 * 0.5f + 625 * 0.01f},                   // 25 minutes: the quadratic
        {2.0f, 0.5f, 0.01f, 10, 0.2f * 2.0f + 30 * (0.5f + 25 * 0.01f)},   // 30 minutes: the straight line
        {10.0f, 20.0f, 0.0f, 10, 340.0f},                                  // capped at 350 - base
        {-1.0f, 0.01f, 0.0f, 1, 1.0f},                                     // base + increment never below 0
        {1.0f, 0.0f, 0.0f, 124, 600.0f / 25.0f - 1.0f},                    // 600 minutes, base alone
    };
    for (const Case& c : cases) {
        zm(1, 2, 50) = c.base;
        data::EV_RUNLS_TRIP_A()(Regime::Normal, static_cast<TechGroup>(50)) = c.a;
        data::EV_RUNLS_TRIP_B()(Regime::Normal, static_cast<TechGroup>(50)) = c.b;
        calc();
        EXPECT_FLOAT_EQ(RUN_ARRAYS().EV_RUNLS(Age{2}, Regime{1}, TgSlot{1}), c.base);
        EXPECT_NEAR(engine::EV_RUNLS_TRIP()(c.bin, Regime::Normal, static_cast<Age>(2), static_cast<TgSlot>(1)),
                    c.want, 1e-4)
            << c.base << " bin " << c.bin;
    }
}

TEST_F(EvapRates, RunningLossBaseUsesAgeSlopeAndOdometerInMiles) {
    set_group(1, 50);  // no fuel letter: petrol odometer
    set_area(75.0f, 9.0f, 1.0f);
    engine::AREA1_ODO()(Age{3}, Fuel::Petrol, VehClass::PC) = 2.5f;
    pos.fuel = index_from<Fuel>(0);
    zm(1, 2, 50) = 0.3f;
    dr(1, 2, 50) = 1.0e-6f;
    data::EV_AGE_COEF()(Regime::Normal, static_cast<TechGroup>(50)) = 0.02f;
    calc();
    EXPECT_FLOAT_EQ(RUN_ARRAYS().EV_RUNLS(Age{3}, Regime{1}, TgSlot{1}), 0.02f * 3 + 0.3f + 1.0e-6f * 10000.0f * 2.5f);
}

// ---- Resting and diurnal losses ----

float rest(int day, int e, int r, int slot = 1) { return RUN_ARRAYS().EV_REST(day, e, Regime{r}, TgSlot{slot}); }
float rest_all(int day, int e, int r, int slot = 1) { return RUN_ARRAYS().EV_REST_ALL(day, e, Regime{r}, TgSlot{slot}); }
float diur(int day, int e, int r, int slot = 1) { return RUN_ARRAYS().EV_DIUR(day, e, Regime{r}, TgSlot{slot}); }
float diur_all(int day, int e, int r, int slot = 1) { return RUN_ARRAYS().EV_DIUR_ALL(day, e, Regime{r}, TgSlot{slot}); }

// Group 1's resting curve of a regime at T (the vapour-pressure factor 1).
float rest_curve(int r, float t) {
    const data::EvTempCoefTable& c = data::EV_REST_TCOEF();
    const auto rg = static_cast<Regime>(r);
    const TechGroup g = static_cast<TechGroup>(1);
    const float b = data::BER_ZM(rg)(Pollutant::EvapHC, static_cast<BasicMode>(3), g);
    return c(3, rg, g) * t * t * t + c(2, rg, g) * t * t + c(1, rg, g) * t + b;
}
float rest_b(int r) {
    return data::BER_ZM(static_cast<Regime>(r))(Pollutant::EvapHC, static_cast<BasicMode>(3), static_cast<TechGroup>(1));
}
float rest_slope(int r) { return data::EV_REST_TCOEF()(4, static_cast<Regime>(r), static_cast<TechGroup>(1)); }

TEST_F(EvapRates, ParkedLossesByTemperature) {
    struct Case {
        float t;
        float want[3];  // regimes 1, 2, 3 at 9 psi
    };
    const Case cases[] = {
        {50.0f, {0.0f, 0.0f, rest_slope(3) * 10.0f}},                            // low lines
        {65.0f, {rest_slope(1) * 10.0f, rest_slope(2) * 10.0f, rest_slope(3) * 25.0f}},
        {65.5f, {rest_curve(1, 65.5f), rest_curve(2, 65.5f), rest_slope(3) * 25.5f}},
        {70.0f, {rest_curve(1, 70.0f), rest_curve(2, 70.0f), rest_slope(3) * 30.0f}},
        {70.5f, {rest_curve(1, 70.5f), rest_curve(2, 70.5f), rest_curve(3, 70.5f)}},
        {120.0f, {rest_curve(1, 110.0f), rest_curve(2, 110.0f), rest_curve(3, 110.0f)}},  // read as 110
    };
    for (const Case& c : cases)
        for (int r = 1; r <= 3; ++r)
            EXPECT_NEAR(engine::ParkedLossCurve(BasicMode{3}, static_cast<Regime>(r), 1, rest_b(r)).loss(c.t, 9.0f), c.want[r - 1], 2e-5)
                << c.t << " regime " << r;
    // Each curve meets its low line at its break.
    for (int r = 1; r <= 3; ++r) {
        const float brk = r == 3 ? 70.0f : 65.0f;
        EXPECT_NEAR(rest_curve(r, brk), rest_slope(r) * (r == 3 ? 30.0f : 10.0f), 2e-4) << r;
    }
}

TEST_F(EvapRates, VapourPressureLimitsAndFactor) {
    // ZANTO layout: one temperature entry per case, the season's RVP.
    struct Case {
        float rvp, as;
    };
    const Case cases[] = {{12.5f, 12.0f}, {6.0f, 6.5f}, {9.0f, 9.0f}, {11.0f, 11.0f}};
    use_zanto({80.0f});
    for (const Case& c : cases) {
        engine::AREA1_RVP().fill(c.rvp);
        calc();
        for (int r = 1; r <= 5; ++r) {
            const float b = data::BER_ZM(static_cast<Regime>(r))(Pollutant::EvapHC, static_cast<BasicMode>(3),
                                                                 static_cast<TechGroup>(1));
            EXPECT_FLOAT_EQ(rest(1, 1, r), engine::ParkedLossCurve(BasicMode{3}, static_cast<Regime>(r), 1, b).loss(80.0f, c.as))
                << c.rvp << " regime " << r;
            EXPECT_EQ(rest_all(1, 1, r), rest(1, 1, r));
        }
    }
    // At 9 psi the factor is 1: the loss is the curve itself.
    EXPECT_NEAR(engine::ParkedLossCurve(BasicMode{3}, Regime::Normal, 1, 0.0f).loss(80.0f, 9.0f),
                rest_curve(1, 80.0f) - data::BER_ZM(Regime::Normal)(Pollutant::EvapHC, static_cast<BasicMode>(3),
                                                                     static_cast<TechGroup>(1)),
                1e-5);
    // A record with all four coefficients zero gives the factor 1.
    data::EV_REST_TCOEF()(4, Regime::VeryHigh, static_cast<TechGroup>(50)) = 1.0f;
    EXPECT_FLOAT_EQ(engine::ParkedLossCurve(BasicMode{3}, Regime::VeryHigh, 50, 0.0f).loss(60.0f, 12.0f), 5.0f);
}

TEST_F(EvapRates, HourlyLayoutSplitsRisingHoursAndAveragesTheMonths) {
    // Months at constant temperatures: no hour rises, so the diurnal hours
    // stay empty and the resting hours take every loss.
    for (int m = 1; m <= 12; ++m)
        for (int h = 1; h <= 24; ++h)
            engine::AREA1_TEMP()(Hour{h}, static_cast<Season>(m)) = 60.0f + 2.0f * static_cast<float>(m);
    calc();
    float mean = 0.0f;
    for (int m = 1; m <= 12; ++m)
        mean += engine::ParkedLossCurve(BasicMode{3}, Regime::Normal, 1, data::BER_ZM(Regime::Normal)(Pollutant::EvapHC, static_cast<BasicMode>(3),
                                                                    static_cast<TechGroup>(1))).loss(60.0f + 2.0f * static_cast<float>(m), 9.0f);
    EXPECT_NEAR(rest(1, 5, 1), mean / 12.0f, 1e-5);
    EXPECT_EQ(rest(1, 5, 1), rest_all(1, 5, 1));
    EXPECT_EQ(diur(1, 5, 1), 0.0f);
    EXPECT_GT(diur_all(1, 5, 1), 0.0f);

    // One month with a rising morning: hours 7-14 rise.
    pos.season = 7;
    for (int h = 1; h <= 24; ++h)
        engine::AREA1_TEMP()(Hour{h}, Season::Jul) = (h >= 7 && h <= 14) ? 60.0f + 3.0f * static_cast<float>(h - 6) : 60.0f;
    calc();
    for (int h = 1; h <= 24; ++h) {
        const bool rising = h >= 7 && h <= 14;
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(rest(1, h, r) == 0.0f, rising) << h;
            EXPECT_EQ(diur(1, h, r) == diur_all(1, h, r), rising) << h;
            EXPECT_EQ(rest_all(1, h, r),
                      engine::ParkedLossCurve(BasicMode{3}, static_cast<Regime>(r), 1, data::BER_ZM(static_cast<Regime>(r))(
                                                 Pollutant::EvapHC, static_cast<BasicMode>(3), static_cast<TechGroup>(1))).loss(engine::AREA1_TEMP()(Hour{h}, Season::Jul), 9.0f));
        }
    }
}

TEST_F(EvapRates, MultiDayFactorsAndClassFactor) {
    struct Case {
        int group, veh_class;
        float rest2, rest3, diur2, diur3, class_factor;
    };
    const Case cases[] = {
        {16, 7, 1.0f, 1.0f, 1.53f, 1.86f, 1.0f},  {1, 1, 1.01f, 1.01f, 1.01f, 1.01f, 1.0f},
        {15, 3, 1.0f, 1.0f, 1.0f, 1.0f, 1.3f},    {9, 1, 1.53f, 1.86f, 1.53f, 1.86f, 1.0f},
        {37, 12, 1.0f, 1.0f, 1.0f, 1.0f, 2.0f},   {23, 5, 1.01f, 1.01f, 1.01f, 1.01f, 1.0f},
    };
    use_zanto({85.0f, 95.0f});
    for (const Case& c : cases) {
        set_group(1, c.group);
        pos.veh_class = index_from<VehClass>(c.veh_class);
        calc();
        for (int e = 1; e <= 2; ++e)
            for (int r = 1; r <= 3; ++r) {
                const float b = data::BER_ZM(static_cast<Regime>(r))(Pollutant::EvapHC, static_cast<BasicMode>(3),
                                                                     static_cast<TechGroup>(c.group));
                const float day1 = rest(1, e, r);
                EXPECT_FLOAT_EQ(day1, engine::ParkedLossCurve(BasicMode{3}, static_cast<Regime>(r), c.group, b).loss(scen.temps(e), 9.0f) * c.class_factor);
                EXPECT_EQ(rest(2, e, r), day1 * c.rest2) << c.group;
                EXPECT_EQ(rest(3, e, r), day1 * c.rest3) << c.group;
                EXPECT_EQ(diur(2, e, r), diur(1, e, r) * c.diur2) << c.group;
                EXPECT_EQ(diur(3, e, r), diur(1, e, r) * c.diur3) << c.group;
                EXPECT_EQ(rest_all(3, e, r), rest(3, e, r));
            }
    }
}

TEST_F(EvapRates, ASecondSlotLeavesTheFirstAsItIs) {
    set_group(1, 9);
    calc();
    const float keep = RUN_ARRAYS().EV_HTSK(Age{2}, Regime{1}, TgSlot{1});
    const float keep_rest = rest(1, 5, 1);
    const float keep_frac = frac(1, 2, 1, 1);
    set_group(2, 14);
    calc();
    EXPECT_EQ(RUN_ARRAYS().EV_HTSK(Age{2}, Regime{1}, TgSlot{1}), keep);
    EXPECT_EQ(rest(1, 5, 1), keep_rest);
    EXPECT_EQ(frac(1, 2, 1, 1), keep_frac);
    EXPECT_GT(RUN_ARRAYS().EV_HTSK(Age{2}, Regime{1}, TgSlot{2}), 0.0f);
}

TEST_F(EvapRates, BadStepsAreRefusedAndNonFiniteRatesFailTheInputFile) {
    struct Case {
        int veh_class, slot, group, season, year;
    };
    const Case bad[] = {{0, 1, 1, 15, 2020}, {22, 1, 1, 15, 2020}, {1, 11, 1, 15, 2020}, {1, 0, 1, 15, 2020},
                        {1, 1, 331, 15, 2020}, {1, 1, 1, 0, 2020},  {1, 1, 1, 16, 2020}, {1, 1, 1, 15, 2041}};
    for (const Case& c : bad) {
        headless().console.clear();
        RunPosition p = pos;
        p.veh_class = index_from<VehClass>(c.veh_class);
        p.tg_slot = c.slot;
        p.tg = c.group;
        p.season = c.season;
        p.cal_year = c.year;
        engine::Calc_Evap_TG_BER(scen, p);
        EXPECT_TRUE(console_has("Calc_Evap_TG_BER")) << c.veh_class << " " << c.slot << " " << c.group;
    }

    set_group(1, 50);
    for (int r = 1; r <= 5; ++r) data::EV_HTSK_EQTYPE()(static_cast<Regime>(r), static_cast<TechGroup>(50)) = 3;
    zm(1, 1, 50) = 100.0f;  // exp(100) is out of range
    try {
        calc();
        ADD_FAILURE() << "no failure";
    } catch (const InputFileFailed& e) {
        EXPECT_EQ(e.routine, "Evap_HotSoak_BER");
        EXPECT_NE(e.text.find("exponent 100"), std::string::npos) << e.text;
    }
}

// The kept resting and diurnal losses and regime fractions follow every
// input they are worked out from: after each change (holding from then on)
// a second slot of the group takes the kept ones, and its losses, fractions
// and rates equal a fresh evaluation's bit for bit; each change moves them.
TEST_F(EvapRates, KeptLossesAndFractionsFollowTheirInputs) {
    constexpr int kGroup = 15;  // a group with a class factor
    const auto snapshot = [] {
        std::vector<float> v;
        engine::RunArrays& r = RUN_ARRAYS();
        for (const engine::RunArray* a : std::initializer_list<const engine::RunArray*>{
                 &r.EV_REST, &r.EV_REST_ALL, &r.EV_DIUR, &r.EV_DIUR_ALL, &r.EV_HTSK, &r.TG_BER_NO_IM})
            v.insert(v.end(), a->data(), a->data() + a->size());
        v.insert(v.end(), EV_REGFRAC().raw().begin(), EV_REGFRAC().raw().end());
        return v;
    };
    const auto same_bits = [](const std::vector<float>& a, const std::vector<float>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
    };
    const data::EvRegFracCoefTable first_fracs = data::EV_REGFRAC_COEF();
    const data::EvTgCoefTable first_coefs = data::EV_TG_COEF();
    const data::EvTempCoefTable first_temps = data::EV_DIUR_TCOEF();
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"first inputs", [] {}},
        {"warmer mornings",
         [] {
             for (int m = 1; m <= 12; ++m)
                 for (int h = 6; h <= 12; ++h) engine::AREA1_TEMP()(Hour{h}, static_cast<Season>(m)) += 1.5f * h;
         }},
        {"another vapour pressure", [] { engine::AREA1_RVP()(Season::Mar, 2020) = 11.0f; }},
        {"a class with another class factor", [&] { pos.veh_class = VehClass::LGV4; }},
        {"vapour-pressure coefficients",
         [] { data::EV_TG_COEF()(2, data::EvTgRecord(evap_mode::PartialDayResting, Regime::Normal), TechGroup{kGroup}) *= 0.5f; }},
        {"diurnal temperature curve", [] { data::EV_DIUR_TCOEF()(4, Regime::Normal, TechGroup{kGroup}) += 0.01f; }},
        {"resting curve constant", [] { zm(2, 3, kGroup) += 0.25f; }},
        {"regime-fraction curves",
         [] { data::EV_REGFRAC_COEF()(2, 5, BasicMode{1}, TechGroup{kGroup}) -= 0.002f; }},
        {"first inputs again",
         [&] {
             set_area(75.0f, 9.0f, 1.0f);
             pos.veh_class = VehClass::PC;
             data::EV_REGFRAC_COEF() = first_fracs;
             data::EV_TG_COEF() = first_coefs;
             data::EV_DIUR_TCOEF() = first_temps;
             zm(2, 3, kGroup) -= 0.25f;
         }},
    };
    for (int m = 1; m <= 12; ++m)
        for (int h = 1; h <= 24; ++h)
            engine::AREA1_TEMP()(Hour{h}, static_cast<Season>(m)) = 58.0f + 2.0f * m + 0.6f * h;
    engine::AgeRange() = {1, 20};
    std::vector<float> before;
    engine::ForgetKeptEvapRates();
    for (const auto& [what, change] : changes) {
        change();
        // The group in slot 1, then in slot 2 with what slot 1 left kept.
        set_group(1, kGroup);
        calc();
        set_group(2, kGroup);
        calc();
        const std::vector<float> kept = snapshot();
        engine::ForgetKeptEvapRates();
        set_group(2, kGroup);
        calc();
        const std::vector<float> fresh = snapshot();
        EXPECT_TRUE(same_bits(kept, fresh)) << what;
        if (!before.empty()) {
            EXPECT_FALSE(same_bits(kept, before)) << what;
        }
        before = kept;
    }
}

}  // namespace
}  // namespace zanto::test
