// Dialog 121, the value-list editor of the ZANTO page: its layout, the row
// states, entering and deleting rows, and the checks of OK.
#include "ui/wizard/list_editor.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/placement.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace zanto::ui::wizard {

namespace {

using platform::ControlSpec;
using platform::Ctl;
using platform::DialogLayout;
using platform::DialogRecord;
using platform::kAttrEnabled;
using platform::kAttrState;
namespace st = platform::style;

// Rows 1..12 down the left column, 13..24 down the right; each row a radio
// with its field to the right.
constexpr int kRowTop = 34, kRowStep = 14;
// Row 12 still lies in the left column at x 8; row 13 starts the right one at x 172.
constexpr int RowX(int row) { return row <= 12 ? 8 : 172; }
// The remainder restarts the height for the second column: row 1 and row 13 both give 34, row 12
// and row 24 both give 34 + 14 * 11 = 188.
constexpr int RowY(int row) { return kRowTop + kRowStep * ((row - 1) % 12); }

// Row 1 alone carries the group start. The 23 radios after it and the hidden one follow directly
// in the control array, so they belong to the same group.
constexpr ControlSpec RadioSpec(int row) {
    return {dlg121::RowRadio(row), Ctl::Radio, "", RowX(row), RowY(row), 104, 10, row == 1 ? st::kGroupStart : 0u,
            0, 0};
}
// The field starts 106 units right of its radio and 2 higher, which centres its height of 12 on
// the radio's 10. Fields of neighbouring rows stay 2 units apart, since a row step is 14.
constexpr ControlSpec FieldSpec(int row) {
    return {dlg121::RowField(row), Ctl::Edit, "", RowX(row) + 106, RowY(row) - 2, 40, 12, 0, 0, 0};
}

// The rows' radios act as buttons: they form one group with a hidden radio
// that is selected after every click, so no row shows as chosen and a second
// click on the same row acts again.
constexpr int kNoRow = 1062;

// The controls that are not rows: prompt, hint, hidden radio, sort box, speed note, OK and Cancel.
// With two controls for each of the 24 rows the array holds 55.
constexpr std::size_t kFixedControls = 7;
// Evaluated at compile time. A control added here without raising kFixedControls writes past the
// array and stops the build, while a count set too high leaves an empty entry at the end.
constexpr std::array<ControlSpec, kFixedControls + 2 * dlg121::kRows> MakeControls() {
    std::array<ControlSpec, kFixedControls + 2 * dlg121::kRows> c{};
    c[0] = {dlg121::kPrompt, Ctl::Static, "", 8, 6, 312, 10, 0, 0, 0};
    c[1] = {dlg121::kHint, Ctl::Static, "Enter values of speed and temperature", 8, 18, 312, 10, 0, 0, 0};
    std::size_t k = 2;
    for (int row = 1; row <= dlg121::kRows; ++row) c[k++] = RadioSpec(row);
    // Placed straight after the row radios and before the fields, so that it stays inside their
    // group.
    c[k++] = {kNoRow, Ctl::Radio, "", 8, 220, 10, 10, st::kHidden | st::kDisabled, 0, 0};
    for (int row = 1; row <= dlg121::kRows; ++row) c[k++] = FieldSpec(row);
    c[k++] = {dlg121::kSort, Ctl::Check, "Sort the array (done after exit)", 8, 206, 200, 10, 0, 0, 0};
    c[k++] = {dlg121::kSpeedNote, Ctl::Static, " ", 8, 220, 312, 10, 0, 0, 0};
    c[k++] = {platform::kIdOk, Ctl::Button, "OK", 106, 236, 50, 14, st::kDefault, 0, 0};
    c[k++] = {platform::kIdCancel, Ctl::Button, "Cancel", 170, 236, 50, 14, 0, 0, 0};
    return c;
}

constexpr auto kListEditControls = MakeControls();
constexpr DialogLayout kListEditLayout{kDlgListEdit, "Speed/Temperature/RH Entries for ZANTO Calculations",
                                       328, 258, "MS Sans Serif", 8, platform::KeyMode::Standard, false,
                                       kListEditControls};

// The editor while it runs: the list's name and the number of value rows.
struct ListEditState {
    // The name is cut to 11 characters by ZANTO_DATA and goes into captions and messages.
    std::string name;
    // Kept within 0..24. Rows 1..n hold values, row n + 1 is the entry row when n is below 24, and
    // the rows after it are free.
    int n = 0;
};
// One state shared by ZANTO_DATA and the click callback, whose signature has no room for it. It
// keeps its last contents after the dialog closes, until the next editor fills it.
ListEditState& State() {
    static ListEditState s;
    return s;
}

// A value as a whole number, truncated toward zero.
std::string WholeText(float v) {
    // 62.9 gives "62" and -0.7 gives "0".
    const double t = std::trunc(static_cast<double>(v));
    // The bound lies below the largest 32-bit int, 2147483647, so the cast is defined. Larger
    // values and NaN, for which the comparison is false, are formatted as reals instead.
    if (std::fabs(t) < 2.0e9) return IntToText(static_cast<int>(t));
    return RealToTextF(static_cast<float>(t), 0);
}

// The caption tells what a click will do, for example "Delete speed 3" on a value row and "Enter
// speed 4" on the row after it. The name comes from the state, which must be set before.
std::string RowLabel(bool enter, int row) {
    return (enter ? "Enter " : "Delete ") + State().name + " " + IntToText(row);
}

// No row's radio selected.
void ClearRowRadios(DialogRecord& rec) { platform::DialogSetLogical(rec, kNoRow, true, kAttrState); }

// Caption and enabling change together here, so a row's radio cannot offer an action that its
// state does not allow.
void SetRadio(DialogRecord& rec, int row, bool enter, bool enabled) {
    const int id = dlg121::RowRadio(row);
    platform::DialogSetText(rec, id, RowLabel(enter, row));
    platform::DialogSetLogical(rec, id, enabled, kAttrEnabled);
}

void SetField(DialogRecord& rec, int row, bool enabled, std::string_view text) {
    const int id = dlg121::RowField(row);
    platform::DialogSetText(rec, id, text);
    platform::DialogSetLogical(rec, id, enabled, kAttrEnabled);
}

// The row after the last value: its radio can be clicked, but its field stays empty and grey until
// ZANTO_CALLBACK opens it.
void MakeEntryRow(DialogRecord& rec, int row) {
    SetRadio(rec, row, true, true);
    SetField(rec, row, false, "");
}

// A row further down has the same caption as the entry row but a grey radio, so values are added
// without gaps.
void MakeFreeRow(DialogRecord& rec, int row) {
    SetRadio(rec, row, true, false);
    SetField(rec, row, false, "");
}

std::string FieldText(const DialogRecord& rec, int row, std::size_t width) {
    std::string t;
    platform::DialogGetText(rec, dlg121::RowField(row), t);
    if (t.size() > width) t.resize(width);
    return t;
}

// The value of a field of 80 characters, its text read whole: one number
// with blanks around it. None when it is blank, longer than the field takes,
// or more than one number (25,5 or 25 30 is none, not 25).
constexpr std::size_t kValueWidth = 80;
// kUnreadableReal stands for failure inside the reader, so a typed number equal to it counts as
// none too. Range is not checked here; a negative number is returned as a value.
std::optional<float> FieldValue(std::string_view text) {
    if (IsBlank(text)) return std::nullopt;
    const float v = WholeTextToReal(text, kUnreadableReal, kUnreadableReal, kValueWidth);
    if (v == kUnreadableReal) return std::nullopt;
    return v;
}

std::string Cut60(std::string s) {
    if (s.size() > 60) s.resize(60);
    return s;
}

// The lead takes 27 characters and the name "speed" with its punctuation 8 more, so 25 of the 60
// remain for the trimmed text and its closing quote. A longer text loses its end.
std::string EnteredLine(std::string_view name, std::string_view text) {
    return Cut60(" The value you entered for " + std::string(name) + ": \"" + std::string(Trim(text)) + "\"");
}

// Shows what was typed, the reason and the consequence. No answer is used: the caller leaves the
// value out whichever button closes the box.
void WarnDropped(std::string_view name, std::string_view text, std::string_view why) {
    WarnOkCancel(EnteredLine(name, text), Cut60(std::string(why)),
                 Cut60(" This value will not be used in the " + std::string(name) + " array"), "",
                 "  You can click the 'Speed/Temperature/RH' button to reenter data", "");
}

}  // namespace

// ZANTO_DATA loads the dialog by this layout's id, so this has to run before the first editor
// opens; RegisterOutputPages calls it.
void RegisterListEditLayout() { platform::RegisterDialogLayout(kListEditLayout); }

int ListEditRowCount() { return State().n; }

void ZANTO_DATA(scenario::ZantoList& list, int& count, bool& changed, std::string_view name, float,
                float maximum, float default_value) {
    // Cleared before the first return, so a failed load or a Cancel reports no change.
    changed = false;
    DialogRecord rec;
    if (!platform::DialogLoad(kDlgListEdit, rec)) return;
    platform::DialogSetCallback(rec, kDlgListEdit, CenterDlgInit);
    // Name and count are set before any row is filled, because RowLabel reads the name from here.
    ListEditState& s = State();
    s.name = std::string(name.substr(0, 11));
    // Limits both the rows and the reads of list(row): a count of 30 is edited as 24, a negative
    // one as 0.
    s.n = std::clamp(count, 0, dlg121::kRows);
    std::string title = "Select/Edit " + s.name + " for Zanto calculations";
    if (title.size() > 80) title.resize(80);
    platform::DialogSetTitle(rec, title);
    platform::DialogSetText(rec, dlg121::kPrompt,
                            "Enter data for " + s.name + ".  Click button to enable new value.");
    // The note about idling depends on the exact name "speed"; for another name the line is blank
    // and grey.
    const bool speeds = s.name == "speed";
    platform::DialogSetText(rec, dlg121::kSpeedNote,
                            speeds ? "* Idling (0 km/hr) is not displayed in the output file" : " ");
    platform::DialogSetLogical(rec, dlg121::kSpeedNote, speeds, kAttrEnabled);
    for (int row = 1; row <= dlg121::kRows; ++row) {
        if (row <= s.n) {
            SetRadio(rec, row, false, true);
            // The field shows the whole part and OK reads the field back, so a stored 62.5 returns
            // as 62.
            SetField(rec, row, true, WholeText(list(row)));
        } else {
            MakeFreeRow(rec, row);
        }
    }
    // After the loop, which has just made this row a free one. A full list has no entry row.
    if (s.n < dlg121::kRows) MakeEntryRow(rec, s.n + 1);
    ClearRowRadios(rec);
    platform::DialogSetLogical(rec, dlg121::kSort, false, kAttrState);
    for (int row = 1; row <= dlg121::kRows; ++row) {
        platform::DialogSetCallback(rec, dlg121::RowRadio(row), ZANTO_CALLBACK);
        platform::DialogSetCallback(rec, dlg121::RowField(row), ListEditKillFocus, platform::kReasonFocusOut);
    }
    // Until here the edits live in the dialog record and the state, so leaving by another way than
    // OK needs no undoing.
    if (platform::DialogModal(rec) != platform::kIdOk) {
        platform::DialogFree(rec);
        return;
    }

    std::vector<float> accepted;
    // The count is the one at closing: the callback has changed it in the same state object while
    // the dialog ran.
    for (int row = 1; row <= s.n; ++row) {
        std::string text;
        platform::DialogGetText(rec, dlg121::RowField(row), text);
        const std::optional<float> v = FieldValue(text);
        // Both ends belong to the range: 0 and the maximum itself are accepted. NaN fails both
        // comparisons and goes on to the messages below.
        if (v && *v >= 0.0f && *v <= maximum) {
            // Values are compared as numbers, so "25" and "25.0" are duplicates. The first one
            // keeps its place and the later one is left out.
            if (std::find(accepted.begin(), accepted.end(), *v) != accepted.end()) {
                WarnOkCancel(EnteredLine(s.name, text),
                             Cut60(" is a duplicate value; it will be eliminated from the array"),
                             "Press ok to continue.", "", "", "");
            } else {
                accepted.push_back(*v);
            }
            continue;
        }
        std::string why;
        if (!v)
            why = " cannot be read as a valid real number";
        else if (*v > maximum)
            why = " is greater than the maximum value of: " + WholeText(maximum);
        else if (*v < 0.0f)
            why = " is less than the minimum value of: 0";
        else {
            // Reached with NaN, which is neither above the maximum nor below 0 and yet failed the
            // range test.
            ErrorMsg("ZANTO_DATA", "Error in if-else block");
            why = " is not a number";
        }
        WarnDropped(s.name, text, why);
    }
    // Ascending, and only on request; otherwise the values keep the order of their rows.
    if (accepted.size() >= 2 && GetCtlCheck(rec, dlg121::kSort)) std::sort(accepted.begin(), accepted.end());
    // Covers an empty editor as well as one whose values were all dropped. The default is stored
    // as given, without the range test.
    if (accepted.empty()) {
        WarnOkCancel(" No valid data were entered for " + s.name,
                     " A single default value of " + RealToTextF(default_value, 2),
                     " will be used for " + s.name + "(1)", "", "", "");
        accepted.push_back(default_value);
    }
    const int k = static_cast<int>(accepted.size());
    // At most 24 values were accepted, so all fit. With three accepted, entries 4..24 become 0 and
    // no old value remains behind the new count.
    for (int i = 1; i <= dlg121::kRows; ++i) list(i) = i <= k ? accepted[static_cast<std::size_t>(i - 1)] : 0.0f;
    count = k;
    changed = true;
    platform::DialogFree(rec);
}

// Moves the border between value rows and entry row by one with each accepted click. The branches
// depend on r and n: r = n + 1 adds, r up to n deletes.
void ZANTO_CALLBACK(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    ListEditState& s = State();
    const bool radio = id >= dlg121::RowRadio(1) && id <= dlg121::RowRadio(dlg121::kRows);
    // Ids 1035..1058 give rows 1..24. Another id gives 25, which no value of n accepts as a row,
    // so it ends in the error branch.
    const int r = radio ? id - dlg121::RowRadio(1) + 1 : dlg121::kRows + 1;
    int& n = s.n;
    if (r == n + 1 && n < dlg121::kRows) {
        // The entry row takes a new value.
        platform::DialogSetLogical(rec, dlg121::RowField(r), true, kAttrEnabled);
        // The row counts as a value row from now on, even while its field is blank; a field left
        // blank is reported and dropped at OK.
        ++n;
        SetRadio(rec, r, false, true);
        if (n < dlg121::kRows) MakeEntryRow(rec, n + 1);
    } else if (r >= 1 && r <= n && n == 1) {
        // The row stays as it is, so clicks cannot bring a list with values down to none.
        WarnOkCancel(" You cannot delete last " + s.name + " entry", " Press ok to continue", "", "", "", "");
    } else if (r >= 1 && r <= n) {
        // The texts below move up one row, from the top down so that none is overwritten before it
        // is copied. Deleting row 2 of 5 gives rows 2..4 the texts of rows 3..5.
        for (int i = r; i < n; ++i)
            platform::DialogSetText(rec, dlg121::RowField(i), FieldText(rec, i + 1, 25));
        --n;
        // The old last row becomes the entry row, which also clears the text it still holds after
        // the move.
        MakeEntryRow(rec, n + 1);
        // The former entry row becomes free. It does not exist when the list was full: n is then
        // 23 and n + 2 is 25.
        if (n + 2 <= dlg121::kRows) MakeFreeRow(rec, n + 2);
    } else {
        // No such row can be clicked through the dialog.
        ConsoleMsg("", "",
                   "* * * E R R O R * * * in Zanto callback while. " + IntToText(r) + " " + IntToText(n) + " " +
                       IntToText(id));
        if (!platform::DialogDispatchActive()) {
            ErrorMsg("ZANTO_CALLBACK", "Error in callback");
            return;
        }
        // The layer reports it as an error and ends the dialog as Cancel.
        FatalErrorMsg("ZANTO_CALLBACK", "Error in callback");
    }
    // Runs after the refusal of the last entry too, so that the same radio can be clicked again.
    ClearRowRadios(rec);
}

void ListEditKillFocus(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonFocusOut) return;
    const float v = GetCtlReal(rec, id);
    // Unreadable text stays as typed, so that the message at OK can quote it.
    if (v == kUnreadableReal) return;
    platform::DialogSetText(rec, id, WholeText(v));
}

}  // namespace zanto::ui::wizard
