// The layout of the data input error box, and the start-up of the dialog
// layer: that layout and the layer's fault report (the layouts of the shell,
// the wizard and the editors are registered from above, ui/setup).
#pragma once

#include "platform/dialog.hpp"

namespace zanto::ui {

// Dialog 138, "Data Input Error".
inline constexpr int kDlgInputError = 138;
namespace dlg138 {
inline constexpr int kLine1 = 1301, kLine2 = 1302, kLine3 = 1303;
inline constexpr int kLabel = 1304;
inline constexpr int kField = 1298;
inline constexpr int kOk = 1;
inline constexpr int kUseDefault = 1299;
inline constexpr int kEnterNew = 1300;
}  // namespace dlg138


// Registers the input error layout and reports a fault caught by the layer
// with ErrorMsg under its routine (InitDialogSupport calls it first).
void InitDialogLayer();

}  // namespace zanto::ui
