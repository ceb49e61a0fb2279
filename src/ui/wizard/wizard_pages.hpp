// The callbacks of the wizard's area and title pages and the modal dialogs
// they open: the year selection 152 (calendar years, the alternate base year
// and model years) and the vehicle-class selection 153. Window thread only.
#pragma once

#include "platform/dialog.hpp"

namespace zanto::ui::wizard {

inline constexpr int kDlgYearSel = 152;
namespace dlg152 {
inline constexpr int kAvailable = 1094, kIncluded = 1095, kToIncluded = 1091, kToAvailable = 1088;
inline constexpr int kAllAvailable = 1090, kAllIncluded = 1093, kAllToIncluded = 1092, kAllToAvailable = 1089;
inline constexpr int kSummary = 1495;
}  // namespace dlg152

// The year choices of dialog 152.
inline constexpr int kYearSelCal = 2, kYearSelBase = 22, kYearSelModel = 5;

// Runs dialog 152 on the work flags of the mode (calendar years and the
// alternate base year of the area page, model years of the title page).
// True only when OK was pressed and the flags now differ from before.
bool YearSelectDlg(int mode);
void YearSelMoveCallBack(platform::DialogRecord& rec, int id, int reason);
void YearSelAllCallBack(platform::DialogRecord& rec, int id, int reason);

// The area page's callback (area, calendar year, alternate base year).
void BYrCallBack(platform::DialogRecord& page, int id, int reason);

// Registers the layouts of the page dialogs and binds the pages' controls.
void RegisterWizardPages();

}  // namespace zanto::ui::wizard
