// Editor button states.
#include "ui/dialogs/edit_buttons.hpp"

#include "core/messages.hpp"
#include "ui/dialogs/control_helpers.hpp"

namespace zanto::ui {

namespace {

// Switches the buttons of the program-constant editors between a clean and a pending state, and
// asks before closing an editor drops an edit. EditBtnsDirty and EditBtnsClean serve one layout,
// EditBtnsDirty2 and EditBtnsClean2 the other, each pair with its own flag. A Dirty call acts on
// the first change and then has no effect until its Clean call resets the flag.
constexpr int kApply = 1184, kCancel = 1185, kDone = 1186, kApplyOthers = 1187;
constexpr int kCopyHead = 1493, kPaste = 1494, kClassCombo = 1320;
constexpr int kInstructions = 1633;
constexpr int kApplyCap = 1488, kCancelCap = 1489, kDoneCap = 1490, kOthersCap = 1491;
constexpr int kModelYear = 1351, kModelYearUpDown = 1352;

void enable(platform::DialogRecord& rec, int id, bool on) {
    platform::DialogSetLogical(rec, id, on, platform::kAttrEnabled);
}

}  // namespace

bool& EditPending() {
    // One flag for the whole program, not one per dialog: left true, it carries over to the next
    // editor and makes EditBtnsDirty return at once.
    static bool b = false;
    return b;
}
bool& EditPending2() {
    static bool b = false;
    return b;
}
int& EditorKind() {
    static int k = 0;
    return k;
}

void BindPendingEditClose(platform::DialogRecord& rec, platform::DialogRoutine buttons) {
    // The callback runs after this function has returned, so it holds the routine itself.
    auto asked = [buttons = std::move(buttons)](platform::DialogRecord& r, int, int) {
        // Nothing to discard: Done is greyed for another reason, which the
        // editor shows (its check line).
        bool discard = false;
        // Both layouts enable Cancel while an edit is pending, so asking the button serves either
        // without knowing which flag applies.
        if (!platform::DialogGetLogical(r, kCancel, discard, platform::kAttrEnabled) || !discard) return;
        if (!AskDiscard(platform::BoxOwner::Editor, "Discard the changes not applied?", "Changes not applied"))
            return;
        // Cancel must come first, so that the edit is dropped before Done closes the editor.
        buttons(r, kCancel, platform::kReasonClicked);
        buttons(r, kDone, platform::kReasonClicked);
    };
    platform::DialogSetCallback(rec, rec.resource_id(), asked, platform::kReasonCloseAsked);
}

void EditBtnsDirty(platform::DialogRecord& rec) {
    if (EditPending()) return;
    EditPending() = true;
    enable(rec, kApply, true);
    enable(rec, kCancel, true);
    enable(rec, kDone, false);
    enable(rec, kApplyOthers, false);
    enable(rec, kCopyHead, false);
    enable(rec, kPaste, false);
    if (EditorKind() == 1) enable(rec, kClassCombo, false);
}

void EditBtnsClean(platform::DialogRecord& rec) {
    // There is no early return as in EditBtnsDirty, so a call also sets the buttons when the flag
    // is already false.
    EditPending() = false;
    enable(rec, kApply, false);
    enable(rec, kCancel, false);
    enable(rec, kDone, true);
    enable(rec, kApplyOthers, true);
    enable(rec, kCopyHead, true);
    enable(rec, kPaste, false);
    if (EditorKind() == 1) {
        enable(rec, kClassCombo, true);
        ShowCtl(rec, kInstructions);
        // EditBtnsDirty does not touch these controls or the instructions, so code that swaps them
        // relies on this call to restore them.
        for (int id = 1634; id <= 1637; ++id) HideCtl(rec, id);
    }
}

void EditBtnsDirty2(platform::DialogRecord& rec) {
    if (EditPending2()) return;
    EditPending2() = true;
    enable(rec, kApply, true);
    ShowCtl(rec, kApplyCap);
    enable(rec, kCancel, true);
    ShowCtl(rec, kCancelCap);
    enable(rec, kDone, false);
    HideCtl(rec, kDoneCap);
    enable(rec, kApplyOthers, false);
    HideCtl(rec, kOthersCap);
    // The model year and class stay locked until EditBtnsClean2, so the user cannot change them
    // while an edit is pending.
    enable(rec, kModelYear, false);
    enable(rec, kModelYearUpDown, false);
    enable(rec, kClassCombo, false);
}

void EditBtnsClean2(platform::DialogRecord& rec) {
    EditPending2() = false;
    enable(rec, kApply, false);
    HideCtl(rec, kApplyCap);
    enable(rec, kCancel, false);
    HideCtl(rec, kCancelCap);
    enable(rec, kDone, true);
    ShowCtl(rec, kDoneCap);
    enable(rec, kApplyOthers, true);
    ShowCtl(rec, kOthersCap);
    enable(rec, kModelYear, true);
    enable(rec, kModelYearUpDown, true);
    enable(rec, kClassCombo, true);
}

}  // namespace zanto::ui
