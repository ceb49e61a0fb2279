// The grid store.
#include "ui/dialogs/grid_store.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"

#include <array>
#include <cmath>
#include <cstdio>

namespace zanto::ui {

namespace {

// Holds a fixed table of numbered grids, each with two copies of its cells: Shown, which the grid
// control displays, and Accepted, which GridGetArray hands back. GridInitEx takes a free slot,
// sizes it and fills both copies. An edit goes into Shown first; GridCellEdited then asks the
// change routine and copies one value over the other when their cell texts differ. GridRelease
// gives up the arrays but keeps the reservation, so a number is handed out again after GridFree,
// not after GridRelease alone.
struct Store {
    std::array<GridSlot, kGridSlots> slots;
    bool first_use = true;
    int current = -1;
    int last_row = 0, last_col = 0;
};

Store& store() {
    static Store s;
    return s;
}

// Grid numbers run from 1 to kGridSlots and the array from 0, so grid 1 is slots[0]. Any other
// number gives null, which callers have to test.
GridSlot* slot(int grid) {
    if (grid < 1 || grid > kGridSlots) return nullptr;
    return &store().slots[static_cast<std::size_t>(grid - 1)];
}

// Narrows slot() to grids whose arrays are allocated. Reserved is not looked at here; GridInUse is
// the test that wants both marks.
GridSlot* used(int grid) {
    GridSlot* s = slot(grid);
    return (s && s->InUse) ? s : nullptr;
}

// Negative counts are raised to 0 before the cast: rows 5 to 3 give NRows -1, which would
// otherwise turn into a huge unsigned size.
std::size_t cells(const GridSlot& s) {
    return static_cast<std::size_t>(std::max(0, s.NRows)) * static_cast<std::size_t>(std::max(0, s.NCols));
}

// Column-major position counted from the lower bounds. With bounds starting at 1 and NRows 3, row
// 2 of column 3 is 1 + 2 * 3 = 7. The cell must be in range already, since a row below the bound
// would wrap around as unsigned.
std::size_t index(const GridSlot& s, int row, int col) {
    return static_cast<std::size_t>(row - s.LoBound[0]) +
           static_cast<std::size_t>(col - s.LoBound[1]) * static_cast<std::size_t>(s.NRows);
}

std::string format_cell(const GridSlot& s, float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", s.Width, std::max(0, s.Decimals), static_cast<double>(v));
    std::string t(buf);
    // A number too wide for its cell becomes a row of stars: 1234.5 with Width 5 and Decimals 2
    // formats as 1234.50, seven characters, and gives *****. A Width of 0 sets no limit here.
    if (s.Width > 0 && t.size() > static_cast<std::size_t>(s.Width)) t.assign(static_cast<std::size_t>(s.Width), '*');
    if (t.size() > 25) t.resize(25);
    return t;
}

// The loop runs once per fresh store, on the first search for a free grid; GridStoreReset arms it
// again.
void first_use_reset() {
    Store& st = store();
    if (!st.first_use) return;
    st.first_use = false;
    for (auto& s : st.slots) s.Reserved = 0;
}

}  // namespace

void GridStoreReset() { store() = Store{}; }

// A slot is free only when it is neither reserved nor in use, so one that was released but not
// freed is passed over. The lowest free number wins, and -1 means there is none.
int GridFindFree() {
    first_use_reset();
    for (int g = 1; g <= kGridSlots; ++g)
        if (slot(g)->Reserved == 0 && !slot(g)->InUse) return g;
    return -1;
}

void GridAllocate(int grid, int row_lo, int row_hi, int col_lo, int col_hi, int& status) {
    GridSlot* s = slot(grid);
    if (!s) {
        status = -1;
        return;
    }
    // Both bounds are inclusive: rows 0 to 4 make 5 rows. The counts must be set before cells() is
    // called below, as it sizes the arrays from them.
    s->NRows = row_hi - row_lo + 1;
    s->NCols = col_hi - col_lo + 1;
    s->LoBound[0] = row_lo;
    s->LoBound[1] = col_lo;
    s->HiBound[0] = row_hi;
    s->HiBound[1] = col_hi;
    s->Shown.assign(cells(*s), 0.0f);
    s->Accepted.assign(cells(*s), 0.0f);
    s->InUse = true;
    status = 0;
}

// Status is written only on failure, so the caller has to set it beforehand. Reserved stays as it
// is.
void GridRelease(int grid, int& status) {
    GridSlot* s = used(grid);
    if (!s) {
        status = -1;
        return;
    }
    s->Shown.clear();
    s->Shown.shrink_to_fit();
    s->Accepted.clear();
    s->Accepted.shrink_to_fit();
    s->InUse = false;
}

int GridInitEx(platform::DialogRecord*, int, int row_lo, int row_hi, int col_lo, int col_hi,
               std::span<const float> values, int width, int decimals, std::string_view, std::string_view,
               GridChange on_change, int& status) {
    Store& st = store();
    const int g = GridFindFree();
    if (g < 0) {
        st.current = -1;
        ErrorMsg("GridInitEx", "All grids in use");
        status = -1;
        return -1;
    }
    st.current = g;
    GridSlot* s = slot(g);
    s->OnChange = std::move(on_change);
    s->Reserved = 1;
    GridAllocate(g, row_lo, row_hi, col_lo, col_hi, status);
    // The caller's array must have the grid's shape.
    if (status == 0 && values.size() != cells(*s)) status = -1;
    if (status != 0) {
        ErrorMsg("GridInitEx", "Error encountered in GridInitEx");
        int ignored = 0;
        // GridRelease takes back the arrays and InUse but not Reserved, which therefore has to be
        // cleared next, or GridFindFree would skip this slot from now on.
        GridRelease(g, ignored);
        s->Reserved = 0;
        return -1;
    }
    // Must follow GridAllocate: until InUse is set, GridDescription answers "Not Allocated".
    s->Description = GridDescription(g);
    GridSetFormat(g, width, decimals);
    std::copy(values.begin(), values.end(), s->Shown.begin());
    std::copy(values.begin(), values.end(), s->Accepted.begin());
    status = 0;
    return g;
}

void GridLoadArray(int grid, std::span<const float> values, int& status) {
    GridSlot* s = used(grid);
    // The size has to match exactly, because the copies below run over the whole of values and
    // would write past the end of the slot's arrays if it were longer.
    if (!s || values.size() != cells(*s)) {
        status = -1;
        return;
    }
    std::copy(values.begin(), values.end(), s->Shown.begin());
    std::copy(values.begin(), values.end(), s->Accepted.begin());
}

void GridPutSection(int grid, std::span<const float> values, int row_first, int row_last, int col_first,
                    int col_last, int& status) {
    GridSlot* s = used(grid);
    if (!s) {
        status = -1;
        return;
    }
    const int nr = row_last - row_first + 1, nc = col_last - col_first + 1;
    // A count of 0 is let through, so an empty section is a valid request that copies nothing,
    // provided its bounds lie inside the grid and values is empty too.
    const bool inside = nr >= 0 && nc >= 0 && row_first >= s->LoBound[0] && row_last <= s->HiBound[0] &&
                        col_first >= s->LoBound[1] && col_last <= s->HiBound[1];
    if (!inside || values.size() != static_cast<std::size_t>(nr) * static_cast<std::size_t>(nc)) {
        status = -1;
        return;
    }
    for (int c = 0; c < nc; ++c)
        for (int r = 0; r < nr; ++r) {
            // The section is column-major in itself, with nr rows per column. For rows 2 to 3 and
            // columns 1 to 2, values[1 + 1 * 2] is the last element and goes to row 3, column 2.
            float v = values[static_cast<std::size_t>(r) + static_cast<std::size_t>(c) * static_cast<std::size_t>(nr)];
            std::size_t i = index(*s, row_first + r, col_first + c);
            s->Shown[i] = v;
            s->Accepted[i] = v;
        }
}

void GridGetArray(int grid, std::span<float> values, int& status) {
    GridSlot* s = used(grid);
    if (!s || values.size() != cells(*s)) {
        status = -1;
        return;
    }
    // Callers get the accepted values, so an edit the change routine refused never reaches them.
    std::copy(s->Accepted.begin(), s->Accepted.end(), values.begin());
    status = 0;
}

void GridGetCell(int grid, int, int, int, int& status) {
    if (!used(grid)) status = -1;
}

void GridSetCell(int grid, int, std::string_view, int& status) {
    if (!used(grid)) status = -1;
}

// Reserved is cleared even when GridRelease reports -1, which lets a slot that was released
// earlier become free as well.
void GridFree(int grid, int& status) {
    GridRelease(grid, status);
    if (GridSlot* s = slot(grid)) s->Reserved = 0;
}

bool GridInUse(int grid) {
    GridSlot* s = slot(grid);
    return s && s->Reserved != 0 && s->InUse;
}

std::string GridDescription(int grid) {
    if (!used(grid)) return "Not Allocated";
    return "Grid " + std::to_string(grid);
}

bool GridCellInRange(int grid, int row, int col) {
    GridSlot* s = used(grid);
    return s && s->LoBound[0] <= row && row <= s->HiBound[0] && s->LoBound[1] <= col && col <= s->HiBound[1];
}

float GridCellValue(int grid, int row, int col, int& status) {
    if (!GridCellInRange(grid, row, col)) {
        status = -1;
        return -1.0f;
    }
    status = 0;
    const GridSlot& s = *slot(grid);
    return s.Shown[index(s, row, col)];
}

bool GridCellChanged(int grid, int row, int col, int& status) {
    if (!GridCellInRange(grid, row, col)) {
        status = -1;
        return false;
    }
    status = 0;
    const GridSlot& s = *slot(grid);
    const std::size_t i = index(s, row, col);
    // Compares the values as the user sees them. With two decimals, 1.001 against 1.000 reads 1.00
    // both times and counts as unchanged.
    return format_cell(s, s.Shown[i]) != format_cell(s, s.Accepted[i]);
}

void GridSetFormat(int grid, int width, int decimals) {
    GridSlot* s = slot(grid);
    if (!s) return;
    s->Width = width;
    s->Decimals = decimals;
}

void GridCellEdited(int grid, int row, int col) {
    if (!GridInUse(grid) || !GridCellInRange(grid, row, col)) return;
    int status = 0;
    // An edit that leaves the cell's text the same stops here: the change routine is not asked and
    // Accepted keeps its exact old value.
    if (!GridCellChanged(grid, row, col, status)) return;
    GridSlot& s = *slot(grid);
    const std::size_t i = index(s, row, col);
    int r = row, c = col;
    float v = s.Shown[i];
    // The routine works on local copies, so what it writes to its reference arguments does not
    // reach the slot; only its result counts. Without a routine every change is accepted.
    const bool ok = s.OnChange ? s.OnChange(r, c, v) : true;
    if (ok) s.Accepted[i] = s.Shown[i];
    else s.Shown[i] = s.Accepted[i];
}

// True means that the text was a number, not that the change routine took it. After a refusal the
// result is still true and accepted holds the old value.
bool GridEditCellText(int grid, int row, int col, std::string_view text, float& accepted) {
    if (!GridCellInRange(grid, row, col)) return false;
    GridSlot& s = *slot(grid);
    const std::size_t i = index(s, row, col);
    const float v = WholeTextToReal(text, -9.0E29f, -9.0E29f);
    if (v == -9.0E29f || !std::isfinite(v)) {
        accepted = s.Accepted[i];
        return false;
    }
    // Shown has to be set before the call, because GridCellEdited takes the new value from there.
    s.Shown[i] = v;
    GridCellEdited(grid, row, col);
    accepted = s.Accepted[i];
    return true;
}

}  // namespace zanto::ui

#include "platform/grid_model.hpp"

namespace zanto::ui {

namespace {

// Keeps the grid number instead of a pointer and looks the slot up on each call. Once the grid is
// freed, rows and cols report 0, cell gives an empty text and edit refuses.
class SlotGridModel final : public platform::GridModel {
public:
    explicit SlotGridModel(int grid) : grid_(grid) {}
    int first_row() const override { return slot(grid_) ? slot(grid_)->LoBound[0] : 0; }
    int first_col() const override { return slot(grid_) ? slot(grid_)->LoBound[1] : 0; }
    int rows() const override { return used(grid_) ? std::max(0, slot(grid_)->NRows) : 0; }
    int cols() const override { return used(grid_) ? std::max(0, slot(grid_)->NCols) : 0; }
    std::string cell(int row, int col) const override {
        int status = 0;
        const float v = GridCellValue(grid_, row, col, status);
        if (status != 0) return {};
        return std::string(Trim(format_cell(*slot(grid_), v)));
    }
    bool edit(int row, int col, std::string_view text) override {
        float accepted = 0;
        return GridEditCellText(grid_, row, col, text, accepted);
    }

private:
    int grid_;
};

}  // namespace

void BindGridControl(platform::DialogRecord& rec, int control_id, int grid) {
    platform::BindGridModel(rec, control_id, std::make_shared<SlotGridModel>(grid));
}

}  // namespace zanto::ui
