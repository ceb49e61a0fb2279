// The speed-fraction editor (dialog 143): for one vehicle class at a time,
// and for the averaged area or one sub-area, the share of travel in each
// speed bin for each hour of the day. The dialog shows no table: the values
// go to a spreadsheet through "Copy with Headings" and come back through
// "Paste Data Only". Apply writes them into the program data and records a
// data edit; Apply to Others writes them for further classes. Either then
// warns, once, of the edits it recorded that the scenario's run reads
// nothing of, in the words of the run that reads the saved file. Window
// thread only.
#pragma once

#include "engine/factors/speed_bins.hpp"
#include "platform/dialog.hpp"
#include "scenario/wis_records.hpp"

#include <array>
#include <span>
#include <string>

namespace zanto::ui::editors {

inline constexpr int kDlgSpeedFrac = 143;
namespace dlg143 {
inline constexpr int kArea = 1345, kAveraging = 1346, kYear = 1347, kTabs = 1349, kClass = 1320;
inline constexpr int kScheme1 = 1552, kScheme5 = 1553, kScheme10 = 1554;
inline constexpr int kGradeGroup = 1629, kFlat = 1630, kHigh = 1631, kLow = 1632;
inline constexpr int kIcon = 1324, kTotal = 1386, kNotEqual = 1323;
// Texts of the layout that are never shown.
inline constexpr int kBinsNote = 1321, kOthersNote = 1322;
inline constexpr int kApply = 1184, kCancel = 1185, kDone = 1186, kApplyOthers = 1187;
inline constexpr int kCopy = 1493, kPaste = 1494;
// The instruction pictures: the five steps, copied, paste only left,
// pasted, paste failed.
inline constexpr int kPicSteps = 1633, kPicCopied = 1634, kPicLastStep = 1635, kPicPasted = 1636,
                     kPicFailed = 1637;
// The grid the values are kept under (the dialog has no such control).
inline constexpr int kGrid = 1502;
}  // namespace dlg143

// Page 137's button opening the editor.
inline constexpr int kBtnSpeedFracs = 1284;

inline constexpr int kSpeedFracCells = engine::kSpeedBinsMax * engine::kSpeedHours;
// 24 hours of 90 bins, bin fastest: bin k of hour h at (h - 1) * 90 + k - 1.
using SpeedFracHours = std::array<float, kSpeedFracCells>;

struct SpeedFracEditState {
    platform::DialogRecord rec;
    // The editor's applies-to record: the scenario editor's, with this
    // editor's class, sub-area and tab.
    scenario::WISAppliesTo at;
    int cal_year = 0;
    int season = 0;
    bool averaged = true;
    int tab_count = 1;
    int current_tab = 1;
    int sub_area = 0;  // 0 when averaged
    int fetched_code = 5, fetched_bins = 18;
    SpeedFracHours fetched{};
    int code = 5, bins = 18;
    SpeedFracHours work{};
    int grid = -1;
    bool all_ok = false;
    // The row title the grid would show for the scheme.
    std::string bin_label;
};
SpeedFracEditState& SpeedFracState();

void RegisterSpeedFracLayout();
// Registers the layouts and binds page 137's button.
void InstallSpeedFracEditor();
void BindSpeedFracPage(platform::DialogRecord& page);

void EditSpeedFracCB(platform::DialogRecord& page, int id, int reason);
void SpdFracInitCB(platform::DialogRecord& rec, int id, int reason);
void SpdFracTabCB(platform::DialogRecord& rec, int id, int reason);
void SpdFracClassCB(platform::DialogRecord& rec, int id, int reason);
void SpdFracSchemeCB(platform::DialogRecord& rec, int id, int reason);
void SpdFracApplyOthersCB(platform::DialogRecord& rec, int id, int reason);
void SpdFracCopyPasteCB(platform::DialogRecord& rec, int id, int reason);
void SpdFracFetch();
void SpdFracRedraw(platform::DialogRecord& rec);
void SpdFracLockButtons(platform::DialogRecord& rec);

// The hour check of 24 hours of 90 bins: the totals line and whether every
// hour is within 0.05 percent of 100. The line is the first bad hour's
// ("Total 99.94 % in Hour 3 BAD") or "Total 100 % in each hour".
bool SpdFracHourCheck(std::span<const float> hours, std::string& line);
// The grid's row title for a scheme code.
std::string SpdFracBinLabel(int code);
// The copy table's row heading of bin k (1-based) of a scheme: "Spd" and the
// bin's upper edge in km/h, at least three digits.
std::string SpdFracRowHeading(int bin, int code);

}  // namespace zanto::ui::editors
