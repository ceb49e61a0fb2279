// Evaporative correction factors: the hot-soak and running-loss factors of
// both layouts, the resting and diurnal modes, the month and year choices,
// the ethanol stage and its conditions, the slots left alone, and refused
// steps and non-finite factors.
#include "engine/factors/evap_cf.hpp"

#include "core/checked_output.hpp"
#include "engine/factors/evap_fixture.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/soak_time.hpp"
#include "engine/rates/zanto_calc.hpp"
#include "run/step_zeroing.hpp"

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace zanto::test {
namespace {

using engine::Regime;
using engine::RUN_ARRAYS;

// The first index is an age in the hourly layout and a temperature entry in the ZANTO layout; the
// last is an hour slot or a time bin.
float cf(int i, int r, int mode, int slot, int k) { return RUN_ARRAYS().EVAP_CF(i, Regime{r}, BasicMode{mode}, TgSlot{slot}, k); }

// The hourly layout's tests run on QUILMARD's arrays, which hold every age.
class EvapCF : public EvapFixture {
protected:
    void SetUp() override {
        // The base set-up resets the tables, the area and the step position first. The arrays come
        // after it, because use_quilmard replaces the blank scenario made there and allocates for
        // the new one.
        EvapFixture::SetUp();
        use_quilmard();
    }
    // The basic rates first (they fill the resting and diurnal losses the
    // ethanol stage reads), then the factors.
    void run_group() {
        engine::Calc_Evap_TG_BER(scen, pos);
        engine::EvapTempRVPCF(scen, pos);
    }
    static void set_share(data::EvapPolyTable& t, int g, Regime r, float w) {
        // The four leading zeros cancel the temperature terms, so the share is the constant w at
        // any temperature between the bounds 0 and 200.
        t(static_cast<int>(r), g) = data::EVAP_POLY_REC{0, 0, 0, 0, w, 0.0f, 200.0f};
    }
};

TEST_F(EvapCF, At75FAnd9PsiTheHotSoakFactorIsTheTimeFactor) {
    pos.fuel = Fuel::Diesel;  // no ethanol stage
    for (int g : {1, 9, 36}) {
        set_group(1, g);
        run_group();
        for (int r = 1; r <= 5; ++r)
            for (int h : {1, 8, 17, 24}) {
                // At 75 F and 9 psi the temperature and vapour-pressure terms of the exponent are
                // both 0. exp(0) = 1, which leaves the time factor as the whole result.
                const float tcf = SoakHourFactor(static_cast<Regime>(r), h, VehClass::PC);
                EXPECT_FLOAT_EQ(cf(1, r, 1, 1, h), tcf) << g << " " << r << " " << h;
                // Age 4 must agree with age 1, since the area has the same temperature and vapour
                // pressure in every month and year.
                EXPECT_FLOAT_EQ(cf(4, r, 1, 1, h), tcf);
            }
    }
    // Away from 75 F and 9 psi the exponent acts.
    set_area(85.0f, 10.0f, 1.0f);
    set_group(1, 1);
    run_group();
    // 85 F is 10 degrees above 75 and 10 psi is 1 above 9, so the exponent grows by 0.239 +
    // 0.241183 = 0.480183 and the ratio is about 1.616.
    const float want = std::exp(2.337071f + 0.0239f * 10.0f + 0.241183f * 1.0f) / std::exp(2.337071f);
    // Dividing by the time factor of the same hour leaves the temperature and pressure part alone.
    EXPECT_NEAR(cf(2, 1, 1, 1, 5) / SoakHourFactor(Regime::Normal, 5, VehClass::PC), want, 1e-5);
}

TEST_F(EvapCF, RunningLossFactorsByRegimeAndGroup) {
    pos.fuel = Fuel::Diesel;
    struct Case {
        int group;
        Regime r;
        float want;  // < 0: computed below
    };
    // The fixed results are 0 or 1 and depend on both group and regime: Normal gives 0 in group
    // 19, 1 in group 36, and a computed value in group 1.
    const Case cases[] = {{1, Regime::VeryHigh, 0.0f}, {1, Regime::SuperHigh, 0.0f}, {19, Regime::Normal, 0.0f},
                          {60, Regime::Moderate, 0.0f}, {1, Regime::High, 1.0f},      {9, Regime::High, 1.0f},
                          {36, Regime::Normal, 1.0f},   {1, Regime::Normal, -1.0f}};
    set_area(95.0f, 8.0f, 1.0f);
    for (const Case& c : cases) {
        set_group(1, c.group);
        run_group();
        for (int h : {3, 12})
            for (int a : {1, 4}) {
                // A copy is taken because the computed case gets a new value for each hour, while
                // the table row keeps its negative marker.
                float want = c.want;
                if (want < 0.0f) {
                    // Mean trip duration of the hour, at most 60 minutes.
                    float num = 0.0f, den = 0.0f;
                    for (int k = 1; k <= 124; ++k) {
                        // Each bin's duration is weighted by its share of the trips. Dividing by
                        // the summed shares gives a mean even when they do not add up to 100.
                        num += static_cast<float>(data::TRIP_DUR_BINS()(k)) * data::TRIP_DUR_PCT()(k, Hour{h}, VehClass::PC, Fuel::Diesel);
                        den += data::TRIP_DUR_PCT()(k, Hour{h}, VehClass::PC, Fuel::Diesel);
                    }
                    want = engine::EvapRunLossTRF(c.r, c.group, 95.0f, 8.0f, std::min(num / den, 60.0f));
                    // This keeps the computed case apart from the rows whose factor is fixed at 0
                    // or 1.
                    EXPECT_GT(want, 1.0f);
                }
                EXPECT_FLOAT_EQ(cf(a, static_cast<int>(c.r), 2, 1, h), want) << c.group << " hour " << h;
            }
    }
    // The clamps of the running-loss factor.
    EXPECT_EQ(engine::EvapRunLossTRF(Regime::Normal, 1, 60.0f, 5.0f, 20.0f),
              engine::EvapRunLossTRF(Regime::Normal, 1, 80.0f, 6.5f, 20.0f));
    // 130 F and 15 psi give the result of 110 F and 13 psi, just as 60 F and 5 psi above give that
    // of 80 F and 6.5 psi.
    EXPECT_EQ(engine::EvapRunLossTRF(Regime::Normal, 1, 130.0f, 15.0f, 20.0f),
              engine::EvapRunLossTRF(Regime::Normal, 1, 110.0f, 13.0f, 20.0f));
}

TEST_F(EvapCF, AnHourWithoutTripsUsesDurationZero) {
    pos.fuel = Fuel::Diesel;
    set_group(1, 60);
    // With all 124 shares of hour 6 at zero, the weighted mean has a zero divisor, so the duration
    // must be taken as 0 instead of dividing.
    for (int k = 1; k <= 124; ++k) data::TRIP_DUR_PCT()(k, Hour{6}, VehClass::PC, Fuel::Diesel) = 0.0f;
    const int rec = data::EvTgRecord(evap_mode::RunningLoss, Regime::Normal);
    // The coefficient index starts at 1, so p0 is entry 1 and p4 is entry 5. At duration 0 the
    // factor is 2 / 4 = 0.5, and the nonzero p1 and p5 drop out.
    data::EV_TG_COEF()(1, rec, static_cast<TechGroup>(60)) = 2.0f;  // p0
    data::EV_TG_COEF()(5, rec, static_cast<TechGroup>(60)) = 4.0f;  // p4
    data::EV_TG_COEF()(6, rec, static_cast<TechGroup>(60)) = 1.0f;  // p5
    data::EV_TG_COEF()(2, rec, static_cast<TechGroup>(60)) = 0.5f;  // p1
    run_group();
    EXPECT_EQ(cf(1, 1, 2, 1, 6), 0.5f);  // p0 / p4
    // Hour 7 keeps its trips, so its duration terms act and move the factor away from p0 / p4.
    EXPECT_NE(cf(1, 1, 2, 1, 7), 0.5f);
}

TEST_F(EvapCF, MonthsAndYearsOfTheVapourPressure) {
    pos.fuel = Fuel::Diesel;
    set_group(1, 1);
    engine::AREA1_RVP().fill(9.0f);
    // Month 7 at 10 psi in every year; model year 2038: ages 1..4 are 2038..2041.
    for (int y = 1965; y <= 2040; ++y) engine::AREA1_RVP()(Season::Jul, y) = 10.0f;
    // The last year of the table gets a value of its own, so that a year held at 2040 can be told
    // from the years before it.
    engine::AREA1_RVP()(Season::Jul, 2040) = 11.0f;
    pos.model_year = 2038;
    pos.season = 7;
    run_group();
    const float tcf = SoakHourFactor(Regime::Normal, 5, VehClass::PC);
    EXPECT_FLOAT_EQ(cf(1, 1, 1, 1, 5), tcf * engine::EvapHotSoakTRF(Regime::Normal, 1, 75.0f, 10.0f));
    // The year of an age is model year + age - 1, here 2038 + 3 - 1 = 2040, which has the 11 psi
    // entry.
    EXPECT_FLOAT_EQ(cf(3, 1, 1, 1, 5), tcf * engine::EvapHotSoakTRF(Regime::Normal, 1, 75.0f, 11.0f));
    EXPECT_FLOAT_EQ(cf(4, 1, 1, 1, 5), tcf * engine::EvapHotSoakTRF(Regime::Normal, 1, 75.0f, 11.0f));  // past 2040

    // The annual season: the mean of the twelve months.
    pos.season = 15;
    pos.model_year = 2015;
    // Age 1 of model year 2015 falls in 2015, where July still has 10 psi and the other months 9.
    run_group();
    float sum = 0.0f;
    // The mean is taken over the monthly factors, not over the pressures. The factor is
    // exponential in pressure, so the factor of the mean pressure would be a different number.
    for (int m = 1; m <= 12; ++m) sum += engine::EvapHotSoakTRF(Regime::Normal, 1, 75.0f, m == 7 ? 10.0f : 9.0f);
    EXPECT_FLOAT_EQ(cf(1, 1, 1, 1, 5), sum / 12.0f * tcf);

    // Season "N/A": its own slot 13 alone, no month of the year.
    for (int y = 1965; y <= 2040; ++y) engine::AREA1_RVP()(Season(13), y) = 10.5f;
    pos.season = 13;
    run_group();
    // 10.5 psi is found in slot 13 alone, so a factor built from a calendar month or from the
    // twelve-month mean would not match.
    EXPECT_FLOAT_EQ(cf(1, 1, 1, 1, 5), tcf * engine::EvapHotSoakTRF(Regime::Normal, 1, 75.0f, 10.5f));
    EXPECT_FLOAT_EQ(cf(4, 1, 1, 1, 5), tcf * engine::EvapHotSoakTRF(Regime::Normal, 1, 75.0f, 10.5f));
    // The annual season must be back before the ZANTO part, which reads its vapour pressure
    // through this position.
    pos.season = 15;

    // ZANTO with the annual season reads the season-15 entry.
    use_zanto({75.0f, 90.0f});
    engine::AREA1_RVP().fill(9.0f);
    // The twelve months stay at 9 psi, so averaging them would give 9; a result at 8 psi can come
    // from the season-15 entry alone.
    for (int y = 1965; y <= 2040; ++y) engine::AREA1_RVP()(Season::Annual, y) = 8.0f;
    run_group();
    for (int k : {1, 6, 37}) {
        // The first temperature entry is 75 F, so the temperature term is 0 and just the pressure
        // and the parked-time bin act.
        EXPECT_FLOAT_EQ(cf(1, 1, 1, 1, k), SoakBinFactor(Regime::Normal, VehClass::PC, k) *
                                               engine::EvapHotSoakTRF(Regime::Normal, 1, 75.0f, 8.0f));
        // The second entry is 90 F. Here each bin supplies its own trip duration, held to 60
        // minutes, in place of the hour's weighted mean.
        EXPECT_FLOAT_EQ(cf(2, 1, 2, 1, k),
                        engine::EvapRunLossTRF(Regime::Normal, 1, 90.0f, 8.0f,
                                               std::min(static_cast<float>(data::TRIP_DUR_BINS()(k)), 60.0f)));
    }
    // Hot soak has 37 bins, running loss the first 37 of its 124: what
    // the entries read (hot soak 35, running loss 30).
    EXPECT_EQ(RUN_ARRAYS().EVAP_CF.extent(4).count, 37);
    EXPECT_EQ(engine::ZantoLoopExtents(Process::HotSoak, scen).s, 35);
    EXPECT_EQ(engine::ZantoLoopExtents(Process::RunningLoss, scen).s, 30);
    // Bin 37 lies past the 30 running-loss bins that are read but is still filled, with the fixed
    // 1 of regime 3 here and the fixed 0 of regime 4 below.
    EXPECT_FLOAT_EQ(cf(1, 3, 2, 1, 37), 1.0f);
    EXPECT_EQ(cf(2, 4, 2, 1, 37), 0.0f);
}

TEST_F(EvapCF, RestingAndDiurnalModesAreOneWithoutEthanol) {
    struct Case {
        int fuel, year;
        bool skip_option;
    };
    // Each case switches the ethanol stage off in one way: fuel 2, fuel 3, calendar year 2003, or
    // the ETOH option, which skips the stage when set.
    for (const Case& c : {Case{2, 2020, false}, Case{3, 2020, false}, Case{1, 2003, false}, Case{1, 2020, true}}) {
        option_flags().reset();
        if (c.skip_option) option_flags().set(OptionFlag::ETOH, true);
        pos.fuel = index_from<Fuel>(c.fuel);
        pos.cal_year = c.year;
        run_group();
        // Age 45 and hour slot 26 are the far ends of the array, so the fill with 1 must reach
        // past the 24 hours of the day.
        for (int mode : {3, 4, 6, 7})
            for (int r = 1; r <= 5; ++r)
                for (int h : {1, 24, 26}) EXPECT_EQ(cf(45, r, mode, 1, h), 1.0f) << c.fuel << " " << c.year;
        // These modes get no factor from the step and stay at 0, unlike the resting and diurnal
        // modes, which are set to 1.
        for (int mode : {5, 8, 9, 10}) EXPECT_EQ(cf(1, 1, mode, 1, 1), 0.0f);
    }
    // An empty temperature list: nothing to fill, nothing reported.
    use_zanto({});
    // Clearing the console first makes the check below see the messages of this call alone.
    headless().console.clear();
    run_group();
    EXPECT_FALSE(console_has("EvapTempRVPCF"));
    EXPECT_EQ(RUN_ARRAYS().EVAP_CF.size(), 0u);
}

// The group runs twice on the same data, first with the stage skipped and then with it active. The
// ratio of the two results shows what the stage multiplies in.
TEST_F(EvapCF, EthanolStageOfPetrolGroups) {
    set_group(1, 9);
    pos.fuel = Fuel::Petrol;
    pos.cal_year = 2020;
    // Shares: w = 0 for hot soak, w = 1 for running loss.
    for (Regime r : engine::kAllRegimes) {
        set_share(engine::ETOH_SHARE_HS(), 9, r, 0.0f);
        set_share(engine::ETOH_SHARE_RL(), 9, r, 1.0f);
    }
    option_flags().set(OptionFlag::ETOH, true);
    run_group();
    // A copy is needed because the second run writes into the same array.
    std::vector<float> plain(RUN_ARRAYS().EVAP_CF.data(), RUN_ARRAYS().EVAP_CF.data() + RUN_ARRAYS().EVAP_CF.size());
    option_flags().reset();
    run_group();
    // e holds the full multiplier of each regime and g the same multiplier on a 0.9 share: 0.9 *
    // 2.4 + 0.1 = 2.26, and 0.9 * 1.2 + 0.1 = 1.18.
    const float e[5] = {2.4f, 1.2f, 1.02f, 1.0f, 1.0f};
    const float g[5] = {2.26f, 1.18f, 1.018f, 1.0f, 1.0f};
    auto plain_cf = [&](int i, int r, int mode, int k) {
        // The first index runs fastest, over extents 45, 5, 10 and 10; slot 1 adds nothing and so
        // has no term. Age 3, regime 2, mode 1, hour 2 gives 2 + 45 * (1 + 5 * 100) = 22547.
        const std::size_t off = static_cast<std::size_t>((i - 1) + 45 * ((r - 1) + 5 * ((mode - 1) + 10 * (10 * (k - 1)))));
        return plain[off];
    };
    for (int r = 1; r <= 5; ++r)
        for (int h : {2, 14}) {
            // The stage multiplies by 1 - w + w * e. At w = 0 that is exactly 1, so the comparison
            // is exact; at w = 1 it is e.
            EXPECT_EQ(cf(3, r, 1, 1, h), plain_cf(3, r, 1, h)) << r;                    // w = 0
            EXPECT_FLOAT_EQ(cf(3, r, 2, 1, h), plain_cf(3, r, 2, h) * e[r - 1]) << r;   // w = 1
            // The resting factors were 1 before the stage, so what remains is the multiplier on
            // its fixed share of 0.9.
            EXPECT_FLOAT_EQ(cf(3, r, 3, 1, h), g[r - 1]) << r;
            EXPECT_FLOAT_EQ(cf(3, r, 4, 1, h), g[r - 1]) << r;
        }
    // Diurnal: the share from the ratio of resting to diurnal loss of the hour.
    for (int h : {4, 15})
        for (int r = 1; r <= 3; ++r) {
            // Regimes 4 and 5 are left out because their multiplier is 1, which gives a factor of
            // 1 whatever the share.
            const float d = RUN_ARRAYS().EV_DIUR_ALL(1, h, Regime{r}, TgSlot{1});
            const float f = 0.9f * RUN_ARRAYS().EV_REST_ALL(1, h, Regime{r}, TgSlot{1}) / d;
            ASSERT_GT(d, 0.0f);
            // With a resting loss half the diurnal loss, f = 0.45, and regime 1 gives 2.4 * 0.45 +
            // 1 - 0.45 = 1.63.
            EXPECT_FLOAT_EQ(cf(10, r, 6, 1, h), e[r - 1] * f + 1.0f - f) << h << " " << r;
            const Regime rg{r};
            // Mode 7 pools the losses of entries 2 and 3 before dividing, so its share is a ratio
            // of sums, not a mean of two ratios.
            const float d23 = RUN_ARRAYS().EV_DIUR_ALL(2, h, rg, TgSlot{1}) + RUN_ARRAYS().EV_DIUR_ALL(3, h, rg, TgSlot{1});
            const float f23 = 0.9f * (RUN_ARRAYS().EV_REST_ALL(2, h, rg, TgSlot{1}) + RUN_ARRAYS().EV_REST_ALL(3, h, rg, TgSlot{1})) / d23;
            EXPECT_FLOAT_EQ(cf(10, r, 7, 1, h), e[r - 1] * f23 + 1.0f - f23) << h << " " << r;
        }
    // A zero diurnal loss leaves the diurnal factors at 1.
    set_group(1, 60);
    run_group();
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(cf(1, r, 6, 1, 5), 1.0f);
        EXPECT_EQ(cf(1, r, 7, 1, 5), 1.0f);
        // The resting share does not depend on the diurnal loss, so these factors still get the
        // full stage.
        EXPECT_FLOAT_EQ(cf(1, r, 3, 1, 5), g[r - 1]);
    }
}

TEST_F(EvapCF, ZantoEthanolFactorsLandOnTheTemperatureEntry) {
    use_zanto({70.0f, 100.0f});
    set_group(1, 1);
    pos.fuel = Fuel::Petrol;
    run_group();
    const float e1 = 2.4f;
    for (int i = 1; i <= 2; ++i) {
        const float t = scen.temps(i);
        // The built-in shares vary with temperature, so they are evaluated at the temperature of
        // the entry, not at an hourly one of the area.
        const float w_hs = engine::ClampQuartic(engine::ETOH_SHARE_HS(), 1, Regime::Normal, t);
        const float w_rl = engine::ClampQuartic(engine::ETOH_SHARE_RL(), 1, Regime::Normal, t);
        for (int k : {1, 20}) {
            EXPECT_FLOAT_EQ(cf(i, 1, 1, 1, k), SoakBinFactor(Regime::Normal, VehClass::PC, k) *
                                                   engine::EvapHotSoakTRF(Regime::Normal, 1, t, 9.0f) *
                                                   (1.0f - w_hs + w_hs * e1));
            const float minutes = std::min(static_cast<float>(data::TRIP_DUR_BINS()(k)), 60.0f);
            EXPECT_FLOAT_EQ(cf(i, 1, 2, 1, k), engine::EvapRunLossTRF(Regime::Normal, 1, t, 9.0f, minutes) *
                                                   (1.0f - w_rl + w_rl * e1));
        }
        // In this layout the second index of the losses is the temperature entry, where the hourly
        // layout has the hour.
        const float d = RUN_ARRAYS().EV_DIUR_ALL(1, i, Regime{1}, TgSlot{1});
        const float f = 0.9f * RUN_ARRAYS().EV_REST_ALL(1, i, Regime{1}, TgSlot{1}) / d;
        // The diurnal factor has no time-bin term, so the first and the last bin must agree.
        for (int k : {1, 37}) EXPECT_FLOAT_EQ(cf(i, 1, 6, 1, k), e1 * f + 1.0f - f);
    }
    // The share is held to the record's bounds.
    EXPECT_EQ(engine::ClampQuartic(engine::ETOH_SHARE_RL(), 1, Regime::Normal, 20.0f),
              engine::ClampQuartic(engine::ETOH_SHARE_RL(), 1, Regime::Normal, 65.0f));
}

TEST_F(EvapCF, ASecondSlotLeavesTheFirstUnchanged) {
    set_group(1, 9);
    run_group();
    const std::vector<float> first(RUN_ARRAYS().EVAP_CF.data(), RUN_ARRAYS().EVAP_CF.data() + RUN_ARRAYS().EVAP_CF.size());
    set_group(2, 14);
    pos.fuel = Fuel::Petrol;
    run_group();
    for (std::size_t i = 0; i < first.size(); ++i) {
        // One slot spans 45 * 5 * 10 = 2250 values and the ten slots repeat for each hour. Offset
        // 2250 is slot 2, and offset 22500 is slot 1 again, one hour on.
        const std::size_t slot = (i / (45 * 5 * 10)) % 10 + 1;
        if (slot == 1) {
            ASSERT_EQ(RUN_ARRAYS().EVAP_CF.data()[i], first[i]) << i;
        }
    }
    // A factor above 1 shows that the second call did write its own slot, so the unchanged first
    // slot is not the result of a step that did nothing.
    EXPECT_GT(cf(1, 1, 3, 2, 1), 1.0f);
}

// An inventory model year's array holds its own age only, moved onto it; the
// factors there are those of the layout of every age, to the bit, with and
// without the ethanol stage. Another age's step is refused.
TEST_F(EvapCF, AnInventoryModelYearHoldsTheFactorsOfItsAge) {
    const int age = pos.age;
    for (int fuel : {1, 2}) {
        pos.fuel = index_from<Fuel>(fuel);
        use_quilmard();
        engine::AgeRange() = {1, age + 1};
        run_group();
        std::vector<float> want;
        // The values are stored by regime, mode and hour slot; the comparison below must walk the
        // same order, as it matches them by position.
        for (int r = 1; r <= 5; ++r)
            for (int m = 1; m <= 10; ++m)
                for (int k = 1; k <= 26; ++k) want.push_back(cf(age, r, m, 1, k));
        use_talvek();
        // The single age is placed after allocation and before the step, which refuses an age that
        // the array does not hold.
        run::PlaceMYWork(scen, age);
        engine::AgeRange() = {age, age};
        run_group();
        const engine::RunArray& a = RUN_ARRAYS().EVAP_CF;
        EXPECT_EQ(a.extent(0).count, 1);
        // This stops the test before the loop reads an age outside the array.
        ASSERT_TRUE(a.holds(0, age, age));
        std::size_t i = 0, differ = 0;
        for (int r = 1; r <= 5; ++r)
            for (int m = 1; m <= 10; ++m)
                for (int k = 1; k <= 26; ++k) {
                    const float v = cf(age, r, m, 1, k);
                    // The bytes are compared because == would accept 0 and -0 as equal. Each
                    // mismatch adds 1 to the count.
                    differ += std::memcmp(&v, &want[i++], sizeof v) != 0;
                }
        EXPECT_EQ(differ, 0u) << "fuel " << fuel;
        // Two arrays of zeros would also agree bit for bit, so one factor must be positive.
        EXPECT_GT(cf(age, 1, 1, 1, 5), 0.0f);
    }
    headless().console.clear();
    // The changed age goes into a copy, and the array still holds the age placed above.
    RunPosition other = pos;
    other.age = age + 1;
    engine::EvapTempRVPCF(scen, other);
    EXPECT_TRUE(console_has("EvapTempRVPCF"));
}

// The month means and ethanol factors of a group are kept from one model
// year of the inventory to the next: after any one of their inputs changes,
// the factors are bit for bit those of a group with the same data never seen
// before.
TEST_F(EvapCF, FactorsKeptFromTheCallBeforeFollowEachOfTheirInputs) {
    using Coef = std::function<void()>;
    const int g = 1;
    const TechGroup tg = static_cast<TechGroup>(g);
    const auto vary_area = [] {
        // Temperatures run from 57.5 F (hour 1, month 1) to 106 F (hour 24, month 15), so each
        // hour and month feeds a different value into the means.
        for (int m = 1; m <= 15; ++m)
            for (int h = 1; h <= 24; ++h)
                engine::AREA1_TEMP()(Hour{h}, static_cast<Season>(m)) = 55.0f + 1.5f * static_cast<float>(h) + static_cast<float>(m);
        for (int y = 1965; y <= 2040; ++y)
            for (int m = 1; m <= 15; ++m)
                engine::AREA1_RVP()(static_cast<Season>(m), y) = 7.0f + 0.05f * static_cast<float>(m + y % 7);
    };
    const std::pair<const char*, Coef> changes[] = {
        {"another calendar year", [&] {
             // Both years move together, which keeps the age at 6, the one age that the array
             // holds.
             pos.cal_year += 3;
             pos.model_year += 3;
         }},
        {"one hour of one month warmer", [] { engine::AREA1_TEMP()(Hour{7}, Season::Mar) += 3.0f; }},
        {"the vapour pressure of one month", [&] { engine::AREA1_RVP()(Season::Aug, pos.cal_year) += 0.5f; }},
        {"one month alone", [&] { pos.season = 7; }},
        {"a hot-soak coefficient", [&] { data::EV_TG_COEF()(2, data::EvTgRecord(evap_mode::HotSoak, Regime::Moderate), tg) += 0.01f; }},
        {"a running-loss coefficient", [&] { data::EV_TG_COEF()(2, data::EvTgRecord(evap_mode::RunningLoss, Regime::Normal), tg) *= 1.5f; }},
        {"the trips of one hour", [] { data::TRIP_DUR_PCT()(1, Hour{9}, VehClass::PC, Fuel::Petrol) += 50.0f; }},
        {"another class", [&] { pos.veh_class = VehClass::TAXI; }},
        {"an ethanol share", [&] { set_share(engine::ETOH_SHARE_RL(), g, Regime::Moderate, 0.3f); }},
        {"an ethanol multiplier", [] { engine::ETOH_MULT()(2) = 1.7f; }},
    };
    const auto factors = [&] {
        std::vector<float> v;
        for (int r = 1; r <= 5; ++r)
            for (int mode : {1, 2, 3, 4, 6, 7})
                for (int h = 1; h <= 24; ++h) v.push_back(cf(pos.age, r, mode, 1, h));
        return v;
    };
    int fresh = 300;  // groups without data of their own, each used once
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // The whole fixture is set up again so that the change of one case does not carry over
        // into the next.
        SetUp();
        use_talvek();
        run::PlaceMYWork(scen, pos.age);
        engine::AgeRange() = {pos.age, pos.age};
        vary_area();
        // Running loss that depends on the trip duration (p0 and p4).
        data::EV_TG_COEF()(1, data::EvTgRecord(evap_mode::RunningLoss, Regime::Normal), tg) = 2.0f;
        data::EV_TG_COEF()(5, data::EvTgRecord(evap_mode::RunningLoss, Regime::Normal), tg) = 4.0f;
        pos.fuel = Fuel::Petrol;
        set_group(1, g);
        run_group();
        const std::vector<float> before = factors();
        change();
        // The basic rates are not run again, so the resting and diurnal losses stay as they were
        // and a difference comes from the factor step itself.
        engine::EvapTempRVPCF(scen, pos);
        const std::vector<float> kept = factors();
        // Without a visible change, the comparison below would pass even if stale values had been
        // kept.
        EXPECT_NE(std::memcmp(kept.data(), before.data(), kept.size() * sizeof(float)), 0) << "the change shows";
        // The same data under a group number never called.
        const int other = ++fresh;
        for (int rec = 1; rec <= 50; ++rec)
            for (int i = 1; i <= 6; ++i) data::EV_TG_COEF()(i, rec, static_cast<TechGroup>(other)) = data::EV_TG_COEF()(i, rec, tg);
        for (int r = 1; r <= 5; ++r) {
            engine::ETOH_SHARE_HS()(r, other) = engine::ETOH_SHARE_HS()(r, g);
            engine::ETOH_SHARE_RL()(r, other) = engine::ETOH_SHARE_RL()(r, g);
        }
        // Just the group number changes; the slot stays 1, so the ethanol stage reads the same
        // stored losses as the call before.
        pos.tg = other;
        engine::EvapTempRVPCF(scen, pos);
        const std::vector<float> anew = factors();
        ASSERT_EQ(kept.size(), anew.size());
        EXPECT_EQ(std::memcmp(kept.data(), anew.data(), kept.size() * sizeof(float)), 0);
    }
}

TEST_F(EvapCF, BadStepsAreRefusedAndNonFiniteFactorsFailTheInputFile) {
    struct Case {
        int veh_class, slot, group, season, year, model_year;
    };
    // Each row breaks one input: class 0, slot 11, group 0, seasons 0 and 16, calendar year 1964
    // and model year 2041. The last four lie one step outside 1..15 and 1965..2040.
    const Case bad[] = {{0, 1, 1, 15, 2020, 2015},   {1, 11, 1, 15, 2020, 2015}, {1, 1, 0, 15, 2020, 2015},
                        {1, 1, 1, 0, 2020, 2015},    {1, 1, 1, 16, 2020, 2015},  {1, 1, 1, 15, 1964, 2015},
                        {1, 1, 1, 15, 2020, 2041}};
    for (const Case& c : bad) {
        headless().console.clear();
        // A fresh copy for each row keeps one bad value from reaching the next.
        RunPosition p = pos;
        p.veh_class = index_from<VehClass>(c.veh_class);
        p.tg_slot = c.slot;
        p.tg = c.group;
        p.season = c.season;
        p.cal_year = c.year;
        p.model_year = c.model_year;
        engine::EvapTempRVPCF(scen, p);
        EXPECT_TRUE(console_has("EvapTempRVPCF")) << c.veh_class << " " << c.slot << " " << c.group;
    }
    use_zanto({1.0e30f});
    try {
        // The factor step is called without the basic rates, so the failure comes from this
        // routine.
        engine::EvapTempRVPCF(scen, pos);
        // A call that returns normally would skip the handler and its checks, so it has to be
        // counted as a failure here.
        ADD_FAILURE() << "no failure";
    } catch (const InputFileFailed& e) {
        EXPECT_EQ(e.routine, "EvapTempRVPCF");
        // The message must name the temperature entry that led to the non-finite factor.
        EXPECT_NE(e.text.find("1e+30 F"), std::string::npos) << e.text;
    }
}

}  // namespace
}  // namespace zanto::test
