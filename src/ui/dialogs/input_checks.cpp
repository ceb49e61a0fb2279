// Validated numeric input and the input-error dialog.
#include "ui/dialogs/input_checks.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/layouts.hpp"
#include "ui/dialogs/placement.hpp"

#include <algorithm>
#include <cmath>

namespace zanto::ui {

namespace {

using platform::DialogRecord;
namespace d = dlg138;

// Checks typed numbers against a range and shows the input-error dialog until there is something
// to return. CheckIntValue pairs that dialog with InputErrDlgInit and loops until the field holds
// an integer in range. check_range, behind CheckIntRange and CheckRealRange, pairs it with
// InputErrCallBack and decides by the dialog's result. Both share one InputErrState, so the fields
// a dialog depends on are set anew each time it is run.
std::string line(std::string s) {
    if (s.size() > kInputErrLineWidth) s.resize(kInputErrLineWidth);
    return s;
}

std::string num(int v) { return std::string(Trim(IntToText(v))); }
std::string num(float v) { return std::string(Trim(RealToTextF(v))); }
std::string name_of(std::string_view n) { return std::string(Trim(n)); }

// The text of the new-value field as typed.
std::string field_text(DialogRecord& rec) {
    std::string t;
    // A field that cannot be read counts as empty, so callers need no error path of their own.
    if (!platform::DialogGetText(rec, d::kField, t)) return {};
    NulToBlank(t);
    return t;
}

void load_dialog(DialogRecord& rec) {
    if (!DialogLoad(kDlgInputError, rec)) FatalErrorMsg("DialogLoad", "Dialog resource not found.");
}

void set_lines(DialogRecord& rec, const std::string& l1, const std::string& l2, const std::string& l3) {
    platform::DialogSetText(rec, d::kLine1, line(l1));
    platform::DialogSetText(rec, d::kLine2, line(l2));
    platform::DialogSetText(rec, d::kLine3, line(l3));
}

// The shared body of the two range checks; T is int or float.
template <class T>
T check_range(int& status, T& value, T def, T min, T max, std::string_view name, bool real) {
    // Used only by the last exit, where the dialog ended without a choice: default 50 in a range
    // of 1 to 20 gives 20. Choosing the default explicitly returns def as it was passed.
    const T clamped_def = std::max(min, std::min(def, max));
    for (;;) {
        // InputErrCallBack only ever clears this flag, so it has to be set again before each
        // dialog; otherwise typing in an earlier round would count for this one.
        input_err_state().InputUntouched = true;
        std::string l1, l2;
        // A nonzero status marks the input as unreadable whatever value holds.
        bool unreadable = status != 0;
        if constexpr (std::is_same_v<T, float>) {
            // NaN has to be caught here: it is neither greater than max nor less than min, so the
            // comparisons below would let it through as a valid number.
            if (!std::isfinite(value) || value == kUnreadableReal) unreadable = true;
        } else {
            if (value == kUnreadableInt) unreadable = true;
        }
        if (unreadable) {
            l1 = "Your input for " + name_of(name);
            l2 = real ? "could not be read as a valid real" : "could not be read as a valid integer";
        } else {
            l1 = "Your input of " + num(value) + (real ? " FOR " : " for ") + name_of(name);
            // Both limits belong to the range: with a maximum of 20, 20 itself is returned and 21
            // brings up the dialog.
            if (value > max) l2 = "was greater than the maximum value of " + num(max);
            else if (min > value) l2 = "was less than the minimum value of " + num(min);
            else return value;
        }
        DialogRecord rec;
        load_dialog(rec);
        platform::DialogSetCallback(rec, kDlgInputError, CenterDlgInit);
        set_lines(rec, l1, l2, "");
        // The field shows the default but stays disabled until the user presses the button for a
        // new value.
        platform::DialogSetLogical(rec, d::kLabel, false, platform::kAttrEnabled);
        platform::DialogSetLogical(rec, d::kField, false, platform::kAttrEnabled);
        platform::DialogSetText(rec, d::kField, num(def));
        platform::DialogSetCallback(rec, d::kEnterNew, InputErrCallBack);
        platform::DialogSetCallback(rec, d::kUseDefault, InputErrCallBack);
        platform::DialogSetCallback(rec, d::kField, InputErrCallBack);
        const int result = platform::DialogModal(rec);
        // InputErrCallBack sets this result for the default button, which tells it apart from OK
        // and Escape.
        if (result == -9999) {
            platform::DialogFree(rec);
            return def;
        }
        // OK without any typing accepts the default on display. Returning def directly avoids
        // reading it back from its text, which could round a real.
        if (result == 1 && input_err_state().InputUntouched) {
            platform::DialogFree(rec);
            return def;
        }
        if (result == 1) {
            // The text has to be fetched before DialogFree gives up the record.
            std::string t = field_text(rec);
            platform::DialogFree(rec);
            if constexpr (std::is_same_v<T, float>) {
                float v = WholeTextToReal(t, kUnreadableReal, kUnreadableReal, kInputErrLineWidth);
                // The new number is not returned yet. Status and value go through the whole check
                // again, so 25 typed against a maximum of 20 reads well, sets status 0 and then
                // brings up the dialog with the "greater than" message.
                status = (v == kUnreadableReal || !std::isfinite(v)) ? 1 : 0;
                value = v;
            } else {
                int v = WholeTextToInt(t, kUnreadableInt, kUnreadableInt, kInputErrLineWidth);
                status = v == kUnreadableInt ? 1 : 0;
                value = v;
            }
            continue;
        }
        // Escape (or a dialog that could not be shown): the default, in range.
        platform::DialogFree(rec);
        return clamped_def;
    }
}

}  // namespace

InputErrState& input_err_state() {
    static InputErrState s;
    return s;
}

int GetCheckedInt(DialogRecord& rec, int id, int def, int min, int max, std::string_view name) {
    std::string t;
    if (!platform::DialogGetText(rec, id, t)) t.clear();
    NulToBlank(t);
    // CheckIntValue leaves its loop only with a number in range, so a default outside it would
    // bring the dialog back each time it was chosen. Default 0 in a range of 1 to 10 becomes 1.
    const int d = std::max(min, std::min(def, max));
    return CheckIntValue(t, d, min, max, name);
}

// The text is checked before any dialog appears, so good input returns at once. The default must
// lie in the range, which GetCheckedInt sees to for its own calls.
int CheckIntValue(std::string_view text_in, int def, int min, int max, std::string_view name) {
    std::string text(text_in);
    for (;;) {
        const int v = WholeTextToInt(text, kUnreadableInt, kUnreadableInt, kCheckedIntWidth);
        if (v != kUnreadableInt && min <= v && v <= max) return v;
        std::string l1 = "Your input of \"" + std::string(Trim(text)) + "\" for " + name_of(name);
        std::string l2;
        if (v == kUnreadableInt) l2 = "is not a valid integer.";
        else if (v > max) l2 = "was greater than " + num(max) + ".";
        else l2 = "was less than " + num(min) + ".";
        std::string l3 = "Valid range is " + num(min) + " to " + num(max) + ".";
        DialogRecord rec;
        load_dialog(rec);
        // One routine serves the dialog and its controls and tells them apart by id.
        platform::DialogSetCallback(rec, kDlgInputError, InputErrDlgInit);
        platform::DialogSetCallback(rec, d::kEnterNew, InputErrDlgInit);
        platform::DialogSetCallback(rec, d::kUseDefault, InputErrDlgInit);
        platform::DialogSetCallback(rec, d::kField, InputErrDlgInit);
        set_lines(rec, l1, l2, l3);
        // Must come before DialogModal: the initialise call reads this field to remember the
        // default.
        platform::DialogSetText(rec, d::kField, num(def));
        platform::DialogModal(rec);
        // The dialog's result is not consulted; whatever the field holds now is the next input.
        // With range 1 to 10 and default 5, typing 12 is refused, and leaving the 5 in place then
        // returns 5.
        text = field_text(rec);
        platform::DialogFree(rec);
    }
}

void InputErrDlgInit(DialogRecord& rec, int id, int reason) {
    InputErrState& s = input_err_state();
    if (id == rec.resource_id()) {
        CenterDlgInit(rec, id, reason);
        if (reason != platform::kReasonInit) return;
        platform::DialogSetText(rec, d::kLabel, "Default value:");
        platform::DialogSetText(rec, d::kUseDefault, "Use Default");
        platform::DialogSetLogical(rec, d::kEnterNew, true, platform::kAttrEnabled);
        platform::DialogSetLogical(rec, d::kField, false, platform::kAttrEnabled);
        s.NewValueMode = false;
        // Kept so that "Reset to Default" can bring the number back after the user has typed over
        // it.
        s.RememberedDefault = GetCtlInt(rec, d::kField);
        return;
    }
    if (id == d::kEnterNew) {
        platform::DialogSetText(rec, d::kLabel, "New value:");
        platform::DialogSetText(rec, d::kUseDefault, "Reset to Default");
        platform::DialogSetLogical(rec, d::kEnterNew, false, platform::kAttrEnabled);
        platform::DialogSetLogical(rec, d::kField, true, platform::kAttrEnabled);
        // From here on the default button resets the field instead of closing the dialog.
        s.NewValueMode = true;
    } else if (id == d::kUseDefault) {
        if (s.NewValueMode) {
            SetCtlInt(rec, d::kField, s.RememberedDefault);
            platform::DialogSetText(rec, d::kLabel, "Default value:");
            platform::DialogSetText(rec, d::kUseDefault, "Use Default");
            platform::DialogSetLogical(rec, d::kEnterNew, true, platform::kAttrEnabled);
            platform::DialogSetLogical(rec, d::kField, false, platform::kAttrEnabled);
            s.NewValueMode = false;
        } else {
            // The field still holds the default at this point, and CheckIntValue picks it up from
            // there.
            platform::DialogClose(rec);
        }
    }
}

int CheckIntRange(int& status, int& value, int def, int min, int max, std::string_view name) {
    return check_range<int>(status, value, def, min, max, name, false);
}

float CheckRealRange(int& status, float& value, float def, float min, float max, std::string_view name) {
    return check_range<float>(status, value, def, min, max, name, true);
}

// Enabling the field does not count as typing. Only a call for the field itself clears
// InputUntouched, so pressing the new-value button and then OK still yields the default.
void InputErrCallBack(DialogRecord& rec, int id, int) {
    if (id == d::kUseDefault) {
        platform::DialogSetReturn(rec, -9999);
        platform::DialogClose(rec);
    } else if (id == d::kEnterNew) {
        platform::DialogSetLogical(rec, d::kLabel, true, platform::kAttrEnabled);
        platform::DialogSetLogical(rec, d::kField, true, platform::kAttrEnabled);
    } else if (id == d::kField) {
        input_err_state().InputUntouched = false;
    }
}

// Two reals count as different only if their texts do: with two decimals, 1.001 and 1.004 are both
// 1.00 and so equal. Only the first 25 characters are compared.
bool RealsDifferAsText(float a, float b, int decimals) {
    std::string ta = RealToTextF(a, decimals), tb = RealToTextF(b, decimals);
    if (ta.size() > 25) ta.resize(25);
    if (tb.size() > 25) tb.resize(25);
    return TrimRight(ta) != TrimRight(tb);
}

}  // namespace zanto::ui
