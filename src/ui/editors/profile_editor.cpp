// The diurnal profile editor's dialog.
#include "ui/editors/profile_editor.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "engine/activity/editor_prep.hpp"
#include "scenario/areas.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/selections.hpp"
#include "scenario/wis_store.hpp"
#include "scenario/wis_types.hpp"
#include "scenario/wis_unmet.hpp"
#include "ui/dialogs/clipboard_tables.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/edit_buttons.hpp"
#include "ui/dialogs/input_checks.hpp"
#include "ui/dialogs/placement.hpp"
#include "ui/dialogs/ui_settings.hpp"
#include "ui/wizard/wizard.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::ui::editors {

namespace {

using platform::ControlSpec;
using platform::Ctl;
using platform::DialogRecord;
namespace st = platform::style;
namespace d = dlg146;

// Three rows of eight fields: the hours of the night, the day and the
// evening; for RVP January..August over September..December, the two unused
// slots and Annual.
constexpr int kColumns = 8, kColX = 36, kColStep = 40, kColW = 36;
// A label is 9 high, so it ends at 84 where its field begins. The third row's fields start at 84 +
// 2 * 24 = 132 and end at 144, inside the group box that ends at 150.
constexpr int kRowLabelY = 75, kRowFieldY = 84, kRowStep = 24;

// One layout serves all three profile kinds: open_profile sets the texts that depend on the kind,
// and ProfileInitCB shows the matching picture and hides what the RVP profile does not use.
const std::vector<ControlSpec>& ProfileControls() {
    static const std::vector<ControlSpec> c = [] {
        std::vector<ControlSpec> v{
            {d::kAreaLine, Ctl::Static, "Area:", 50, 4, 264, 10, st::kAlignCenter, 0, 0},
            {d::kMonthLine, Ctl::Static, "Month:", 50, 15, 264, 10, st::kAlignCenter, 0, 0},
            {d::kAveragingLine, Ctl::Static, "", 50, 26, 264, 10, st::kAlignCenter, 0, 0},
            {d::kPicTemp, Ctl::Picture, "", 4, 4, 40, 32, st::kHidden, 0, 107},
            {d::kPicHumid, Ctl::Picture, "", 4, 4, 40, 32, st::kHidden, 0, 105},
            {d::kPicRvp, Ctl::Picture, "", 4, 4, 40, 32, st::kHidden, 0, 104},
            {d::kTabs, Ctl::Tab, "", 4, 38, 356, 24, 0, 0, 0},
            {d::kGroup, Ctl::Group, "Temperatures (C)", 4, 64, 356, 86, 0, 0, 0},
            {d::kColumnHead, Ctl::Static, "Hour", 6, kRowFieldY + kRowStep + 2, 28, 10, st::kAlignCenter, 0, 0},
        };
        for (int i = 1; i <= kProfileFields; ++i) {
            // Fields are numbered from 1 and run along the rows. Field 10 gives row 9 / 8 = 1 and
            // column 9 % 8 = 1, so x is 76, its label is at y 99 and its field at y 108.
            const int row = (i - 1) / kColumns, col = (i - 1) % kColumns;
            const int x = kColX + col * kColStep;
            v.push_back({d::Label(i), Ctl::Static, "0000", x, kRowLabelY + row * kRowStep, kColW, 9, st::kAlignCenter,
                         0, 0});
            v.push_back({d::Field(i), Ctl::Edit, "", x, kRowFieldY + row * kRowStep, kColW, 12, st::kAlignRight, 0, 0});
        }
        // The range boxes start disabled until the tick box is clicked, and Apply and Cancel until
        // a change is pending.
        const std::vector<ControlSpec> tail{
            {d::kRangeTick, Ctl::Check, "Modify Values for Range of Hours", 8, 155, 140, 14, 0, 0, 0},
            {d::kLower, Ctl::Edit, "", 150, 156, 22, 12, st::kDisabled, 0, 0},
            {d::kTo, Ctl::Static, "to", 173, 158, 10, 10, st::kDisabled | st::kAlignCenter, 0, 0},
            {d::kUpper, Ctl::Edit, "", 184, 156, 22, 12, st::kDisabled, 0, 0},
            {d::kRangeText, Ctl::Static, "Constant Value for Range", 208, 158, 104, 10, st::kAlignRight, 0, 0},
            {d::kRangeValue, Ctl::Edit, "", 316, 156, 40, 12, st::kDisabled, 0, 0},
            // Why the constant typed fills nothing (two lines, wrapped).
            {d::kRangeNote, Ctl::Static, "", 8, 171, 348, 18, st::kAlignRight, 0, 0},
            {d::kApply, Ctl::Button, "Apply", 8, 192, 56, 14, st::kDisabled, 0, 0},
            {d::kCancel, Ctl::Button, "Cancel", 70, 192, 56, 14, st::kDisabled, 0, 0},
            {d::kDone, Ctl::Button, "Done", 132, 192, 56, 14, st::kDefault, 0, 0},
            {d::kCopy, Ctl::Button, "Copy with Headings", 200, 192, 78, 14, 0, 0, 0},
            {d::kPaste, Ctl::Button, "Paste Data Only", 284, 192, 72, 14, 0, 0, 0},
        };
        v.insert(v.end(), tail.begin(), tail.end());
        return v;
    }();
    return c;
}

ProfileEditState& state() { return ProfileState(); }

void enable(DialogRecord& rec, int id, bool on) { platform::DialogSetLogical(rec, id, on, platform::kAttrEnabled); }

std::string text_of(const DialogRecord& rec, int id) {
    std::string t;
    platform::DialogGetText(rec, id, t);
    return t;
}

// The no-pending state; Paste is offered whenever nothing is pending.
void clean(DialogRecord& rec) {
    // Two flags are in play: this one says that the model holds a change, while EditPending() is
    // the dialog's own mark. follow_pending and ProfileRangeCB compare them to see whether the
    // buttons must be switched.
    state().pending = false;
    EditBtnsClean(rec);
    enable(rec, d::kPaste, true);
}

// The pending state once the model holds a change.
void follow_pending(DialogRecord& rec) {
    // This runs after every keystroke in a field, so the test of EditPending() keeps the buttons
    // from being switched again while an edit is already pending.
    if (state().pending && !EditPending()) EditBtnsDirty(rec);
}

void show_field(DialogRecord& rec, int i) {
    // Field numbers start at 1 and the values at 0, so field 1 shows values[0].
    SetCtlReal(rec, d::Field(i), state().values[static_cast<std::size_t>(i - 1)], 1, 1);
}

// Callers bring the state up to date first, by opening, changing tab, applying or cancelling,
// since the fields are filled from it here. Clean comes last so that the dialog ends with nothing
// pending.
void refresh(DialogRecord& rec) {
    ResetRangeTool(rec);
    ShowProfileValues(rec);
    clean(rec);
}

// After Apply: an edit the scenario's run reads nothing of (the humidity of
// a QUILMARD run with Quilmard-CorrectionFactors Uncorrected) is told as the
// run tells it when it reads the saved file, once for the twelve months an
// Annual profile records.
void tell_unread(const scenario::ScenRec& scen, const scenario::WISAppliesTo& at, ProfileKind kind) {
    const int type = ProfileItemType(kind);
    // An Annual temperature or humidity profile is looked up month by month, 1 to 12. Every other
    // case, an Annual RVP value included, takes the single pass for its own season: July gives m =
    // 7 only.
    const bool months = at.season == kAnnualSeason && kind != ProfileKind::Rvp;
    std::vector<std::string> told;
    for (int m = months ? 1 : at.season; m <= (months ? 12 : at.season); ++m) {
        scenario::WISAppliesTo month = at;
        month.season = m;
        const std::string text = scenario::WIS_UnmetTextOfEditAt(scen, type, month);
        // Twelve months with the same text give one line in the message; texts that differ are
        // each kept and joined by line breaks.
        if (!text.empty() && std::find(told.begin(), told.end(), text) == told.end()) told.push_back(text);
    }
    if (told.empty()) return;
    std::string message;
    for (const std::string& t : told) message += (message.empty() ? "" : "\n") + t;
    WarningMsg("ProfileButtonsCB", message);
}

// A real as the window family reads it: blank or unreadable text gives the
// unreadable value, so a cleared field goes through the input check.
// A field's value as the editor reads it: a blank field is 0.0.
float read_real(DialogRecord& rec, int id) { return GetCtlReal(rec, id); }

// Runs one editing session from start to end: it checks the step, opens the state, fills the
// dialog and then stays in DialogModal while the callbacks do the editing. The routine name is
// used only to label the error message.
void open_profile(ProfileKind kind, std::string_view routine) {
    ProfileEditState& s = state();
    const scenario::ScenRec& scen = scenario::EditScen();
    const scenario::WISAppliesTo at = scenario::AppliesToOf(engine::EditorStep());
    // The profiles are read for the step's year and season: without them
    // (the program data not prepared) there is nothing to show.
    if (!scenario::IsValidSeason(at.season) || at.cal_year < kFirstCalYear || at.cal_year > kLastCalYear) {
        ErrorMsg(routine, "No calendar year and season are prepared for the profiles.");
        return;
    }
    // The state must be opened before the dialog is filled, because the month line, the tab count,
    // the season and the editor kind are all read from it.
    OpenProfileState(s, kind, scen, at);
    EditorKind() = s.editor_kind;
    // The flag is shared beyond this function, and a value left over from before would make
    // ProfileCopyPasteCB ignore its buttons and keep follow_pending from enabling Apply.
    EditPending() = false;
    RegisterProfileLayout();

    DialogRecord& rec = ProfileDialog();
    if (!platform::DialogLoad(kDlgProfile, rec)) return;
    platform::DialogSetCallback(rec, kDlgProfile, ProfileInitCB);
    platform::DialogSetTitle(rec, ProfileDialogTitle(kind));
    platform::DialogSetText(rec, d::kAreaLine, "Area: " + std::string(TrimRight(scenario::AreaTitle_Scen(scen))));
    platform::DialogSetText(rec, d::kMonthLine, ProfileMonthLine(s));
    platform::DialogSetText(rec, d::kAveragingLine, ProfileAveragingLine(s));
    platform::DialogSetText(rec, d::kGroup, ProfileGroupCaption(kind));
    const bool rvp = kind == ProfileKind::Rvp;
    if (rvp) platform::DialogSetText(rec, d::kColumnHead, "Month");
    // The range tool works on hours, so an RVP profile gets no callbacks for it; ProfileInitCB
    // hides its controls instead.
    if (!rvp) {
        platform::DialogSetLogical(rec, d::kRangeTick, false, platform::kAttrState);
        for (int id : {d::kRangeTick, d::kLower, d::kUpper, d::kRangeValue})
            platform::DialogSetCallback(rec, id, ProfileRangeCB);
        platform::DialogSetText(rec, d::kRangeTick, "Modify Values for Range of Hours");
        enable(rec, d::kRangeText, false);
        platform::DialogSetColors(rec, d::kRangeNote, ui_settings().AlertColor, std::nullopt);
    }

    const scenario::AreaLoopListRec& list = scenario::AreaLoopList();
    platform::DialogSetInt(rec, d::kTabs, s.tab_count);
    platform::DialogSetCallback(rec, d::kTabs, ProfileTabCB, platform::kReasonSelChange);
    for (int t = 1; t <= s.tab_count; ++t) {
        // A tab beyond the end of the loop list takes sub-area 0 instead of reading past the list.
        const int sub = list.count >= t ? list.at(t) : 0;
        platform::DialogSetText(rec, d::kTabs, std::string(TrimRight(scenario::AreaTitle_ScenSub(scen, sub))), t);
    }
    for (int id : {d::kApply, d::kCancel, d::kDone})
        platform::DialogSetCallback(rec, id, ProfileButtonsCB, platform::kReasonClicked);
    BindPendingEditClose(rec, ProfileButtonsCB);
    for (int id : {d::kCopy, d::kPaste})
        platform::DialogSetCallback(rec, id, ProfileCopyPasteCB, platform::kReasonClicked);

    // ProfileFieldCB needs all three reasons: focus in prepares the field, a change marks the edit
    // as pending, and focus out reads the typed value.
    auto bind_field = [&rec](int i) {
        for (int reason : {platform::kReasonFocusIn, platform::kReasonChanged, platform::kReasonFocusOut})
            platform::DialogSetCallback(rec, d::Field(i), ProfileFieldCB, reason);
    };
    for (int i = 1; i <= kProfileFields; ++i) {
        if (!rvp) {
            platform::DialogSetText(rec, d::Label(i), ProfileFieldLabel(kind, i));
            bind_field(i);
        } else if (i <= kRvpFields) {
            platform::DialogSetText(rec, d::Label(i), ProfileFieldLabel(kind, i));
            // Only the RVP value of the profile's own season can be edited. With season 7, field 7
            // is bound and the others stay visible but disabled, for comparison.
            if (i == s.season) bind_field(i);
            else enable(rec, d::Field(i), false);
        } else {
            // Fields past the RVP values are disabled and blanked here, and ProfileInitCB hides
            // them with their labels.
            enable(rec, d::Field(i), false);
            platform::DialogSetText(rec, d::Field(i), " ");
            platform::DialogSetText(rec, d::Label(i), "    ");
        }
    }
    platform::DialogSetInt(rec, d::kTabs, 1, platform::kAttrState);
    refresh(rec);
    // The call returns when the dialog is closed, so the record can be freed straight after it.
    // The pending flag is then cleared, so that a session closed with an open edit leaves no mark
    // behind.
    platform::DialogModal(rec);
    platform::DialogFree(rec);
    EditPending() = false;
}

}  // namespace

// The record is static and shared by all three profile kinds, so only one profile dialog can be
// open at a time.
DialogRecord& ProfileDialog() {
    static DialogRecord rec;
    return rec;
}

void RegisterProfileLayout() {
    // Both InstallProfileEditor and each opening of the editor call this, so a layout that is
    // already registered is left alone.
    if (platform::FindDialogLayout(kDlgProfile)) return;
    static const platform::DialogLayout l{kDlgProfile, "Profiles: Temps/Speeds/RH", 364, 212, "MS Sans Serif", 8,
                                          platform::KeyMode::Standard, false, ProfileControls()};
    platform::RegisterDialogLayout(l);
}

void BindProfilePage(DialogRecord& page) {
    platform::DialogSetCallback(page, kBtnTemp, EditTempProfileCB, platform::kReasonClicked);
    platform::DialogSetCallback(page, kBtnHumid, EditRHProfileCB, platform::kReasonClicked);
    platform::DialogSetCallback(page, kBtnRvp, EditRVPProfileCB, platform::kReasonClicked);
    platform::DialogSetCallback(page, kBtnProfileInfo, ProfileInfoCB, platform::kReasonClicked);
}

// The page's buttons are not bound here: the wizard is handed BindProfilePage to call for its
// profiles page.
void InstallProfileEditor() {
    RegisterProfileLayout();
    wizard::SetPageBinder(wizard::kDlgProfiles, BindProfilePage);
}

void EditTempProfileCB(DialogRecord&, int, int reason) {
    if (reason == platform::kReasonClicked) open_profile(ProfileKind::Temperature, "EditTempProfileCB");
}
void EditRHProfileCB(DialogRecord&, int, int reason) {
    if (reason == platform::kReasonClicked) open_profile(ProfileKind::Humidity, "EditRHProfileCB");
}
void EditRVPProfileCB(DialogRecord&, int, int reason) {
    if (reason == platform::kReasonClicked) open_profile(ProfileKind::Rvp, "EditRVPProfileCB");
}

void ProfileInfoCB(DialogRecord&, int, int reason) {
    if (reason == platform::kReasonClicked) InfoMsgBox("", ProfileInfoText());
}

void ProfileInitCB(DialogRecord& rec, int id, int reason) {
    // Only the dialog's own init event counts. The kind is read from the state, so
    // OpenProfileState must have run before the dialog is shown.
    if (reason != platform::kReasonInit || id != rec.resource_id()) return;
    CenterDlgInit(rec, id, reason);
    const ProfileKind kind = state().kind;
    // The three pictures occupy the same place in the layout, so exactly one of them may be
    // visible.
    SetCtlVisible(rec, d::kPicTemp, kind == ProfileKind::Temperature);
    SetCtlVisible(rec, d::kPicHumid, kind == ProfileKind::Humidity);
    SetCtlVisible(rec, d::kPicRvp, kind == ProfileKind::Rvp);
    if (kind != ProfileKind::Rvp) return;
    for (int c : {d::kRangeTick, d::kLower, d::kUpper, d::kTo, d::kRangeText, d::kRangeValue, d::kRangeNote})
        HideCtl(rec, c);
    for (int i = kRvpFields + 1; i <= kProfileFields; ++i) {
        HideCtl(rec, d::Field(i));
        HideCtl(rec, d::Label(i));
    }
}

// The boxes on screen and the range flags in the state are reset together; resetting only one
// would leave the tool showing something other than what the state holds.
void ResetRangeTool(DialogRecord& rec) {
    platform::DialogSetLogical(rec, d::kRangeTick, false, platform::kAttrState);
    for (int id : {d::kLower, d::kUpper, d::kRangeValue}) {
        platform::DialogSetText(rec, id, " ");
        enable(rec, id, false);
    }
    ResetRangeFlags(state());
    platform::DialogSetText(rec, d::kRangeNote, "");
}

void ShowProfileValues(DialogRecord& rec) {
    // For RVP the loop stops at the last RVP field, so the blanked fields after it are not written
    // again.
    const int n = state().kind == ProfileKind::Rvp ? kRvpFields : kProfileFields;
    for (int i = 1; i <= n; ++i) show_field(rec, i);
}

// Typing and storing are separate steps: a change only marks the edit, and the number is read when
// the field loses focus.
void ProfileFieldCB(DialogRecord& rec, int id, int reason) {
    const int i = d::FieldOf(id);
    if (i == 0) return;
    ProfileEditState& s = state();
    switch (reason) {
        case platform::kReasonFocusIn: ProfileFieldFocus(s); break;
        case platform::kReasonChanged:
            ProfileFieldChanged(s);
            // Apply and Cancel become available at the first keystroke, before the value has been
            // read.
            follow_pending(rec);
            break;
        case platform::kReasonFocusOut: {
            // A field that was only passed through is not read back, so a stored value is never
            // replaced by its displayed, possibly rounded, text.
            if (!s.field_changed) return;
            const float typed = read_real(rec, id);
            // The comparison must come before ProfileFieldLeft, which may change the stored value.
            // When they differ, the field is written again from the state and so shows what was
            // kept, whether or not the typed number was accepted.
            const bool differs = RealsDifferAsText(typed, s.values[static_cast<std::size_t>(i - 1)], 1);
            ProfileFieldLeft(s, i, typed);
            if (differs) show_field(rec, i);
            break;
        }
        default: break;
    }
}

void ProfileTabCB(DialogRecord& rec, int id, int reason) {
    if (id != d::kTabs || reason != platform::kReasonSelChange) return;
    ProfileEditState& s = state();
    int sel = 0;
    platform::DialogGetInt(rec, d::kTabs, sel, platform::kAttrState);
    // The dialog's mark is copied into the state so that SelectProfileTab knows of a pending edit
    // when it decides on the change.
    if (EditPending()) s.pending = true;
    if (!SelectProfileTab(s, sel)) {
        // When the change is refused, the control has already moved to the new tab, so the
        // selection is put back to the tab whose values are still shown.
        if (sel != s.current_tab) platform::DialogSetInt(rec, d::kTabs, s.current_tab, platform::kAttrState);
        return;
    }
    refresh(rec);
}

void ProfileRangeCB(DialogRecord& rec, int id, int reason) {
    ProfileEditState& s = state();
    if (id == d::kRangeTick) {
        if (reason != platform::kReasonClicked) return;
        for (int c : {d::kLower, d::kUpper, d::kTo, d::kRangeValue, d::kRangeText}) enable(rec, c, true);
        ProfileRangeTicked(s);
        return;
    }
    if (reason != platform::kReasonChanged) return;
    // The number tells ProfileRangeText which box was typed in: 1 the lower hour, 2 the upper
    // hour, 3 the constant. Other controls give 0 and are ignored.
    const int which = id == d::kLower ? 1 : id == d::kUpper ? 2 : id == d::kRangeValue ? 3 : 0;
    if (which == 0) return;
    const bool ticked = GetCtlCheck(rec, d::kRangeTick);
    if (EditPending()) s.pending = true;
    // ProfileRangeText may change many hours at once, so a copy is kept and afterwards only the
    // fields whose values differ from it are written again.
    const std::array<float, kProfileFields> before = s.values;
    int lower = 0, upper = 0;
    ProfileRangeText(s, ticked, which, text_of(rec, d::kLower), text_of(rec, d::kUpper), text_of(rec, d::kRangeValue),
                     &lower, &upper);
    // An hour the check corrected is written back into its box.
    if (which == 1 && lower != GetCtlInt(rec, d::kLower)) SetCtlInt(rec, d::kLower, lower);
    if (which == 2 && upper != GetCtlInt(rec, d::kUpper)) SetCtlInt(rec, d::kUpper, upper);
    if (which == 3) platform::DialogSetText(rec, d::kRangeNote, s.range_note);
    // The hours the constant filled, or those an earlier key of it had
    // filled and it takes back.
    for (int i = 1; i <= kProfileFields; ++i)
        if (s.values[static_cast<std::size_t>(i - 1)] != before[static_cast<std::size_t>(i - 1)]) show_field(rec, i);
    // A constant that took back every fill of its typing leaves the dialog
    // as it was before it.
    if (!s.pending && EditPending()) clean(rec);
    // After clean both flags are down and this does nothing; otherwise the first hour filled by
    // the constant enables Apply and Cancel here.
    follow_pending(rec);
}

void ProfileCopyPasteCB(DialogRecord& rec, int id, int reason) {
    // Copy and paste are both ignored while an edit is pending, so a paste cannot overwrite typed
    // values that were not yet applied or cancelled.
    if (reason != platform::kReasonClicked || EditPending()) return;
    ProfileEditState& s = state();
    const int n = ProfileValueCount(s.kind);
    if (id == d::kCopy) {
        CopyTo(ProfileCopyText(s), rec.window(), kClipTextMax);
        return;
    }
    if (id != d::kPaste) return;
    // The paste goes into a copy of the values, so an unreadable clipboard or a refused value
    // leaves the state as it was.
    std::array<float, kProfileFields> row = s.values;
    if (!PasteArrReal(rec.window(), std::span<float>(row.data(), static_cast<std::size_t>(n)), 1, 1, 1, n)) return;
    if (!ProfilePasteValues(s, std::span<const float>(row.data(), static_cast<std::size_t>(n)))) {
        WarningMsg("ProfileCopyPasteCB", "Pasted values must lie within " + IntToText(static_cast<int>(ProfileMin(s.kind))) +
                                             " and " + IntToText(static_cast<int>(ProfileMax(s.kind))) + " (" +
                                             std::string(TrimRight(ProfileFieldName(s.kind, s.season))) +
                                             "); nothing was changed.");
        return;
    }
    ResetRangeTool(rec);
    ShowProfileValues(rec);
    clean(rec);
    // Clean clears the state's pending flag, so the flag must be set after it. In the other order
    // the pasted values would be shown but not marked as a change.
    s.pending = true;
    EditBtnsDirty(rec);
}

void ProfileButtonsCB(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    ProfileEditState& s = state();
    switch (id) {
        case d::kApply: {
            RunPosition& pos = engine::EditorStep();
            // The store works on this separate record, and the editor's position receives it only
            // after ProfileApply succeeds. A refused edit therefore leaves the position unchanged.
            scenario::WISAppliesTo at = scenario::AppliesToOf(pos);
            // Refused by the data-edit store: its message was shown and the
            // edit stays pending.
            if (!ProfileApply(s, scenario::EditScen(), at)) return;
            scenario::CopyAppliesTo(at, pos);
            // The dialog is brought back to its clean state first, so any warning from tell_unread
            // appears over values that are already applied.
            refresh(rec);
            tell_unread(scenario::EditScen(), at, s.kind);
            break;
        }
        case d::kCancel:
            // The state is restored before refresh, which fills the fields from it.
            ProfileCancel(s);
            refresh(rec);
            break;
        case d::kDone:
            // The return value is set while the dialog is still open; closing it then ends
            // DialogModal in open_profile, which frees the record.
            platform::DialogSetReturn(rec, d::kDone);
            platform::DialogClose(rec);
            break;
        default: break;
    }
}

}  // namespace zanto::ui::editors
