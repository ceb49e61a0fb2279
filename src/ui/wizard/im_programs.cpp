// The I/M programme editors and what the I/M dialogs share.
#include "ui/wizard/im_programs.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/im_names.hpp"
#include "scenario/im_schedules.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/placement.hpp"
#include "ui/shell/file_commands.hpp"

#include <algorithm>
#include <map>

namespace zanto::ui::wizard {

namespace {

// The records sit in a function-local map that adds a zeroed one the first time an id is asked
// for. A std::map does not move its elements, so a reference held by one dialog's procedure stays
// good while a nested dialog adds its own entry.
std::map<int, IMDlgCounts>& counts_by_dialog() {
    static std::map<int, IMDlgCounts> m;
    return m;
}

void enable(platform::DialogRecord& rec, int id, bool on) {
    platform::DialogSetLogical(rec, id, on, platform::kAttrEnabled);
}

using platform::DialogRecord;
namespace p156 = dlg156;
namespace p161 = dlg161;

constexpr std::size_t kDescWidth = 32;
constexpr int kFreeSearchFrom = 7;  // below this count a new programme goes after the last

// The record is recognised by its address inside the editor state: 163 was opened from 161 and 161
// from 156. Dialog 156, or a record that lives elsewhere, gives null and takes the fallback in
// IMCenterOnOwner.
DialogRecord* owner_of(DialogRecord& rec) {
    IMProgramEditState& s = IMEditorState();
    if (&rec == &s.d161) return &s.d156;
    if (&rec == &s.d163) return &s.d161;
    return nullptr;
}

}  // namespace

// Centres an I/M dialog on the dialog that opened it (dialog 156 on the
// main window).
void IMCenterOnOwner(DialogRecord& rec) {
    DialogRecord* o = owner_of(rec);
    // An owner without a placement has no position to centre on, so it is handled like no owner at
    // all.
    if (o && o->place) {
        CenterOnOwner(rec, ScreenRect{o->place->first, o->place->second, o->width(), o->height(), false});
        return;
    }
    CenterDlgInit(rec, rec.resource_id(), platform::kReasonInit);
}

void IMShowAddOrDone(DialogRecord& rec, bool new_record) {
    SetCtlVisible(rec, kIMDelete, !new_record);
    platform::DialogSetText(rec, kIMDone, new_record ? "Add" : "Done");
}

IMDlgCounts& IMDialogCounts(int dialog_id) { return counts_by_dialog()[dialog_id]; }
bool IMDlgBusy(int dialog_id) { return IMDialogCounts(dialog_id).busy; }
void IMSetDlgBusy(int dialog_id, bool busy) { IMDialogCounts(dialog_id).busy = busy; }
// Entries are overwritten, not erased, so references handed out by IMDialogCounts stay valid and
// read zero and not busy afterwards.
void IMResetDialogCounts() {
    for (auto& entry : counts_by_dialog()) entry.second = IMDlgCounts{};
}

// With one edit pending on a valid form, Done is off while Apply and Cancel are on, so the edit
// has to be applied or cancelled before Done can be used. With nothing pending on an existing
// record Cancel is off; editors of a new record pass cancel_also so that the addition can still be
// given up.
void IMSetDlgButtons(platform::DialogRecord& rec, bool clean, bool cancel_also, bool valid) {
    enable(rec, kIMDone, clean && valid);
    enable(rec, kIMCancel, cancel_also || !clean);
    enable(rec, kIMApply, valid && !clean);
}

void IMShowValidation(platform::DialogRecord& rec, int id, std::string_view text) {
    const std::string_view shown = text.substr(0, std::min<std::size_t>(text.size(), 256));
    platform::DialogSetText(rec, id, shown);
    platform::DialogSetColors(rec, id, kIMValidationRed, kIMValidationBack);
    // A passing check delivers a single blank, which trims to nothing and hides the control, so
    // the same call that shows an error also takes an old one away.
    platform::DialogSetVisible(rec, id, !Trim(shown).empty());
}

// Gathers the failed rules instead of stopping at the first one; a blank description skips the
// word test, and a count below 1 skips the upper limit. The result does not depend on text_len, so
// callers that want just the verdict pass a length such as 2 and ignore the text.
bool IMCheckProgram(const scenario::IMProgram& prog, std::string& text, std::size_t text_len) {
    std::string t = "Validation errors on form:";
    bool ok = true;
    auto fail = [&](std::string_view msg) {
        t += "\r\n";
        t += msg;
        ok = false;
    };
    if (Trim(prog.description).empty()) {
        fail("Program description empty");
    } else {
        // This is a plain substring search, so "Empty lot test" is refused as well as "EMPTY". The
        // description that Delete writes in dialog 161 fails here too.
        const std::string up = UpperCase(prog.description);
        if (up.find("EMPTY") != std::string::npos || up.find("PLACEHOLDER") != std::string::npos)
            fail("Program description must not include words EMPTY or PLACEHOLDER");
    }
    if (prog.start_year < 1980 || prog.start_year > 2040) fail("Start year invalid or out of range 1980 to 2040");
    if (prog.start_month < 1 || prog.start_month > 12) fail("Start month out of range");
    if (prog.subprogram_count < 1) fail("No subprograms");
    else if (prog.subprogram_count > scenario::kIMSubprogMax) fail("Too many subprograms");
    text = ok ? std::string(" ") : t.substr(0, text_len);
    return ok;
}

std::string IMProgramListText(const scenario::IMProgram& prog) {
    std::string line(TrimRight(prog.description));
    line += "      ";
    // Without a first subprogramme, or with a frequency the name table does not know, the line
    // ends after the six blanks.
    if (prog.subprogram_count >= 1) {
        if (auto n = scenario::IM_FREQ_NAME().name(prog.subprog(1).frequency)) line += TrimRight(*n);
    }
    return line;
}

// One state serves the whole process and is built on first use. It also holds the three dialog
// records, so each of these dialogs can be open once at a time.
IMProgramEditState& IMEditorState() {
    static IMProgramEditState s;
    return s;
}

scenario::IMProgram& IMEditProgram() { return IMEditorState().edit_program; }

// ---- Programme list and form ------------------------------------------------------

void FillIMProgramList(DialogRecord& rec, int id) {
    const scenario::IMProgramTable& t = IMEditorState().work;
    platform::DialogSetInt(rec, id, 0, platform::kAttrCount);
    std::vector<std::pair<std::string, int>> lines;
    std::string scratch;
    // The count is clamped before it drives the loop: a negative one lists nothing, and one above
    // the slot total cannot run past the table.
    const int n = std::clamp(t.count, 0, scenario::kIMProgSlots);
    for (int i = 1; i <= n; ++i)
        if (IMCheckProgram(t.slot(i), scratch, 128)) lines.emplace_back(IMProgramListText(t.slot(i)), i);
    if (lines.size() <= 14) lines.emplace_back("Add program...", 0);
    platform::DialogSetInt(rec, id, static_cast<int>(lines.size()), platform::kAttrCount);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int e = static_cast<int>(k) + 1;
        platform::DialogSetText(rec, id, lines[k].first, e);
        platform::DialogSetItemData(rec, id, e, lines[k].second);
    }
    platform::DialogSetInt(rec, id, 0, platform::kAttrState);
}

// Two blanks go before the first group and an underscore between groups. Subprogramme 2 with test
// T, groups A and C and frequency F reads "2)  T  A_C  F"; without groups it reads "2)  T  F".
std::string IMSubprogListText(int k, const scenario::IMSubprogram& sub) {
    std::string line = IntToText(k) + ")  ";
    if (auto t = scenario::IM_TEST_NAME().name(sub.test_type)) line += TrimRight(*t);
    bool first = true;
    for (int g = 1; g <= scenario::kIMVehGroups; ++g) {
        if (!sub.group(g)) continue;
        line += first ? "  " : "_";
        line += TrimRight(scenario::IMVehGroupName(g));
        first = false;
    }
    line += "  ";
    if (auto f = scenario::IM_FREQ_NAME().name(sub.frequency)) line += TrimRight(*f);
    return line;
}

void FillIMSubprogList(DialogRecord& rec) {
    const scenario::IMProgram& p = IMEditProgram();
    const int n = std::clamp(p.subprogram_count, 0, scenario::kIMSubprogMax);
    // Three subprogrammes give four lines, the last being the add line; ten give ten lines and no
    // way to add.
    const int lines = n + (n <= 9 ? 1 : 0);
    platform::DialogSetInt(rec, p161::kSubprogs, 0, platform::kAttrCount);
    platform::DialogSetInt(rec, p161::kSubprogs, lines, platform::kAttrCount);
    for (int k = 1; k <= n; ++k) {
        platform::DialogSetText(rec, p161::kSubprogs, IMSubprogListText(k, p.subprog(k)), k);
        // IMReadProgramForm counts the lines whose data is above 0, so these values must stay
        // positive and the add line must keep 0.
        platform::DialogSetItemData(rec, p161::kSubprogs, k, k);
    }
    if (n <= 9) {
        platform::DialogSetText(rec, p161::kSubprogs, "Add subprogram...", lines);
        platform::DialogSetItemData(rec, p161::kSubprogs, lines, 0);
    }
    platform::DialogSetInt(rec, p161::kSubprogs, 0, platform::kAttrState);
}

// Callers pass a copy of the edited programme, so that the form's values can be checked before
// they are adopted and the fields without a control keep their contents.
void IMReadProgramForm(scenario::IMProgram& prog, DialogRecord& rec) {
    DlgWindow w = rec.window();
    std::string desc = GetDlgText128(w, p161::kDescription);
    // The cut comes before the trim, so a description cut in the middle of a run of blanks does
    // not end in blanks.
    if (desc.size() > kDescWidth) desc.resize(kDescWidth);
    prog.description = std::string(TrimRight(desc));
    const int m = GetComboSel(w, p161::kMonth);
    // The combo position is the month number, because IMFillProgramForm adds the names in the
    // order 1..12. No selection becomes -1, which the month rule refuses.
    prog.start_month = m >= 1 ? m : -1;
    prog.start_year = GetDlgInt(w, p161::kYear);
    // The lines that name a subprogramme: "Add subprogram..." refers to none,
    // and with ten subprogrammes it is not there.
    int count = 0;
    const int lines = GetListCount(w, p161::kSubprogs);
    for (int e = 1; e <= lines; ++e)
        if (platform::DialogGetItemData(rec, p161::kSubprogs, e) > 0) ++count;
    prog.subprogram_count = count;
}

// Both callers hold the busy flag around this call; without it the controls set here could be
// counted as edits of the user.
void IMFillProgramForm(DialogRecord& rec) {
    const scenario::IMProgram& p = IMEditProgram();
    DlgWindow w = rec.window();
    SetDlgText(w, p161::kDescription, p.description);
    std::vector<std::string> months;
    for (int m = 1; m <= 12; ++m) months.emplace_back(*scenario::IM_MONTH_NAME().name(m));
    FillCombo(w, p161::kMonth, months, 12, p.start_month);
    SetDlgText(w, p161::kYear, IntToText(p.start_year));
    FillIMSubprogList(rec);
}

// ---- Dialog 161 ---------------------------------------------------------------------

namespace {

// Judges the programme it is given, often a trial copy, and leaves the editor state alone. The
// pending count must be up to date before the call, because Done and Apply depend on it.
void recheck_program(DialogRecord& rec, const scenario::IMProgram& prog) {
    std::string text;
    const bool ok = IMCheckProgram(prog, text, 256);
    IMSetDlgButtons(rec, IMDialogCounts(kDlgIMProgram).pending == 0, IMEditorState().new_program, ok);
    IMShowValidation(rec, kIMValidation, text);
}

// The form goes into a scratch copy, so half-typed values do not reach edit_program before Apply
// or Done.
void recheck_form(DialogRecord& rec) {
    scenario::IMProgram scratch = IMEditProgram();
    IMReadProgramForm(scratch, rec);
    recheck_program(rec, scratch);
}

void end_with(DialogRecord& rec, int result) {
    platform::DialogSetReturn(rec, result);
    platform::DialogClose(rec);
}

// Closes the gaps left by slots with a negative frequency and keeps the order. With slots 1 and 3
// in use, slot 3 moves to 2, slot 3 is marked free and the count becomes 2. The scan covers all
// slots, not the old count, and so takes in a subprogramme just added behind the last one.
void compact_subprogs(scenario::IMProgram& p) {
    int kept = 0;
    for (int k = 1; k <= scenario::kIMSubprogMax; ++k) {
        if (p.subprog(k).frequency < 0) continue;
        ++kept;
        if (kept != k) {
            p.subprog(kept) = p.subprog(k);
            p.subprog(k).frequency = -1;
        }
    }
    p.subprogram_count = kept;
}

void edit_subprog(DialogRecord& rec) {
    IMProgramEditState& s = IMEditorState();
    scenario::IMProgram& p = s.edit_program;
    const int sel = GetListSel(rec.window(), p161::kSubprogs);
    if (sel < 1) return;
    const auto data = platform::DialogGetItemData(rec, p161::kSubprogs, sel);
    const int n = std::clamp(p.subprogram_count, 0, scenario::kIMSubprogMax);
    if (data > 0) {
        s.subprog_slot = static_cast<int>(data);
        s.new_subprog = false;
    } else {
        if (n >= scenario::kIMSubprogMax) return;
        s.subprog_slot = n + 1;
        // A new subprogramme starts from the first one of default programme 0. The count is not
        // raised here; compact_subprogs does that after OK.
        p.subprog(s.subprog_slot) = scenario::IMDefaultProgs().slot(0).subprog(1);
        s.new_subprog = true;
    }
    // This marks the slots behind the last counted one as free, including the slot just filled
    // with defaults. With three subprogrammes and a new slot 4, slots 4 to 10 hold frequency -1
    // when the dialog opens, and a cancelled addition leaves nothing that compact_subprogs would
    // pick up.
    for (int k = n + 1; k <= scenario::kIMSubprogMax; ++k) p.subprog(k).frequency = -1;
    if (IMRunSubprogDialog() != platform::kIdOk) return;
    // The edit is already in edit_program, unlike typed text, but it counts as pending, so Done
    // stays off until Apply.
    ++IMDialogCounts(kDlgIMProgram).pending;
    scenario::IMSubprogram& sub = p.subprog(s.subprog_slot);
    // These fields get fixed values whatever the record held before. They are written before the
    // compaction, while subprog_slot still names the right slot.
    sub.bad_test = false;
    sub.obd2 = true;
    sub.tech_group = 0;
    sub.hep = 0;
    sub.gross_polluter_years = 0;
    compact_subprogs(p);
    // The list has to be refilled before the recheck, since IMReadProgramForm takes the number of
    // subprogrammes from its lines.
    FillIMSubprogList(rec);
    recheck_form(rec);
}

}  // namespace

void IMProgramDlgProc(DialogRecord& rec, int id, int reason) {
    IMProgramEditState& s = IMEditorState();
    IMDlgCounts& c = IMDialogCounts(kDlgIMProgram);
    if (id == kDlgIMProgram) {
        if (reason != platform::kReasonInit) return;
        c.busy = true;
        IMCenterOnOwner(rec);
        c.pending = c.applied = 0;
        IMFillProgramForm(rec);
        // A new programme counts as applied from the start, so pressing Add on the untouched
        // defaults is accepted as far as the check allows. With applied at 0 Done would end as a
        // cancel and open_program would take the addition back.
        if (s.new_program) c.applied = 1;
        IMShowAddOrDone(rec, s.new_program);
        EnableDlgItem(rec.window(), kIMDelete, true);
        recheck_program(rec, s.edit_program);
        c.busy = false;
        return;
    }
    // Notifications raised while the form is being filled stop here; otherwise loading a programme
    // would raise the pending count and switch Done off.
    if (c.busy) return;
    switch (id) {
        case p161::kDescription:
        case p161::kMonth:
        case p161::kYear:
            ++c.pending;
            recheck_form(rec);
            return;
        case p161::kSubprogs:
            if (reason == platform::kReasonDoubleClick) edit_subprog(rec);
            return;
        case kIMApply: {
            scenario::IMProgram form = s.edit_program;
            IMReadProgramForm(form, rec);
            // The values are not checked again, because the Apply button is enabled only for a
            // form that passed. The subprogramme count is left out, since compact_subprogs keeps
            // it current in edit_program.
            s.edit_program.description = form.description;
            s.edit_program.start_year = form.start_year;
            s.edit_program.start_month = form.start_month;
            c.apply_pending();
            recheck_form(rec);
            return;
        }
        case kIMCancel:
            if (c.pending > 0) {
                // The table slot still holds what open_program put there or found there, the
                // defaults in the case of a new programme, because it is written back only after
                // OK. The dialog stays open after this reload.
                s.edit_program = s.work.slot(s.program_slot);
                c.busy = true;
                IMFillProgramForm(rec);
                c.busy = false;
                c.pending = 0;
                recheck_program(rec, s.edit_program);
            } else {
                end_with(rec, platform::kIdCancel);
            }
            return;
        case kIMDone: {
            // With nothing applied there is nothing to hand back, so Done ends like Cancel and
            // open_program leaves the table as it is.
            if (c.applied == 0) {
                end_with(rec, platform::kIdCancel);
                return;
            }
            scenario::IMProgram copy = s.edit_program;
            IMReadProgramForm(copy, rec);
            std::string text;
            if (IMCheckProgram(copy, text, 256)) {
                s.edit_program = copy;
                end_with(rec, platform::kIdOk);
            } else {
                InfoMsgBox("Editing I/M Program", text);
                IMShowValidation(rec, kIMValidation, text);
            }
            return;
        }
        case kIMDelete:
            if (!AskDiscard(platform::BoxOwner::Editor, "REALLY delete this program?", "Delete I/M Program")) return;
            // A deletion ends with OK like an edit: open_program stores the programme with key 0,
            // and compact_programs then drops the slot.
            s.edit_program.key = 0;
            s.edit_program.description = "EMPTY";
            ++c.applied;
            end_with(rec, platform::kIdOk);
            return;
        default: return;
    }
}

// ---- Dialog 156 ---------------------------------------------------------------------

namespace {

// The slot "Add program..." fills: after the last programme while the table
// holds fewer than seven, else the first of slots 1..15 that is not a
// listable programme; 0 when there is none.
int free_program_slot(const scenario::IMProgramTable& t) {
    // A count of 3 gives slot 4 without a look at its contents, and a negative count gives slot 1.
    // With a count of 9 and slot 5 failing the check the result is 5, and the caller overwrites
    // that slot.
    if (t.count < kFreeSearchFrom) return std::max(t.count, 0) + 1;
    std::string scratch;
    for (int i = 1; i <= scenario::kIMProgSlots - 1; ++i)
        if (!IMCheckProgram(t.slot(i), scratch, 2)) return i;
    return 0;
}

// Moves the slots with a usable key to the front in their order and recounts them; key 16 is
// dropped like keys of 0 and below. The scan covers all slots, so a programme added just behind
// the old count is included. Slot numbers taken before the call may be wrong after it.
void compact_programs(scenario::IMProgramTable& t) {
    int kept = 0;
    for (int i = 1; i <= scenario::kIMProgSlots; ++i) {
        const int key = t.slot(i).key;
        if (key <= 0 || key == 16) continue;
        ++kept;
        if (kept != i) {
            t.slot(kept) = t.slot(i);
            t.slot(i).key = 0;
        }
    }
    t.count = kept;
}

void open_program(DialogRecord& rec) {
    IMProgramEditState& s = IMEditorState();
    const int sel = GetListSel(rec.window(), p156::kList);
    if (sel < 1) return;
    // This is a notice and not a question; the editor opens after it in either case.
    if (scenario::IMAnyScenSched())
        InfoMsgBox("", "If you edit any details of the I/M programs,\r\n"
                       "then all changes to I/M schedules in all scenarios\r\n"
                       "will be reset.");
    const auto data = platform::DialogGetItemData(rec, p156::kList, sel);
    scenario::IMProgram before;
    if (data > 0) {
        s.program_slot = static_cast<int>(data);
        s.new_program = false;
    } else {
        const int slot = free_program_slot(s.work);
        if (slot == 0) {
            InfoMsgBox("Adding I/M Program", "I/M program array is full");
            return;
        }
        s.program_slot = slot;
        s.new_program = true;
        // The old contents are kept for a cancelled addition. The defaults then go into the table
        // itself, because Cancel in dialog 161 reloads the programme from its table slot.
        before = s.work.slot(slot);
        s.work.slot(slot) = scenario::IMDefaultProgs().slot(0);
        s.work.slot(slot).key = scenario::IMNextProgramKey(s.work);
    }
    s.edit_program = s.work.slot(s.program_slot);
    if (IMRunProgramDialog() != platform::kIdOk) {
        // A programme added and then cancelled leaves its slot as it was.
        if (s.new_program) s.work.slot(s.program_slot) = before;
        return;
    }
    // Any OK counts, a deletion included. From here on Cancel asks before discarding and Done
    // returns OK.
    ++IMDialogCounts(kDlgIMPrograms).applied;
    s.work.slot(s.program_slot) = s.edit_program;
    compact_programs(s.work);
    // The list is rebuilt after the compaction, because the slot numbers held in its lines may
    // have shifted.
    FillIMProgramList(rec, p156::kList);
    EnableDlgItem(rec.window(), kIMCancel, true);
}

}  // namespace

void IMProgramsDlgProc(DialogRecord& rec, int id, int reason) {
    IMDlgCounts& c = IMDialogCounts(kDlgIMPrograms);
    if (id == kDlgIMPrograms) {
        if (reason != platform::kReasonInit) return;
        c.busy = true;
        IMCenterOnOwner(rec);
        c.applied = c.pending = 0;
        FillIMProgramList(rec, p156::kList);
        EnableDlgItem(rec.window(), p156::kReset, false);
        // The count was zeroed just above, so Cancel starts disabled; open_program enables it
        // after the first accepted edit.
        EnableDlgItem(rec.window(), kIMCancel, c.applied > 0);
        c.busy = false;
        return;
    }
    if (c.busy) return;
    switch (id) {
        case p156::kList:
            if (reason == platform::kReasonDoubleClick) open_program(rec);
            return;
        case kIMCancel:
            if (c.applied > 0 &&
                !AskDiscard(platform::BoxOwner::Editor, "Discard changes?", "Editing I/M",
                            platform::BoxIcon::Information))
                return;
            end_with(rec, platform::kIdCancel);
            return;
        case kIMDone: end_with(rec, c.applied > 0 ? platform::kIdOk : platform::kIdCancel); return;
        default: return;
    }
}

// ---- Running the dialogs -------------------------------------------------------------

namespace {

// Loads the dialog, binds its procedure to the dialog and to each (control,
// reason), runs it modal and releases it; the dialog's result.
int run_dialog(DialogRecord& rec, int dialog_id, void (*proc)(DialogRecord&, int, int),
               const std::vector<std::pair<int, int>>& bindings) {
    // A dialog that cannot be loaded is reported and then counts as cancelled, so callers keep
    // their data without a failure path of their own.
    if (!platform::DialogLoad(dialog_id, rec)) {
        ErrorMsg("DialogLoad", "Dialog " + IntToText(dialog_id) + " cannot be loaded");
        return platform::kIdCancel;
    }
    // The callbacks are bound before the modal run, since the procedure does its filling on the
    // init notification.
    platform::DialogSetCallback(rec, dialog_id, proc);
    for (auto [id, reason] : bindings) platform::DialogSetCallback(rec, id, proc, reason);
    const int r = platform::DialogModal(rec);
    platform::DialogFree(rec);
    return r;
}

}  // namespace

int IMRunProgramsDialog() {
    using platform::kReasonClicked;
    return run_dialog(IMEditorState().d156, kDlgIMPrograms, IMProgramsDlgProc,
                      {{p156::kList, platform::kReasonDoubleClick}, {kIMCancel, kReasonClicked},
                       {kIMDone, kReasonClicked}});
}

int IMRunProgramDialog() {
    using platform::kReasonClicked;
    return run_dialog(IMEditorState().d161, kDlgIMProgram, IMProgramDlgProc,
                      {{p161::kDescription, platform::kReasonChanged},
                       {p161::kMonth, platform::kReasonSelChange},
                       {p161::kYear, platform::kReasonChanged},
                       {p161::kSubprogs, platform::kReasonDoubleClick},
                       {kIMApply, kReasonClicked},
                       {kIMCancel, kReasonClicked},
                       {kIMDone, kReasonClicked},
                       {kIMDelete, kReasonClicked}});
}

int IMRunSubprogDialog() {
    using platform::kReasonClicked;
    namespace d = dlg163;
    // The bindings are built at run time, because the group boxes come from GroupCheck and the
    // edits from IMSubprogEditIds; an id added to that list is bound here without further change.
    std::vector<std::pair<int, int>> b;
    for (int id : {d::kFrequency, d::kExhTest, d::kCutpoints, d::kVisual, d::kEvapTest, d::kCostLimit, d::kInspEff,
                   d::kRepairEff})
        b.emplace_back(id, platform::kReasonSelChange);
    for (int g = 1; g <= scenario::kIMVehGroups; ++g) b.emplace_back(d::GroupCheck(g), kReasonClicked);
    for (int id : IMSubprogEditIds())
        for (int r : {platform::kReasonChanged, platform::kReasonFocusIn, platform::kReasonFocusOut})
            b.emplace_back(id, r);
    for (int id : {kIMApply, kIMCancel, kIMDone, kIMDelete}) b.emplace_back(id, kReasonClicked);
    return run_dialog(IMEditorState().d163, kDlgIMSubprog, IMSubprogDlgProc, b);
}

bool IMEditProgramTable() {
    IMProgramEditState& s = IMEditorState();
    // Counting and renumbering work on the copy, so a cancelled run leaves the set's own table as
    // it was.
    s.work = scenario::IMProgTable();
    scenario::IMCountPrograms(s.work);
    scenario::IMRenumberPrograms(s.work);
    const bool ok = IMRunProgramsDialog() == platform::kIdOk;
    if (ok) {
        scenario::IMProgTable() = s.work;
        // The own schedules of every scenario name programmes of the table
        // they were made with: they go back to their areas' defaults.
        scenario::IMResetAllScenSched();
        shell::NoteSetEdited();
    }
    // The work table is emptied on either outcome; after OK its contents have already been copied
    // to the set.
    s.work = scenario::IMProgramTable{};
    return ok;
}

}  // namespace zanto::ui::wizard
