// The tables the user data files replace, put in the state of each scenario
// of a list: the built-in values before the first file, a file's lines from
// its scenario on, back to the built-in values for a scenario before it (the
// editor goes back) and at every program-data reset; the regime-growth
// lookup switched on by a regime-growth file in effect and back off without.
#include "core/message_fixture.hpp"

#include "core/options.hpp"
#include "data/default_tables.hpp"
#include "data/reset.hpp"
#include "data/survival.hpp"
#include "engine/activity/scenario_data.hpp"
#include "engine/factors/regime_fractions.hpp"
#include "scenario/scen_list.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace zanto::test {
namespace {

using scenario::ScenRec;

// One cell of each table a user data file replaces.
struct Cells {
    float popg, regg_width, regg_bin20, surv, surv_st;
    bool operator==(const Cells&) const = default;
};
Cells cells() {
    return {data::Pop_Growth_Rate()(2030, VehClass::PC, Fuel::Petrol, kTerritorySlot),
            engine::REGG_TAB()(0, engine::Regime::High, Pollutant::CO, 12),
            engine::REGG_TAB()(20, engine::Regime::High, Pollutant::CO, 12),
            data::LT_Survival_Rate()(Age{10}, VehClass::PC, Fuel::Petrol),
            data::ST_Survival_Rate()(Age{10}, VehClass::PC, Fuel::Petrol)};
}

ScenRec scenario_of(int no) {
    ScenRec s;
    scenario::InitScenDefaults(s);
    s.scen_no = no;
    return s;
}

class UserFileTablesTest : public MessageFixture {
protected:
    void SetUp() override {
        MessageFixture::SetUp();
        message_switches().boxes_on = false;
        data::Reset_All_ProgData();
        built_in_ = cells();
    }
    void TearDown() override {
        scenario::ScenList().clear();
        data::Reset_All_ProgData();
        MessageFixture::TearDown();
    }
    const ScenRec& at(int n) const { return *std::next(scenario::ScenList().begin(), n - 1); }
    void apply(int n) { engine::Apply_User_Files(scenario::ScenList(), at(n)); }
    int activations() const {
        int n = 0;
        for (const std::string& l : console()) n += l == "  Regime Lookup Activated";
        return n;
    }
    Cells built_in_{};
};

TEST_F(UserFileTablesTest, EachScenarioRunsWithTheFilesOfTheScenariosUpToIt) {
    // 1 none; 2 every kind; 3 none; 4 another population growth file.
    scenario::ScenarioList& list = scenario::ScenList();
    list.push_back(scenario_of(1));
    ScenRec files = scenario_of(2);
    for (int k = 1; k <= 4; ++k) files.use_file(k) = true;
    scenario::PopGLine growth{2030, 1, {}};
    growth.rates.fill(0.25f);
    files.user_lines.popg = {growth};
    scenario::RegGLine regime{3, 2, 12, 7.5f, {}};
    regime.values.fill(40.0f);
    files.user_lines.regg = {regime};
    scenario::SurvLine survival{1, 1, {}};
    survival.rates.fill(0.5f);
    files.user_lines.surv = {survival};
    survival.rates.fill(0.75f);
    files.user_lines.surv_st = {survival};
    list.push_back(files);
    list.push_back(scenario_of(3));
    ScenRec other = scenario_of(4);
    other.use_file(1) = true;
    growth.rates.fill(-0.5f);
    other.user_lines.popg = {growth};
    list.push_back(other);
    const Cells of_files{0.25f, 7.5f, 40.0f, 0.5f, 0.75f};
    const Cells of_other{-0.5f, 7.5f, 40.0f, 0.5f, 0.75f};
    ASSERT_NE(built_in_, of_files);

    option_flags().set(OptionFlag::REGL, false);
    apply(1);
    EXPECT_EQ(cells(), built_in_);
    EXPECT_FALSE(OptionIsSet(OptionFlag::REGL));

    const std::uint32_t before = engine::RegimeGrowthResets();
    apply(2);
    EXPECT_EQ(cells(), of_files);
    EXPECT_TRUE(OptionIsSet(OptionFlag::REGL));
    EXPECT_EQ(activations(), 1);
    // What was kept from the regime-growth table before is not taken again;
    // a scenario that leaves the table as it was keeps it.
    const std::uint32_t with_file = engine::RegimeGrowthResets();
    EXPECT_NE(with_file, before);
    apply(3);
    EXPECT_EQ(cells(), of_files);
    EXPECT_EQ(engine::RegimeGrowthResets(), with_file);
    apply(4);
    EXPECT_EQ(cells(), of_other);
    EXPECT_EQ(activations(), 1);

    // Back to a scenario before the files (the editor goes back to it).
    apply(1);
    EXPECT_EQ(cells(), built_in_);
    EXPECT_FALSE(OptionIsSet(OptionFlag::REGL));
    EXPECT_NE(engine::RegimeGrowthResets(), with_file);
    apply(3);
    EXPECT_EQ(cells(), of_files);
    EXPECT_EQ(activations(), 2);

    // A reset (the next input file) puts every table and the lookup back,
    // and the files are written again after it.
    data::Reset_All_ProgData();
    EXPECT_EQ(cells(), built_in_);
    EXPECT_FALSE(OptionIsSet(OptionFlag::REGL));
    apply(3);
    EXPECT_EQ(cells(), of_files);

    // With the lookup on from the start, a file leaves it on, and so does
    // the reset.
    data::Reset_All_ProgData();
    option_flags().set(OptionFlag::REGL, true);
    apply(2);
    apply(1);
    data::Reset_All_ProgData();
    EXPECT_TRUE(OptionIsSet(OptionFlag::REGL));
    EXPECT_EQ(activations(), 3);
}

}  // namespace
}  // namespace zanto::test
