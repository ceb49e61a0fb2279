// Tests of the end-of-step dispatch: the calls of the end of a model year and
// of a vehicle class for each scenario type and detail option.
#include "run/step_dispatch.hpp"
#include "reports/inventory/tkn_records.hpp"

#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

namespace zanto::test {

using scenario::TalvekReport;

namespace {

class StepDispatchTest : public RunFixture {
protected:
    static scenario::ScenRec scen_of(int mode) {
        scenario::ScenRec s = scen_of_mode(mode);
        s.talvek_hourly = false;
        return s;
    }
    // At the end of model year `model_year` of 2020, or of its class.
    std::vector<Step> dispatch(scenario::ScenRec& s, bool vehicle_class, int model_year = 2010) {
        steps.clear();
        RunPosition pos;
        pos.cal_year = 2020;
        pos.model_year = model_year;
        if (vehicle_class)
            run::EndVehClassStep(s, pos, scenario::IMProgTable());
        else
            run::EndModelYearStep(s, pos);
        last_model_year = pos.model_year;
        return steps;
    }
    int last_model_year = 0;
};

TEST_F(StepDispatchTest, LevelNames) {
    const std::pair<const char*, int> cases[] = {{"MYR", 2}, {"my", 2}, {"Veh", 3}, {"Vh", 3}, {"AREA", 4},
                                                 {"ar", 4},  {"CYR", 5}, {"cy", 5}, {"TG", 0},  {"", 0}};
    for (const auto& [name, level] : cases) EXPECT_EQ(reports::InvLevelOfLabel(name), level) << name;
}

TEST_F(StepDispatchTest, CallsByTypeAndOption) {
    scenario::ScenRec zanto = scen_of(scenario::kModeZanto);
    EXPECT_EQ(dispatch(zanto, false), (std::vector<Step>{{"Print_Impacts", 2}}));
    EXPECT_EQ(dispatch(zanto, true), (std::vector<Step>{{"Print_Impacts", 3}, {"Print_Impacts", 4}}));

    scenario::ScenRec quilmard = scen_of(scenario::kModeQuilmard);
    EXPECT_EQ(dispatch(quilmard, false), (std::vector<Step>{{"Quilmard_Calc", 2010}}));
    EXPECT_EQ(dispatch(quilmard, true), (std::vector<Step>{{"Print_Cyw", -1}, {"Print_Out", -1}}));

    scenario::ScenRec other = scen_of(7);
    EXPECT_TRUE(dispatch(other, false).empty());
    EXPECT_TRUE(dispatch(other, true).empty());

    // TALVEK without detail options: nothing (no level above the group's is
    // read); with "Weight" the weighted activity file's stage 3 at each class.
    scenario::ScenRec plain = scen_of(scenario::kModeTalvek);
    EXPECT_TRUE(dispatch(plain, false).empty());
    EXPECT_TRUE(dispatch(plain, true).empty());
    plain.talvek_rpt(TalvekReport::Weight) = true;
    EXPECT_EQ(dispatch(plain, true), (std::vector<Step>{{"Print_Wt", 3}}));
    EXPECT_EQ(last_model_year, 2010);
}

TEST_F(StepDispatchTest, DetailRecordsPerTimeIndex) {
    scenario::ScenRec s = scen_of(scenario::kModeTalvek);
    s.talvek_rpt(TalvekReport::Detail_Speeds) = true;  // Detail_Speeds only, daily
    std::vector<Step> want = {{"Rollup_Level", 2}};
    for (int table = 3; table <= 6; ++table) want.push_back({"Print_Tkn_Rec", 2000 + table * 100 + 25});
    want.push_back({"Print_Tkn_Speeds", 25});
    EXPECT_EQ(dispatch(s, false), want);
    // Of the model years 2020's steps go through, 1975 is older than the file
    // shows (its header's are 1976 to 2020): rolled up, no records.
    EXPECT_EQ(dispatch(s, false, 1976), want);
    EXPECT_EQ(dispatch(s, false, 1975), (std::vector<Step>{{"Rollup_Level", 2}}));

    s.talvek_hourly = true;
    const std::vector<Step> hourly = dispatch(s, true);
    EXPECT_EQ(hourly.front(), (Step{"Rollup_Level", 3}));
    EXPECT_EQ(hourly.size(), 1u + 25u * 5u);
    EXPECT_EQ(hourly[1], (Step{"Print_Tkn_Rec", 3000 + 300 + 1}));
    EXPECT_EQ(last_model_year, -1);  // the class records stand for all model years
}

}  // namespace
}  // namespace zanto::test
