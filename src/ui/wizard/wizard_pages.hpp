// The callbacks of the wizard's area and title pages and the modal dialogs
// they open: the year selection 152 (calendar years, the alternate base year
// and model years) and the vehicle-class selection 153. Window thread only.
#pragma once

#include "platform/dialog.hpp"
#include "scenario/scen_rec.hpp"

#include <array>
#include <string>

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

inline constexpr int kDlgVehClassSel = 153;
namespace dlg153 {
// The box of class c (1..21) at [c - 1]; 17..21 are the placeholders.
inline constexpr std::array<int, 21> kClassBoxes{1438, 1440, 1442, 1444, 1446, 1448, 1450, 1452, 1454, 1456, 1458,
                                                 1460, 1462, 1555, 1557, 1559, 1561, 1563, 1565, 1567, 1569};
inline constexpr int kResetAll = 1090, kSummary = 1495;
}  // namespace dlg153

// The title page's callback (title, model years, vehicle classes) and the
// callback of dialog 153.
void TitleYearsCallBack(platform::DialogRecord& page, int id, int reason);
void VehClassCallBack(platform::DialogRecord& rec, int id, int reason);
// The class summary of the page and of dialog 153: "MODIFIED: " before the
// selected classes unless all 21 are set.
std::string VehSummaryText(const scenario::VehFlags& flags);

// The area page's callback (area, calendar year, alternate base year).
void BYrCallBack(platform::DialogRecord& page, int id, int reason);

// The calendar-year basis page's callback.
void CalYrBasisCallBack(platform::DialogRecord& page, int id, int reason);

// Page 130: the type radios and the output tab control (only the radios
// change the tab). The output pages' initialise routine binds their
// controls; the main boxes follow their sub-options; the ZANTO page's
// buttons open the value-list editor on the working scenario's lists.
void ProgModeCallBack(platform::DialogRecord& page, int id, int reason);
void OutputPageInit(platform::DialogRecord& page, int id, int reason);
void TalvekOptCallBack(platform::DialogRecord& page, int id, int reason);
void QuilmardOptCallBack(platform::DialogRecord& page, int id, int reason);
void ZantoListCallBack(platform::DialogRecord& page, int id, int reason);
// Registers dialog 121 and binds page 130.
void RegisterOutputPages();

// Registers the layouts of the page dialogs and binds the pages' controls.
void RegisterWizardPages();

}  // namespace zanto::ui::wizard
