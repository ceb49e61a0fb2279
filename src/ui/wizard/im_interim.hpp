// The interim I/M constants editor, dialog 126 "Constants for Interim I/M
// Program": one weight per calendar year 2001..2040 and pollutant (1 HC, 2
// CO, 3 NOx) in a grid. Apply writes the weights into the program data at
// once and records them as a data edit of item type 27 of the edited
// scenario. Opened by button 1289 of page 134. Window thread only.
#pragma once

#include "platform/dialog.hpp"
#include "scenario/scen_rec.hpp"

#include <array>

namespace zanto {
struct RunPosition;
}

namespace zanto::ui::wizard {

inline constexpr int kDlgIMInterim = 126;
namespace dlg126 {
inline constexpr int kGrid = 1350;
}
// The data-edit item type of the interim constants.
inline constexpr int kInterimItemType = 27;
inline constexpr int kInterimFirstYear = 2001, kInterimLastYear = 2040, kInterimPollutants = 3;
inline constexpr int kInterimCells = (kInterimLastYear - kInterimFirstYear + 1) * kInterimPollutants;

struct IMInterimState {
    // The scenario and the applies-to record the editor works for, set while
    // the dialog runs.
    platform::DialogRecord* rec = nullptr;
    scenario::ScenRec* scen = nullptr;
    RunPosition* position = nullptr;
    int grid = -1;
    bool changed = false;
    // The grid's array: years vary fastest, then the pollutants.
    std::array<float, kInterimCells> work{};
};
IMInterimState& IMInterim();

// Button 1289: on a click, the dialog (or, when no programme of the set
// uses the interim enhanced test, a message box and nothing else).
void IMInterimEdit(platform::DialogRecord& page, int id, int reason);
void IMInterimInit(platform::DialogRecord& rec, int id, int reason);
void IMInterimBtnProc(platform::DialogRecord& rec, int id, int reason);
bool IMInterimGridChg(int& row, int& col, float& value);
void IMInterimReload(platform::DialogRecord& rec);

void RegisterIMInterimLayout();
// The binder of page 134 for button 1289.
void BindIMInterimButton(platform::DialogRecord& page);

}  // namespace zanto::ui::wizard
