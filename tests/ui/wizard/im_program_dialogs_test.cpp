// The I/M programme editors run headless: dialog 156 through its entry, the
// programme dialog 161 and the subprogramme dialog 163 from it.
#include "ui/wizard/wizard_fixture.hpp"

#include "scenario/im_programs.hpp"
#include "scenario/im_schedules.hpp"
#include "ui/wizard/im_programs.hpp"

#include <string>
#include <vector>

namespace zanto::test {
namespace {

using namespace ui::wizard;
using platform::DialogRecord;
namespace act = platform::act;
namespace d163 = dlg163;

// Drives three nested editors by scripts that are queued before IMEditProgramTable opens the
// outermost. A double click inside one script opens the next dialog, and that dialog's script runs
// to its end before the click returns, so the lines after the click see its outcome. Several
// scripts for one dialog are used in the order queued, one per opening. Accepted changes collect
// in a working table and reach IMProgTable() when dialog 156 is left with Done. The tests then
// compare that table, the scenario's own schedules and the messages shown.
std::vector<std::string> entries(const DialogRecord& r, int id) {
    std::vector<std::string> v;
    const platform::ControlState* c = r.control(id);
    if (c)
        for (const auto& e : c->entries) v.push_back(e.text);
    return v;
}
// These four short readers follow the control pointer without a test, so the id must exist in the
// dialog. entries above gives an empty list for a missing control instead.
bool on(const DialogRecord& r, int id) { return r.control(id)->enabled; }
bool shown(const DialogRecord& r, int id) { return r.control(id)->visible; }
std::string txt(const DialogRecord& r, int id) { return r.control(id)->text; }
int sel(const DialogRecord& r, int id) { return r.control(id)->selected; }
// The entry of a list whose text starts with `start`, from 1; 0 none.
int entry_of(const DialogRecord& r, int id, const std::string& start) {
    const auto v = entries(r, id);
    // Counts from 1 because list selections and double clicks do, which leaves 0 free for "not
    // found". rfind with position 0 matches at the start of the line and nowhere else.
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].rfind(start, 0) == 0) return static_cast<int>(i) + 1;
    return 0;
}
// Gives 0 when the list has no such line, so the result doubles as a test for its presence.
int add_line(const DialogRecord& r) { return entry_of(r, dlg156::kList, "Add program..."); }

class IMProgramDialogsTest : public WizardFixture {
protected:
    void SetUp() override {
        WizardFixture::SetUp();
        scenario::IMSetDefaults();
        // A fresh table has a negative count, which means that the set has no table of its own and
        // the editor starts from the built-in programmes. A count of 0 is something else: an own
        // table that is empty.
        scenario::IMProgTable() = scenario::IMProgramTable{};
        IMResetDialogCounts();
    }
    void TearDown() override {
        scenario::IMProgTable() = scenario::IMProgramTable{};
        WizardFixture::TearDown();
    }
    // A set's own table of n valid programmes with keys 1001.. and one
    // subprogramme each.
    static void own_table(int n) {
        scenario::IMProgramTable& t = scenario::IMProgTable();
        t = scenario::IMProgramTable{};
        for (int i = 1; i <= n; ++i) {
            // Built-in slot 10 is a complete programme with one subprogramme, so a copy passes the
            // checks once it has a key and a name of its own.
            scenario::IMProgram p = scenario::IMDefaultProgs().slot(10);
            p.key = 1000 + i;
            p.description = "Programme " + std::to_string(i);
            t.slot(i) = p;
        }
        // The rest gets the blank programme of slot 0, which fails the check and so counts as free
        // when an addition looks for a slot.
        for (int i = n + 1; i <= scenario::kIMProgSlots; ++i) t.slot(i) = scenario::IMDefaultProgs().slot(0);
        t.count = n;
    }
    // A scenario of the set with an own schedule.
    static void scenario_with_schedule() {
        scenario::ScenRec* added = scenario::ScenListAppend(scenario::ScenList());
        // A fatal assertion leaves just this helper, not the test that called it; it guards the
        // dereference below.
        ASSERT_NE(added, nullptr);
        scenario::ScenListRenumber(scenario::ScenList());
        scenario::ScenRec& s = *added;
        // The schedule array has to be allocated before its first element is filled.
        scenario::IMAllocScenSched(s);
        s.im_sched_count = 1;
        s.im_sched[0].area = 43;
        s.im_sched[0].item_count = 1;
        s.im_sched[0].item(1) = {10, 2005, 1};
    }
    static int own_schedule_count() {
        const scenario::ScenRec* s = scenario::MemberScenarioList(scenario::ScenList(), 1);
        // -99 marks a missing scenario and stays distinct from -1, the count a scenario has once
        // its own schedules were reset.
        return s ? s->im_sched_count : -99;
    }
};

TEST_F(IMProgramDialogsTest, BuiltInListHidesPlaceholdersAndAddReusesTheFirst) {
    std::vector<std::string> list;
    int reused_key = 0, program_slot = 0;
    std::string reused_before;
    side.dialogs.script(kDlgIMPrograms, [&](DialogRecord& r) {
        list = entries(r, dlg156::kList);
        EXPECT_EQ(sel(r, dlg156::kList), 0);
        EXPECT_FALSE(on(r, dlg156::kReset));
        EXPECT_FALSE(on(r, kIMCancel));
        EXPECT_TRUE(on(r, kIMDone));
        // Copied before the addition starts, because adding writes the new programme into slot 13
        // of the working table.
        reused_before = IMEditorState().work.slot(13).description;
        ASSERT_TRUE(act::DoubleClick(r, dlg156::kList, add_line(r)));
        EXPECT_EQ(IMEditorState().work.slot(13).description, reused_before) << "a cancelled addition puts the slot back";
        EXPECT_EQ(entries(r, dlg156::kList), list);
        ASSERT_TRUE(act::Click(r, kIMDone));
    });
    side.dialogs.script(kDlgIMProgram, [&](DialogRecord& r) {
        program_slot = IMEditorState().program_slot;
        reused_key = IMEditProgram().key;
        EXPECT_EQ(txt(r, kIMDone), "Add");
        // The new programme is called "Empty" and has no subprogramme, so it breaks two rules and
        // can be neither applied nor added yet.
        EXPECT_FALSE(on(r, kIMDone));
        EXPECT_TRUE(on(r, kIMCancel));
        EXPECT_FALSE(on(r, kIMApply));
        EXPECT_FALSE(shown(r, kIMDelete));
        EXPECT_EQ(entries(r, dlg161::kSubprogs), std::vector<std::string>{"Add subprogram..."});
        EXPECT_NE(txt(r, kIMValidation).find("No subprograms"), std::string::npos);
        EXPECT_TRUE(shown(r, kIMValidation));
        EXPECT_EQ(r.control(kIMValidation)->text_color, kIMValidationRed);
        ASSERT_TRUE(act::Click(r, kIMCancel));  // ends at once: nothing pending
    });
    EXPECT_FALSE(IMEditProgramTable());
    ASSERT_EQ(list.size(), 13u);  // 12 programmes, the placeholders of slots 13 and 16 left out
    EXPECT_EQ(list.front(), "BAR 1984 (1984)      Biennial");
    EXPECT_EQ(list[10], "COO Basic (2005)      Change of Ownership Only");
    EXPECT_EQ(list.back(), "Add program...");
    for (const auto& line : list) EXPECT_EQ(line.find("Placeholder"), std::string::npos) << line;
    // Slot 13 lies inside the built-in range but holds a placeholder, and the addition takes it
    // before it looks for room after the last programme.
    EXPECT_EQ(program_slot, 13);
    // New programmes are numbered from 3001, clear of the built-in keys, which become 1001 and up
    // when a set adopts them.
    EXPECT_EQ(reused_key, 3001);
    EXPECT_LT(scenario::IMProgTable().count, 0) << "a cancelled dialog leaves the set without a table";
    EXPECT_FALSE(es().SetEdited);
}

TEST_F(IMProgramDialogsTest, AddLineOnlyWhileFewerThanFifteenListed) {
    struct Case {
        int programmes;
        bool add_line;
    };
    // 14 and 15 sit on either side of the limit. The case of 0 checks that an empty own table is
    // shown as empty, with the add line alone, and does not fall back to the built-in programmes.
    for (const Case c : {Case{14, true}, Case{15, false}, Case{16, false}, Case{0, true}}) {
        own_table(c.programmes);
        bool seen = false;
        std::size_t lines = 0;
        side.dialogs.script(kDlgIMPrograms, [&](DialogRecord& r) {
            seen = add_line(r) != 0;
            lines = entries(r, dlg156::kList).size();
            act::Click(r, kIMDone);
        });
        EXPECT_FALSE(IMEditProgramTable());
        EXPECT_EQ(seen, c.add_line) << c.programmes;
        // The expected length is the programmes plus the add line where it is offered: 14 gives 15
        // lines, 15 gives 15, 16 gives 16 and 0 gives 1.
        EXPECT_EQ(lines, static_cast<std::size_t>(c.programmes) + (c.add_line ? 1 : 0)) << c.programmes;
    }
}

TEST_F(IMProgramDialogsTest, FullTableRefusesTheAdditionAndStaysOpen) {
    // 14 programmes and, past the count, a fifteenth that still passes the
    // check: every slot the search may take holds a programme.
    own_table(15);
    // Lowering the count hides the fifteenth programme from the list, so the add line is offered,
    // yet its slot still holds a valid record and is not free.
    scenario::IMProgTable().count = 14;
    // The key plays no part in the programme check, so a key of 0 does not turn the slot into a
    // free one.
    scenario::IMProgTable().slot(15).key = 0;
    bool still_running = false;
    side.dialogs.script(kDlgIMPrograms, [&](DialogRecord& r) {
        ASSERT_NE(add_line(r), 0);
        // No script is queued for dialog 161 here, since the refusal has to come before that
        // dialog opens.
        ASSERT_TRUE(act::DoubleClick(r, dlg156::kList, add_line(r)));
        still_running = r.running();
        // Fourteen programmes and the add line: the refused addition left the list as it was.
        EXPECT_EQ(entries(r, dlg156::kList).size(), 15u);
        act::Click(r, kIMDone);
    });
    EXPECT_FALSE(IMEditProgramTable());
    EXPECT_TRUE(still_running);
    const auto recs = headless().boxes.records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].request.text, "Info from Adding I/M Program\r\n  I/M program array is full");
}

TEST_F(IMProgramDialogsTest, ApplyThenDoneAdoptsAndResetsOwnSchedulesOnce) {
    scenario_with_schedule();
    int schedules_after_accept = 0;
    side.dialogs.script(kDlgIMPrograms, [&](DialogRecord& r) {
        // The prefix finds the line although the frequency follows the name in the list.
        ASSERT_TRUE(act::DoubleClick(r, dlg156::kList, entry_of(r, dlg156::kList, "Enhanced Basic (2005)")));
        // Read after dialog 161 has closed but before Done in dialog 156, the moment between
        // accepting a programme and adopting the table.
        schedules_after_accept = own_schedule_count();
        EXPECT_TRUE(on(r, kIMCancel));
        EXPECT_NE(entry_of(r, dlg156::kList, "Enhanced Basic 2005 edited"), 0);
        act::Click(r, kIMDone);
    });
    side.dialogs.script(kDlgIMProgram, [&](DialogRecord& r) {
        EXPECT_EQ(txt(r, kIMDone), "Done");
        EXPECT_TRUE(shown(r, kIMDelete));
        EXPECT_FALSE(on(r, kIMCancel));
        EXPECT_FALSE(on(r, kIMApply));
        EXPECT_TRUE(on(r, kIMDone));
        EXPECT_FALSE(shown(r, kIMValidation));
        ASSERT_TRUE(act::ReplaceText(r, dlg161::kDescription, "Enhanced Basic 2005 edited"));
        // One change of text turns the three buttons round: Apply and Cancel come on and Done goes
        // off, until Apply settles the change.
        EXPECT_TRUE(on(r, kIMApply));
        EXPECT_TRUE(on(r, kIMCancel));
        EXPECT_FALSE(on(r, kIMDone));
        ASSERT_TRUE(act::Click(r, kIMApply));
        EXPECT_FALSE(on(r, kIMCancel));
        EXPECT_TRUE(on(r, kIMDone));
        EXPECT_FALSE(on(r, kIMApply));
        ASSERT_TRUE(act::Click(r, kIMDone));
    });
    EXPECT_TRUE(IMEditProgramTable());
    EXPECT_EQ(boxes(), std::vector<std::string>{"If you edit any details of the I/M programs,\r\n"
                                                "then all changes to I/M schedules in all scenarios\r\n"
                                                "will be reset."});
    EXPECT_EQ(schedules_after_accept, 1) << "accepting a programme leaves the schedules until adoption";
    // The scenario drops its own schedules and goes back to a count of -1. They refer to
    // programmes by key, and adoption has just changed the table behind those keys.
    EXPECT_EQ(own_schedule_count(), -1);
    EXPECT_TRUE(es().SetEdited);
    const scenario::IMProgramTable& t = scenario::IMProgTable();
    // The list showed 12 programmes, but the placeholder in slot 13 is hidden there and still
    // belongs to the adopted table.
    ASSERT_EQ(t.count, 13);
    EXPECT_EQ(t.slot(10).description, "Enhanced Basic 2005 edited");
    // Built-in key 10 plus 1000.
    EXPECT_EQ(t.slot(10).key, 1010);
    EXPECT_EQ(t.slot(1).key, 1001) << "built-in keys are lifted by 1000";
    EXPECT_EQ(t.slot(13).key, 1013);
}

TEST_F(IMProgramDialogsTest, CancelledProgrammesDialogLeavesSchedulesAndTable) {
    scenario_with_schedule();
    own_table(3);
    // A copy by value, since the dialog may write to the global table that the reference would
    // follow.
    const scenario::IMProgramTable before = scenario::IMProgTable();
    side.dialogs.script(kDlgIMPrograms, [&](DialogRecord& r) {
        ASSERT_TRUE(act::DoubleClick(r, dlg156::kList, 2));
        // Earlier messages are dropped here, which leaves the two questions of the Cancel clicks
        // to compare after the dialog.
        headless().boxes.clear();
        // One answer is scripted, for the first Cancel. The second click meets the default answer,
        // which confirms and ends the dialog.
        headless().boxes.script({platform::BoxAnswer::No});
        ASSERT_TRUE(act::Click(r, kIMCancel));
        EXPECT_TRUE(r.running()) << "No keeps the dialog open";
        ASSERT_TRUE(act::Click(r, kIMCancel));
    });
    side.dialogs.script(kDlgIMProgram, [&](DialogRecord& r) {
        // Apply and Done carry the new name into the working table, so the outer Cancel has
        // something to discard.
        act::ReplaceText(r, dlg161::kDescription, "Renamed");
        act::Click(r, kIMApply);
        act::Click(r, kIMDone);
    });
    EXPECT_FALSE(IMEditProgramTable());
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Discard changes?", "Discard changes?"}));
    EXPECT_EQ(own_schedule_count(), 1);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(scenario::IMProgTable().slot(i), before.slot(i)) << i;
    EXPECT_FALSE(es().SetEdited);
}

TEST_F(IMProgramDialogsTest, DeleteEndsWithOkAndMovesLaterSlotsUp) {
    own_table(4);
    side.dialogs.script(kDlgIMPrograms, [&](DialogRecord& r) {
        ASSERT_TRUE(act::DoubleClick(r, dlg156::kList, 2));
        EXPECT_EQ(entries(r, dlg156::kList),
                  (std::vector<std::string>{"Programme 1      Biennial", "Programme 3      Biennial",
                                            "Programme 4      Biennial", "Add program..."}));
        act::Click(r, kIMDone);
    });
    int result_seen = 0;
    side.dialogs.script(kDlgIMProgram, [&](DialogRecord& r) {
        ASSERT_TRUE(act::Click(r, kIMDelete));
        // Delete closes the dialog by itself. OK is the result that tells dialog 156 something
        // changed, whereas an unchanged Done gives Cancel.
        result_seen = r.return_value();
    });
    EXPECT_TRUE(IMEditProgramTable());
    EXPECT_EQ(result_seen, platform::kIdOk);
    EXPECT_EQ(boxes(), std::vector<std::string>{"REALLY delete this program?"});
    const scenario::IMProgramTable& t = scenario::IMProgTable();
    ASSERT_EQ(t.count, 3);
    // Keys move with their programmes: 1001, 1003 and 1004 now fill slots 1 to 3, and the slot
    // left over at the end is blanked to key 0. Anything that refers to a programme should hold
    // its key, not its slot.
    EXPECT_EQ(t.slot(2).key, 1003);
    EXPECT_EQ(t.slot(3).key, 1004);
    EXPECT_EQ(t.slot(4).key, 0);
}

TEST_F(IMProgramDialogsTest, NewProgrammeWithANewSubprogrammeIsAdded) {
    own_table(2);
    side.dialogs.script(kDlgIMPrograms, [&](DialogRecord& r) {
        ASSERT_TRUE(act::DoubleClick(r, dlg156::kList, add_line(r)));
        act::Click(r, kIMDone);
    });
    side.dialogs.script(kDlgIMProgram, [&](DialogRecord& r) {
        EXPECT_EQ(IMEditorState().program_slot, 3) << "below seven programmes: after the last";
        act::ReplaceText(r, dlg161::kDescription, "Roadside trial");
        // With no subprogramme yet, entry 1 is the add line itself.
        ASSERT_TRUE(act::DoubleClick(r, dlg161::kSubprogs, 1));
        EXPECT_EQ(entries(r, dlg161::kSubprogs),
                  (std::vector<std::string>{"1)  IM240  LDA_LDT  Annual", "Add subprogram..."}));
        EXPECT_TRUE(on(r, kIMApply));
        ASSERT_TRUE(act::Click(r, kIMApply));
        EXPECT_TRUE(on(r, kIMCancel)) << "a new programme keeps Cancel";
        ASSERT_TRUE(act::Click(r, kIMDone));
    });
    side.dialogs.script(kDlgIMSubprog, [&](DialogRecord& r) {
        // A new subprogramme starts with frequency -1 and no group, the two faults that the check
        // reports for it. The other fields already hold values that pass.
        EXPECT_EQ(txt(r, kIMValidation),
                  "Validation errors on form:\r\nSelect a program frequency\r\nNo vehicle classes selected");
        EXPECT_EQ(txt(r, kIMDone), "Add");
        EXPECT_FALSE(on(r, kIMDone));
        EXPECT_TRUE(on(r, kIMCancel));
        EXPECT_FALSE(shown(r, kIMDelete));
        // The list counts from 1 and the stored frequency from 0, so -1 shows as 0, no selection.
        EXPECT_EQ(sel(r, d163::kFrequency), 0);
        EXPECT_EQ(txt(r, d163::kMinAge), "00");
        EXPECT_EQ(txt(r, d163::kCOORate), "0.17");
        // The second entry is stored as frequency 1, one less than its position. The exhaust test
        // chosen below is stored as its position, so entry 3 gives test type 3.
        act::Select(r, d163::kFrequency, 2);
        act::Click(r, d163::GroupCheck(1));
        act::Click(r, d163::GroupCheck(2));
        act::Select(r, d163::kExhTest, 3);
        EXPECT_FALSE(shown(r, kIMValidation));
        ASSERT_TRUE(act::Click(r, kIMApply));
        ASSERT_TRUE(act::Click(r, kIMDone));
    });
    EXPECT_TRUE(IMEditProgramTable());
    const scenario::IMProgramTable& t = scenario::IMProgTable();
    ASSERT_EQ(t.count, 3);
    const scenario::IMProgram& p = t.slot(3);
    EXPECT_EQ(p.key, 3001);
    EXPECT_EQ(p.description, "Roadside trial");
    // The script leaves the date alone, so the start year and month are those of the blank
    // programme. 2040 is the last year the check accepts.
    EXPECT_EQ(p.start_year, 2040);
    EXPECT_EQ(p.start_month, 1);
    ASSERT_EQ(p.subprogram_count, 1);
    const scenario::IMSubprogram& s = p.subprog(1);
    EXPECT_EQ(s.frequency, 1);
    EXPECT_EQ(s.test_type, 3);
    EXPECT_TRUE(s.group(1) && s.group(2) && !s.group(3));
    // OBD, technology group and change of ownership rate were not touched in the dialog and come
    // from the blank subprogramme.
    EXPECT_TRUE(s.obd2);
    EXPECT_EQ(s.tech_group, 0);
    EXPECT_FLOAT_EQ(s.coo_rate, 0.17f);
}

TEST_F(IMProgramDialogsTest, CancelWithPendingRestoresFromTheSlot) {
    own_table(1);
    side.dialogs.script(kDlgIMPrograms, [&](DialogRecord& r) {
        act::DoubleClick(r, dlg156::kList, 1);
        act::Click(r, kIMDone);
    });
    side.dialogs.script(kDlgIMProgram, [&](DialogRecord& r) {
        act::ReplaceText(r, dlg161::kDescription, "Changed");
        // Apply keeps the change in the edited copy. The slot of the working table is written when
        // the dialog is left with Done, so Cancel can still go back to the name from before the
        // Apply.
        act::Click(r, kIMApply);
        act::ReplaceText(r, dlg161::kDescription, "Changed again");
        ASSERT_TRUE(act::Click(r, kIMCancel));
        EXPECT_TRUE(r.running());
        EXPECT_EQ(txt(r, dlg161::kDescription), "Programme 1") << "Cancel drops the earlier Apply too";
        EXPECT_EQ(IMEditProgram().description, "Programme 1");
        // Applied changes are still counted: Done stores the programme as it is.
        ASSERT_TRUE(act::Click(r, kIMDone));
    });
    // The result is true although the stored programme equals the old one: an Apply was counted,
    // and Cancel does not take that count back.
    EXPECT_TRUE(IMEditProgramTable());
    EXPECT_EQ(scenario::IMProgTable().slot(1).description, "Programme 1");
}

TEST_F(IMProgramDialogsTest, TenSubprogrammesShowNoAddLineAndKeepTheirCount) {
    own_table(1);
    scenario::IMProgram& p = scenario::IMProgTable().slot(1);
    // Ten is the limit, so each of the slots is filled with a valid record. Raising the count
    // alone would leave blank subprogrammes in the list.
    for (int k = 2; k <= 10; ++k) p.subprog(k) = p.subprog(1);
    p.subprogram_count = 10;
    side.dialogs.script(kDlgIMPrograms, [&](DialogRecord& r) {
        act::DoubleClick(r, dlg156::kList, 1);
        act::Click(r, kIMDone);
    });
    side.dialogs.script(kDlgIMProgram, [&](DialogRecord& r) {
        const auto lines = entries(r, dlg161::kSubprogs);
        EXPECT_EQ(lines.size(), 10u);
        // The last line belongs to the tenth subprogramme; with a full set the add line is gone,
        // and a double click cannot start an eleventh.
        EXPECT_EQ(lines.back().rfind("10)  ", 0), 0u) << lines.back();
        act::ReplaceText(r, dlg161::kDescription, "Ten parts");
        act::Click(r, kIMApply);
        act::Click(r, kIMDone);
    });
    EXPECT_TRUE(IMEditProgramTable());
    EXPECT_EQ(scenario::IMProgTable().slot(1).subprogram_count, 10);
}

TEST_F(IMProgramDialogsTest, SubprogrammeCutpointsFocusCheckAndDelete) {
    own_table(1);
    scenario::IMProgram& p = scenario::IMProgTable().slot(1);
    p.subprog(2) = p.subprog(1);
    // Test 1 has three cutpoint sets, which gives the script below a third entry to select before
    // it switches to a test with two.
    p.subprog(2).test_type = 1;
    p.subprogram_count = 2;
    side.dialogs.script(kDlgIMPrograms, [&](DialogRecord& r) {
        act::DoubleClick(r, dlg156::kList, 1);
        act::Click(r, kIMDone);
    });
    side.dialogs.script(kDlgIMProgram, [&](DialogRecord& r) {
        // The order matters: entry 2 is edited first, then entry 1 is deleted, which moves the
        // edited one up to slot 1. The values checked at the end are therefore those typed into
        // the former second subprogramme.
        ASSERT_TRUE(act::DoubleClick(r, dlg161::kSubprogs, 2));  // edited, stored
        ASSERT_TRUE(act::DoubleClick(r, dlg161::kSubprogs, 1));  // deleted
        // One subprogramme and the add line.
        EXPECT_EQ(entries(r, dlg161::kSubprogs).size(), 2u);
        EXPECT_EQ(entries(r, dlg161::kSubprogs).front().rfind("1)  Idle Only", 0), 0u);
        act::Click(r, kIMApply);
        act::Click(r, kIMDone);
    });
    side.dialogs.script(kDlgIMSubprog, [&](DialogRecord& r) {
        EXPECT_EQ(txt(r, kIMDone), "Done");
        EXPECT_TRUE(shown(r, kIMDelete));
        ASSERT_EQ(entries(r, d163::kCutpoints).size(), 3u);
        act::Select(r, d163::kCutpoints, 3);
        act::Select(r, d163::kExhTest, 3);
        EXPECT_EQ(entries(r, d163::kCutpoints), (std::vector<std::string>{"EPA Cutpoints", "QIV Cutpoints"}));
        // Entry 3 does not exist in the shorter list, so the selection falls back to the last
        // entry, 2. Switching back to test 1 does not bring 3 back: it stays at 2, now "90
        // Cutpoints".
        EXPECT_EQ(sel(r, d163::kCutpoints), 2);
        act::Select(r, d163::kExhTest, 1);
        EXPECT_EQ(sel(r, d163::kCutpoints), 2);
        EXPECT_EQ(entries(r, d163::kCutpoints)[1], "90 Cutpoints");
        // A first model year of 2041: the message on leaving, the line in the form.
        act::Focus(r, d163::kMinMYr, true);
        act::ReplaceText(r, d163::kMinMYr, "2041");
        act::Focus(r, d163::kMinMYr, false);
        EXPECT_EQ(boxes(), std::vector<std::string>{"Value 2041 out of range!"});
        // The field is remembered and gets the focus again, so the user lands on the value that
        // was refused.
        EXPECT_EQ(IMEditorState().focus_back, d163::kMinMYr);
        EXPECT_EQ(r.focus_id, d163::kMinMYr);
        EXPECT_NE(txt(r, kIMValidation).find("\r\nMin model year out of range"), std::string::npos);
        EXPECT_FALSE(on(r, kIMApply));
        // Leaving it again unchanged says nothing.
        act::Focus(r, d163::kMinMYr, true);
        act::Focus(r, d163::kMinMYr, false);
        // Reading the boxes above emptied them, so an empty list means that the second visit
        // raised no message, although 2041 is still in the field.
        EXPECT_TRUE(boxes().empty());
        // The value has to be put right before Apply: an invalid field keeps that button disabled.
        act::ReplaceText(r, d163::kMinMYr, "1981");
        // A rate takes a decimal point typed key by key.
        act::Focus(r, d163::kCOORate, true);
        act::ReplaceText(r, d163::kCOORate, "");
        // Typing sends single keys and so passes the filter on characters, which ReplaceText with
        // its whole text does not show.
        act::Type(r, d163::kCOORate, "0.25");
        EXPECT_EQ(txt(r, d163::kCOORate), "0.25");
        act::Focus(r, d163::kCOORate, false);
        EXPECT_TRUE(boxes().empty());
        act::Focus(r, d163::kCOORate, true);
        // Rates end at 1, so 1.5 is a well-formed number that is out of range and gets the same
        // treatment as the model year.
        act::ReplaceText(r, d163::kCOORate, "1.5");
        act::Focus(r, d163::kCOORate, false);
        EXPECT_EQ(boxes(), std::vector<std::string>{"Value 1.5 out of range!"});
        EXPECT_EQ(IMEditorState().focus_back, d163::kCOORate);
        act::ReplaceText(r, d163::kCOORate, "0.25");
        // Digits only elsewhere.
        act::Type(r, d163::kSkip, ".");
        // The point is dropped by the key filter of a whole-number field and the text keeps its
        // old value.
        EXPECT_EQ(txt(r, d163::kSkip), "0");
        ASSERT_TRUE(act::Click(r, kIMApply));
        EXPECT_FALSE(on(r, kIMCancel));
        ASSERT_TRUE(act::Click(r, kIMDone));
    });
    // Queued second, so it serves the second opening of dialog 163, the one for entry 1.
    side.dialogs.script(kDlgIMSubprog, [&](DialogRecord& r) { ASSERT_TRUE(act::Click(r, kIMDelete)); });
    EXPECT_TRUE(IMEditProgramTable());
    const scenario::IMProgram& q = scenario::IMProgTable().slot(1);
    ASSERT_EQ(q.subprogram_count, 1);
    EXPECT_EQ(q.subprog(1).test_type, 1);
    EXPECT_EQ(q.subprog(1).stringency, 2);
    EXPECT_EQ(q.subprog(1).min_myr, 1981);
    EXPECT_FLOAT_EQ(q.subprog(1).coo_rate, 0.25f);
}

TEST_F(IMProgramDialogsTest, UnchangedDoneEndsWithCancelAndKeysDoNothing) {
    own_table(1);
    int sub_result = 0, prog_result = 0;
    side.dialogs.script(kDlgIMPrograms, [&](DialogRecord& r) {
        // Escape, Enter and the close box are refused in dialog 156, so the buttons are the way
        // out and pending changes cannot be lost by a stray key. The inner dialogs refuse Escape
        // as well.
        EXPECT_FALSE(act::Press(r, platform::Key::Escape));
        EXPECT_FALSE(act::CloseBox(r));
        EXPECT_FALSE(act::Press(r, platform::Key::Enter));
        EXPECT_TRUE(r.running());
        act::DoubleClick(r, dlg156::kList, 1);
        EXPECT_FALSE(on(r, kIMCancel)) << "nothing accepted";
        act::Click(r, kIMDone);
    });
    side.dialogs.script(kDlgIMProgram, [&](DialogRecord& r) {
        EXPECT_FALSE(act::Press(r, platform::Key::Escape));
        act::DoubleClick(r, dlg161::kSubprogs, 1);
        EXPECT_FALSE(on(r, kIMApply)) << "dialog 163 recorded no change";
        act::Click(r, kIMDone);
        // Still readable after Done, since the script goes on once the dialog has ended.
        prog_result = r.return_value();
    });
    side.dialogs.script(kDlgIMSubprog, [&](DialogRecord& r) {
        EXPECT_FALSE(act::CloseBox(r));
        EXPECT_FALSE(act::Press(r, platform::Key::Escape));
        act::Click(r, kIMDone);
        sub_result = r.return_value();
    });
    EXPECT_FALSE(IMEditProgramTable());
    // Done without a change reports Cancel. Each outer dialog takes that as nothing to store, and
    // so the whole chain ends in false.
    EXPECT_EQ(sub_result, platform::kIdCancel);
    EXPECT_EQ(prog_result, platform::kIdCancel);
    EXPECT_TRUE(headless().boxes.records().empty());
}

TEST_F(IMProgramDialogsTest, NewItemsAppliedThenCancelledStoreNothing) {
    own_table(2);
    const scenario::IMProgramTable before = scenario::IMProgTable();
    side.dialogs.script(kDlgIMPrograms, [&](DialogRecord& r) {
        ASSERT_TRUE(act::DoubleClick(r, dlg156::kList, add_line(r)));
        EXPECT_FALSE(on(r, kIMCancel));
        act::Click(r, kIMDone);
    });
    side.dialogs.script(kDlgIMProgram, [&](DialogRecord& r) {
        act::ReplaceText(r, dlg161::kDescription, "Short lived");
        // A new subprogramme applied and then cancelled is not counted.
        ASSERT_TRUE(act::DoubleClick(r, dlg161::kSubprogs, 1));
        EXPECT_EQ(entries(r, dlg161::kSubprogs), std::vector<std::string>{"Add subprogram..."});
        EXPECT_EQ(IMEditProgram().subprogram_count, 0);
        ASSERT_TRUE(act::DoubleClick(r, dlg161::kSubprogs, 1));
        // The second subprogramme was applied and left with Done, which is what counts it; the
        // first was applied too but left with Cancel.
        EXPECT_EQ(IMEditProgram().subprogram_count, 1);
        ASSERT_TRUE(act::Click(r, kIMCancel));  // pending: the programme goes back to its slot
        EXPECT_TRUE(r.running());
        EXPECT_EQ(txt(r, dlg161::kDescription), "Empty");
        EXPECT_EQ(IMEditProgram().subprogram_count, 0);
        EXPECT_EQ(entries(r, dlg161::kSubprogs), std::vector<std::string>{"Add subprogram..."});
        act::ReplaceText(r, dlg161::kDescription, "Short lived");
        // Entry 1 is the add line again, because the Cancel above also removed the subprogramme
        // added before it.
        ASSERT_TRUE(act::DoubleClick(r, dlg161::kSubprogs, 1));
        ASSERT_TRUE(act::Click(r, kIMApply));
        // For an existing programme Apply turns Cancel off. A new one keeps it on, since Cancel is
        // still the way to give up the addition.
        EXPECT_TRUE(on(r, kIMCancel));
        ASSERT_TRUE(act::Click(r, kIMCancel));  // nothing pending: ends, nothing stored
        EXPECT_FALSE(r.running());
    });
    side.dialogs.script(kDlgIMSubprog, [&](DialogRecord& r) {
        act::Select(r, d163::kFrequency, 1);
        act::Click(r, d163::GroupCheck(3));
        ASSERT_TRUE(act::Click(r, kIMApply));
        // Nothing is pending after Apply, so this Cancel ends the dialog at once and the applied
        // values are lost with it.
        ASSERT_TRUE(act::Click(r, kIMCancel));
        EXPECT_FALSE(r.running());
    });
    side.dialogs.script(kDlgIMSubprog, [&](DialogRecord& r) {
        act::Select(r, d163::kFrequency, 3);
        act::Click(r, d163::GroupCheck(1));
        ASSERT_TRUE(act::Click(r, kIMApply));
        // A change after the Apply makes the next Cancel a step back within the dialog rather than
        // the way out. Group 2 is cleared again, while group 1 and the frequency of the Apply
        // stay.
        act::Click(r, d163::GroupCheck(2));
        ASSERT_TRUE(act::Click(r, kIMCancel));  // the last Apply comes back
        EXPECT_TRUE(r.running());
        EXPECT_FALSE(r.control(d163::GroupCheck(2))->checked);
        EXPECT_TRUE(r.control(d163::GroupCheck(1))->checked);
        EXPECT_EQ(sel(r, d163::kFrequency), 3);
        ASSERT_TRUE(act::Click(r, kIMDone));
    });
    side.dialogs.script(kDlgIMSubprog, [&](DialogRecord& r) {
        act::Select(r, d163::kFrequency, 2);
        act::Click(r, d163::GroupCheck(4));
        ASSERT_TRUE(act::Click(r, kIMApply));
        ASSERT_TRUE(act::Click(r, kIMDone));
    });
    EXPECT_FALSE(IMEditProgramTable());
    const scenario::IMProgramTable& t = scenario::IMProgTable();
    EXPECT_EQ(t.count, 2);
    // The loop runs over the whole table and not just the two programmes in use, because the
    // abandoned addition had worked in a slot past the count.
    for (int i = 1; i <= scenario::kIMProgSlots; ++i) EXPECT_EQ(t.slot(i), before.slot(i)) << i;
}

TEST_F(IMProgramDialogsTest, ListPageEntryIsDisabledAndItsRoutineOpensTheEditor) {
    Open();
    EXPECT_FALSE(enabled(1, dlg127::kIMPrograms));
    // Emptied first so that the one ignored action counted below is this click on the disabled
    // entry.
    act::ClearIgnored();
    EXPECT_FALSE(click(1, dlg127::kIMPrograms));
    EXPECT_EQ(act::Ignored().size(), 1u);
    EXPECT_TRUE(side.dialogs.runs().empty());
    side.dialogs.script(kDlgIMPrograms, [&](DialogRecord& r) {
        act::DoubleClick(r, dlg156::kList, 1);
        act::Click(r, kIMDone);
    });
    side.dialogs.script(kDlgIMProgram, [&](DialogRecord& r) {
        act::ReplaceText(r, dlg161::kDescription, "BAR 1984 revised");
        act::Click(r, kIMApply);
        act::Click(r, kIMDone);
    });
    // Calls the page's routine directly, since the disabled control lets no click through. The set
    // has no table of its own, so the change to the first built-in programme also makes it adopt
    // one.
    ScenListCallBack(page(1), dlg127::kIMPrograms, platform::kReasonClicked);
    EXPECT_EQ(scenario::IMProgTable().slot(1).description, "BAR 1984 revised");
    EXPECT_TRUE(es().SetEdited);
}

}  // namespace
}  // namespace zanto::test
