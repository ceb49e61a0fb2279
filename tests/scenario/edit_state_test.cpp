// The editing state: the reset, the two population bases on the working
// scenario, the I/M area rule, and the set's reset and save clearing it.
#include "scenario/edit_state.hpp"

#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zanto::scenario::test {
namespace {

// Drives the shared editing state through its resets and its two basis switches, and checks the
// flags after each call. The state, the working scenario and the hooks are reached through global
// accessors, so SetUp gives each test a zeroed state and a fresh scenario, and TearDown undoes
// what the test left. A test first moves the state away from the result it expects, then makes the
// call, then compares. The hook for the area page is replaced in one test to observe the order of
// work inside a call.
class EditStateTest : public ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        saved_hooks_ = edit_state_hooks();
        // A plain zeroed state, not ResetEditFlags: the reset leaves CurScenNo at -1 and Scen_Init
        // true, while the first test needs 0 and false.
        ProgEditState() = EditState{};
        InitScenRec(EditScen());
    }
    void TearDown() override {
        // The hooks go back first. A test may have installed a lambda that captures its own locals
        // by reference, and those are gone by now, so nothing called below may reach it.
        edit_state_hooks() = saved_hooks_;
        ResetEditFlags();
        InitScenRec(EditScen());
        ScenarioFixture::TearDown();
    }
    // Every field away from its reset value.
    static void dirty_everything() {
        EditState& es = ProgEditState();
        es.CurScenNo = 3;
        es.PrevScenNo = 2;
        // The one flag whose reset value is true, so its dirty value is false.
        es.Scen_Init = false;
        es.NewScenAdded = true;
        es.SetEdited = true;
        es.ScenEdited = true;
        es.Scen_CalYr = true;
        es.Scen_BaseYr = true;
        es.CalYr_Edited = true;
        es.Base_Edited = true;
        es.AltBase_InUse = true;
        es.AltBaseYear = 2012;
    }
    // The year is a parameter because a reset keeps it: dirty_everything stores 2012, and 2012
    // must still be there afterwards.
    static void expect_reset(int alt_base_year) {
        const EditState& es = ProgEditState();
        EXPECT_EQ(es.CurScenNo, -1);
        EXPECT_EQ(es.PrevScenNo, -1);
        EXPECT_TRUE(es.Scen_Init);
        EXPECT_FALSE(es.NewScenAdded);
        EXPECT_FALSE(es.SetEdited);
        EXPECT_FALSE(es.ScenEdited);
        EXPECT_FALSE(es.Scen_CalYr);
        EXPECT_FALSE(es.Scen_BaseYr);
        EXPECT_FALSE(es.CalYr_Edited);
        EXPECT_FALSE(es.Base_Edited);
        EXPECT_FALSE(es.AltBase_InUse);
        EXPECT_EQ(es.AltBaseYear, alt_base_year);
    }

private:
    EditStateHooks saved_hooks_;
};

TEST_F(EditStateTest, StartsAllZeroAndTheResetKeepsOnlyTheYearAndIMArea) {
    const EditState& es = ProgEditState();
    EXPECT_EQ(es.CurScenNo, 0);
    EXPECT_FALSE(es.Scen_Init);
    EXPECT_EQ(es.AltBaseYear, 0);
    dirty_everything();
    ResetEditFlags();
    expect_reset(2012);
}

TEST_F(EditStateTest, BothResetsOfTheSetClearTheState) {
    // Clearing the set re-initialises the working scenario as well.
    dirty_everything();
    EditScen().title = "Being edited";
    ResetScenSet();
    expect_reset(2012);
    EXPECT_EQ(EditScen().title, kUntitled);
    // The editor's basis choice is part of the state.
    StoreEditorCtx(true, false);
    EXPECT_TRUE(ProgEditState().Scen_CalYr);
    EXPECT_FALSE(ProgEditState().Scen_BaseYr);
    StoreEditorCtx(false, true);
    EXPECT_FALSE(ProgEditState().Scen_CalYr);
    EXPECT_TRUE(ProgEditState().Scen_BaseYr);
    ResetEditFlags();
    EXPECT_FALSE(ProgEditState().Scen_BaseYr);
}

TEST_F(EditStateTest, ClearAltBaseYrPutsTheWorkingScenarioOnTheCalendarYear) {
    struct Case {
        const char* name;
        int base_year;  // 0: none selected
    };
    // The second case ticks no base year, yet the results below must be the same. AltBaseYear then
    // starts at 2015, so the -1 expected later can only come from the call.
    for (const Case c : {Case{"with an alternate base year", 2010}, Case{"without one", 0}}) {
        SCOPED_TRACE(c.name);
        ResetEditFlags();
        // Kept as a reference, so the hook can compare addresses and prove that it was handed this
        // very object and not a copy.
        ScenRec& working = EditScen();
        InitScenRec(working);
        if (c.base_year > 0) working.byr(c.base_year) = true;
        working.file_pop_g = "growth.csv";
        working.file_surv = "surv.csv";
        // All four files start in use, which makes it visible that only 1 and 3 are switched off.
        for (int i = 1; i <= 4; ++i) working.use_file(i) = true;
        ProgEditState().AltBaseYear = c.base_year > 0 ? c.base_year : 2015;
        // Starting on the base-year basis makes the call flip AltBase_InUse, CalYr_Edited and
        // Base_Edited instead of finding them already right.
        SetAltBaseYrBasis();
        int refreshed = 0;
        bool saw_cleared_years = false;
        // Runs inside ClearAltBaseYr. It records whether the base years were already cleared at
        // that moment, since a page refreshed earlier would still show the old selection.
        edit_state_hooks().refresh_area_page = [&](ScenRec& scen) {
            ++refreshed;
            saw_cleared_years = &scen == &working && !AnyFlagSet(scen.byr);
        };

        ClearAltBaseYr();
        const EditState& es = ProgEditState();
        EXPECT_FALSE(es.AltBase_InUse);
        EXPECT_TRUE(es.CalYr_Edited);
        EXPECT_FALSE(es.Base_Edited);
        EXPECT_TRUE(es.ScenEdited);
        EXPECT_EQ(es.AltBaseYear, -1);
        EXPECT_FALSE(AnyFlagSet(working.byr));
        EXPECT_EQ(refreshed, 1);
        EXPECT_TRUE(saw_cleared_years);
        // Growth-rate and survival files out of use, names kept; the other
        // two files untouched.
        EXPECT_FALSE(working.use_file(1));
        EXPECT_TRUE(working.use_file(2));
        EXPECT_FALSE(working.use_file(3));
        EXPECT_TRUE(working.use_file(4));
        EXPECT_EQ(working.file_pop_g, "growth.csv");
        EXPECT_EQ(working.file_surv, "surv.csv");
    }
}

TEST_F(EditStateTest, SetAltBaseYrBasisMarksTheBaseYearBasis) {
    ClearAltBaseYr();
    // ClearAltBaseYr has just set this flag. It is lowered so that the check below sees
    // SetAltBaseYrBasis raise it by itself.
    ProgEditState().ScenEdited = false;
    EditScen().byr(2011) = true;
    SetAltBaseYrBasis();
    const EditState& es = ProgEditState();
    EXPECT_TRUE(es.AltBase_InUse);
    EXPECT_FALSE(es.CalYr_Edited);
    EXPECT_TRUE(es.Base_Edited);
    EXPECT_TRUE(es.ScenEdited);
    // The working scenario is not touched.
    EXPECT_TRUE(EditScen().byr(2011));
}

}  // namespace
}  // namespace zanto::scenario::test
