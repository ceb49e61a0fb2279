// Start-soak factors: the soak curves, the per-bin factors and short-soak
// shares of ZANTO scenarios, the hourly averages of TALVEK scenarios, the
// SCR start factor in the NOx row, and groups without a soak curve.
#include "engine/factors/start_soak.hpp"

#include "data/hourly_profiles.hpp"
#include "data/reset.hpp"
#include "engine/engine_fixture.hpp"
#include "engine/run_fixture.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/scen_rec.hpp"

#include <gtest/gtest.h>

namespace zanto::engine {
namespace {

// Group numbers, not slots: SetUp puts them in exhaust slots 1 to 5 in the order of its own list,
// and the tests address them by slot, so slot 2 means group 62 and slot 4 means group 75.
constexpr int kNonePetrol = 1, kScr = 62, kNoneDiesel = 42, kNoData = 75, kAtwcLpg = 12;

class StartSoak : public test::EngineFixture {
protected:
    // Runs once for the suite, so a test that changes the program data has to put it back itself.
    static void SetUpTestSuite() { data::Reset_All_ProgData(); }
    void SetUp() override {
        EngineFixture::SetUp();
        TG_SLOTS() = TgSlots{};
        const int ids[] = {kNonePetrol, kScr, kNoneDiesel, kNoData, kAtwcLpg};
        for (int i = 0; i < 5; ++i) TG_SLOTS().exh.id(i + 1) = ids[i];
    }
    void TearDown() override {
        DeallocRunArrays();
        TG_SLOTS() = TgSlots{};
        EngineFixture::TearDown();
    }
    // A failed ASSERT in here returns from this helper only; the calling test goes on with its own
    // checks.
    void run(int mode, VehClass v) {
        scen_ = test::scen_of_mode(mode, 1);
        ASSERT_TRUE(AllocRunArrays(scen_));
        StartSoakCF(scen_, v);
    }
    // The index t is a soak bin (1 to 37) after a ZANTO run and an hour (1 to 24) after a TALVEK
    // or QUILMARD run.
    static float cf(Pollutant p, int slot, int t) { return RUN_ARRAYS().START_SOAK_CF(p, TgSlot{slot}, t); }
    static float share(int t, int slot) { return RUN_ARRAYS().START_SOAK_SHARE(t, TgSlot{slot}); }
    scenario::ScenRec scen_;
};

TEST_F(StartSoak, CurveUsesTheBreakOnTheSoakAndCapsItAt720) {
    EXPECT_FLOAT_EQ(StartSoakCurve(Pollutant::THC, 1, 5), 0.38067082f - 0.001638321f * 5 + 6.64231E-05f * 25);
    EXPECT_FLOAT_EQ(StartSoakCurve(Pollutant::THC, 1, 52), 0.38067082f - 0.001638321f * 52 + 6.64231E-05f * 2704);
    // The break lies between the two soaks tested: 52 minutes still follows the quadratic piece,
    // 60 the linear one, which gives 0.43628442 + 0.04695528 = 0.48323970.
    EXPECT_FLOAT_EQ(StartSoakCurve(Pollutant::THC, 1, 60), 0.43628442f + 0.000782588f * 60);
    // A soak beyond 720 minutes on the second piece at 720.
    const float at720 = 0.43628442f + 0.000782588f * 720;
    EXPECT_FLOAT_EQ(StartSoakCurve(Pollutant::THC, 1, 99999), at720);
    EXPECT_EQ(StartSoakCurve(Pollutant::THC, 1, 99999), StartSoakCurve(Pollutant::THC, 1, 720));
    EXPECT_EQ(StartSoakCurve(Pollutant::PM, 2, 30), StartSoakCurve(Pollutant::CO, 2, 30));
    EXPECT_EQ(StartSoakCurve(Pollutant::SOx, 1, 30), 0.0f);
}

TEST_F(StartSoak, ZantoFactorsPerSoakBin) {
    run(scenario::kModeZanto, VehClass::PC);
    // PC is a unified-cycle class (type 2); "NONE" petrol: curve 1, multiplier 1.
    EXPECT_NEAR(cf(Pollutant::THC, 1, 1), 0.170795, 2e-6);
    // The THC value above is 0.4565 x 0.374140, the factor of this slot times the curve at 5
    // minutes. In the loop each bin stands for one soak length, so its short share is either 1 or
    // 0.
    for (int b = 1; b <= 37; ++b) {
        EXPECT_EQ(share(b, 1), b <= 7 ? 1.0f : 0.0f) << "bin " << b;
        const int minutes = data::SOAK_BINS()(b);
        EXPECT_FLOAT_EQ(cf(Pollutant::CO2, 1, b), 0.3632f * StartSoakCurve(Pollutant::CO2, 1, minutes));
        EXPECT_EQ(cf(Pollutant::SOx, 1, b), 0.0f);
        EXPECT_EQ(cf(Pollutant::Pb, 1, b), 0.0f);
        EXPECT_EQ(cf(Pollutant::TOG, 1, b), 0.0f);
        EXPECT_EQ(cf(Pollutant::EvapHC, 1, b), 0.0f);
    }
    EXPECT_EQ(data::SOAK_BINS()(37), 99999);
    EXPECT_FLOAT_EQ(cf(Pollutant::THC, 1, 37), 0.4565f * StartSoakCurve(Pollutant::THC, 1, 720));
    // "ATWC" LPG: curve 3, multiplier 4 of class type 2, short limit 120.
    EXPECT_FLOAT_EQ(cf(Pollutant::NOx, 5, 3), 0.4948f * StartSoakCurve(Pollutant::NOx, 3, 20));
    // Bin 8 is past the short limit of slot 1 but within the 120 minutes of slot 5, so the limit
    // goes by group.
    EXPECT_EQ(share(8, 5), 1.0f);
    EXPECT_EQ(share(9, 5), 0.0f);
}

TEST_F(StartSoak, ScrGroupsCarryTheirStartFactorInTheNoxRow) {
    for (bool flat : {false, true}) {
        // With HDSO set the SCR curve is replaced by 1 in each bin, leaving the bare 3.591.
        option_flags().set(OptionFlag::HDSO, flat);
        run(scenario::kModeZanto, VehClass::HGV8);
        for (int b = 1; b <= 37; ++b) {
            const float curve = flat ? 1.0f : SCR_START_CURVE[static_cast<std::size_t>(b - 1)];
            EXPECT_FLOAT_EQ(cf(Pollutant::NOx, 2, b), 3.591f * curve) << "bin " << b;
            for (Pollutant p : {Pollutant::THC, Pollutant::CO, Pollutant::EvapHC, Pollutant::PM, Pollutant::CO2}) {
                EXPECT_EQ(cf(p, 2, b), 0.0f);
                EXPECT_EQ(cf(p, 3, b), 0.0f);  // other diesel groups: nothing
            }
            EXPECT_EQ(cf(Pollutant::NOx, 3, b), 0.0f);
            EXPECT_EQ(share(b, 2), 0.0f);
        }
        DeallocRunArrays();
    }
}

TEST_F(StartSoak, GroupWithoutSoakCurveGetsOneEverywhere) {
    run(scenario::kModeTalvek, VehClass::PC);
    for (int h = 1; h <= 24; ++h) {
        for (int p = 1; p <= 11; ++p) EXPECT_EQ(cf(static_cast<Pollutant>(p), 4, h), 1.0f);
        EXPECT_EQ(share(h, 4), 0.0f);
        for (int p = 1; p <= 11; ++p) EXPECT_EQ(cf(static_cast<Pollutant>(p), 6, h), 0.0f);  // empty slot
    }
}

TEST_F(StartSoak, TalvekAveragesOverTheHoursSoakDistribution) {
    // Hour 2 without starts.
    data::SoakPctTable saved = data::SOAK_PCT();
    // Only the petrol column is cleared, so hour 2 has a weight total of 0 for slot 1 and must
    // give 0 rather than the result of a division by zero, while the diesel average of slot 2 is
    // still checked in that hour.
    for (int b = 1; b <= 37; ++b) data::SOAK_PCT()(b, Hour{2}, VehClass::LGV3, Fuel::Petrol) = 0.0f;
    run(scenario::kModeTalvek, VehClass::LGV3);
    for (int h = 1; h <= 24; ++h) {
        double total = 0, sum = 0, sum_co = 0, shortw = 0, scr = 0, dtotal = 0;
        for (int b = 1; b <= 37; ++b) {
            const double w = data::SOAK_PCT()(b, Hour{h}, VehClass::LGV3, Fuel::Petrol);
            const int minutes = data::SOAK_BINS()(b);
            total += w;
            sum += StartSoakCurve(Pollutant::THC, 1, minutes) * w;
            sum_co += StartSoakCurve(Pollutant::CO, 1, minutes) * w;
            if (minutes <= 60) shortw += w;
        }
        for (int b = 1; b <= 37; ++b) dtotal += data::SOAK_PCT()(b, Hour{h}, VehClass::LGV3, Fuel::Diesel);
        for (int b = 1; b <= 37; ++b)
            scr += SCR_START_CURVE[static_cast<std::size_t>(b - 1)] * data::SOAK_PCT()(b, Hour{h}, VehClass::LGV3, Fuel::Diesel) /
                   dtotal;
        if (h == 2) {
            EXPECT_EQ(cf(Pollutant::THC, 1, h), 0.0f);
            EXPECT_EQ(share(h, 1), 0.0f);
        } else {
            // Worked example with weights 30 at 5 minutes and 10 at 720: the THC mean is (0.37414
            // x 30 + 0.99975 x 10) / 40 = 0.5305, the factor 0.4565 x 0.5305 = 0.2422 and the
            // short share 30 / 40 = 0.75.
            EXPECT_NEAR(cf(Pollutant::THC, 1, h), 0.4565 * sum / total, 1e-5) << h;
            EXPECT_NEAR(cf(Pollutant::CO, 1, h), 0.4283 * sum_co / total, 1e-5) << h;
            EXPECT_NEAR(share(h, 1), shortw / total, 1e-5) << h;
        }
        EXPECT_NEAR(cf(Pollutant::NOx, 2, h), 3.591 * scr, 1e-5) << h;
    }
    data::SOAK_PCT() = saved;
}

TEST_F(StartSoak, QuilmardScrFactorStaysFlat) {
    run(scenario::kModeQuilmard, VehClass::HGV8);
    // Neither the SCR curve nor the hourly weights may leave a trace here, so the value is
    // compared exactly with the bare 3.591.
    for (int h = 1; h <= 24; ++h) EXPECT_EQ(cf(Pollutant::NOx, 2, h), 3.591f);
}

}  // namespace
}  // namespace zanto::engine
