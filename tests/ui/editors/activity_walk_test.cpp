// The activity-data editor opened from the population page of the scenario
// editor on a copy of an example: a new population total applied, Done,
// Finish, Save As; the saved file holds the edit, opening it again shows the
// same total, and the program runs it.
#include "ui/wizard/wizard_fixture.hpp"

#include "ui/editors/activity_editor.hpp"

#include <string>

namespace zanto::test {
namespace {

using namespace ui::wizard;
namespace ed = ui::editors;

class ActivityWalkTest : public WizardFixture {
protected:
    // Edit on scenario 1, then Next up to the population page.
    void to_population_page() {
        ASSERT_TRUE(platform::act::Select(page(1), dlg127::kList, 1));
        ASSERT_TRUE(click(1, dlg127::kEdit));
        for (int guard = 0; guard < 10 && current() < 7; ++guard)
            ASSERT_TRUE(click(current(), current() == 4 ? nav::kEditConstants : nav::kNext)) << current();
        ASSERT_EQ(current(), 7);
        ASSERT_TRUE(enabled(7, ed::actbtn::kPopulation));
    }
    // The total the population editor shows.
    std::string shown_total() {
        std::string shown;
        side.dialogs.script(ed::kDlgActivity, [&](platform::DialogRecord& r) {
            platform::DialogGetText(ed::ActState().total_page, ed::dlg147::kNew, shown);
            EXPECT_TRUE(platform::act::Click(r, ed::dlg151::kDone));
        });
        EXPECT_TRUE(click(7, ed::actbtn::kPopulation));
        return shown;
    }
};

TEST_F(ActivityWalkTest, PopulationTotalAppliedSavedAndShownAgain) {
    TempDir dir;
    const std::string saved = dir.file("edited.inp");
    ASSERT_NO_FATAL_FAILURE(OpenCopyOf(dir, "territory-annual.inp"));
    to_population_page();
    // The accrual information box of the page.
    boxes();
    ASSERT_TRUE(click(7, ed::actbtn::kAccrualInfo));
    const auto info = boxes();
    ASSERT_EQ(info.size(), 1u);
    EXPECT_NE(info[0].find(ed::AccrualInfoText()), std::string::npos) << info[0];

    side.dialogs.script(ed::kDlgActivity, [&](platform::DialogRecord& r) {
        platform::DialogRecord& total = ed::ActState().total_page;
        ASSERT_GT(ed::ActState().total, 1000.0f);
        ASSERT_TRUE(platform::act::Focus(total, ed::dlg147::kNew, true));
        ASSERT_TRUE(platform::act::ReplaceText(total, ed::dlg147::kNew, "750000"));
        ASSERT_TRUE(platform::act::Focus(total, ed::dlg147::kNew, false));
        ASSERT_TRUE(platform::act::Click(r, ed::dlg151::kApply));
        ASSERT_TRUE(platform::act::Click(r, ed::dlg151::kDone));
    });
    ASSERT_TRUE(click(7, ed::actbtn::kPopulation));
    EXPECT_EQ(shown_total(), "750000.");
    ASSERT_NO_FATAL_FAILURE(FinishToList());
    ASSERT_NO_FATAL_FAILURE(SaveAsAndReadBack(saved));
    const scenario::ScenRec* s1 = Member(1);
    ASSERT_NE(s1, nullptr);
    bool found = false;
    for (const auto& e : s1->wis) found = found || (e.item_type >= 19 && e.item_type <= 22);
    EXPECT_TRUE(found) << "the saved file holds the population edit";

    ResetSet();
    OpenFile(saved);
    to_population_page();
    EXPECT_EQ(shown_total(), "750000.");

    EXPECT_TRUE(BatchRuns(dir.path(), "edited.inp"));
}

}  // namespace
}  // namespace zanto::test
