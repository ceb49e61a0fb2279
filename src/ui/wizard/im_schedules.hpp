// The I/M schedule editors: dialog 158 "I/M Program Schedules" (one tab per
// area of the scenario, the schedule items of the chosen area) and dialog
// 159 "I/M Schedule Item" (one item: its programme and the month and year it
// applies from), and ModifyIMSchedules, the entry of the I/M editors from the
// title page (1085 back to the area default, 1086 the scenario's own
// schedule) and from the list page (1202 the set's programme table).
//
// ModifyIMSchedules prepares two work copies for dialog 158: the programme
// table (the set's, or the built-in programmes) and a schedule array with
// one record per area of the scenario; the dialogs change only the array,
// which becomes the scenario's own schedule when dialog 158 ends with OK.
// Window thread only.
#pragma once

#include "platform/dialog.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_rec.hpp"

#include <string>
#include <vector>

namespace zanto::ui::wizard {

inline constexpr int kDlgIMSchedules = 158, kDlgIMSchedItem = 159;
namespace dlg158 {
inline constexpr int kTabs = 1349, kLabel = 1517, kList = 1509, kReset = 1515;
}
namespace dlg159 {
inline constexpr int kProgram = 1518, kMonth = 1512, kYear = 1513;
}

// The work data of one run of dialog 158 and the state of dialogs 158 and
// 159 while they run.
struct IMSchedEditState {
    // The work programme table and the work schedule (its count and its 69
    // records live in a scratch scenario record that carries the edited
    // scenario's area, so the schedule routines of the scenario model apply).
    scenario::IMProgramTable programs;
    scenario::ScenRec sched;
    // Dialog 158: the tab position (from 1), the number of tabs, and the
    // working copy of the position's record.
    int position = 1;
    int tabs = 0;
    scenario::IMAreaSched working;
    // The item of the working copy being edited (1..9) and whether it is new.
    int item = 0;
    bool new_item = false;
    // Dialog 159: the working item and the year field's changed flag.
    scenario::IMSchedItem item_work;
    bool year_changed = false;
};
IMSchedEditState& IMSchedEdit();

// The record of tab position i (1-based) of the work schedule.
scenario::IMAreaSched& IMSchedRecord(int position);

// The item check: "\r\nValidation errors on form:" and a line for each
// failed rule (start year outside 1980..2040, start month outside 1..12, a
// key below 1); a single blank when the item is valid.
bool IMCheckSchedItem(const scenario::IMSchedItem& item, std::string& text);

// An item applies when its key is 1 or more, its start year 1980..2040 and
// its start month 1..12.
bool IMSchedItemValid(const scenario::IMSchedItem& item);
// Moves the valid items of the nine slots, in order, to the front; the
// slots left behind get the key -1 and the count becomes the number kept.
void IMCompactSchedItems(scenario::IMAreaSched& record);

// Fills list 1509 from a record: one line per item whose programme is in
// the table ("Add program..." after them while at most 8 items are counted).
void FillIMSchedList(platform::DialogRecord& rec, const scenario::IMAreaSched& record);
// Fills the programme combo with the programmes that pass the programme
// check (each entry carrying its key) and selects the one with the key.
void FillIMProgCombo(platform::DialogRecord& rec, int combo_id, int key);
// Fills the tab control with the scenario's areas and selects the first.
void InitAreaTab(platform::DialogRecord& rec);

void IMSchedDlgProc(platform::DialogRecord& rec, int id, int reason);
void IMSchItemDlgProc(platform::DialogRecord& rec, int id, int reason);

// Runs dialog 158 (or 159) with its routine bound; the dialog's result.
int RunIMSchedDialog(platform::DialogRecord* owner);
int RunIMSchedItemDialog(platform::DialogRecord* owner);

// The entry of the I/M editors for control 1085, 1086 or 1202 (any other id:
// nothing). The owner is the page that holds the control.
void ModifyIMSchedules(platform::DialogRecord* owner, int id);

void RegisterIMScheduleLayouts();
// Registers the layouts of dialogs 158, 159 and 126 and binds button 1289
// of page 134 to the interim I/M constants editor.
void InstallIMScheduleEditors();

}  // namespace zanto::ui::wizard
