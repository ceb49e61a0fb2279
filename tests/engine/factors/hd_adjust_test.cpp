// Heavy-duty adjustment programmes: the transcribed programme table, the
// factor 1.0 of the built-in (inactive) programmes, and the worked factors of
// programmes made active through the test seam.
#include "engine/factors/hd_adjust.hpp"

#include "engine/engine_fixture.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace zanto;
using namespace zanto::engine;

constexpr int kDiesel = 2;
// These are the model's own numbers, counted from 1. The programme table's arrays count from 0, so
// diesel is `fuels[kDiesel - 1]`, class 6 is `classes[5]` and mode 7 is `modes[6]`.
constexpr int kNOx = 3, kSOx = 5, kPM = 6, kCO2 = 10;

// The factor of the model's numbers (out-of-range ones included).
float HDFactor(int cal_year, int model_year, int veh_class, int pollutant, int mode, int fuel) {
    return HDAdj_Factor(cal_year, model_year, index_from<VehClass>(veh_class), index_from<Pollutant>(pollutant),
                        index_from<BasicMode>(mode), index_from<Fuel>(fuel));
}

class HDAdjust : public zanto::test::EngineFixture {
protected:
    void TearDown() override {
        // The active flags outlast a test, so a programme left on would break the tests that
        // expect inactive programmes and factors of 1.0. Programmes are numbered from 1 here,
        // while the table is indexed from 0.
        for (int k = 1; k <= kHDAdjPrograms; ++k) HDAdj_SetActiveForTest(k, false);
        EngineFixture::TearDown();
    }
};

TEST_F(HDAdjust, ProgrammeTableAsTranscribed) {
    HDAdj_Init();
    const HDAdjTable& t = HD_ADJ();
    EXPECT_EQ(t[0].name, "HDDT Idle Adjustment");
    EXPECT_EQ(t[1].name, "Chip Reflash (T7)");
    EXPECT_EQ(t[2].name, "Chip Reflash (T6)");
    for (const HDAdjProgram& p : t) {
        EXPECT_FALSE(p.active) << p.number;
        EXPECT_TRUE(p.fuels[kDiesel - 1]);
        EXPECT_FALSE(p.fuels[0] || p.fuels[2]);
    }
    EXPECT_EQ(t[0].first_cal_year, 2005);
    EXPECT_EQ(t[2].first_cal_year, 2002);
    EXPECT_TRUE(t[0].modes[6] && !t[0].modes[0]);
    EXPECT_TRUE(t[2].classes[5] && t[2].classes[6] && t[2].classes[17] && !t[2].classes[7]);
    // Row 11 of the idle programme, the undefined rows after row 15.
    EXPECT_EQ(t[0].rows[10].first_model_year, 1994);
    // This is the NOx factor that the case "idle and T7" below multiplies in for model year 1995.
    EXPECT_FLOAT_EQ(t[0].rows[10].factor[2], 0.262f);
    EXPECT_EQ(t[0].rows[15].first_cal_year, 9999);
    // Undefined rows are neutral fillers: years of 9999, a share of 0 and factors of 1.
    EXPECT_EQ(t[0].rows[89].last_model_year, 9999);
    EXPECT_EQ(t[0].rows[89].share_a, 0.0f);
    EXPECT_EQ(t[0].rows[89].factor[4], 1.0f);
    // The reflash rows: the last block is 2016-2020; B of programme 3.
    EXPECT_EQ(t[1].rows[84].first_cal_year, 2016);
    EXPECT_EQ(t[1].rows[89].last_cal_year, 2020);
    EXPECT_EQ(t[1].rows[89].last_model_year, 1998);
    EXPECT_FLOAT_EQ(t[2].rows[5].share_b, 0.75f);
    EXPECT_FLOAT_EQ(t[1].rows[0].share_b, 0.35f);
    EXPECT_FLOAT_EQ(t[2].rows[87].share_a, 0.9f);
    EXPECT_FLOAT_EQ(t[2].rows[0].factor[3], 1.06f);
    EXPECT_EQ(HD_POL_COL(Pollutant::VOC), 1);
    EXPECT_EQ(HD_POL_COL(Pollutant::EvapHC), 0);
    EXPECT_FALSE(HD_POL_ON(Pollutant::Pb));
    EXPECT_TRUE(HD_POL_ON(Pollutant::TOG));
}

TEST_F(HDAdjust, BuiltInProgrammesChangeNothing) {
    // The grid includes combinations that active programmes do change: 2010, class 8, mode 7, NOx
    // gives about 0.219 with programmes 1 and 2 on. A result of 1.0 here therefore comes from the
    // inactive flags, and is compared exactly.
    for (int cy : {2002, 2006, 2010, 2020})
        for (int cls : {6, 8, 11})
            for (int mode : {2, 7})
                for (int pol : {1, 3, 6, 10}) EXPECT_EQ(HDFactor(cy, 1995, cls, pol, mode, kDiesel), 1.0f);
}

struct FactorCase {
    const char* what;
    // The list only refers to its numbers. They live as long as the braced `cases` array, so a
    // copy of a case must not outlive it.
    std::initializer_list<int> active;
    int cal_year, model_year, veh_class, pollutant, mode;
    float want;
};

TEST_F(HDAdjust, FactorsOfActiveProgrammes) {
    // Most cases expecting 1.0 change one input of a case that is adjusted: model year 1999 for
    // 1998, calendar year 2004 for 2006, mode 2 for 7. The last case has two programmes at work,
    // whose factors multiply: 0.262 * 0.837505 = 0.219426.
    const FactorCase cases[] = {
        {"T6 NOx", {3}, 2005, 1998, 6, kNOx, 2, 0.91375f},
        {"T6 PM", {3}, 2005, 1998, 6, kPM, 2, 1.0225f},
        {"T6 SOx", {3}, 2005, 1998, 6, kSOx, 2, 1.0f},
        {"T6 model year 1999", {3}, 2005, 1999, 6, kNOx, 2, 1.0f},
        {"T6 calendar year 2021", {3}, 2021, 1998, 6, kNOx, 2, 1.0f},
        {"T6 petrol", {3}, 2005, 1998, 6, kNOx, 2, 1.0f},
        {"idle CO2", {1}, 2006, 1990, 11, kCO2, 7, 0.85f},
        {"idle before 2005", {1}, 2004, 1990, 11, kCO2, 7, 1.0f},
        {"idle in mode 2", {1}, 2006, 1990, 11, kCO2, 2, 1.0f},
        {"idle and T7", {1, 2}, 2010, 1995, 8, kNOx, 7, 0.262f * 0.837505f},
    };
    for (const FactorCase& c : cases) {
        // Clearing first makes `active` the complete set for the case, with nothing carried over
        // from the one before.
        for (int k = 1; k <= kHDAdjPrograms; ++k) HDAdj_SetActiveForTest(k, false);
        for (int k : c.active) HDAdj_SetActiveForTest(k, true);
        // The case's name also picks the fuel: without the word "petrol" in it, that case would
        // run as diesel and yield 0.91375 instead of 1.0.
        const int fuel = std::string_view(c.what).find("petrol") != std::string_view::npos ? 1 : kDiesel;
        EXPECT_NEAR(HDFactor(c.cal_year, c.model_year, c.veh_class, c.pollutant, c.mode, fuel), c.want, 2e-7f)
            << c.what;
    }
}

TEST_F(HDAdjust, ArgumentsOutOfRangeAreRefused) {
    // With programme 3 on, the valid form of these arguments gives 0.91375, so 1.0 shows that the
    // call was refused.
    HDAdj_SetActiveForTest(3, true);
    EXPECT_EQ(HDFactor(2005, 1998, 22, kNOx, 2, kDiesel), 1.0f);
    EXPECT_EQ(HDFactor(2005, 1998, 6, 12, 2, kDiesel), 1.0f);
    EXPECT_EQ(HDFactor(2005, 1998, 6, kNOx, 0, kDiesel), 1.0f);
    EXPECT_EQ(console_count("ERROR from HDAdj_Factor"), 3);
    EXPECT_EQ(HDFactor(2005, 1998, 6, kNOx, 2, 0), 1.0f);  // no fuel: no programme covers it
    // The count is cumulative: still 3 means that fuel 0 gave 1.0 without reporting an error.
    EXPECT_EQ(console_count("ERROR from HDAdj_Factor"), 3);
}

}  // namespace
