// The About box ("AboutDlg": the version texts, the running program and its
// version numbers) and the scientific-notation dialog (164) over the option
// flag EFOR.
#pragma once

#include "platform/dialog.hpp"

#include <string>

namespace zanto::ui::shell {

// The About box's own dialog number (it is named, not numbered, elsewhere).
inline constexpr int kDlgAbout = 9100;
namespace about {
inline constexpr int kOk = 1, kCompany = 1001, kDescription = 1002, kProductVersion = 1003, kCopyright = 1004;
inline constexpr int kRunning = 1005;
// Fonts of UIFonts (from 1) the texts are shown in.
inline constexpr int kVersionFont = 3, kRunningFont = 2;
}  // namespace about
inline constexpr int kDlgSciNotation = 164;
inline constexpr int kSciCheckBox = 1641;

const platform::DialogLayout& AboutLayout();
const platform::DialogLayout& SciNotationLayout();

// "Running program: " CR LF, four blanks, the path, CR LF, "Version: " ...
// " build " ..., at most 388 characters.
std::string AboutRunningText();
// The About box's initialise step.
void AboutDlgProc(platform::DialogRecord& rec, int id, int reason);
// Shows the About box modal; its result.
int ShowAboutBox();
// Shows dialog 164 modal; OK stores the check box into EFOR. Its result.
int ShowSciNotationDialog();

}  // namespace zanto::ui::shell
