// The I/M programme editors: dialog 156 "I/M Programs" (the programmes of the
// set's table), dialog 161 "I/M Program" (one programme and its list of
// subprogrammes) and dialog 163 "I/M Subprogram" (one subprogramme). They
// work on a copy of the set's programme table that IMEditProgramTable makes
// and adopts only when dialog 156 ends with OK.
//
// The I/M dialogs (these three and the schedule dialogs) share a busy flag
// per dialog (set while a dialog fills its controls, so the notifications
// that filling causes are not counted as edits), a pending and an applied
// change count, one rule for Apply, Cancel and Done (IMSetDlgButtons) and the
// red validation text of control 1548 (IMShowValidation). Window thread only.
#pragma once

#include "platform/dialog.hpp"
#include "scenario/im_programs.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::ui::wizard {

// ---- Shared by the I/M dialogs ---------------------------------------------------

inline constexpr int kDlgIMPrograms = 156, kDlgIMProgram = 161, kDlgIMSubprog = 163;
// Controls with one meaning in every I/M dialog.
inline constexpr int kIMApply = 1184, kIMCancel = 1185, kIMDone = 1186, kIMDelete = 1187, kIMValidation = 1548;
// The validation text colour (red on white).
inline constexpr platform::Rgb kIMValidationRed{208, 0, 0};
inline constexpr platform::Rgb kIMValidationBack{255, 255, 255};

// The busy flag and the change counts of one I/M dialog.
struct IMDlgCounts {
    bool busy = false;
    int pending = 0;  // changes typed or accepted since the last Apply
    int applied = 0;  // changes applied (dialog 156: programme edits accepted)
    // Apply: the pending changes count as applied.
    void apply_pending() {
        applied += pending;
        pending = 0;
    }
};
// The counts of the I/M dialog with that id (156, 158, 159, 161, 163; any
// other id has a record of its own as well).
IMDlgCounts& IMDialogCounts(int dialog_id);
bool IMDlgBusy(int dialog_id);
void IMSetDlgBusy(int dialog_id, bool busy);
// Clears the counts and busy flags of every I/M dialog.
void IMResetDialogCounts();

// Done 1186 enabled = clean and valid; Cancel 1185 enabled = cancel_also or
// not clean; Apply 1184 enabled = valid and not clean. Clean: no change
// pending.
void IMSetDlgButtons(platform::DialogRecord& rec, bool clean, bool cancel_also, bool valid);
// Sets the control's text (at most 256 characters) drawn red on white, and
// shows the control only when the text is not blank.
void IMShowValidation(platform::DialogRecord& rec, int id, std::string_view text);

// The programme check: a description that is not blank and holds neither
// "EMPTY" nor "PLACEHOLDER" in any letter case, a start year of 1980..2040, a
// start month of 1..12, 1..10 subprogrammes. `text` gets "Validation errors
// on form:" and one line per failed rule, cut to `text_len` characters; a
// single blank when the programme passes.
bool IMCheckProgram(const scenario::IMProgram& prog, std::string& text, std::size_t text_len);
// The line of a programme in the programme lists: the description, six
// blanks, the frequency name of its first subprogramme.
std::string IMProgramListText(const scenario::IMProgram& prog);

// ---- The programme editors ---------------------------------------------------------

namespace dlg156 {
inline constexpr int kList = 1509, kReset = 1515;
}
namespace dlg161 {
inline constexpr int kDescription = 1510, kMonth = 1512, kYear = 1513, kSubprogs = 1514;
}
namespace dlg163 {
inline constexpr int kFrequency = 1519, kMinMYr = 1520, kMaxMYr = 1521, kMinAge = 1522, kMaxAge = 1523,
                     kFreeYears = 1524, kSkip = 1525, kExhTest = 1528, kVisual = 1537, kCutpoints = 1536,
                     kEvapTest = 1538, kCostLimit = 1539, kInspEff = 1540, kRepairEff = 1541, kCOORate = 1543,
                     kCOOMinAge = 1544, kTDRate = 1545, kRSDRate = 1546, kRoadsideRate = 1547;
// Vehicle group g (1..7): its check box.
constexpr int GroupCheck(int g) { return 1528 + g; }
}  // namespace dlg163

// The programme editors' state: the work table of one run of dialog 156,
// the programme being edited (dialogs 161 and 163 work on it; its table slot
// is written only when dialog 161 ends with OK), the subprogramme being
// edited and the form of dialog 163.
struct IMProgramEditState {
    scenario::IMProgramTable work;
    scenario::IMProgram edit_program;  // the programme open in dialog 161
    int program_slot = 0;              // its slot in the work table, 1..16
    bool new_program = false;
    int subprog_slot = 0;              // the subprogramme open in dialog 163, 1..10
    bool new_subprog = false;
    scenario::IMSubprogram scratch;    // what dialog 163's form shows
    bool field_changed = false;        // the focused edit of dialog 163 was changed
    int focus_back = 0;                // the edit dialog 163 last put the focus back on
    platform::DialogRecord d156, d161, d163;
};
IMProgramEditState& IMEditorState();
scenario::IMProgram& IMEditProgram();

// The layouts of dialogs 156, 161 and 163.
void RegisterIMProgramLayouts();

void IMProgramsDlgProc(platform::DialogRecord& rec, int id, int reason);
void IMProgramDlgProc(platform::DialogRecord& rec, int id, int reason);
void IMSubprogDlgProc(platform::DialogRecord& rec, int id, int reason);
// Runs dialog 156 on the work table, dialog 161 on IMEditProgram, dialog
// 163 on its selected subprogramme; the dialog's result.
int IMRunProgramsDialog();
int IMRunProgramDialog();
int IMRunSubprogDialog();
// Centres an I/M dialog on the dialog that opened it.
void IMCenterOnOwner(platform::DialogRecord& rec);
// A form opened on a new record hides Delete and its Done button reads
// "Add"; on an existing record Delete shows and the button reads "Done".
void IMShowAddOrDone(platform::DialogRecord& rec, bool new_record);
// The edits of dialog 163, and whether one holds a rate.
const std::vector<int>& IMSubprogEditIds();
bool IMSubprogRateField(int id);

// Dialog 161's form: description (first 32 characters), start month (1..12,
// -1 none), start year (-400000000 when blank or unreadable) and the number
// of subprogramme lines; the subprogramme slots are not touched.
void IMReadProgramForm(scenario::IMProgram& prog, platform::DialogRecord& rec);
void IMFillProgramForm(platform::DialogRecord& rec);
// The programme list (list `id`): every slot 1..count that passes the
// programme check, each line referring to its slot, and "Add program..."
// while at most 14 are listed.
void FillIMProgramList(platform::DialogRecord& rec, int id);
// The subprogrammes of IMEditProgram in list 1514, and "Add subprogram..."
// while there are at most 9.
void FillIMSubprogList(platform::DialogRecord& rec);
// A subprogramme's line: "k)  ", the exhaust test, the included vehicle
// groups, the frequency.
std::string IMSubprogListText(int k, const scenario::IMSubprogram& sub);

// The subprogramme check (15 rules, in the form's order).
bool IMCheckSubprog(const scenario::IMSubprogram& sub, std::string& text);
// Fills dialog 163's form from a record; reads the form into one (fields
// without a control keep their values).
void FillIMSubprogCombos(platform::DialogRecord& rec, const scenario::IMSubprogram& sub);
void IMReadSubprogForm(platform::DialogRecord& rec, scenario::IMSubprogram& sub);
// The cutpoint names of an exhaust test (none for test 0).
std::vector<std::string> IMCutpointList(int test_type);

// Edits the set's programme table through dialog 156: a work copy of the
// set's table (the built-in programmes when the set has none), keys 1..999
// lifted by 1000. On OK the copy becomes the set's table, the set is marked
// changed and every scenario's own I/M schedules are reset. True on OK.
bool IMEditProgramTable();

}  // namespace zanto::ui::wizard
