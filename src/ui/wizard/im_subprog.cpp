// Dialog 163 "I/M Subprogram": one subprogramme of the programme open in
// dialog 161.
#include "core/messages.hpp"
#include "core/text.hpp"
#include "scenario/im_names.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/wizard/im_programs.hpp"

#include <algorithm>
#include <cstdio>

namespace zanto::ui::wizard {

namespace {

using platform::DialogRecord;
namespace d = dlg163;
using scenario::IMSubprogram;

// Stands in for an empty edit when the focus leaves it. It lies outside every accepted range
// (0..1, 0..45, 1965..2040), so a blank field is rejected like any other bad value.
constexpr int kBlankOnLeave = -999;

bool in_int(int v, int lo, int hi) { return v >= lo && v <= hi; }
// Both bounds are accepted. A NaN fails both comparisons and so counts as out of range.
bool in_rate(float v) { return v >= 0.0f && v <= 1.0f; }

// A rate as its short text: zero is "0", trailing zeros cut.
std::string rate_text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v));
    std::string t = buf;
    // Zeros are cut only behind a decimal point: 0.25 prints as "0.250000" and becomes "0.25",
    // while 1 goes from "1.000000" through "1." to "1".
    if (t.find('.') != std::string::npos) {
        while (!t.empty() && t.back() == '0') t.pop_back();
        if (!t.empty() && t.back() == '.') t.pop_back();
    }
    // A tiny negative value such as -0.0000001 prints as "-0.000000" and is cut to "-0".
    if (t == "-0") t = "0";
    return t;
}

// A code without a name still gets a blank entry, so position k of the list stays tied to code
// from + k - 1. Dropping such entries would shift the codes read back from the combo.
std::vector<std::string> names(const scenario::IMNameTable& t, int from, int to) {
    std::vector<std::string> v;
    for (int c = from; c <= to; ++c) v.emplace_back(t.name(c).value_or(""));
    return v;
}

void fill(DlgWindow w, int id, const std::vector<std::string>& texts, int k) {
    FillCombo(w, id, texts, static_cast<int>(texts.size()), k);
}

// The combos' 1-based selection, -1 when none.
int sel_or_none(DlgWindow w, int id) {
    const int k = GetComboSel(w, id);
    return k >= 1 ? k : -1;
}

void end_with(DialogRecord& rec, int result) {
    platform::DialogSetReturn(rec, result);
    platform::DialogClose(rec);
}

// The stored subprogramme inside the programme being edited, looked up anew on each call. Writing
// through the reference changes that programme at once; the form otherwise works on s.scratch.
IMSubprogram& slot() {
    IMProgramEditState& s = IMEditorState();
    return s.edit_program.subprog(s.subprog_slot);
}

// Run after each edit: reads the whole form into the scratch copy, validates it, and sets the
// buttons and the message from the result. It leaves slot() alone, so an invalid intermediate
// state never reaches the programme from here.
void recheck(DialogRecord& rec) {
    IMProgramEditState& s = IMEditorState();
    IMReadSubprogForm(rec, s.scratch);
    std::string text;
    const bool ok = IMCheckSubprog(s.scratch, text);
    IMSetDlgButtons(rec, IMDialogCounts(kDlgIMSubprog).pending == 0, s.new_subprog, ok);
    IMShowValidation(rec, kIMValidation, text);
}

// The range of an edit's value.
bool edit_value_ok(int id, const std::string& text) {
    // Judges one field by itself when the focus leaves it. Rules that compare two fields, such as
    // minimum against maximum age, are left to IMCheckSubprog.
    if (IMSubprogRateField(id)) {
        const float v = IsBlank(text) ? static_cast<float>(kBlankOnLeave) : WholeTextToReal(text);
        return in_rate(v);
    }
    const int v = IsBlank(text) ? kBlankOnLeave : WholeTextToInt(text);
    if (id == d::kMinMYr || id == d::kMaxMYr) return in_int(v, 1965, 2040);
    return in_int(v, 0, 45);
}

bool is_edit(int id) {
    const auto& ids = IMSubprogEditIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// The dialog routine uses this list to tell edits from other controls. An edit missing here would
// fall to the default branch of its switch and lose the range check on leaving.
const std::vector<int>& IMSubprogEditIds() {
    static const std::vector<int> ids{d::kMinMYr,   d::kMaxMYr,  d::kMinAge,     d::kMaxAge,
                                      d::kFreeYears, d::kSkip,    d::kCOORate,    d::kCOOMinAge,
                                      d::kTDRate,    d::kRSDRate, d::kRoadsideRate};
    return ids;
}

bool IMSubprogRateField(int id) {
    return id == d::kCOORate || id == d::kTDRate || id == d::kRSDRate || id == d::kRoadsideRate;
}

std::vector<std::string> IMCutpointList(int test_type) {
    std::vector<std::string> v;
    // Test types 1 and 2 have three cutpoints, 3 and 4 have two. Any other value, including no
    // selection, gives an empty list.
    const int n = (test_type == 3 || test_type == 4) ? 2 : (test_type == 1 || test_type == 2) ? 3 : 0;
    for (int k = 1; k <= n; ++k) v.emplace_back(TrimRight(scenario::IMCutpointName(test_type, k)));
    return v;
}

// Tries every rule instead of stopping at the first failure, so the text gathers one line per
// failed rule. A valid subprogramme yields a single blank, not an empty text.
bool IMCheckSubprog(const IMSubprogram& sub, std::string& text) {
    std::string t = "Validation errors on form:";
    bool ok = true;
    auto rule = [&](bool pass, std::string_view msg) {
        if (pass) return;
        t += "\r\n";
        t += msg;
        ok = false;
    };
    bool any_group = false;
    for (int g = 1; g <= scenario::kIMVehGroups; ++g) any_group = any_group || sub.group(g);
    // Both special values fail here: -2, read from a form without a selection, and -1, written by
    // Delete.
    rule(in_int(sub.frequency, 0, 2), "Select a program frequency");
    rule(any_group, "No vehicle classes selected");
    rule(in_int(sub.min_myr, 1965, 2040), "Min model year out of range");
    rule(in_int(sub.max_myr, 1965, 2040), "Max model year out of range");
    // Tested even when a year is already out of range, so 2050 to 2040 reports both the bad
    // minimum and the wrong order.
    rule(sub.min_myr <= sub.max_myr, "Min model year greater than max model year");
    rule(in_int(sub.min_age, 0, 45), "Min age out of range");
    rule(in_int(sub.max_age, 0, 45), "Max age out of range");
    rule(sub.min_age <= sub.max_age, "Min age greater than max age");
    rule(in_int(sub.free_years, 0, 45), "Years before first inspection out of range");
    rule(in_int(sub.skip, 0, 45), "Free years after pass out of range");
    rule(in_rate(sub.coo_rate), "Change of ownership rate out of range");
    rule(in_int(sub.free_years_coo, 0, 45), "Min age for COO inspection out of range");
    rule(in_rate(sub.td_rate), "Tamper ID rate out of range");
    rule(in_rate(sub.rsd_rate), "RSD ID rate out of range");
    rule(in_rate(sub.roadside_rate), "Random roadside ID rate out of range");
    // The text is cut to 256 characters, so with many failures the last messages can be missing.
    text = ok ? std::string(" ") : t.substr(0, 256);
    return ok;
}

void FillIMSubprogCombos(DialogRecord& rec, const IMSubprogram& sub) {
    DlgWindow w = rec.window();
    // Frequency codes start at 0 but combo positions at 1, hence the + 1; IMReadSubprogForm takes
    // it off again. The other combos start at code 1 and need no shift.
    fill(w, d::kFrequency, names(scenario::IM_FREQ_NAME(), 0, 2), sub.frequency + 1);
    for (int g = 1; g <= scenario::kIMVehGroups; ++g) SetDlgCheck(w, d::GroupCheck(g), sub.group(g));
    SetDlgText(w, d::kMinMYr, IntToText(sub.min_myr));
    SetDlgText(w, d::kMaxMYr, IntToText(sub.max_myr));
    SetDlgText(w, d::kMinAge, IntToTextMinW(sub.min_age, 2));
    SetDlgText(w, d::kMaxAge, IntToTextMinW(sub.max_age, 2));
    SetDlgText(w, d::kFreeYears, IntToText(sub.free_years));
    SetDlgText(w, d::kSkip, IntToText(sub.skip));
    fill(w, d::kExhTest, names(scenario::IM_TEST_NAME(), 1, 4), sub.test_type);
    // The choices depend on the test type, so this list is built from the same record as the test
    // combo above.
    fill(w, d::kCutpoints, IMCutpointList(sub.test_type), sub.stringency);
    fill(w, d::kVisual, names(scenario::IM_VISUAL_NAME(), 1, 3), sub.visual_functional);
    fill(w, d::kEvapTest, names(scenario::IM_EVAP_TEST_NAME(), 1, 2), sub.evap_test_type);
    fill(w, d::kCostLimit, names(scenario::IM_REPAIR_LIMIT_NAME(), 1, 4), sub.repair_cost_limit);
    fill(w, d::kInspEff, names(scenario::IM_MECH_LEVEL_NAME(), 1, 3), sub.insp_effectiveness);
    fill(w, d::kRepairEff, names(scenario::IM_MECH_LEVEL_NAME(), 1, 3), sub.repair_effectiveness);
    SetDlgText(w, d::kCOORate, rate_text(sub.coo_rate));
    SetDlgText(w, d::kTDRate, rate_text(sub.td_rate));
    SetDlgText(w, d::kRSDRate, rate_text(sub.rsd_rate));
    SetDlgText(w, d::kRoadsideRate, rate_text(sub.roadside_rate));
    SetDlgText(w, d::kCOOMinAge, IntToText(sub.free_years_coo));
}

void IMReadSubprogForm(DialogRecord& rec, IMSubprogram& sub) {
    DlgWindow w = rec.window();
    const int f = GetComboSel(w, d::kFrequency);
    // No selection becomes -2, which keeps it distinct from the -1 that Delete stores in a slot.
    sub.frequency = f >= 1 ? f - 1 : -2;
    for (int g = 1; g <= scenario::kIMVehGroups; ++g)
        sub.veh_included[static_cast<std::size_t>(g - 1)] = IsDlgChecked(w, d::GroupCheck(g));
    sub.min_myr = GetDlgInt(w, d::kMinMYr);
    sub.max_myr = GetDlgInt(w, d::kMaxMYr);
    sub.min_age = GetDlgInt(w, d::kMinAge);
    sub.max_age = GetDlgInt(w, d::kMaxAge);
    sub.free_years = GetDlgInt(w, d::kFreeYears);
    sub.skip = GetDlgInt(w, d::kSkip);
    sub.test_type = sel_or_none(w, d::kExhTest);
    sub.stringency = sel_or_none(w, d::kCutpoints);
    sub.visual_functional = sel_or_none(w, d::kVisual);
    sub.evap_test_type = sel_or_none(w, d::kEvapTest);
    sub.repair_cost_limit = sel_or_none(w, d::kCostLimit);
    sub.insp_effectiveness = sel_or_none(w, d::kInspEff);
    sub.repair_effectiveness = sel_or_none(w, d::kRepairEff);
    sub.coo_rate = GetDlgReal(w, d::kCOORate);
    sub.td_rate = GetDlgReal(w, d::kTDRate);
    sub.rsd_rate = GetDlgReal(w, d::kRSDRate);
    sub.roadside_rate = GetDlgReal(w, d::kRoadsideRate);
    sub.free_years_coo = GetDlgInt(w, d::kCOOMinAge);
}

void IMSubprogDlgProc(DialogRecord& rec, int id, int reason) {
    IMProgramEditState& s = IMEditorState();
    IMDlgCounts& c = IMDialogCounts(kDlgIMSubprog);
    DlgWindow w = rec.window();
    if (id == kDlgIMSubprog) {
        if (reason != platform::kReasonInit) return;
        // Filling the controls can raise change events. While busy is set they are dropped below,
        // so the fill is not counted as a user's edit.
        c.busy = true;
        IMCenterOnOwner(rec);
        c.pending = c.applied = 0;
        s.field_changed = false;
        s.focus_back = 0;
        // Edits go to this copy. The slot itself changes only through Apply, a valid Done, or
        // Delete.
        s.scratch = slot();
        FillIMSubprogCombos(rec, s.scratch);
        // A new subprogramme counts as already applied, so Done validates and stores it even if
        // nothing was edited, rather than ending as a cancel.
        if (s.new_subprog) c.applied = 1;
        IMShowAddOrDone(rec, s.new_subprog);
        std::string text;
        const bool ok = IMCheckSubprog(s.scratch, text);
        IMSetDlgButtons(rec, true, s.new_subprog, ok);
        IMShowValidation(rec, kIMValidation, text);
        c.busy = false;
        return;
    }
    if (c.busy) return;
    if (is_edit(id)) {
        if (reason == platform::kReasonFocusIn) {
            s.field_changed = false;
        } else if (reason == platform::kReasonChanged) {
            s.field_changed = true;
            ++c.pending;
            recheck(rec);
        } else if (reason == platform::kReasonFocusOut && s.field_changed) {
            // Cleared before the message box opens, so a further focus-out caused by the box does
            // not repeat the check and the message.
            s.field_changed = false;
            const std::string text = GetDlgText128(w, id);
            if (!edit_value_ok(id, text)) {
                InfoMsgBox("", "Value " + text + " out of range!");
                s.focus_back = id;
                platform::DialogSetFocus(rec, id);
            }
            recheck(rec);
        }
        return;
    }
    // Controls other than edits are handled by id alone; the reason is not tested from here on.
    switch (id) {
        case d::kExhTest: {
            const int former = GetComboSel(w, d::kCutpoints);
            const std::vector<std::string> list = IMCutpointList(GetComboSel(w, d::kExhTest));
            c.busy = true;
            // Keeps the former cutpoint position where the new list has it, else takes the last
            // one: position 3 under test type 1 becomes 2 under type 3. An empty list gives 0.
            // Busy keeps the refill from counting as a second edit.
            fill(w, d::kCutpoints, list, std::min(former, static_cast<int>(list.size())));
            c.busy = false;
            ++c.pending;
            recheck(rec);
            return;
        }
        case kIMApply:
            IMReadSubprogForm(rec, s.scratch);
            slot() = s.scratch;
            c.apply_pending();
            recheck(rec);
            return;
        case kIMCancel:
            // Cancel works in two steps. With pending edits it restores the form from the slot,
            // that is the last applied state, and stays open; with none it closes. Values applied
            // earlier remain in the slot either way.
            if (c.pending > 0) {
                s.scratch = slot();
                c.busy = true;
                FillIMSubprogCombos(rec, s.scratch);
                c.busy = false;
                // Reset before recheck, which derives the button state from this count.
                c.pending = 0;
                recheck(rec);
            } else {
                end_with(rec, platform::kIdCancel);
            }
            return;
        case kIMDone: {
            // Nothing was applied, so Done ends with the cancel result and leaves the slot as it
            // was.
            if (c.applied < 1) {
                end_with(rec, platform::kIdCancel);
                return;
            }
            IMReadSubprogForm(rec, s.scratch);
            std::string text;
            // The form is read again first, so edits made since the last Apply are stored too. On
            // failure the dialog stays open and the slot is unchanged.
            if (IMCheckSubprog(s.scratch, text)) {
                slot() = s.scratch;
                end_with(rec, platform::kIdOk);
            } else {
                InfoMsgBox("Editing I/M Subprogram", text);
            }
            return;
        }
        case kIMDelete:
            if (!AskDiscard(platform::BoxOwner::Editor, "REALLY delete this subprogram?", "Delete I/M Subprogram"))
                return;
            // Only the frequency is overwritten, as the mark of a deleted slot; the other fields
            // keep their values. The dialog then ends with the same result as a stored edit.
            slot().frequency = -1;
            end_with(rec, platform::kIdOk);
            return;
        default:
            // Frequency, cutpoints, the other combos and the vehicle groups.
            ++c.pending;
            recheck(rec);
            return;
    }
}

}  // namespace zanto::ui::wizard
