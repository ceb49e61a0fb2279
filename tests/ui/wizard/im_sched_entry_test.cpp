// The I/M editors reached from the scenario editor's pages: the controls
// that open them are created disabled and stay so; enabled, they open the
// schedule dialog (title page) and the interim constants (page 134), and
// what those dialogs adopt is saved with the set, read back and run.
#include "im_sched_fixture.hpp"

#include "scenario/scen_list.hpp"
#include "ui/dialogs/grid_store.hpp"
#include "ui/wizard/im_interim.hpp"

#include <string>

namespace zanto::test {
namespace {

using namespace ui::wizard;
using platform::DialogRecord;

// Opens the I/M editors from inside the scenario editor and follows their results into the saved
// file. Each test starts on page 3 of a copied example; the interim constants are global, so they
// are saved before the copy is opened and put back at the end. The entry controls are disabled:
// one test shows that clicks on them are refused, and both switch them on by force to reach the
// code behind. Dialog edits land in the edited scenario, finishing the pages takes them to the
// list, and the read back rebuilds them from the file.
class IMSchedEntryTest : public IMSchedFixture {
protected:
    void SetUp() override {
        IMSchedFixture::SetUp();
        ui::GridStoreReset();
        saved_consts_ = scenario::IM_INTERIM_CONST();
        ASSERT_NO_FATAL_FAILURE(OpenCopyOf(dir, kExample));
        ASSERT_TRUE(click(1, dlg127::kEdit));
        ASSERT_TRUE(click(2, nav::kNext));
        ASSERT_EQ(current(), 3);
    }
    void TearDown() override {
        scenario::IM_INTERIM_CONST() = saved_consts_;
        IMSchedFixture::TearDown();
    }
    // Sets the attribute on the page directly, without going through the page's own handling, so
    // that a later click reaches the control's handler.
    static void Enable(int n, int id) { platform::DialogSetLogical(page(n), id, true, platform::kAttrEnabled); }
    void ToPage5() {
        // Page 4 is left by its constants button, not by Next, so the way from page 3 takes two
        // clicks: 3 to 4, then 4 to 5. The guard ends the loop after four clicks if the pages stop
        // advancing, and the check after it then fails.
        for (int guard = 0; guard < 4 && current() < 5; ++guard)
            ASSERT_TRUE(click(current(), current() == 4 ? nav::kEditConstants : nav::kNext)) << current();
        ASSERT_EQ(current(), 5);
    }
    static constexpr const char* kExample = "territory-detail-im.inp";
    TempDir dir;

private:
    scenario::IMInterimConstTable saved_consts_;
};

TEST_F(IMSchedEntryTest, TheEntryControlsStayDisabledAndClicksDoNothing) {
    EXPECT_FALSE(enabled(3, dlg129::kIMDefault));
    EXPECT_FALSE(enabled(3, dlg129::kIMModify));
    EXPECT_FALSE(click(3, dlg129::kIMDefault));
    EXPECT_FALSE(click(3, dlg129::kIMModify));
    EXPECT_EQ(scenario::EditScen().im_sched_count, 1);
    ToPage5();
    EXPECT_FALSE(enabled(5, dlg134::kInterim));
    EXPECT_FALSE(click(5, dlg134::kInterim));
    ASSERT_TRUE(click(5, nav::kFinish));
    EXPECT_FALSE(enabled(1, dlg127::kIMPrograms));
    EXPECT_FALSE(click(1, dlg127::kIMPrograms));
    EXPECT_TRUE(side.dialogs.runs().empty());
    EXPECT_EQ(scenario::MemberScenarioList(scenario::ScenList(), 1)->im_sched_count, 1);
    EXPECT_FALSE(es().ScenEdited);

    // Enabled, the title page's "Default" takes the scenario back to its
    // area's default schedule.
    ASSERT_TRUE(click(1, dlg127::kEdit));
    ASSERT_TRUE(click(2, nav::kNext));
    Enable(3, dlg129::kIMDefault);
    ASSERT_TRUE(click(3, dlg129::kIMDefault));
    // A count of -1 means that the scenario follows its area's default schedule. The choice takes
    // effect at once, without a dialog.
    EXPECT_EQ(scenario::EditScen().im_sched_count, -1);
    EXPECT_TRUE(es().ScenEdited);
    EXPECT_TRUE(side.dialogs.runs().empty());
}

TEST_F(IMSchedEntryTest, EditsOfBothDialogsAreSavedReadBackAndRun) {
    // The title page's "Modify": the example's item moved to 2006.
    side.dialogs.script(kDlgIMSchedItem, [](DialogRecord& item) {
        ASSERT_TRUE(platform::act::ReplaceText(item, dlg159::kYear, "2006"));
        ASSERT_TRUE(platform::act::Click(item, kIMApply));
        ASSERT_TRUE(platform::act::Click(item, kIMDone));
    });
    side.dialogs.script(kDlgIMSchedules, [](DialogRecord& rec) {
        ASSERT_EQ(Lines(rec, dlg158::kList),
                  (std::vector<std::string>{"Enhanced Basic (2005)   Area date: 01/2005", "Add program..."}));
        ASSERT_TRUE(platform::act::DoubleClick(rec, dlg158::kList, 1));
        ASSERT_TRUE(platform::act::Click(rec, kIMApply));
        ASSERT_TRUE(platform::act::Click(rec, kIMDone));
    });
    Enable(3, dlg129::kIMModify);
    ASSERT_TRUE(click(3, dlg129::kIMModify));
    const scenario::ScenRec& s = scenario::EditScen();
    ASSERT_EQ(s.im_sched_count, 1);
    // The script touched only the year, so 01/2005 becomes 01/2006 and the month stays 1.
    EXPECT_EQ(s.im_sched[0].item(1), (scenario::IMSchedItem{10, 2006, 1}));

    // Page 134's "Interim I/M": one constant changed.
    ToPage5();
    side.dialogs.script(kDlgIMInterim, [](DialogRecord& rec) {
        float accepted = 0.0f;
        ASSERT_TRUE(ui::GridEditCellText(IMInterim().grid, 2020, 3, "0.6", accepted));
        ASSERT_TRUE(platform::act::Click(rec, 1184));
        ASSERT_TRUE(platform::act::Click(rec, 1186));
    });
    Enable(5, dlg134::kInterim);
    ASSERT_TRUE(click(5, dlg134::kInterim));
    ASSERT_EQ(current(), 5);
    ASSERT_NO_FATAL_FAILURE(FinishToList());

    ASSERT_NO_FATAL_FAILURE(SaveAsAndReadBack(dir.file("edited.inp")));
    const scenario::ScenRec* back = Member(1);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->im_sched_count, 1);
    EXPECT_EQ(back->im_sched[0].area, 43);
    EXPECT_EQ(back->im_sched[0].item_count, 1);
    EXPECT_EQ(back->im_sched[0].item(1), (scenario::IMSchedItem{10, 2006, 1}));
    int interim = 0;
    for (const scenario::WISItem& e : back->wis) {
        if (e.item_type != kInterimItemType) continue;
        ++interim;
        ASSERT_TRUE(e.array);
        // The values lie in runs of 40, one per grid column: 2020 has offset 19 in its run and
        // column 3 is the third run, so the index is 19 + 2 * 40 = 99.
        EXPECT_NEAR(e.array->values[19 + 2 * 40], 0.6f, 1e-6f);  // 2020, NOx
        EXPECT_NEAR(e.array->values[0], 0.357f, 1e-6f);
    }
    // One record exactly: with none, the checks in the loop would pass without having run.
    EXPECT_EQ(interim, 1);

    EXPECT_TRUE(BatchRuns(dir.path(), "edited.inp"));
}

}  // namespace
}  // namespace zanto::test
