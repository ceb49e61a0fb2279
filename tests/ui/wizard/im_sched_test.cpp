// The I/M schedule dialogs 158 and 159 and their entry from the title page:
// the item check, the schedule list, the preselection of a new item, the
// refused additions, the tab rule and the adoption into the edited scenario.
#include "im_sched_fixture.hpp"

#include "scenario/im_schedules.hpp"

#include <string>
#include <vector>

namespace zanto::test {
namespace {

using namespace ui::wizard;
using platform::DialogRecord;
using scenario::IMSchedItem;

// Exercises the schedule editor from the "Modify" and "Default" choices down to the scenario
// record. A typical test sets the edited territory, its sub-area's default schedule and the set's
// programmes, queues scripts for the item dialog 159, then runs dialog 158 with a script that
// opens list lines. Changes pass through three levels: Apply in 159 changes the working schedule,
// Apply in 158 accepts it, and ending 158 afterwards writes it to the scenario. A scenario count
// of -1 stands for the areas' defaults throughout. Programmes, area defaults, the edited scenario
// and the dialog state are globals, so the order of the preparations matters.
class IMSchedTest : public IMSchedFixture {
protected:
    // Runs the "Modify" choice with scripts for dialog 158.
    void Modify(std::function<void(DialogRecord&)> script) {
        // Scripts for dialog 159 must be queued before this call, since the dialogs run to their
        // end inside it.
        side.dialogs.script(kDlgIMSchedules, std::move(script));
        ModifyIMSchedules(nullptr, dlg129::kIMModify);
    }
    // Double-clicks the list line with that text.
    static bool Open(DialogRecord& rec, const std::string& line) {
        // The lines are read afresh on each call because an edit changes their text: after a month
        // change, "01/1998" is found only as "04/1998".
        const auto lines = Lines(rec, dlg158::kList);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return platform::act::DoubleClick(rec, dlg158::kList, static_cast<int>(i + 1));
        // Records a failure of its own, so that a wrong line text is named in the output and not
        // just seen as a false result.
        ADD_FAILURE() << "no line " << line;
        return false;
    }
};

TEST_F(IMSchedTest, ItemCheckRulesInOrder) {
    struct Case {
        IMSchedItem item;
        bool valid;
        std::string text;
    };
    const std::string head = "\r\nValidation errors on form:";
    // Both year limits are inclusive, as 1980 and 2040 pass. A valid item yields a single blank,
    // not an empty text. Errors add up in a fixed order, year, month, programme, so the last case,
    // wrong in all three, gets three lines under one heading.
    const Case cases[] = {
        {{1001, 1980, 1}, true, " "},
        {{1001, 2040, 12}, true, " "},
        {{1001, 1979, 6}, false, head + "\r\nStart year invalid or out of range 1980 to 2040"},
        {{1001, 2041, 6}, false, head + "\r\nStart year invalid or out of range 1980 to 2040"},
        {{1001, 2000, 0}, false, head + "\r\nStart month out of range"},
        {{1001, 2000, 13}, false, head + "\r\nStart month out of range"},
        {{0, 2000, 5}, false, head + "\r\nINVALID PROGRAM"},
        {{-1, -400000000, -1}, false,
         head + "\r\nStart year invalid or out of range 1980 to 2040\r\nStart month out of range\r\nINVALID PROGRAM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text;
        EXPECT_EQ(IMCheckSchedItem(c.item, text), c.valid);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(IMSchedTest, ListShowsItemsOfKnownProgrammesAndTheAddLineWhileRoomIsLeft) {
    IMSchedEditState& s = IMSchedEdit();
    // The blanks after "Basic" are deliberate: the list line must show the description without
    // them.
    SetPrograms({Prog(1001, "Basic  ", 1998, 1), Prog(1002, "Enhanced", 2005, 7)});
    // The list is filled from the dialog state's own copy of the programmes, so the copy has to be
    // set before the first fill.
    s.programs = scenario::IMProgTable();
    DialogRecord rec;
    ASSERT_TRUE(platform::DialogLoad(kDlgIMSchedules, rec));

    scenario::IMAreaSched r;
    r.item_count = 0;
    FillIMSchedList(rec, r);
    EXPECT_EQ(Lines(rec, dlg158::kList), std::vector<std::string>{"Add program..."});

    r.item_count = 3;
    r.item(1) = {1002, 2005, 7};
    r.item(2) = {77, 2006, 1};  // its programme is gone: no line, but it counts
    r.item(3) = {1001, 1999, 11};
    FillIMSchedList(rec, r);
    EXPECT_EQ(Lines(rec, dlg158::kList),
              (std::vector<std::string>{"Enhanced   Area date: 07/2005", "Basic   Area date: 11/1999", "Add program..."}));
    EXPECT_EQ(platform::DialogGetItemData(rec, dlg158::kList, 2), 3);  // the line refers to its item
    // The add line carries 0, which is no item number because items count from 1.
    EXPECT_EQ(platform::DialogGetItemData(rec, dlg158::kList, 3), 0);
    EXPECT_EQ(Sel(rec, dlg158::kList), 0);

    // Nine items, one of them unknown: eight lines and no addition.
    r.item_count = 9;
    // Item 5 gets the unknown key 77. Room is judged by the item count, not by the visible lines:
    // nine items fill the schedule although only eight are shown.
    for (int i = 1; i <= 9; ++i) r.item(i) = {i == 5 ? 77 : 1001, 2000 + i, 1};
    FillIMSchedList(rec, r);
    const auto lines = Lines(rec, dlg158::kList);
    EXPECT_EQ(lines.size(), 8u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Add program..."), 0);
    // This record was loaded by hand and not by a dialog run, so the test has to free it.
    platform::DialogFree(rec);
}

TEST_F(IMSchedTest, AddProgramPreselectsTheFirstValidProgrammeStartingLater) {
    // In table order: January 1998, a placeholder, May 1998, January 2001.
    SetPrograms({Prog(1001, "Jan98", 1998, 1), Prog(1002, "Enhanced Placeholder", 1998, 4),
                 Prog(1003, "May98", 1998, 5), Prog(1004, "Jan01", 2001, 1)});
    struct Case {
        std::vector<IMSchedItem> items;
        int key;
    };
    // Keys run in table order, so 1001 sits in slot 1 and 1004 in slot 4. In the first case
    // January 1998 is too early, the placeholder of April 1998 is passed over although it is later
    // than March, and May 1998 is taken.
    const Case cases[] = {
        {{{1004, 1995, 1}, {1001, 1998, 3}}, 1003},  // after March 1998: May 1998
        {{{1001, 2002, 6}}, 1001},                   // nothing later: the first valid one
        {{}, 1001},                                  // no items: the first later than nothing
        {{{1003, 1998, 5}}, 1004},                   // same month is not later
    };
    const int sub = TerritorySubArea();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Resets the edited scenario, or the schedule adopted by the previous case would be edited
        // in place of the new default.
        Territory();
        std::vector<IMSchedItem> lifted;
        // Default schedules hold keys 1000 below those of the set's programmes, and the dialog
        // adds the 1000 when it builds its records. An item meant as 1003 is therefore stored as
        // 3.
        for (IMSchedItem it : c.items) lifted.push_back({it.key - 1000, it.start_year, it.start_month});
        SetDefault(sub, lifted);
        const scenario::IMProgram& want = scenario::IMProgTable().slot(c.key - 1000);
        const std::string want_line = want.description + "   Area date: " + IntToTextMinW(want.start_month, 2) +
                                      "/" + IntToText(want.start_year);
        side.dialogs.script(kDlgIMSchedItem, [&](DialogRecord& item) {
            EXPECT_EQ(item.control(kIMDone)->text, "Add");
            EXPECT_FALSE(Shown(item, kIMDelete));
            // In the order Apply, Cancel, Done. A prepared item can be added as it stands, so the
            // last button is enabled without an Apply, and Cancel is enabled because there is an
            // addition to take back.
            EXPECT_EQ(Buttons(item), (std::vector<bool>{false, true, true}));
            EXPECT_EQ(platform::DialogGetItemData(item, dlg159::kProgram, Sel(item, dlg159::kProgram)), c.key);
            EXPECT_EQ(SelText(item, dlg159::kProgram), want.description + "      Annual");
            EXPECT_EQ(Sel(item, dlg159::kMonth), want.start_month);
            EXPECT_EQ(item.control(dlg159::kYear)->text, IntToText(want.start_year));
            // The placeholder is not offered; the months are Jan..Dec only.
            EXPECT_EQ(Lines(item, dlg159::kProgram).size(), 3u);
            EXPECT_EQ(Lines(item, dlg159::kMonth).size(), 12u);
            EXPECT_EQ(Lines(item, dlg159::kMonth).front(), "Jan");
            EXPECT_EQ(Lines(item, dlg159::kMonth).back(), "Dec");
            ASSERT_TRUE(platform::act::Click(item, kIMDone));
        });
        Modify([&](DialogRecord& rec) {
            ASSERT_TRUE(Open(rec, "Add program..."));
            const auto lines = Lines(rec, dlg158::kList);
            // The old items, the new one and the add line, hence two more than the case started
            // with.
            ASSERT_EQ(lines.size(), c.items.size() + 2);
            EXPECT_EQ(lines[c.items.size()], want_line);
            // The addition is pending in this dialog too: Done stays disabled until Apply or
            // Cancel settles it.
            EXPECT_EQ(Buttons(rec), (std::vector<bool>{true, true, false}));
            EXPECT_FALSE(On(rec, dlg158::kReset));
            ASSERT_TRUE(platform::act::Click(rec, kIMApply));
            EXPECT_EQ(Buttons(rec), (std::vector<bool>{false, false, true}));
            ASSERT_TRUE(platform::act::Click(rec, kIMDone));
        });
        const scenario::ScenRec& s = scenario::EditScen();
        ASSERT_EQ(s.im_sched_count, 1);
        const scenario::IMAreaSched& r = s.im_sched[0];
        EXPECT_EQ(r.area, sub);
        ASSERT_EQ(r.item_count, static_cast<int>(c.items.size()) + 1);
        // The new item goes to the end, even where its date is earlier: in the second case 01/1998
        // follows 06/2002.
        EXPECT_EQ(r.item(r.item_count), (IMSchedItem{c.key, want.start_year, want.start_month}));
        EXPECT_TRUE(es().ScenEdited);
        // Cleared so that the next case has to set the flag itself.
        es().ScenEdited = false;
    }
}

TEST_F(IMSchedTest, RefusedOrCancelledAdditionsLeaveTheScheduleAsItWas) {
    const int sub = TerritorySubArea();
    SetDefault(sub, {{1, 1998, 1}});
    // A cancelled "Add program...": no prepared item stays behind, even one
    // applied in dialog 159 before its Cancel.
    SetPrograms({Prog(1001, "Basic", 1998, 1), Prog(1002, "Later", 2003, 2)});
    side.dialogs.script(kDlgIMSchedItem, [](DialogRecord& item) {
        ASSERT_TRUE(platform::act::ReplaceText(item, dlg159::kYear, "2004"));
        ASSERT_TRUE(platform::act::Click(item, kIMApply));
        ASSERT_TRUE(platform::act::Click(item, kIMCancel));
    });
    Modify([&](DialogRecord& rec) {
        const auto before = Lines(rec, dlg158::kList);
        ASSERT_TRUE(Open(rec, "Add program..."));
        EXPECT_EQ(Lines(rec, dlg158::kList), before);
        // The prepared item had been placed in slot 2 of the working schedule; a key of -1 shows
        // that the slot was emptied again.
        EXPECT_EQ(IMSchedEdit().working.item(2).key, -1);
        EXPECT_EQ(Buttons(rec), (std::vector<bool>{false, false, true}));
        ASSERT_TRUE(platform::act::Click(rec, kIMDone));
    });
    // Done without an accepted change adopts nothing, so the scenario gets no copy of the default
    // it was showing.
    EXPECT_EQ(scenario::EditScen().im_sched_count, -1);
    EXPECT_FALSE(es().ScenEdited);

    // No programme passes the check: refused with a message, dialog 159 not run.
    SetPrograms({Prog(1001, "Empty", 1998, 1), Prog(1002, "Placeholder", 2003, 2)});
    Modify([&](DialogRecord& rec) {
        const auto before = Lines(rec, dlg158::kList);
        // Takes away the messages collected so far, so that the next call returns just those
        // caused by the double click.
        boxes();
        ASSERT_TRUE(Open(rec, "Add program..."));
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find("Editing I/m Schedules"), std::string::npos);
        EXPECT_NE(shown[0].find("No valid programs"), std::string::npos);
        EXPECT_EQ(Lines(rec, dlg158::kList), before);
        ASSERT_TRUE(platform::act::Click(rec, kIMDone));
    });
    // Dialog 159 appears once, from the cancelled addition. The refused one adds only its dialog
    // 158.
    EXPECT_EQ(side.dialogs.runs(), (std::vector<int>{kDlgIMSchedules, kDlgIMSchedItem, kDlgIMSchedules}));
}

TEST_F(IMSchedTest, NoProgrammesToScheduleOpensNothing) {
    // A table with a count of zero is a set without programmes. It differs from a
    // default-constructed table, which stands for the built-in ones.
    SetPrograms({});
    ModifyIMSchedules(nullptr, dlg129::kIMModify);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Modifying I/M"), std::string::npos);
    EXPECT_NE(shown[0].find("No Modifiable I/M programs available"), std::string::npos);
    EXPECT_TRUE(side.dialogs.runs().empty());
}

TEST_F(IMSchedTest, DefaultKeysAreLiftedToTheSetsProgrammesOrDropped) {
    const int sub = TerritorySubArea();
    // Key 5 has its lifted twin 1005 in the set's table; 7 has none; an item
    // past the count is not part of the schedule.
    SetDefault(sub, {{7, 1999, 1}, {5, 2001, 3}});
    // Written past the count of 2 on purpose. Its key would find programme 1005, so a loop that
    // ran too far would show up as a second item.
    scenario::IMAreaData().area(sub).item(3) = {5, 2010, 1};
    SetPrograms({Prog(1005, "Lifted", 2001, 3)});
    Modify([&](DialogRecord& rec) {
        const scenario::IMAreaSched& r = IMSchedRecord(1);
        // Key 7 becomes 1007, which the table lacks, and is dropped; key 5 becomes 1005 and moves
        // up from slot 2 to slot 1. The slots after it must read as empty.
        EXPECT_EQ(r.item_count, 1);
        EXPECT_EQ(r.item(1), (IMSchedItem{1005, 2001, 3}));
        EXPECT_EQ(r.item(2).key, -1);
        EXPECT_EQ(r.item(3).key, -1);
        EXPECT_EQ(Lines(rec, dlg158::kList),
                  (std::vector<std::string>{"Lifted   Area date: 03/2001", "Add program..."}));
        ASSERT_TRUE(platform::act::Click(rec, kIMDone));
    });
    // Ended without an Apply: the scenario keeps its areas' defaults.
    EXPECT_EQ(scenario::EditScen().im_sched_count, -1);

    // With the built-in programmes the keys stay as they are.
    scenario::IMProgTable() = scenario::IMProgramTable{};
    // Since nothing was adopted, the record is built from the same defaults again. Both items are
    // kept this time, and key 5 is not raised to 1005.
    Modify([&](DialogRecord& rec) {
        EXPECT_EQ(IMSchedRecord(1).item_count, 2);
        EXPECT_EQ(IMSchedRecord(1).item(2).key, 5);
        ASSERT_TRUE(platform::act::Click(rec, kIMDone));
    });
}

TEST_F(IMSchedTest, ItemEditDeleteAndTheYearField) {
    const int sub = TerritorySubArea();
    SetDefault(sub, {{1, 1998, 1}, {2, 2003, 2}});
    SetPrograms({Prog(1001, "First", 1998, 1), Prog(1002, "Second", 2003, 2)});
    // Item 1: a year out of range is reported when the field is left and
    // keeps Apply and Done disabled; Cancel shows the stored year again;
    // a month change is applied and accepted.
    side.dialogs.script(kDlgIMSchedItem, [&](DialogRecord& item) {
        EXPECT_EQ(item.control(kIMDone)->text, "Done");
        EXPECT_TRUE(Shown(item, kIMDelete));
        EXPECT_EQ(Buttons(item), (std::vector<bool>{false, false, true}));
        // The field must hold the focus before its text is replaced, because the range check runs
        // when the focus leaves it.
        ASSERT_TRUE(platform::act::Focus(item, dlg159::kYear, true));
        ASSERT_TRUE(platform::act::ReplaceText(item, dlg159::kYear, "2041"));
        boxes();
        ASSERT_TRUE(platform::act::Focus(item, dlg159::kYear, false));
        EXPECT_EQ(boxes(), std::vector<std::string>{"Value 2041 invalid or out of range 1980 to 2040"});
        // The refused value sends the focus back to the year field.
        EXPECT_EQ(item.focus_id, dlg159::kYear);
        // An invalid year can only be cancelled here: Apply would store it and Done would end with
        // it, so both are disabled.
        EXPECT_EQ(Buttons(item), (std::vector<bool>{false, true, false}));
        ASSERT_TRUE(platform::act::Click(item, kIMCancel));
        EXPECT_EQ(item.control(dlg159::kYear)->text, "1998");
        EXPECT_EQ(Buttons(item), (std::vector<bool>{false, false, true}));
        ASSERT_TRUE(platform::act::Select(item, dlg159::kMonth, 4));
        // A valid change enables Apply as well as Cancel, while Done waits until the change is
        // settled.
        EXPECT_EQ(Buttons(item), (std::vector<bool>{true, true, false}));
        ASSERT_TRUE(platform::act::Click(item, kIMApply));
        ASSERT_TRUE(platform::act::Click(item, kIMDone));
    });
    // Item 2: deleted.
    side.dialogs.script(kDlgIMSchedItem, [&](DialogRecord& item) {
        // Delete asks for confirmation, so the answer has to be waiting before the click.
        headless().boxes.script({platform::BoxAnswer::Yes});
        ASSERT_TRUE(platform::act::Click(item, kIMDelete));
        // A confirmed delete ends dialog 159 by itself, which is why this script clicks no Done.
        EXPECT_FALSE(item.running());
    });
    Modify([&](DialogRecord& rec) {
        ASSERT_TRUE(Open(rec, "First   Area date: 01/1998"));
        // The change is already in the list after dialog 159 closes, before Apply in dialog 158.
        EXPECT_EQ(Lines(rec, dlg158::kList).front(), "First   Area date: 04/1998");
        ASSERT_TRUE(Open(rec, "Second   Area date: 02/2003"));
        EXPECT_EQ(Lines(rec, dlg158::kList),
                  (std::vector<std::string>{"First   Area date: 04/1998", "Add program..."}));
        ASSERT_TRUE(platform::act::Click(rec, kIMApply));
        ASSERT_TRUE(platform::act::Click(rec, kIMDone));
    });
    const scenario::ScenRec& s = scenario::EditScen();
    ASSERT_EQ(s.im_sched_count, 1);
    EXPECT_EQ(s.im_sched[0].item_count, 1);
    EXPECT_EQ(s.im_sched[0].item(1), (IMSchedItem{1001, 1998, 4}));
    // The slot of the deleted item is emptied as well, so no old key is left behind the count.
    EXPECT_EQ(s.im_sched[0].item(2).key, -1);
}

TEST_F(IMSchedTest, TabChangeWaitsForApplyOrCancelAndRecordsTheArea) {
    scenario::ScenRec& s = Territory();
    s.area_type = scenario::kAreaTypeState;
    s.area_number = 1;
    // The list of sub-areas follows from the scenario's area fields, so it is built again after
    // they were changed from the county to a state.
    scenario::Area_LoopList_Scen(s);
    const scenario::AreaLoopListRec list = scenario::AreaLoopList();
    ASSERT_GE(list.count, 2);
    // The two defaults have different dates, so the list's first line tells which sub-area is
    // being shown: 01/1998 or 06/2000.
    SetDefault(list.at(1), {{1, 1998, 1}});
    SetDefault(list.at(2), {{1, 2000, 6}});
    SetPrograms({Prog(1001, "First", 1998, 1)});
    side.dialogs.script(kDlgIMSchedItem, [](DialogRecord& item) {
        ASSERT_TRUE(platform::act::Select(item, dlg159::kMonth, 9));
        ASSERT_TRUE(platform::act::Click(item, kIMApply));
        ASSERT_TRUE(platform::act::Click(item, kIMDone));
    });
    Modify([&](DialogRecord& rec) {
        EXPECT_EQ(Lines(rec, dlg158::kTabs).size(), static_cast<std::size_t>(list.count));
        EXPECT_EQ(Lines(rec, dlg158::kTabs)[1], scenario::AreaTitle_ScenSub(s, list.at(2)));
        // The editor step names the sub-area from the start, not only after a tab change.
        EXPECT_EQ(engine::EditorStep().sub_area, list.at(1));
        ASSERT_TRUE(Open(rec, "First   Area date: 01/1998"));
        // Pending: the tab stays.
        platform::act::TabClick(rec, dlg158::kTabs, 2);
        // The item's new month has not been applied in dialog 158 yet, so both the tab and the
        // recorded position must still be on the first area.
        EXPECT_EQ(Sel(rec, dlg158::kTabs), 1);
        EXPECT_EQ(IMSchedEdit().position, 1);
        ASSERT_TRUE(platform::act::Click(rec, kIMApply));
        ASSERT_TRUE(platform::act::TabClick(rec, dlg158::kTabs, 2));
        EXPECT_EQ(IMSchedEdit().position, 2);
        EXPECT_EQ(engine::EditorStep().sub_area, list.at(2));
        EXPECT_EQ(engine::EditorStep().area_index, 2);
        EXPECT_EQ(Lines(rec, dlg158::kList).front(), "First   Area date: 06/2000");
        ASSERT_TRUE(platform::act::Click(rec, kIMDone));
    });
    // Adoption writes a record for each sub-area of the list, including those never opened. The
    // second one here was only viewed and still arrives, with its key raised from 1 to 1001.
    ASSERT_EQ(scenario::EditScen().im_sched_count, list.count);
    EXPECT_EQ(scenario::EditScen().im_sched[0].item(1), (IMSchedItem{1001, 1998, 9}));
    EXPECT_EQ(scenario::EditScen().im_sched[1].item(1), (IMSchedItem{1001, 2000, 6}));
}

TEST_F(IMSchedTest, KeysAndCloseBoxDoNothingAndStrayCommandsAreNamed) {
    // Called for its effect on the edited scenario and the sub-area list; the returned number is
    // not needed.
    TerritorySubArea();
    SetPrograms({Prog(1001, "First", 1998, 1)});
    side.dialogs.script(kDlgIMSchedItem, [](DialogRecord& item) {
        // Escape does not act as Cancel and Enter does not act as Add: the dialog ends through its
        // buttons.
        EXPECT_FALSE(platform::act::Press(item, platform::Key::Escape));
        EXPECT_FALSE(platform::act::Press(item, platform::Key::Enter));
        EXPECT_FALSE(platform::act::CloseBox(item));
        EXPECT_TRUE(item.running());
        ASSERT_TRUE(platform::act::Click(item, kIMCancel));
    });
    Modify([&](DialogRecord& rec) {
        EXPECT_FALSE(platform::act::Press(rec, platform::Key::Escape));
        EXPECT_FALSE(platform::act::CloseBox(rec));
        EXPECT_TRUE(rec.running());
        ASSERT_TRUE(Open(rec, "Add program..."));
        // The reset button is never enabled; were it clicked, no rule covers it.
        platform::DialogSetLogical(rec, dlg158::kReset, true, platform::kAttrEnabled);
        boxes();
        // The click itself is delivered, as the button was enabled by force. The dialog procedure
        // answers with a message naming itself, the command and the control, and keeps running.
        ASSERT_TRUE(platform::act::Click(rec, dlg158::kReset));
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find("IMSchedDlgProc"), std::string::npos);
        EXPECT_NE(shown[0].find("Unhandled WM_COMMAND -- cmd:        -4 ctl:1515"), std::string::npos);
        EXPECT_TRUE(rec.running());
        ASSERT_TRUE(platform::act::Click(rec, kIMDone));
    });
}

TEST_F(IMSchedTest, DefaultChoiceDropsTheOwnSchedule) {
    scenario::ScenRec& s = Territory();
    // The record storage is created before the count is set, so that the scenario has a real
    // schedule for the default choice to drop.
    scenario::IMAllocScenSched(s);
    s.im_sched_count = 1;
    ModifyIMSchedules(nullptr, dlg129::kIMDefault);
    EXPECT_EQ(s.im_sched_count, -1);
    EXPECT_TRUE(s.im_sched.empty());
    EXPECT_TRUE(es().ScenEdited);
    // Already on the default: nothing changes.
    es().ScenEdited = false;
    // The edited flag was cleared just before, so this shows that a choice without effect does not
    // mark the scenario as changed.
    ModifyIMSchedules(nullptr, dlg129::kIMDefault);
    EXPECT_FALSE(es().ScenEdited);
    // A control that is neither "Default" nor "Modify" must open no dialog.
    ModifyIMSchedules(nullptr, 1087);
    EXPECT_TRUE(side.dialogs.runs().empty());
}

TEST_F(IMSchedTest, AreasWithoutASchedulesAreRefusedBeforeTheBuild) {
    scenario::ScenRec& s = Territory();
    s.area_method = scenario::kAreaMethodAverage;
    s.area_type = scenario::kAreaTypeBasin;
    s.area_number = 99;  // no such basin, no representative sub-area
    // A valid programme is supplied so that the refusal comes from the area and not from an empty
    // programme table, whose message has the same title.
    SetPrograms({Prog(1001, "First", 1998, 1)});
    ModifyIMSchedules(nullptr, dlg129::kIMModify);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Modifying I/M"), std::string::npos);
    EXPECT_TRUE(side.dialogs.runs().empty());
    EXPECT_EQ(s.im_sched_count, -1);
}

TEST_F(IMSchedTest, AFailedTabControlIsAnInternalErrorOfTheDialog) {
    TerritorySubArea();
    SetPrograms({Prog(1001, "First", 1998, 1)});
    // A layout of dialog 158 without its tab control.
    static constexpr platform::ControlSpec kNoTabs[] = {
        {dlg158::kList, platform::Ctl::List, "", 8, 36, 284, 112, 0, 0, 0},
        {kIMDone, platform::Ctl::Button, "Done", 236, 182, 56, 14, 0, 0, 0},
    };
    static constexpr platform::DialogLayout kBroken{kDlgIMSchedules, "I/M Program Schedules", 300, 204,
                                                    "MS Sans Serif", 8, platform::KeyMode::Ignore, false, kNoTabs};
    // Takes the place of the regular layout of dialog 158 for the one call that follows.
    platform::RegisterDialogLayout(kBroken);
    ModifyIMSchedules(nullptr, dlg129::kIMModify);
    // Puts the regular layouts back before the first check: an ASSERT that fails leaves the test
    // at once and would hand the broken layout to later tests.
    RegisterIMScheduleLayouts();
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("InitAreaTab"), std::string::npos);
    EXPECT_NE(shown[0].find("Error initializing tab control"), std::string::npos);
    EXPECT_EQ(scenario::EditScen().im_sched_count, -1);
    // A dialog that fails while starting must not stay marked as busy.
    EXPECT_FALSE(IMDlgBusy(kDlgIMSchedules));
}

}  // namespace
}  // namespace zanto::test
