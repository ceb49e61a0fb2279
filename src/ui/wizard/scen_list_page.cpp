// The scenario list page, the editor's home: the scenarios of the set with a
// summary of the current one, the commands on the whole set (add, edit,
// delete, save, save as, run, finish, cancel) and the set-wide regime size
// change table.
#include "core/messages.hpp"
#include "core/name_tables.hpp"
#include "core/text.hpp"
#include "run/run_driver.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/im_regime_inputs.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_file_writer.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/selections.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/shell/file_commands.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/wizard/im_programs.hpp"
#include "ui/wizard/wizard.hpp"

#include <algorithm>
#include <vector>

namespace zanto::ui::wizard {

namespace {

using platform::DialogGetInt;
using platform::DialogSetLogical;
using platform::DialogSetText;
using platform::kAttrState;

// Looks through all rows of the table, so a row added there is recognised without a change here.
bool IsRegimeField(int id) {
    for (const auto& row : dlg127::kRegimeFields)
        if (std::find(row.begin(), row.end(), id) != row.end()) return true;
    return false;
}

// Ends the editor: the tab set goes, the editing state is reset, the run
// status page comes back and the set in memory is discarded.
void CloseEditor() {
    // The callers set the program state only after this has returned. The count is zeroed here
    // directly, and BuildScenTabs later takes it from the scenario list again.
    shell::CloseScenEditor();
    CloseScenTabs();
    run::CloseAllUnits();
    ScenCount() = 0;
}

// Writes the set to the current file and refreshes the page's file status,
// the scenario still selected; false when the write failed (reported by the
// writer).
bool SaveSet(DialogRecord& page) { return shell::WriteScenSet(&page); }

// Appends a record with defaults to the list, copies it to the edit record and opens the area
// page. The pages work on that copy, so the list's record and the edit record start out equal but
// separate.
void AddNew() {
    scenario::EditState& es = scenario::ProgEditState();
    // The set holds at most one scenario, so a second is refused before any state changes.
    if (ScenCount() >= 1) {
        WarnOkCancel("You already have " + std::to_string(ScenCount()) + " scenarios.",
                     "This is the maximum; you cannot add any more.",
                     "Delete a scenario or choose a scenario to modify",
                     "(You can quit this run to start a new input file).", "Click OK to continue.", "");
        return;
    }
    // No scenario is current while the record is being appended. If the list refuses it, the
    // numbers stay at -1 until RefreshScenList brings them back into range.
    es.CurScenNo = -1;
    es.PrevScenNo = -1;
    scenario::VQUnitsFlag() = true;
    scenario::ScenarioList& list = scenario::ScenList();
    scenario::ScenRec* rec = scenario::ScenListAppend(list);
    if (rec == nullptr) return;  // refused by the list, which reported it
    scenario::InitScenDefaults(*rec);
    // The count is taken from the list after the append, and the new record, being last, gets that
    // count as its number: in an empty set it becomes scenario 1.
    ScenCount() = scenario::ScenListCount(list);
    es.CurScenNo = ScenCount();
    rec->scen_no = ScenCount();
    scenario::ScenRec& scen = scenario::EditScen();
    scenario::InitScenRec(scen);
    scenario::CopyScenRec(*rec, scen);
    // The edit flags of the previous scenario are cleared before the pages load; a leftover
    // CalYr_Edited would make ShowAltBaseStatus empty the new scenario's base years.
    es.Base_Edited = false;
    es.CalYr_Edited = false;
    es.NewScenAdded = true;
    shell::SetProgState(3);
    WizStep(2);
}

// Copies the list's record into the edit record, after resetting it, and opens the area page. A
// current number that is not in the list, such as 0 for an empty set, does nothing.
void EditCurrent() {
    scenario::EditState& es = scenario::ProgEditState();
    scenario::ScenRec* m = scenario::MemberScenarioList(scenario::ScenList(), es.CurScenNo);
    if (m == nullptr) return;
    scenario::ScenRec& scen = scenario::EditScen();
    scenario::InitScenRec(scen);
    scenario::CopyScenRec(*m, scen);
    es.NewScenAdded = false;
    shell::SetProgState(3);
    WizStep(2);
}

// Nothing changes unless the user confirms. Afterwards the list is renumbered and the count taken
// from it, in that order, before the page is redrawn from both.
void DeleteCurrent(DialogRecord& page) {
    if (!AskDiscard(platform::BoxOwner::Editor, "REALLY delete the scenario?", "Editing scenarios")) return;
    scenario::EditState& es = scenario::ProgEditState();
    scenario::ScenarioList& list = scenario::ScenList();
    scenario::DeleteOneScenario(es.CurScenNo, list);
    scenario::ScenListRenumber(list);
    ScenCount() = scenario::ScenListCount(list);
    // Deleting the last entry would leave the current number past the end. With one scenario,
    // min(1, 0) gives 0, the value RefreshScenList uses for an empty set.
    es.CurScenNo = std::min(es.CurScenNo, ScenCount());
    // Makes FinishOrRun ask about saving, even when the set is now empty.
    es.SetEdited = true;
    scenario::VQUnitsFlag() = true;
    RefreshScenList(page);
}

// Finish Editing (run false) and Run (run true).
void FinishOrRun(DialogRecord& page, bool run) {
    scenario::EditState& es = scenario::ProgEditState();
    // An edited set must be saved to go on: answering no returns to the editor with everything in
    // place. Only CancelAll leaves without saving.
    if (es.SetEdited) {
        if (!AskYesNo(platform::BoxOwner::Editor, "Save changes now?", "Unsaved scenario changes",
                      platform::BoxIcon::Exclamation))
            return;
        // State 1 means that no file has been chosen. Dismissing the dialog stops the command only
        // then; with a current file the save goes on to that file.
        if (!shell::SaveScenFileDlg() && shell::ScenFileState() == 1) return;
        // A failed save keeps the set in memory and the editor open; no run
        // starts on a stale file.
        if (!SaveSet(page)) return;
    }
    // Taken before the editor is closed, so the decision to run rests on the file state at the
    // time of the command.
    const bool has_file = shell::ScenFileState() != 1;
    CloseEditor();
    // Without a file a run request ends like Finish Editing: the editor closes and the program
    // state goes back to 0.
    if (run && has_file) {
        platform::shell().send_command(shell::kCmdRun);
        return;
    }
    shell::SetProgState(0);
}

// Asks only when edits are pending; with none the editor closes at once. Declining leaves the
// editor and the set as they were.
void CancelAll() {
    if (shell::EditsPending() &&
        !AskDiscard(platform::BoxOwner::Editor, "Cancel all changes to all scenarios?", "Editing scenario data",
                    platform::BoxIcon::Exclamation))
        return;
    CloseEditor();
    shell::SetProgState(0);
}

// Reads the whole table from the page and accepts it only as a whole. One bad field refuses all
// rows, clears the tick and leaves the stored parameters unchanged.
void ApplyRegimeClick(DialogRecord& page) {
    auto& im = scenario::IM_REGIME_INPUTS();
    im.IMRegimeSwitch = GetCtlCheck(page, dlg127::kApplyRegime);
    scenario::EditState& es = scenario::ProgEditState();
    // The edit flags are set before the values are checked, so a refused entry also marks the set
    // as edited. With no scenario in the set they are left alone.
    if (ScenCount() >= 1) {
        es.ScenEdited = true;
        es.SetEdited = true;
    }
    // The rows are read into a copy: values out of range are refused and
    // never reach the set (its Cancel, save or run).
    auto rows = im.IMRegimeParams;
    bool valid = true;
    for (std::size_t r = 0; r < dlg127::kRegimeFields.size(); ++r) {
        const auto& ids = dlg127::kRegimeFields[r];
        scenario::IMRegimeRow& row = rows[r];
        row.very_high_pct = GetDlgInt(page.window(), ids[0]);
        row.super_high_pct = GetDlgInt(page.window(), ids[1]);
        row.start_year = GetDlgInt(page.window(), ids[2]);
        auto pct = [](int v) { return v >= 0 && v <= 99; };
        // The limits are inclusive: 0 and 99 percent pass, as do 2013 and 2040, while 100 or 2041
        // fails. Starting each test with the previous result keeps an early failure from being
        // undone by a later good row.
        valid = valid && pct(row.very_high_pct) && pct(row.super_high_pct) && row.start_year >= 2013 &&
                row.start_year <= 2040;
    }
    if (!valid) {
        WarnOkCancel("Regime Parameter(s) Out of Range!", "% Reduction Range: 0-99", "Start Year Range: 2013-2040.",
                     "Please Make Corrections.", "Click OK to Continue.", "");
        // The check box and the stored switch are cleared together so that they agree. The typed
        // values are not rewritten here, which lets the user correct them and tick the box again.
        DialogSetLogical(page, dlg127::kApplyRegime, false, kAttrState);
        im.IMRegimeSwitch = false;
    } else {
        im.IMRegimeParams = rows;
    }
    shell::ShowFileStatus(&page);
}

}  // namespace

// The single routine for all controls of the list page, as bound in ScenPageInit. Regime fields
// have no case of their own and are recognised after the switch.
void ScenListCallBack(DialogRecord& page, int id, int) {
    scenario::EditState& es = scenario::ProgEditState();
    switch (id) {
        case dlg127::kList: {
            int sel = 0;
            DialogGetInt(page, dlg127::kList, sel, kAttrState);
            // Choosing the entry that is already current does nothing, which avoids a needless
            // refill of the page.
            if (sel != es.CurScenNo) {
                es.CurScenNo = sel;
                RefreshScenList(page);
            }
            return;
        }
        case dlg127::kAddNew: AddNew(); return;
        case dlg127::kEdit: EditCurrent(); return;
        case dlg127::kDelete: DeleteCurrent(page); return;
        case dlg127::kSave:
            // Save does nothing while there is no current file; Save As is the command that asks
            // for a name.
            if (shell::ScenFileState() != 1) SaveSet(page);
            return;
        case dlg127::kSaveAs:
            // The dialog comes up only for a set with a scenario, and nothing is written when it
            // is dismissed.
            if (ScenCount() >= 1 && shell::SaveScenFileDlg()) SaveSet(page);
            return;
        case dlg127::kFinish: FinishOrRun(page, false); return;
        case dlg127::kRun: FinishOrRun(page, true); return;
        case dlg127::kCancel: CancelAll(); return;
        case dlg127::kIMPrograms: IMEditProgramTable(); return;
        case dlg127::kApplyRegime: ApplyRegimeClick(page); return;
        default: break;
    }
    // Typing in a field switches the regime table off, because the stored parameters no longer
    // match the page. The new values reach the set only when the box is ticked again.
    if (IsRegimeField(id)) {
        DialogSetLogical(page, dlg127::kApplyRegime, false, kAttrState);
        scenario::IM_REGIME_INPUTS().IMRegimeSwitch = false;
    }
}

// Rebuilds the page from the list and the shared count, first correcting the current number.
// Callers may therefore leave that number out of range, as AddNew does with -1.
void RefreshScenList(DialogRecord& page) {
    scenario::EditState& es = scenario::ProgEditState();
    scenario::ScenarioList& list = scenario::ScenList();
    const int count = ScenCount();
    // The lower limit is applied first so that an empty set wins: a count of 0 gives min(1, 0) =
    // 0, while -1 with one scenario gives 1.
    es.CurScenNo = std::min(std::max(es.CurScenNo, 1), count);
    std::vector<std::string> entries;
    if (count <= 0) {
        es.CurScenNo = 0;
        DialogSetText(page, dlg127::kXofY, "0 of 0");
        for (int id : {dlg127::kTitle, dlg127::kYear, dlg127::kSeason, dlg127::kMode}) DialogSetText(page, id, " ");
        FillListCtl(page, dlg127::kList, entries, 0, 0);
    } else {
        const scenario::ScenRec* cur = scenario::MemberScenarioList(list, es.CurScenNo);
        // Without a record for the current number the page is left as it was, including the regime
        // fields and the file status.
        if (cur == nullptr) return;
        DialogSetText(page, dlg127::kXofY, std::to_string(es.CurScenNo) + " of " + std::to_string(count));
        DialogSetText(page, dlg127::kTitle, cur->title.substr(0, 100));
        int lo = 0, hi = 0, n = 0;
        scenario::Get_CYr_Range(cur->cyr, lo, hi, n);
        // Only the lower end of the year range is shown, even when several years are selected.
        DialogSetText(page, dlg127::kYear, std::to_string(lo));
        const int season = scenario::Get_Season(*cur);
        // The range test comes before the name lookup, so a code outside 1 to 15 shows "Invalid"
        // and is never passed to SeasonName. The mode below is handled the same way for 1 to 3.
        DialogSetText(page, dlg127::kSeason,
                      season >= 1 && season <= 15 ? std::string(zanto::SeasonName(season)) : "Invalid");
        DialogSetText(page, dlg127::kMode,
                      cur->mode >= 1 && cur->mode <= 3 ? scenario::ModeToName(cur->mode) : "Invalid");
        int i = 0;
        for (const scenario::ScenRec& s : list) {
            if (++i > count) break;
            // The number is at least two characters wide, and the whole entry, number included, is
            // cut at 80 characters.
            entries.push_back((IntToTextMinW(i, 2) + " " + std::string(TrimRight(s.title))).substr(0, 80));
        }
        FillListCtl(page, dlg127::kList, entries, es.CurScenNo, static_cast<int>(entries.size()));
    }
    const auto& im = scenario::IM_REGIME_INPUTS();
    // Runs for an empty set too. The fields are rewritten from the stored parameters, so values
    // that were typed but not applied disappear with each refresh.
    for (std::size_t r = 0; r < dlg127::kRegimeFields.size(); ++r) {
        const auto& ids = dlg127::kRegimeFields[r];
        const scenario::IMRegimeRow& row = im.IMRegimeParams[r];
        DialogSetText(page, ids[0], std::to_string(row.very_high_pct));
        DialogSetText(page, ids[1], std::to_string(row.super_high_pct));
        DialogSetText(page, ids[2], std::to_string(row.start_year));
    }
    shell::ShowFileStatus(&page);
}

}  // namespace zanto::ui::wizard
