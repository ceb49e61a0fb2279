// Tests of the technology-fraction check: the slots of the model year, the
// alternate share, the sum check with its warning and rescale, the fuel
// split and the report of fuels with vehicles but no group, and the age range
// of each scenario type.
#include "engine/rates/check_tech_fracs.hpp"

#include "data/tg_fractions.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/activity/population_steps.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/engine_fixture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zanto::test {
namespace {

// Sets technology-group percentages for one class and one model year in the shared tables, runs
// Check_Tech_Fracs or Mix_TG_Fracs, and reads back the slot lists, fuel fractions, age range and
// console. The tables are program-wide state, so the fixture saves them, empties the row under
// test and restores them afterwards. Fractions and populations must be in place before the call,
// because the slots are built from them during it. Most inputs are percentages that should total
// 100, while the fuel split is expressed in parts of 1.
constexpr int kMY = 2010;
// The class number appears in the expected messages as "vehicle class 3" and "Veh=3", so changing
// the class means changing those texts too.
constexpr VehClass kCls = VehClass::LGV3;

class CheckTechFracsTest : public EngineFixture {
protected:
    // The copies are taken before clear_class runs; the other way round, TearDown would put back
    // tables with this row already emptied.
    void SetUp() override {
        EngineFixture::SetUp();
        saved_exh_ = data::EXH_TG_FRAC();
        saved_evap_ = data::EVAP_TG_FRAC();
        clear_class();
        engine::AREA1_POP().zero();
        engine::AREA1_POP_AUX().zero();
        engine::ALT_EXH_TG_FRAC().zero();
        engine::ALT_EVAP_TG_FRAC().zero();
        scenario::InitScenRec(scen);
        scen.mode = scenario::kModeZanto;
        pos.veh_class = index_from<VehClass>(static_cast<int>(kCls));
        pos.model_year = kMY;
        // Index 1 stands for model year 1965, so 2010 gives 46.
        pos.model_year_index = kMY - 1964;
        pos.age = 11;
    }
    void TearDown() override {
        data::EXH_TG_FRAC() = saved_exh_;
        data::EVAP_TG_FRAC() = saved_evap_;
        engine::AREA1_POP().zero();
        engine::AREA1_POP_AUX().zero();
        engine::ALT_EXH_TG_FRAC().zero();
        EngineFixture::TearDown();
    }
    // Zeroes every group id for this year and class, so that a test's sum consists solely of the
    // groups it sets itself.
    static void clear_class() {
        for (int id = 1; id <= kTechGroupCount; ++id) {
            data::EXH_TG_FRAC()(id, kMY, kCls) = 0.0f;
            data::EVAP_TG_FRAC()(id, kMY, kCls) = 0.0f;
        }
    }
    // The list ends at the first id of 0 or after ten slots. The bound is tested first, so slot 11
    // is not read when the list is full.
    static std::vector<float> fracs(const engine::TgSlotList& l) {
        std::vector<float> out;
        for (int s = 1; s <= 10 && l.id(s) > 0; ++s) out.push_back(l.frac(s));
        return out;
    }
    static std::vector<int> ids(const engine::TgSlotList& l) {
        std::vector<int> out;
        for (int s = 1; s <= 10 && l.id(s) > 0; ++s) out.push_back(l.id(s));
        return out;
    }

    scenario::ScenRec scen;
    RunPosition pos;
    data::TgFracTable saved_exh_, saved_evap_;
};

// The exhaust sum is 60.0005 + 40 = 100.0005. Being off by 0.0005 must bring no warning, no box
// and no rescale, hence the exact comparison of the fractions.
TEST_F(CheckTechFracsTest, SumWithinToleranceIsLeftAlone) {
    data::EXH_TG_FRAC()(1, kMY, kCls) = 60.0005f;
    data::EXH_TG_FRAC()(42, kMY, kCls) = 40.0f;
    data::EVAP_TG_FRAC()(1, kMY, kCls) = 100.0f;
    engine::Check_Tech_Fracs(scen, pos);
    EXPECT_EQ(ids(engine::TG_SLOTS().exh), (std::vector<int>{1, 42}));
    EXPECT_EQ(fracs(engine::TG_SLOTS().exh), (std::vector<float>{60.0005f, 40.0f}));
    EXPECT_FALSE(console_has("tech group fractions sum to"));
    EXPECT_TRUE(headless().boxes.records().empty());
    // Fuel split: petrol 0.6, diesel 0.4.
    EXPECT_FLOAT_EQ(engine::TG_FUEL_FRAC_EXH()(Fuel::Petrol, kMY, kCls), 0.600005f);
    // Group 42 counts as diesel here and its 40 percent becomes 0.4; group 1 counts as petrol.
    EXPECT_FLOAT_EQ(engine::TG_FUEL_FRAC_EXH()(Fuel::Diesel, kMY, kCls), 0.4f);
    EXPECT_FLOAT_EQ(engine::TG_FUEL_FRAC_EVAP()(Fuel::Petrol, kMY, kCls), 1.0f);
}

// Exhaust sums to 99.9, which is beyond the tolerance, and is scaled by 100 / 99.9. Evaporative
// has a single group of 50, which doubles to 100.
TEST_F(CheckTechFracsTest, SumOffIsWarnedAndRescaled) {
    data::EXH_TG_FRAC()(1, kMY, kCls) = 59.9f;
    data::EXH_TG_FRAC()(42, kMY, kCls) = 40.0f;
    data::EVAP_TG_FRAC()(1, kMY, kCls) = 50.0f;
    engine::Check_Tech_Fracs(scen, pos);
    float sum = 0.0f;
    for (float f : fracs(engine::TG_SLOTS().exh)) sum += f;
    EXPECT_NEAR(sum, 100.0f, 1e-4);
    EXPECT_FLOAT_EQ(fracs(engine::TG_SLOTS().evap)[0], 100.0f);
    EXPECT_TRUE(console_has("Exhaust tech group fractions sum to 99.90000 for 2010 model year and vehicle class 3"));
    EXPECT_TRUE(console_has("Evap tech group fractions sum to 50.00000 for 2010 model year and vehicle class 3"));
    // One box for the exhaust warning and one for the evaporative warning.
    EXPECT_EQ(headless().boxes.records().size(), 2u);
    // The fuel split keeps the unscaled fractions.
    EXPECT_FLOAT_EQ(engine::TG_FUEL_FRAC_EXH()(Fuel::Petrol, kMY, kCls), 0.599f);
}

// With no group at all the sum is 0 and nothing can be rescaled. The exhaust warning then goes to
// the console without a box, and the evaporative side stays silent.
TEST_F(CheckTechFracsTest, NoGroupIsQuietAndFuelsWithVehiclesAreReported) {
    engine::AREA1_POP()(Age{11}, kCls, Fuel::Diesel) = 12.5f;
    engine::Check_Tech_Fracs(scen, pos);
    EXPECT_EQ(engine::TG_SLOTS().exh.id(1), 0);
    EXPECT_TRUE(console_has("Exhaust tech group fractions sum to"));
    EXPECT_FALSE(console_has("Evap tech group"));
    EXPECT_TRUE(headless().boxes.records().empty());
    EXPECT_TRUE(console_has("WARNING: Diesel population without tech frac"));
    EXPECT_TRUE(console_has("Veh=3 MYr=2010 Age=11 Pop=12.50000"));
    // SetUp left the petrol population at zero, so a missing petrol group is not reported.
    EXPECT_FALSE(console_has("WARNING: Gasoline"));
}

// The alternate share is 25 / 100 = 0.25, so main groups shrink from 12.5 to 9.375 and alternates
// from 20 to 5. Eight main and five alternate groups compete for ten slots, which leaves room for
// 100 and 101 and drops 102 to 104.
TEST_F(CheckTechFracsTest, AlternateShareShrinksAndAppends) {
    for (int id = 1; id <= 8; ++id) data::EXH_TG_FRAC()(id, kMY, kCls) = 12.5f;
    for (int id : {100, 101, 102, 103, 104}) engine::ALT_EXH_TG_FRAC()(id, kMY, kCls) = 20.0f;
    engine::AREA1_POP()(Age{11}, kCls, Fuel::All) = 100.0f;
    engine::AREA1_POP_AUX()(Age{11}, kCls, Fuel::All) = 25.0f;
    engine::Mix_TG_Fracs(scen, pos);
    EXPECT_EQ(ids(engine::TG_SLOTS().exh), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 100, 101}));
    EXPECT_FLOAT_EQ(engine::TG_SLOTS().exh.frac(1), 12.5f * 0.75f);
    EXPECT_FLOAT_EQ(engine::TG_SLOTS().exh.frac(9), 20.0f * 0.25f);
    // The check then warns (8 x 9.375 + 2 x 5 = 85) and rescales.
    engine::Check_Tech_Fracs(scen, pos);
    EXPECT_TRUE(console_has("Exhaust tech group fractions sum to 85.00000"));
}

TEST_F(CheckTechFracsTest, AgeRangeByType) {
    data::EXH_TG_FRAC()(1, kMY, kCls) = 100.0f;
    scen.mode = scenario::kModeTalvek;
    const engine::InvPolSlot thc = engine::InvPolSlotOf(Pollutant::THC);
    // A value is planted in level 2 and marked as written; the check for a new model year must
    // leave zero there.
    engine::InvAcc().emissions(1, thc, Process::RunningExhaust, engine::kTabNonCat, Hour{1}, 2) = 3.0f;
    engine::MarkWritten(engine::InvMember::Emissions, 2, engine::kTabNonCat);
    engine::Check_Tech_Fracs(scen, pos);
    EXPECT_EQ(engine::AgeRange().first, 11);
    EXPECT_EQ(engine::AgeRange().last, 11);
    EXPECT_EQ(engine::InvAcc().emissions(1, thc, Process::RunningExhaust, engine::kTabNonCat, Hour{1}, 2), 0.0f);

    scen.mode = scenario::kModeQuilmard;
    pos.age = 45;
    // Filled with 45 so that the entries the check resets to 12 stand out from those it must leave
    // alone.
    engine::NEGNORM_AGE_MY().fill(45);
    engine::Check_Tech_Fracs(scen, pos);
    EXPECT_EQ(engine::AgeRange().first, 1);
    EXPECT_EQ(engine::AgeRange().last, 45);
    pos.age = 11;
    engine::Check_Tech_Fracs(scen, pos);
    // In this mode the range ends one past the age, 11 + 1 = 12, but is capped at 45, as the call
    // with age 45 showed.
    EXPECT_EQ(engine::AgeRange().last, 12);
    // The one pair of first ages of a negative Normal fraction, which the
    // basic-rate step lowers: both elements of the model year, every slot.
    EXPECT_EQ(engine::NEGNORM_AGE_MY()(1, kMY - 1964, Pollutant::CH4), 12);
    EXPECT_EQ(engine::NEGNORM_AGE_MY()(2, kMY - 1964, Pollutant::THC), 12);
    // Index kMY - 1965 is the model year before, 2009, which must keep its 45.
    EXPECT_EQ(engine::NEGNORM_AGE_MY()(1, kMY - 1965, Pollutant::THC), 45);
    EXPECT_EQ(engine::NEGNORM_AGE_SLOT()(10, Pollutant::CH4), 12);
}

}  // namespace
}  // namespace zanto::test
