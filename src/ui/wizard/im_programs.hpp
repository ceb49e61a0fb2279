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

// Edits the set's programme table through dialog 156: a work copy of the
// set's table (the built-in programmes when the set has none), keys 1..999
// lifted by 1000. On OK the copy becomes the set's table, the set is marked
// changed and every scenario's own I/M schedules are reset. True on OK.
bool IMEditProgramTable();

}  // namespace zanto::ui::wizard
