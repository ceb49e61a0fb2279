// The dialog layouts of the shell's own dialogs, and the one call that
// registers every layout and the layer's fault report with the dialog layer.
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

const platform::DialogLayout& InputErrorLayout();

// Registers the layouts and reports a fault caught by the layer with
// ErrorMsg under its routine. Called once at start-up (and by the tests).
void InitDialogSupport();
// InitDialogSupport and the layouts the editors register when they first
// open (the tests that walk every layout).
void RegisterAllLayouts();

}  // namespace zanto::ui
