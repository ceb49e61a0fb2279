// Validated numeric input: a number the user typed is accepted at once or
// the input-error dialog (138, "Data Input Error") says what is wrong and
// offers the field's default; the caller always gets a number in range back
// (or the default). Also three small value helpers of the editors.
#pragma once

#include "platform/dialog.hpp"

#include <span>
#include <string>
#include <string_view>

namespace zanto::ui {

// Width of a message line of dialog 138: a longer composed line is cut.
inline constexpr std::size_t kInputErrLineWidth = 50;

// A number typed into a field is read whole (one number, blanks around it);
// an integer field takes at most kCheckedIntWidth characters of it, and the
// new value typed into dialog 138 at most kInputErrLineWidth: a longer
// number cannot be read.
inline constexpr std::size_t kCheckedIntWidth = 19;

int GetCheckedInt(platform::DialogRecord& rec, int id, int def, int min, int max, std::string_view name);
int CheckIntValue(std::string_view text, int def, int min, int max, std::string_view name);
void InputErrDlgInit(platform::DialogRecord& rec, int id, int reason);

// Status and value are in and out: both are overwritten when the user types a new value.
int CheckIntRange(int& status, int& value, int def, int min, int max, std::string_view name);
float CheckRealRange(int& status, float& value, float def, float min, float max, std::string_view name);
void InputErrCallBack(platform::DialogRecord& rec, int id, int reason);

bool RealsDifferAsText(float a, float b, int decimals);

// The state of the input-error dialog (window thread only).
struct InputErrState {
    bool NewValueMode = false;
    int RememberedDefault = 0;
    bool InputUntouched = true;
};
InputErrState& input_err_state();

}  // namespace zanto::ui
