// The layout of the data input error box, and the dialog layer's start-up
// (its fault report).
#include "ui/dialogs/layouts.hpp"

#include "core/messages.hpp"

#include <array>

namespace zanto::ui {

namespace {

using platform::ControlSpec;
using platform::Ctl;
namespace st = platform::style;

// 269 by 119 dialog units: three message lines, the value field with its
// label, and the row of buttons.
constexpr std::array<ControlSpec, 8> kInputErrorControls{{
    {dlg138::kLine1, Ctl::Static, "Static", 14, 10, 240, 10, 0, 0, 0},
    {dlg138::kLine2, Ctl::Static, "Static", 14, 24, 240, 10, 0, 0, 0},
    {dlg138::kLine3, Ctl::Static, "Static", 14, 38, 240, 10, 0, 0, 0},
    {dlg138::kLabel, Ctl::Static, "New Value", 40, 62, 110, 10, st::kAlignRight, 0, 0},
    {dlg138::kField, Ctl::Edit, "", 156, 60, 37, 13, st::kHScroll, 0, 0},
    {dlg138::kOk, Ctl::Button, "OK", 20, 92, 64, 16, st::kDefault, 0, 0},
    {dlg138::kUseDefault, Ctl::Button, "Use Default", 102, 92, 64, 16, 0, 0, 0},
    {dlg138::kEnterNew, Ctl::Button, "Enter New Value", 184, 92, 66, 16, 0, 0, 0},
}};

constexpr platform::DialogLayout kInputError{
    kDlgInputError, "Data Input Error", 269, 119, "MS Sans Serif", 8,
    platform::KeyMode::JustClose, false, kInputErrorControls};

}  // namespace

void InitDialogLayer() {
    platform::RegisterDialogLayout(kInputError);
    platform::SetDialogFaultReporter(
        [](std::string_view routine, std::string_view text) { ErrorMsg(routine, text); });
}

}  // namespace zanto::ui
