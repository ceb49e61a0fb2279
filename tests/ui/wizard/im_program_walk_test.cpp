// The programme table edited from the scenario list page on a copy of an
// example: one programme changed, one added, adopted, saved with the set,
// read back unchanged, and the program runs the saved file.
#include "ui/wizard/wizard_fixture.hpp"

#include "scenario/im_programs.hpp"
#include "ui/wizard/im_programs.hpp"


namespace zanto::test {
namespace {

using namespace ui::wizard;
using platform::DialogRecord;
namespace act = platform::act;
namespace d163 = dlg163;

// Edits a set's programme table through nested dialogs and checks the result at three stages: in
// memory, after a save and read back, and in a batch run. The dialog scripts are queued first; one
// callback on the list page then opens the table dialog, whose double clicks open the programme
// dialog, whose own double click opens the subprogramme dialog. Scripts for the same dialog are
// taken in the order they were queued, so those for the existing programme must come before those
// for the new one. List lines are found by the start of their text and counted from 1, with 0 for
// no match.
int entry_of(const DialogRecord& r, int id, const std::string& start) {
    const auto& v = r.control(id)->entries;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].text.rfind(start, 0) == 0) return static_cast<int>(i) + 1;
    return 0;
}

class IMProgramWalkTest : public WizardFixture {
protected:
    // The test leaves its adopted programmes in the global table, so a default table is put back
    // before the base fixture ends.
    void TearDown() override {
        scenario::IMProgTable() = scenario::IMProgramTable{};
        WizardFixture::TearDown();
    }
};

TEST_F(IMProgramWalkTest, EditedTableSavedReadBackAndRun) {
    TempDir dir;
    const std::string saved = dir.file("edited.inp");
    ASSERT_NO_FATAL_FAILURE(OpenCopyOf(dir, "territory-rates-im.inp"));
    // The scenario must start with a count of 0 or more; otherwise the negative count expected
    // after the edit would prove nothing.
    ASSERT_GE(scenario::MemberScenarioList(scenario::ScenList(), 1)->im_sched_count, 0);

    side.dialogs.script(kDlgIMPrograms, [&](DialogRecord& r) {
        ASSERT_TRUE(act::DoubleClick(r, dlg156::kList, entry_of(r, dlg156::kList, "Enhanced Basic (2005)")));
        ASSERT_TRUE(act::DoubleClick(r, dlg156::kList, entry_of(r, dlg156::kList, "Add program...")));
        ASSERT_TRUE(act::Click(r, kIMDone));
    });
    // The existing programme: its first subprogramme's rate and free years.
    side.dialogs.script(kDlgIMProgram, [&](DialogRecord& r) {
        ASSERT_TRUE(act::DoubleClick(r, dlg161::kSubprogs, 1));
        ASSERT_TRUE(act::Click(r, kIMApply));
        ASSERT_TRUE(act::Click(r, kIMDone));
    });
    side.dialogs.script(kDlgIMSubprog, [&](DialogRecord& r) {
        act::ReplaceText(r, d163::kCOORate, "0.25");
        act::ReplaceText(r, d163::kFreeYears, "5");
        ASSERT_TRUE(act::Click(r, kIMApply));
        ASSERT_TRUE(act::Click(r, kIMDone));
    });
    // A new programme with one subprogramme.
    side.dialogs.script(kDlgIMProgram, [&](DialogRecord& r) {
        act::ReplaceText(r, dlg161::kDescription, "Territory trial (2030)");
        ASSERT_TRUE(act::DoubleClick(r, dlg161::kSubprogs, 1));
        ASSERT_TRUE(act::Click(r, kIMApply));
        ASSERT_TRUE(act::Click(r, kIMDone));
    });
    side.dialogs.script(kDlgIMSubprog, [&](DialogRecord& r) {
        act::Select(r, d163::kFrequency, 2);
        act::Click(r, d163::GroupCheck(1));
        act::Select(r, d163::kEvapTest, 2);
        ASSERT_TRUE(act::Click(r, kIMApply));
        ASSERT_TRUE(act::Click(r, kIMDone));
    });
    ScenListCallBack(page(1), dlg127::kIMPrograms, platform::kReasonClicked);
    ASSERT_TRUE(side.dialogs.all_used());
    EXPECT_TRUE(es().SetEdited);
    // Adopting the table also takes the scenario off its own schedule, which the negative count
    // shows.
    EXPECT_LT(scenario::MemberScenarioList(scenario::ScenList(), 1)->im_sched_count, 0);
    // A copy, not a reference: the read back fills the same global table, and comparing that with
    // itself would always pass.
    const scenario::IMProgramTable adopted = scenario::IMProgTable();
    ASSERT_EQ(adopted.count, 13);
    EXPECT_FLOAT_EQ(adopted.slot(10).subprog(1).coo_rate, 0.25f);
    EXPECT_EQ(adopted.slot(10).subprog(1).free_years, 5);
    EXPECT_EQ(adopted.slot(13).key, 3001);
    EXPECT_EQ(adopted.slot(13).description, "Territory trial (2030)");

    ASSERT_NO_FATAL_FAILURE(SaveAsAndReadBack(saved));
    const scenario::IMProgramTable& back = scenario::IMProgTable();
    ASSERT_EQ(back.count, adopted.count);
    // What the file holds of a programme: its fields and its counted
    // subprogrammes (slots past the count are not written).
    for (int i = 1; i <= adopted.count; ++i) {
        const scenario::IMProgram &a = adopted.slot(i), &b = back.slot(i);
        EXPECT_EQ(b.key, a.key) << i;
        EXPECT_EQ(b.description, a.description) << i;
        EXPECT_EQ(b.start_year, a.start_year) << i;
        EXPECT_EQ(b.start_month, a.start_month) << i;
        // A mismatch has to stop the test here, because the next loop indexes both programmes by
        // the count of the first.
        ASSERT_EQ(b.subprogram_count, a.subprogram_count) << i;
        for (int k = 1; k <= a.subprogram_count; ++k) EXPECT_EQ(b.subprog(k), a.subprog(k)) << i << " " << k;
    }

    EXPECT_TRUE(BatchRuns(dir.path(), "edited.inp"));
}

}  // namespace
}  // namespace zanto::test
