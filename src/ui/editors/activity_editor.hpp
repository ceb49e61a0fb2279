// The activity-data editor (dialog 151): one kind of vehicle activity of the
// scenario being edited (population, absolute or population-weighted
// odometer accrual, VKT, trips or idle time), summed to a level (total, by
// vehicle class, by class and fuel, or the detail by class, fuel and age or
// hour) for the area or one sub-area. Typed and pasted values are checked,
// and Apply spreads each change over the activity arrays and records it as a
// data edit of the scenario. The detail level is edited through the
// clipboard only. Window thread only.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "core/units.hpp"
#include "engine/activity/activity_sums.hpp"
#include "platform/dialog.hpp"
#include "scenario/scen_rec.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zanto::ui::editors {

inline constexpr int kDlgActivity = 151;
inline constexpr int kDlgActTotal = 147, kDlgActClass = 148, kDlgActClassFuel = 149;

namespace dlg151 {
inline constexpr int kAreaLine = 1471, kSubAreaTabs = 1349, kPageTabs = 1485, kUnits = 1487;
inline constexpr int kFuelGroup = 1465, kPetrol = 1466, kDiesel = 1467, kLpg = 1468;
// The step pictures: the five steps, copied, (unused), pasted, paste failed.
inline constexpr int kStepPlain = 1633, kStepCopied = 1634, kStepUnused = 1635, kStepPasted = 1636,
                     kStepFailed = 1637;
inline constexpr int kApply = 1184, kCancel = 1185, kDone = 1186, kCopy = 1493, kPaste = 1494;
}  // namespace dlg151

namespace dlg147 {
inline constexpr int kNew = 1433, kNewLabel = 1434, kPrevLabel = 1435, kPrevious = 1436, kNote = 1437;
}
namespace dlg148 {
// The field of class c and its row label.
constexpr int Field(VehClass c) {
    const int n = index_value(c);
    return n <= 13 ? 1438 + 2 * (n - 1) : 1555 + 2 * (n - 14);
}
constexpr int Label(VehClass c) { return Field(c) + 1; }
inline constexpr int kNote = 1464;
}  // namespace dlg148
namespace dlg149 {
// The field of class c and fuel f (petrol, diesel or LPG).
constexpr int Field(VehClass c, Fuel f) {
    const int n = index_value(c);
    return f == Fuel::Petrol ? 1586 + n
           : f == Fuel::Diesel ? (n <= 13 ? 1463 + n : 1557 + n)
                               : (n <= 13 ? 1476 + n : 1565 + n);
}
constexpr int Label(VehClass c) { return 1607 + index_value(c); }
inline constexpr int kPetrolHead = 1629, kDieselHead = 1630, kLpgHead = 1631;
}  // namespace dlg149

// The buttons of the program-constant pages that open the editor.
namespace actbtn {
inline constexpr int kPopulation = 1290, kAccrual = 1291, kAccrualAbs = 1034, kAccrualInfo = 1487;
inline constexpr int kTrips = 1294, kVkt = 1295, kIdle = 1486;
}  // namespace actbtn

// Distances at the editing edge (single precision).
inline constexpr float kMilesToKm = units::kKmPerMile, kKmToMiles = units::kMilesPerKm;

struct ActivityEditState {
    // The scenario and the position record handed to the editor (the
    // scenario editor's working scenario and its editors' position).
    scenario::ScenRec* scen = nullptr;
    RunPosition* pos = nullptr;
    int type = 0;  // ActivityDataType 1..6
    bool averaged = false;
    // The tab of each level (SumLevel 1..4 at [1..4]), -1 when absent; the
    // page dialog shown on each tab ([1..4], 0 none).
    std::array<int, 5> level_tab{};
    std::array<int, 5> tab_page{};
    int tab_count = 0;
    int cur_tab = 1;
    platform::DialogRecord dlg, total_page, class_page, fuel_page;
    std::string level_label, type_label, units_text, detail_label;
    // The page arrays, in display units.
    float total = 0.0f;
    std::unique_ptr<engine::ClassSums> by_class;
    std::unique_ptr<engine::ClassFuelSums> by_fuel;
    std::unique_ptr<engine::AgeDetailSums> age_detail;
    std::unique_ptr<engine::HourDetailSums> hour_detail;
    int sub_tab = 1;
    // The detail page's fuel and the radio button that chose it.
    Fuel fuel = Fuel::Petrol;
    int fuel_radio = dlg151::kPetrol;
    bool pending = false;
    bool field_edited = false;
    float old_value = 0.0f;
    // The grid of the detail working table, -1 while none is bound.
    int grid = -1;
};
ActivityEditState& ActState();

// Registers the layouts of dialog 151 and its pages.
void RegisterActivityLayouts();
// Registers the layouts and binds the buttons of pages 135, 136 and 137.
void InstallActivityEditor();

// ---- Opening and the dialog's callbacks -------------------------------------------------
void EditActivityCB(platform::DialogRecord& page, int id, int reason);
void AccrualInfoCB(platform::DialogRecord& page, int id, int reason);
// The six lines of the accrual information box.
std::string AccrualInfoText();
// Runs the editor for data type 1..6 on the scenario and position to its end.
void InitTypeDependent(scenario::ScenRec& scen, RunPosition& pos, int data_type);
void ActEditorInit(platform::DialogRecord& rec, int id, int reason);
void ActTotalPageInit(platform::DialogRecord& rec, int id, int reason);
void ActByClassPageInit(platform::DialogRecord& rec, int id, int reason);
void ActClassFuelPageInit(platform::DialogRecord& rec, int id, int reason);
void ActPageTabCB(platform::DialogRecord& rec, int id, int reason);
void ActAreaTabCB(platform::DialogRecord& rec, int id, int reason);
void ActApplyCB(platform::DialogRecord& rec, int id, int reason);

// The level shown on the current tab.
engine::SumLevel ActCurrentLevel();
// "NN - " + the class's 35-character title.
std::string ActClassLabel(VehClass veh_class);
// The units text of population by the editing basis.
std::string ActPopUnitsText();
// The units line: "Editing " + type label + " (" + units + ")".
std::string ActUnitsLine(const std::string& units);

// ---- Fetch and apply ----------------------------------------------------------------------
void SetTypeDims(int data_type);
void ActFetchPage();
void ActShowPage();
void ActApply();
// The data-edit item type of the data type at the level (0 for none).
int ActItemType(int data_type, engine::SumLevel level, bool vq_units);
// The change test: the two values differ as whole numbers.
bool ActValueChanged(float new_value, float old_value);
// The number of detail rows of the type (45 ages or 24 hours).
int ActDetailRows(int data_type);
// The selected fuel's rows x 21 section of the detail array (rows fastest).
std::vector<float> ActDetailSection(Fuel fuel);
// The detail cell of the row (age or hour), class and fuel.
float& ActDetailCell(int row, VehClass veh_class, Fuel fuel);

// ---- Field checks and the pending state ---------------------------------------------------
void ActEditBoxCB(platform::DialogRecord& rec, int id, int reason);
// The typed-value test; a refusal shows its box. The message of a refused
// value, empty when accepted (no box).
std::string ActValueFault(float new_value, float old_value);
bool ActCheckValue(float new_value, float old_value);
// The refusal box of a value: titled with the program title, exclamation
// icon, OK.
void ActRefusalBox(const std::string& text);
void ActMarkChanged();
void ActMarkClean();

// ---- Detail page and clipboard -------------------------------------------------------------
void ActFuelRadioCB(platform::DialogRecord& rec, int id, int reason);
void ActShowFuelGroup(bool show);
// Binds the detail working table; false when no grid slot is free.
bool ActDetailGridInit();
void ActPasteCB(platform::DialogRecord& rec, int id, int reason);
void ActCopyCB();
void ActPageBounds(int& row_first, int& row_last, int& col_first, int& col_last);
// The title of the current page's clipboard table.
std::string ActCopyTitle();
// Shows one step picture (0: none).
void ActShowStep(int picture);

}  // namespace zanto::ui::editors
