// I/M evaluation for a run step: the schedule item in effect, the
// subprogramme of a step and the parameters it fills, and the I/M line of
// report headers.
#include "engine/factors/regime_fractions.hpp"
#include "scenario/im_evaluation.hpp"
#include "scenario/im_schedules.hpp"
#include "scen_fixture.hpp"

namespace zanto::scenario::test {
namespace {

class IMEvalTest : public ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        table_.count = 16;
        for (int i = 1; i <= 16; ++i) table_.slot(i) = IMDefaultProgs().slot(i);
        sched_.area = 43;
        sched_.item_count = 2;
        sched_.item(1) = {7, 1998, 6};
        sched_.item(2) = {10, 2005, 1};
        step_.veh_class = index_from<VehClass>(1);
        step_.fuel = Fuel::Petrol;
        IMStepParams().fill(IMStepEntry{});
        scenario::IM_REGIME_INPUTS() = scenario::IMRegimeInputs{};
    }
    int find(int year, int prev = 0) {
        step_.cal_year = year;
        int pos = 0, key = 0;
        bool changed = false;
        IMFindInSched(step_, table_, sched_, prev, pos, key, changed);
        return key;
    }
    IMProgramTable table_;
    IMAreaSched sched_;
    RunPosition step_;
};

TEST_F(IMEvalTest, TheLatestApplyingItemIsInEffect) {
    EXPECT_EQ(find(2003), 7);
    EXPECT_EQ(find(2006), 10);
    EXPECT_EQ(find(1997), 0);
    EXPECT_EQ(find(2006, 1), 10);  // the previous item does not hold on
    // Equal start years: the later item wins.
    sched_.item(2) = {8, 1998, 6};
    EXPECT_EQ(find(2003), 8);
    // A key missing from the table, or a programme without subprogrammes,
    // never applies.
    sched_.item(2) = {999, 1998, 6};
    EXPECT_EQ(find(2003), 7);
    table_.slot(7).subprogram_count = 0;
    EXPECT_EQ(find(2003), 0);
    // Out-of-range counts are read within the tables.
    sched_.item_count = 50;
    table_.count = 99;
    EXPECT_NO_FATAL_FAILURE(find(2003));
}

TEST_F(IMEvalTest, ProgRegimesFillsHeavyDutyPetrolStepsOnly) {
    IMProgram p = IMDefaultProgs().slot(10);
    p.sub[0].veh_included.fill(true);
    p.sub[0].frequency = 2;
    p.sub[0].coo_rate = 0.17f;
    p.sub[0].free_years = 0;
    p.sub[0].min_age = 0;
    p.sub[0].max_age = 45;
    p.sub[0].min_myr = 1965;
    p.sub[0].max_myr = 2040;
    p.sub[0].tech_group = 0;
    step_.age = 40;
    step_.model_year = 1990;
    step_.tg_slot = 2;
    int index = 0;
    bool changed = false;
    IMProgRegimes(step_, p, index, changed);  // class 1 is light duty
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(IMStepParams()(2, 45).applies);

    step_.veh_class = index_from<VehClass>(5);
    IMProgRegimes(step_, p, index, changed);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(IMStepParams()(2, 39).applies);
    for (int age = 40; age <= 45; ++age) {
        const IMStepEntry& e = IMStepParams()(2, age);
        EXPECT_TRUE(e.applies);
        EXPECT_EQ(e.test_type, p.sub[0].test_type);
        EXPECT_FLOAT_EQ(e.freq_factor, 1.0f);
    }
    // A slot outside the table is left alone.
    step_.tg_slot = 11;
    IMProgRegimes(step_, p, index, changed);
    IMResetStepTables(step_);
}

TEST_F(IMEvalTest, ItemCodesAndTheHepLookUp) {
    EXPECT_FALSE(IMIsExhItem(16));
    EXPECT_TRUE(IMIsEvapItem(14));
    IMSubprogram params;
    sched_.item(1) = {16, 2000, 1};
    step_.cal_year = 2045;
    EXPECT_FALSE(IMProgForStep(step_, table_, sched_, params));
    EXPECT_TRUE(IMAnyNewTypeProg());  // the built-in interim programmes
}

TEST_F(IMEvalTest, DescriptionLineOfReportHeaders) {
    ScenRec s;
    InitScenDefaults(s);
    IMAllocScenSched(s);
    s.im_sched_count = 1;
    s.im_sched[0] = sched_;
    step_.area_method = 3;
    step_.sub_area = 43;
    IMProgTable() = table_;
    step_.cal_year = 2006;
    EXPECT_EQ(IMDescText(s, step_, 0), "Enhanced Basic (2005)");
    EXPECT_EQ(IMDescText(s, step_, 2), "See county detail");
    step_.cal_year = 2012;
    s.im_sched[0].item_count = 0;
    scenario::IM_REGIME_INPUTS().IMRegimeSwitch = true;
    EXPECT_EQ(IMDescText(s, step_, 0), "No I/M program in effect");
    step_.cal_year = 2013;
    EXPECT_EQ(IMDescText(s, step_, 0), "VQ I/M CY2013+ program in effect");
}

}  // namespace
}  // namespace zanto::scenario::test
