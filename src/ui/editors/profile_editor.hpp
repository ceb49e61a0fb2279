// The diurnal profile editor's dialog (146): one modal dialog for the hourly
// temperature and humidity profiles and the vapour pressure by month, opened
// from page 137 of the scenario editor. The callbacks read the controls, call
// the profile model and write the fields back; the editor's applies-to
// record is the scenario editor's step record. Window thread only.
#pragma once

#include "platform/dialog.hpp"
#include "ui/editors/profile_model.hpp"

namespace zanto::ui::editors {

inline constexpr int kDlgProfile = 146;
namespace dlg146 {
inline constexpr int kAreaLine = 1345, kMonthLine = 1346, kAveragingLine = 1347, kTabs = 1349, kGroup = 1422,
                     kColumnHead = 1427, kRangeTick = 1394, kLower = 1395, kUpper = 1396, kRangeValue = 1397,
                     kTo = 1428, kRangeText = 1429, kPicTemp = 1430, kPicHumid = 1431, kPicRvp = 1432,
                     kRangeNote = 1433,
                     kApply = 1184, kCancel = 1185, kDone = 1186, kCopy = 1493, kPaste = 1494;
// Value field i (1..24) and its label.
constexpr int Field(int i) { return i <= 20 ? 1324 + i : 1402 + i; }
constexpr int Label(int i) { return 1397 + i; }
// The field number of a control id, 0 for none.
constexpr int FieldOf(int id) {
    if (id >= 1325 && id <= 1344) return id - 1324;
    if (id >= 1423 && id <= 1426) return id - 1402;
    return 0;
}
}  // namespace dlg146

// Page 137's buttons opening the editor and the Info box.
inline constexpr int kBtnRvp = 1296, kBtnTemp = 1280, kBtnHumid = 1282, kBtnProfileInfo = 1487;

// The record of dialog 146 while it is open.
platform::DialogRecord& ProfileDialog();

void RegisterProfileLayout();
// Registers the layout and binds page 137's four buttons.
void InstallProfileEditor();
void BindProfilePage(platform::DialogRecord& page);

void EditTempProfileCB(platform::DialogRecord& page, int id, int reason);
void EditRHProfileCB(platform::DialogRecord& page, int id, int reason);
void EditRVPProfileCB(platform::DialogRecord& page, int id, int reason);
void ProfileInfoCB(platform::DialogRecord& page, int id, int reason);

void ProfileInitCB(platform::DialogRecord& rec, int id, int reason);
void ProfileFieldCB(platform::DialogRecord& rec, int id, int reason);
void ProfileTabCB(platform::DialogRecord& rec, int id, int reason);
void ProfileRangeCB(platform::DialogRecord& rec, int id, int reason);
void ProfileCopyPasteCB(platform::DialogRecord& rec, int id, int reason);
void ProfileButtonsCB(platform::DialogRecord& rec, int id, int reason);

// The range tool unticked, blanked and disabled; the working values in the
// fields (one decimal).
void ResetRangeTool(platform::DialogRecord& rec);
void ShowProfileValues(platform::DialogRecord& rec);

}  // namespace zanto::ui::editors
