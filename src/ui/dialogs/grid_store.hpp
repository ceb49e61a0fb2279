// The grid store: six numbered two-dimensional tables of single-precision
// reals that editor dialogs keep while they are open. Each grid holds the
// shown values and the accepted ones; a cell edit is judged by the grid's
// fixed-point cell format and accepted or refused by the grid's change
// routine. Caller arrays are column-major with the grid's exact shape (rows
// vary fastest). Window thread only.
#pragma once

#include "platform/dialog.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::ui {

inline constexpr int kGridSlots = 6;

// The change routine: row, column and the new value; true accepts it.
using GridChange = std::function<bool(int& row, int& col, float& value)>;

struct GridSlot {
    bool InUse = false;
    int Reserved = 0;
    std::string Description;
    int NRows = 0, NCols = 0;
    int LoBound[2] = {0, 0};
    int HiBound[2] = {0, 0};
    std::vector<float> Shown, Accepted;
    GridChange OnChange;
    int Width = 0, Decimals = 0;
};

// Frees every slot (tests).
void GridStoreReset();

int GridInitEx(platform::DialogRecord* dlg, int control_id, int row_lo, int row_hi, int col_lo, int col_hi,
               std::span<const float> values, int width, int decimals, std::string_view row_title,
               std::string_view col_title, GridChange on_change, int& status);
void GridLoadArray(int grid, std::span<const float> values, int& status);
void GridPutSection(int grid, std::span<const float> values, int row_first, int row_last, int col_first,
                    int col_last, int& status);
void GridGetArray(int grid, std::span<float> values, int& status);
void GridGetCell(int grid, int row, int col, int value, int& status);
void GridSetCell(int grid, int item, std::string_view text, int& status);
void GridFree(int grid, int& status);
bool GridInUse(int grid);

void GridRelease(int grid, int& status);
void GridAllocate(int grid, int row_lo, int row_hi, int col_lo, int col_hi, int& status);
int GridFindFree();
std::string GridDescription(int grid);
bool GridCellInRange(int grid, int row, int col);
float GridCellValue(int grid, int row, int col, int& status);
bool GridCellChanged(int grid, int row, int col, int& status);
void GridSetFormat(int grid, int width, int decimals);
void GridCellEdited(int grid, int row, int col);

// A grid control's edit of one cell: a text that is not one finite number
// (read whole: 1,5 or 2 3 is none) is refused (false, nothing changes);
// otherwise the shown value takes it and the cell-edit step runs. The
// accepted value of the cell afterwards.
bool GridEditCellText(int grid, int row, int col, std::string_view text, float& accepted);

}  // namespace zanto::ui

namespace zanto::ui {

// Shows grid `grid` in the grid control `control_id` of the dialog: the
// control's cells are the slot's shown values in its cell format, and each
// edited cell runs the cell-edit step (a text that is not a finite number is
// refused). The slot keeps the control as its control identity.
void BindGridControl(platform::DialogRecord& rec, int control_id, int grid);

}  // namespace zanto::ui
